/*
 * Tests the formula book commands of the main window: switching position, typing a formula under
 * the sense options, importing formulas from a text file, flipping between the Chinese and code
 * forms, exporting to a text file and scrolling a long list. Each test seeds a data directory,
 * starts the window and drives it through named widgets and the fixture helpers. It then checks
 * the stored tables, the list model, and the message boxes, file dialogs and opener requests
 * recorded by the test doubles.
 */
#include "core/formula/formula_table.h"
#include "core/store/store.h"
#include "core/text/text_file.h"
#include "formula_book_fixture.h"
#include "support/history_builder.h"
#include "ui/formula/formula_list_model.h"
#include "ui/history/history_grid_model.h"
#include "ui/widgets/file_dialog.h"
#include "ui/widgets/message_box.h"

#include <QApplication>
#include <QFont>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTableView>
#include <QTest>

namespace kestrel::ui::test {
namespace {

void writeFileText(const std::filesystem::path& path, const std::string& bytes) {
    // Creates the file's folder first, since it may not exist yet.
    std::filesystem::create_directories(path.parent_path());
    writeFileBytes(path, bytes);
}

// Counts non-overlapping occurrences, because each search resumes after the previous match. For
// example, "aa" in "aaa" counts once.
int occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

class FormulaCommandsTest : public FormulaBookTest {
protected:
    void typeFormula(const char* text) {
        // Sets the text directly rather than typing it, then adds the formula with Command1.
        find<QLineEdit>("Text2")->setText(QString::fromUtf8(text));
        click("Command1");
    }
    QTabBar* tabs() { return find<QTabBar>("TabStrip1"); }
};

TEST_F(FormulaCommandsTest, SelectingPositionThreeShowsItsCategoryAndHighlightsHistoryColumnThree) {
    // Seeds two formulas in table 3 with the default draws, then one in table 1 with no further
    // draws.
    seedFormulas(3, {"L1A+L2A", "L3B"});
    seedFormulas(1, {"L5A"}, 0);
    start();
    // The window starts on position 1, so only its single formula is listed.
    ASSERT_EQ(window->formulaList().rowCount(), 1);

    find<QRadioButton>("optXing3")->click();
    settle();
    EXPECT_EQ(window->workbench().position(), 3);
    const FormulaListModel& list = window->formulaList();
    ASSERT_EQ(list.rowCount(), 2);
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(cell(row, FormulaListModel::Category), "第三");
        EXPECT_FALSE(cell(row, FormulaListModel::Rate).isEmpty()) << "evaluated after the switch";
    }
    EXPECT_EQ(cell(0, FormulaListModel::Formula), "L1A+L2A=下期杀1");

