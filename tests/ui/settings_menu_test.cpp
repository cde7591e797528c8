/*
 * Checks the main window's settings menu: its entries and their order, the defaults a new user
 * gets, how stored values are applied at start, and how each command writes its key and moves
 * check marks. Actions are found by object name. store() writes a key before start() so start-up
 * reads it, and stored() reads keys back after commands. Prompts are answered from MessageBox's
 * queue: each queued answer goes to the next box shown, in order, so a rejected input needs an
 * extra answer for the error box that follows it.
 */
#include "core/store/settings.h"
#include "main_window_fixture.h"
#include "ui/formula/formula_list_model.h"
#include "ui/main/settings_menu.h"
#include "ui/widgets/message_box.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QRadioButton>
#include <QSignalSpy>

namespace kestrel::ui::test {
namespace {

namespace key = settings_key;

class SettingsMenuTest : public MainWindowTest {
protected:
    // Looks the action up by object name; a failed lookup is reported with that name.
    QAction* action(const QString& name) {
        auto* a = window->findChild<QAction*>(name);
        EXPECT_NE(a, nullptr) << name.toStdString();
        return a;
    }
    void trigger(const QString& name) { action(name)->trigger(); }
    bool checked(const QString& name) { return action(name)->isChecked(); }
    // The window entries that carry a check mark, by JSQS value.
    std::vector<int> checkedWindowEntries() {
        std::vector<int> entries;
        for (int e = 0; e < kWindowEntryCount; ++e)
            if (checked(QStringLiteral("mnuJsqs%1").arg(e)))
                entries.push_back(e);
        return entries;
    }
    // The Rate column header of the formula list, which tells the weighted from the plain
    // calculation.
    QString rateHeader() { return window->formulaList().headerData(FormulaListModel::Rate, Qt::Horizontal).toString(); }
    void store(const char* k, const char* value) { settings.write(kSettingsApplication, kSettingsSection, k, value); }
    // Answers the years prompt in turn with each text, the error messages in between with OK.
    void answerYears(std::initializer_list<const char*> answers) {
        // Each text is followed by an empty Answer that acknowledges the error box shown after a
        // rejection. When the final text is accepted, its trailing answer is never used.
        for (const char* answer : answers) {
            MessageBox::setNextAnswer(QString::fromUtf8(answer));
            MessageBox::setNextAnswer(MessageBox::Answer{});
        }
    }
};

TEST_F(SettingsMenuTest, MenuHoldsEveryEntryInOrder) {
    start();
    auto* menu = find<QMenu>("mnuSezhi");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), "设置");
    QStringList captions;
    for (QAction* a : menu->actions())
        captions << a->text();
    EXPECT_EQ(captions, QStringList({"历史列表公式验算结果显示在下期(&N)", "历史列表公式验算结果显示在当期(&T)",
                                     "检索期数设置(&Q)", "正确率使用期数加权算法(&A)", "历史号码更新检索年数设置(&D)",
                                     "开奖数据网址设置(&U)", "公式下载网址设置(&G)", "恢复默认设置(&R)"}));
    QStringList window;
    // Separators in the window submenu are skipped, so only the captions are compared.
    for (QAction* a : find<QMenu>("mnuJsqs")->actions())
        if (!a->isSeparator())
            window << a->text();
    EXPECT_EQ(window, QStringList({"检索期数前溯不含当前期", "前所有期", "前100期", "前200期", "前300期", "前500期",
                                   "前600期", "前800期", "前1000期", "前1500期", "前3000期"}));
}

TEST_F(SettingsMenuTest, FreshUserStartsWithTheDefaults) {
    MainWindow& w = start();
    // The defaults are: entry 3 with a window length of 300, weighted rate, the mnuSyBq mark,
    // results shown in the next period, Option6_1, 3 years, and the weighted header.
    EXPECT_EQ(checkedWindowEntries(), std::vector<int>{3});
    EXPECT_EQ(w.settings().current().windowLength(), 300);
    EXPECT_TRUE(checked("mnuZqlJq"));
    EXPECT_TRUE(checked("mnuSyBq"));
    EXPECT_TRUE(checked("mnuXianshiXiaqi"));
    EXPECT_FALSE(checked("mnuXianshiDangqi"));
    EXPECT_TRUE(find<QRadioButton>("Option6_1")->isChecked());
    EXPECT_FALSE(find<QRadioButton>("Option6_0")->isChecked());
    EXPECT_EQ(w.settings().current().years, 3);
    EXPECT_EQ(rateHeader(), "正确率（加权算法）");
}