    const HistoryGridModel& history = window->historyGrid();
    // Columns 1 to 5 of the history grid are the number columns. Only column 3, the chosen
    // position, is bold and blue.
    for (int column = 1; column <= 5; ++column) {
        const QModelIndex number = history.index(0, column);
        const bool highlighted = number.data(Qt::FontRole).value<QFont>().bold() &&
                                 number.data(Qt::ForegroundRole).value<QColor>() == QColor(Qt::blue);
        EXPECT_EQ(highlighted, column == 3) << column;
    }
}

TEST_F(FormulaCommandsTest, TypedEntryStoresInTheSelectedPositionWithTheSenseRules) {
    // Twenty draws and no formulas, so every stored row comes from typing.
    seed([](Store& store) { kestrel::test::HistoryBuilder().addRandom(20, 3).storeInto(store); });
    startShown();
    auto* input = find<QLineEdit>("Text2");
    // All typed formulas go to table 5. The final checks confirm that tables 1 to 4 stay empty.
    find<QRadioButton>("optXing5")->click();

    struct Step {
        const char* option; // sense option clicked first, or null
        const char* text;
        const char* title; // the message shown, or null when the formula is stored
        const char* message;
        bool storedKill; // sense of the stored row
        bool flag;       // the kill flag afterwards
    };
    // The steps build on each other: the stored count and the kill flag carry over from step to
    // step. The first two steps refuse empty text and whitespace-only text, including an
    // ideographic space.
    const Step steps[] = {
        {nullptr, "", "添加公式失败", "请在左边文本框输入需要添加的公式", false, true},
        {nullptr, "  　", "添加公式失败", "请在左边文本框输入需要添加的公式", false, true},
        // 生 after 下期 keeps and sets the flag; the ordinal in the line does not choose the table.
        {nullptr, "第一码+第二码=下期生第三", nullptr, nullptr, false, false},
        // A bracket line without 杀 or 生 takes the sense of the flag: still keep.
        {nullptr, "[第二类]第三平方*2", nullptr, nullptr, false, false},
        {nullptr, "下期杀第一", "无法识别公式", "公式文本文件中含有无法识别公式，无法添加到软件", false, false},
        {nullptr, "第一尾数+1=下期杀第一", "无法识别公式", "公式文本文件中含有无法识别公式，无法添加到软件", false,
         false},
        // The bracket's own sense decides and leaves the flag as the options show it.
        {"Option2_0", "[第二生]第三码", nullptr, nullptr, false, true},
        {"Option2_1", "[第二杀]第三码+1", nullptr, nullptr, true, false},
    };
    // Counts the rows stored so far. Each accepted step adds one, and its idx must equal the new
    // count.
    std::size_t stored = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.text);
        // Clears the recorded messages, so each step sees only its own.
        MessageBox::reset();
        if (s.option)
            find<QRadioButton>(s.option)->click();
        typeFormula(s.text);
        const auto rows = table(5);
        if (s.title) {
            ASSERT_EQ(MessageBox::shown().size(), 1);
            EXPECT_EQ(MessageBox::shown()[0].title, QString::fromUtf8(s.title));
            EXPECT_EQ(MessageBox::shown()[0].text, QString::fromUtf8(s.message));
            // A refused entry stays in the field, with the focus, so it can be corrected.
            EXPECT_EQ(input->text(), QString::fromUtf8(s.text)) << "kept for correction";
            EXPECT_TRUE(input->hasFocus());
            EXPECT_EQ(rows.size(), stored);
            continue;
        }
        EXPECT_TRUE(MessageBox::shown().isEmpty());
        ASSERT_EQ(rows.size(), ++stored);
        EXPECT_EQ(rows.back().kill, s.storedKill);
        EXPECT_EQ(rows.back().idx, static_cast<int>(stored));
        EXPECT_EQ(rows.back().chinese, s.text);
        EXPECT_EQ(window->killFlag(), s.flag);
        EXPECT_EQ(find<QRadioButton>("Option2_0")->isChecked(), s.flag) << "options follow the flag";
        EXPECT_TRUE(input->text().isEmpty());
        // The new formula is listed, selected, evaluated and the current row.
        ASSERT_EQ(window->formulaList().rowCount(), static_cast<int>(stored));
        const int last = static_cast<int>(stored) - 1;
        EXPECT_TRUE(window->formulaList().isSelected(last));
        EXPECT_FALSE(cell(last, FormulaListModel::Rate).isEmpty());
        EXPECT_EQ(list()->currentIndex().row(), last);
    }
    for (int p = 1; p <= 4; ++p)
        EXPECT_TRUE(table(p).empty()) << p;
    // The first two accepted entries are stored as these code forms.
    EXPECT_EQ(table(5)[0].code, "L1A+L2A");
    EXPECT_EQ(table(5)[1].code, "L3G*2");
}

TEST_F(FormulaCommandsTest, ImportAsksToShowRejectedLinesAndOpensThemOnOk) {
    seedFormulas(1, {"L1A"});
    start();
    // The file sits in the data directory's formula folder and has an uppercase .TXT extension,
    // which the import accepts.
    const std::filesystem::path file = dir / "公式文本" / "新公式.TXT";
    // Of the five CRLF lines, two plain lines and two bracket lines land in tables 2 and 3. The
    // line with trailing text after the formula is stored without it. One line is not recognised.
    writeFileText(file, "第一码+第二码=下期生第二\r\n"
                        "[第二杀]第三码+1\r\n"
                        "[第二类]第三码+2\r\n"
                        "第一尾数+第二码=下期杀第三\r\n"
                        "第四码*2=下期杀第三　　连准：3期\r\n");
    FileDialog::setNextAnswer(QString::fromStdString(file.string()));
    // Preset answers: the dialog returns the file, and the question about rejected lines is
    // confirmed.
    MessageBox::setNextAnswer(MessageBox::Answer{true, {}});
    click("Command10");

    ASSERT_EQ(FileDialog::asked().size(), 1);
    // The dialog opens in the formula folder and filters for text files.
    EXPECT_EQ(FileDialog::asked()[0].folder.toStdString(), (dir / "公式文本").string());
    EXPECT_EQ(FileDialog::asked()[0].filter, "Text(*.txt)");

    const auto two = table(2);
    ASSERT_EQ(two.size(), 3u);
    EXPECT_FALSE(two[0].kill);
    EXPECT_TRUE(two[1].kill) << "the bracket's own sense";
    EXPECT_FALSE(two[2].kill) << "a bracket without one carries the sense of the last suffix line";
    ASSERT_EQ(table(3).size(), 1u);
    EXPECT_EQ(table(3)[0].chinese, "第四码*2=下期杀第三");
    EXPECT_TRUE(window->killFlag());

    // The current category stays current and is listed again.
    EXPECT_EQ(window->workbench().position(), 1);
    EXPECT_EQ(window->formulaList().rowCount(), 1);

    ASSERT_EQ(MessageBox::shown().size(), 1);
    EXPECT_EQ(MessageBox::shown()[0].kind, MessageBox::Kind::Question);
    EXPECT_EQ(MessageBox::shown()[0].title, "无法识别公式");
    EXPECT_EQ(MessageBox::shown()[0].text, "公式文本文件中含有无法识别公式，是否查看这些公式？");
    ASSERT_EQ(opener.opened.size(), 1);
    // The rejected lines are written in translated form to a file in the data directory, and the
    // opener is asked to show it.
    EXPECT_EQ(opener.opened[0].toLocalFile().toStdString(), (dir / "无法识别公式.txt").string());
    EXPECT_EQ(readFileBytes(dir / "无法识别公式.txt"), "L1尾数+L2A\r\n") << "the translated expression";
}

TEST_F(FormulaCommandsTest, ImportStopsOnCancelOrAnotherKindOfFileAndReportsAnUnreadableFile) {
    start();
    // Removes the formula folder, so the command has to create it before asking.
    std::filesystem::remove_all(dir / "公式文本");
    const std::filesystem::path rejected = dir / "公式文本" / "rejected.txt";
    struct Case {
        QString answer;
        QStringList messages; // texts the command shows
        int opened;           // files opened by the viewer
    };
    writeFileText(rejected, "第一尾数=下期杀第一\n");
    // The cases are: dialog cancelled; a file without the txt extension, ignored silently; a
    // missing file, reported; and a rejected line whose question gets no preset answer and so
    // counts as cancelled, so nothing opens.
    const Case cases[] = {
        {QString(), {}, 0},                                        // dialog cancelled
        {QString::fromStdString((dir / "a.csv").string()), {}, 0}, // not a text file: silent
        {QString::fromStdString((dir / "missing.txt").string()), {"无法读取文件"}, 0},
        {QString::fromStdString(rejected.string()), {"是否查看这些公式"}, 0}, // the question cancelled
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        MessageBox::reset();
        opener.opened.clear();
        FileDialog::setNextAnswer(c.answer);
        click("Command10");
        // The folder is created even when the dialog is cancelled.
        EXPECT_TRUE(std::filesystem::is_directory(dir / "公式文本")) << "created for the dialog";
        ASSERT_EQ(MessageBox::shown().size(), c.messages.size());
        for (int m = 0; m < c.messages.size(); ++m)
            EXPECT_TRUE(MessageBox::shown()[m].text.contains(c.messages[m]))
                << MessageBox::shown()[m].text.toStdString();
        EXPECT_EQ(opener.opened.size(), c.opened);
    }
    // None of the cases stores a formula in any table.
    for (int p = 1; p <= 5; ++p)
        EXPECT_TRUE(table(p).empty());
}