TEST_F(SettingsMenuTest, StoredSettingsAreAppliedAtStartUp) {
    // Stored values are strings: "True"/"False" for flags and "7" for the entry index. All of them
    // are written before start() so the marks and radio buttons are set from them.
    store(key::kShowInCurrent, "True");
    store(key::kExcludeCurrent, "False");
    store(key::kWeighted, "False");
    store(key::kWindowEntry, "7");
    store(key::kSelectedMethod, "False");
    start();
    EXPECT_EQ(checkedWindowEntries(), std::vector<int>{7});
    EXPECT_FALSE(checked("mnuXianshiXiaqi"));
    EXPECT_TRUE(checked("mnuXianshiDangqi"));
    EXPECT_FALSE(checked("mnuSyBq"));
    EXPECT_FALSE(checked("mnuZqlJq"));
    EXPECT_TRUE(find<QRadioButton>("Option6_0")->isChecked());
    EXPECT_FALSE(find<QRadioButton>("Option6_1")->isChecked());
    EXPECT_EQ(rateHeader(), "正确率");
}

TEST_F(SettingsMenuTest, EachCommandSavesItsKeyAndMovesItsCheckMark) {
    MainWindow& w = start();
    struct Step {
        const char* action;
        const char* key;
        const char* stored;
        const char* mark; // an entry whose check mark the command sets
        bool checked;
    };
    // Triggering mnuXianshiDangqi twice stores "True" both times, so it sets rather than toggles,
    // and it clears the mark on mnuXianshiXiaqi. mnuSyBq and mnuZqlJq toggle: their first trigger
    // stores "False", their second "True".
    const Step steps[] = {
        {"mnuXianshiDangqi", key::kShowInCurrent, "True", "mnuXianshiXiaqi", false},
        {"mnuXianshiDangqi", key::kShowInCurrent, "True", "mnuXianshiDangqi", true},
        {"mnuXianshiXiaqi", key::kShowInCurrent, "False", "mnuXianshiDangqi", false},
        {"mnuSyBq", key::kExcludeCurrent, "False", "mnuSyBq", false},
        {"mnuSyBq", key::kExcludeCurrent, "True", "mnuSyBq", true},
        {"mnuZqlJq", key::kWeighted, "False", "mnuZqlJq", false},
        {"mnuZqlJq", key::kWeighted, "True", "mnuZqlJq", true},
    };
    for (const Step& s : steps) {
        trigger(s.action);
        EXPECT_EQ(stored(s.key), s.stored) << s.action;
        EXPECT_EQ(checked(s.mark), s.checked) << s.action << " " << s.mark;
    }
    EXPECT_FALSE(w.settings().current().showInCurrent);

    // The radio buttons write the method key themselves: Option6_0 writes "False", Option6_1
    // writes "True".
    find<QRadioButton>("Option6_0")->click();
    EXPECT_EQ(stored(key::kSelectedMethod), "False");
    find<QRadioButton>("Option6_1")->click();
    EXPECT_EQ(stored(key::kSelectedMethod), "True");
}

TEST_F(SettingsMenuTest, WeightedRateChangesTheListHeaderAtTheNextRebuild) {
    MainWindow& w = start();
    // Turning weighting off leaves the header as it was; only the rebuild done by refresh() shows
    // the plain header.
    trigger("mnuZqlJq");
    EXPECT_EQ(rateHeader(), "正确率（加权算法）");
    w.refresh();
    EXPECT_EQ(rateHeader(), "正确率");
}

TEST_F(SettingsMenuTest, ChoosingAWindowEntryChecksOnlyItAndAsksForEvaluation) {
    MainWindow& w = start();
    // The spy counts windowEntryChosen, one per chosen entry, so two choices give a count of two.
    // Entry 0 gives a length of 0 and entry 9 gives 3000.
    QSignalSpy evaluations(find<SettingsMenu>("mnuSezhi"), &SettingsMenu::windowEntryChosen);
    trigger("mnuJsqs0");
    EXPECT_EQ(stored(key::kWindowEntry), "0");
    EXPECT_EQ(w.settings().current().windowLength(), 0);
    EXPECT_EQ(checkedWindowEntries(), std::vector<int>{0});
    trigger("mnuJsqs9");
    EXPECT_EQ(stored(key::kWindowEntry), "9");
    EXPECT_EQ(w.settings().current().windowLength(), 3000);
    EXPECT_EQ(checkedWindowEntries(), std::vector<int>{9});
    EXPECT_EQ(evaluations.count(), 2);
}

TEST_F(SettingsMenuTest, RestoreDefaultsResetsEverythingButTheCalculationMethod) {
    MainWindow& w = start();
    trigger("mnuXianshiDangqi");
    trigger("mnuSyBq");
    trigger("mnuZqlJq");
    trigger("mnuJsqs0");
    find<QRadioButton>("Option6_0")->click();

    // Restoring writes every default, including years "6" and entry "3". The method key stays
    // "False" and Option6_0 stays checked, as set before the restore.
    trigger("mnuHuifu");
    EXPECT_EQ(stored(key::kShowInCurrent), "False");
    EXPECT_EQ(stored(key::kExcludeCurrent), "True");
    EXPECT_EQ(stored(key::kWeighted), "True");
    EXPECT_EQ(stored(key::kYears), "6");
    EXPECT_EQ(stored(key::kWindowEntry), "3");
    EXPECT_EQ(stored(key::kSelectedMethod), "False");
    EXPECT_TRUE(checked("mnuXianshiXiaqi"));
    EXPECT_FALSE(checked("mnuXianshiDangqi"));
    EXPECT_TRUE(checked("mnuSyBq"));
    EXPECT_TRUE(checked("mnuZqlJq"));
    EXPECT_EQ(checkedWindowEntries(), std::vector<int>{3});
    EXPECT_EQ(w.settings().current().windowLength(), 300);
    EXPECT_TRUE(find<QRadioButton>("Option6_0")->isChecked());
    // The years in use stay until they are next set; the prompt proposes the stored 6.
    EXPECT_EQ(w.settings().current().years, 3);
    MessageBox::setNextAnswer(MessageBox::Answer{false, {}});
    trigger("mnuNianshu");
    ASSERT_EQ(MessageBox::shown().size(), 1);
    EXPECT_EQ(MessageBox::shown().front().proposed, "6");
}