TEST_F(FormulaCommandsTest, TabStripFlipsTheFormAndKeepsSelectionAndResults) {
    seedFormulas(1, {"L1A+L2A", "L3B"});
    startShown();
    // New formulas start selected. Toggling row 1 leaves the flags {true, false}, which must
    // survive both flips.
    window->formulaList().toggleRow(1);
    const QString rate = cell(0, FormulaListModel::Rate);
    ASSERT_FALSE(rate.isEmpty());

    const auto clickTab = [&](int tab) {
        // A real click on the tab's rectangle, as a user would make it.
        QTest::mouseClick(tabs(), Qt::LeftButton, {}, tabs()->tabRect(tab).center());
    };
    clickTab(1);
    EXPECT_FALSE(window->formulaList().showChinese());
    EXPECT_EQ(cell(0, FormulaListModel::Formula), "L1A+L2A");
    clickTab(0);
    EXPECT_TRUE(window->formulaList().showChinese());
    EXPECT_EQ(cell(0, FormulaListModel::Formula), "L1A+L2A=下期杀1");
    EXPECT_EQ(flags(), std::vector<bool>({true, false}));
    EXPECT_EQ(cell(0, FormulaListModel::Rate), rate);
}

TEST_F(FormulaCommandsTest, ExportsAreNamedAfterTheNextPeriodAndOpened) {
    seedFormulas(1, {"L1A+L2A", "L3B"}, 3);
    seedFormulas(4, {"L4A"}, 0);
    start();
    // The file name is built from the period after the seeded draws.
    const std::filesystem::path file = dir / "2007004期11选5公式.txt";

    click("Command20"); // the current category
    ASSERT_TRUE(std::filesystem::exists(file));
    std::string text = readFileBytes(file);
    // One statistics line per formula of the current category, two here.
    EXPECT_EQ(occurrences(text, "连准："), 2);
    EXPECT_NE(text.find("L3B=下期杀2"), std::string::npos);
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened[0].toLocalFile().toStdString(), file.string());
    EXPECT_EQ(window->statusBar()->currentMessage(), "已导出到 " + QString::fromStdString(file.string()));

    // With the opener reporting failure, the export still writes the file and still asks the
    // opener, and the status line adds a note.
    opener.opens = false; // no program on the desktop shows text files
    tabs()->setCurrentIndex(1);
    find<QRadioButton>("optXing4")->click();
    // Exports all categories in the Chinese form even while the code-form tab is shown. Afterwards
    // the tab is back on the Chinese form and position 4 is still current.
    click("Command11"); // every category, in the Chinese form
    text = readFileBytes(file);
    // Three formulas in all: two in table 1 and one in table 4.
    EXPECT_EQ(occurrences(text, "连准："), 3);
    EXPECT_NE(text.find("L4A=下期杀1"), std::string::npos);
    EXPECT_EQ(tabs()->currentIndex(), 0);
    EXPECT_TRUE(window->formulaList().showChinese());
    EXPECT_EQ(window->workbench().position(), 4);
    EXPECT_EQ(window->formulaList().rowCount(), 1);
    EXPECT_EQ(opener.opened.size(), 2);
    EXPECT_TRUE(window->statusBar()->currentMessage().startsWith("已导出到 " + QString::fromStdString(file.string()) +
                                                                 "（没有找到能打开它的程序"))
        << window->statusBar()->currentMessage().toStdString();
    EXPECT_TRUE(MessageBox::shown().isEmpty());
}

TEST_F(FormulaCommandsTest, ListOfThirtyFormulasOrMoreScrollsToItsLastRow) {
    // Forty identical formulas, more than the view can show at once.
    std::vector<const char*> forms(40, "L1A");
    seedFormulas(1, forms);
    startShown();
    QScrollBar* bar = list()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    // A point just above the viewport's bottom edge lies in the last row, index 39.
    EXPECT_EQ(list()->rowAt(list()->viewport()->height() - 2), 39);
}

} // namespace
} // namespace kestrel::ui::test