TEST_F(SettingsMenuTest, YearsPromptAsksAgainUntilTheAnswerIsTwoToTen) {
    MainWindow& w = start();
    // 1, 11 and abc are each rejected and followed by an information box, and 10 is accepted: four
    // prompts and three error boxes, seven in all. Every prompt proposes 3, because a rejected
    // answer is never saved.
    answerYears({"1", "11", "abc", "10"});
    trigger("mnuNianshu");

    const auto& shown = MessageBox::shown();
    ASSERT_EQ(shown.size(), 7);
    for (int i = 0; i < shown.size(); ++i) {
        if (i % 2 == 0) {
            EXPECT_EQ(shown[i].kind, MessageBox::Kind::Input) << i;
            EXPECT_EQ(shown[i].title, "设置年数");
            EXPECT_EQ(shown[i].text, "请输入需要统计的历史号码的年数（2~10中的任意自然数）");
            EXPECT_EQ(shown[i].proposed, "3");
        } else {
            EXPECT_EQ(shown[i].kind, MessageBox::Kind::Information) << i;
            EXPECT_EQ(shown[i].title, "输入有误");
            EXPECT_EQ(shown[i].text,
                      "为了保证时效性和提高计算效率，软件只能统计10天以内的数据，请输入2到10中的自然数。");
        }
    }
    EXPECT_EQ(stored(key::kYears), "10");
    EXPECT_EQ(w.settings().current().years, 10);
}

TEST_F(SettingsMenuTest, CancelledOrEmptyYearsAnswerChangesNothing) {
    MainWindow& w = start();
    // A cancel carrying "5" and an OK with empty text each show one box and no error. The key
    // stays unwritten (it reads empty) and the years stay at 3. reset() clears the record between
    // the two rounds.
    for (const MessageBox::Answer& answer : {MessageBox::Answer{false, "5"}, MessageBox::Answer{true, ""}}) {
        MessageBox::reset();
        MessageBox::setNextAnswer(answer);
        trigger("mnuNianshu");
        EXPECT_EQ(MessageBox::shown().size(), 1);
        EXPECT_EQ(stored(key::kYears), "");
        EXPECT_EQ(w.settings().current().years, 3);
    }
}

TEST_F(SettingsMenuTest, AddressesAreAskedAgainUntilTakenAndShowTheStoredOne) {
    MainWindow& w = start();
    // The first address is refused and explained in a second box, then the prompt comes back. The
    // accepted address is stored with a fixed path appended.
    MessageBox::setNextAnswer(QStringLiteral("draws.example"));
    MessageBox::setNextAnswer(MessageBox::Answer{}); // the refusal, read
    MessageBox::setNextAnswer(QStringLiteral("https://draws.example"));
    trigger("mnuKaijiangWangzhi");
    ASSERT_EQ(MessageBox::shown().size(), 3); // the prompt, why it was refused, the prompt again
    EXPECT_EQ(w.settings().current().historyUrl, "https://draws.example/lottery/draw/list/55?d=");
    EXPECT_EQ(stored(key::kHistoryUrl), "https://draws.example/lottery/draw/list/55?d=");

    MessageBox::reset();
    // Cancelling the address prompt keeps the stored address, even though the answer carries a
    // different text.
    MessageBox::setNextAnswer(MessageBox::Answer{false, "https://other.example"});
    trigger("mnuKaijiangWangzhi");
    EXPECT_EQ(MessageBox::shown().size(), 1);
    EXPECT_EQ(w.settings().current().historyUrl, "https://draws.example/lottery/draw/list/55?d=");

    MessageBox::setNextAnswer(QStringLiteral("https://files.example/book.txt"));
    trigger("mnuGongshiWangzhi");
    EXPECT_EQ(stored(key::kFormulaUrl), "https://files.example/book.txt");
}

TEST_F(SettingsMenuTest, SettingsButtonPopsUpTheMenu) {
    start();
    window->show();
    // The button opens the menu as the active popup. It is closed afterwards so it does not keep
    // hold of input.
    find<QAbstractButton>("Command9")->click();
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->objectName(), "mnuSezhi");
    popup->close();
}

} // namespace
} // namespace kestrel::ui::test
