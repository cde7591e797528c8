/*
 * Checks the main window as it starts: every control with its caption, tooltip and enabled state,
 * the two grids' headers and widths, the history and formulas loaded from a prepared database, the
 * warning for an unreadable database, the popup menus, the documentation and download links, and
 * the sense options. Databases are prepared through a store that is closed before start(), and the
 * window's URL openings are recorded by the fixture's opener instead of reaching the desktop.
 */
#include "core/formula/formula_table.h"
#include "core/store/settings.h"
#include "core/store/store.h"
#include "main_window_fixture.h"
#include "support/history_builder.h"
#include "ui/common/command_panel.h"
#include "ui/formula/formula_list_model.h"
#include "ui/history/history_grid_model.h"
#include "ui/widgets/message_box.h"

#include <QAbstractButton>
#include <QDate>
#include <QFileInfo>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTabBar>
#include <QTableView>
#include <fstream>
#include <set>

namespace kestrel::ui::test {
namespace {

struct Caption {
    const char* objectName;
    const char* caption;
};

// Object name and expected caption of each button and option, checked one by one in the first
// test.
constexpr Caption kButtonCaptions[] = {
    {"optXing1", "第一"},
    {"optXing2", "第二"},
    {"optXing3", "第三"},
    {"optXing4", "第四"},
    {"optXing5", "第五"},
    {"Command1", "添加所输公式(&A)"},
    {"Command10", "读取公式文本(N)"},
    {"cmdGsgx", "公式在线更新（&W)"},
    {"Command11", "所有类公式中文导出"},
    {"Command20", "所选类公式中文导出"},
    {"Command8", "选中所有公式"},
    {"Command5", "反选所有公式"},
    {"Command2", "清空所有公式"},
    {"Option2_0", "杀"},
    {"Option2_1", "生"},
    {"Option5_0", "计算下期结果"},
    {"Option5_1", "验证历史结果"},
    {"Option6_0", "最优公式法"},
    {"Option6_1", "计算选中公式"},
    {"Command23", "计算公式(&C)"},
    {"Command12", "公式往期位置值结果列表"},
    {"cmdDcexl", "导出列表到Excel"},
    {"Check1", "历史列表显示公式各期验算结果(时间较长，请耐性等待...)"},
    {"Command21", "开奖历史号在线更新(&O)"},
    {"Command3", "删除最后历史(&D)"},
    {"cmdLsdcTxt", "历史号码导出文本文件(&X)"},
    {"Command22", "公式搜索(&F)"},
    {"Command7", "公式过滤设置"},
    {"Command4", "公式参数对照说明(&I)"},
    {"Command9", "软件设置(&T)"},
    {"Command18", "使用说明文档下载(&L)"},
    {"Command139", "幻灯图示说明下载(&P)"},
    {"Command6", "演示说明录像下载(&M)"},
};

// True when any label anywhere among the window's children shows exactly this text.
bool hasLabel(QWidget* window, const QString& text) {
    for (QLabel* label : window->findChildren<QLabel*>())
        if (label->text() == text)
            return true;
    return false;
}

bool hasGroup(QWidget* window, const QString& title) {
    for (QGroupBox* group : window->findChildren<QGroupBox*>())
        if (group->title() == title)
            return true;
    return false;
}

// Captions of the menu's actions in order, with separators skipped.
QStringList menuCaptions(QMenu* menu) {
    QStringList captions;
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            captions << action->text();
    return captions;
}

TEST_F(MainWindowTest, StartsOnAnEmptyDataDirectoryWithEveryControlOfTheWindow) {
    MainWindow& w = start();
    // Starting on an empty directory creates the database file there.
    EXPECT_TRUE(std::filesystem::exists(dir / "kestrel.mdb"));
    EXPECT_TRUE(MessageBox::shown().isEmpty());
    EXPECT_TRUE(w.windowTitle().startsWith("华东15选5Quillmark"));

    for (const Caption& c : kButtonCaptions) {
        // find already fails the test when the control is missing; the if only keeps the caption
        // check from dereferencing null.
        if (auto* control = find<QAbstractButton>(c.objectName)) {
            EXPECT_EQ(control->text(), QString::fromUtf8(c.caption)) << c.objectName;
        }
    }
    for (const char* label : {"期号：", "开奖号：", "日期", "手工输入已经开出的历史号码记录下一期:"})
        EXPECT_TRUE(hasLabel(&w, QString::fromUtf8(label))) << label;
    for (const char* title : {"位数选择", "生杀", "计算/验算选择", "计算方法"})
        EXPECT_TRUE(hasGroup(&w, QString::fromUtf8(title))) << title;
    if (auto* tabs = find<QTabBar>("TabStrip1")) {
        ASSERT_EQ(tabs->count(), 2);
        EXPECT_EQ(tabs->tabText(0), "公式中文显示");
        EXPECT_EQ(tabs->tabText(1), "公式英文显示");
        EXPECT_EQ(tabs->currentIndex(), 0);
    }

    // With no history, both period fields show the first period 2007001 and the date field shows
    // today.
    EXPECT_EQ(find<QLineEdit>("Text1")->text(), "2007001");
    EXPECT_EQ(find<QLineEdit>("Text3")->text(), "2007001");
    EXPECT_EQ(find<QLineEdit>("Text4")->text(), QDate::currentDate().toString("yyyy-MM-dd"));
    EXPECT_TRUE(find<QLineEdit>("Text2")->text().isEmpty());
    // findChild is used directly so each missing box is reported with its position.
    for (int p = 1; p <= 5; ++p)
        EXPECT_NE(w.findChild<QLineEdit*>(QStringLiteral("txtIpt%1").arg(p)), nullptr) << p;
    EXPECT_NE(w.findChild<QWidget*>("HScroll1"), nullptr);
    EXPECT_NE(w.findChild<QWidget*>("ProgressBar1"), nullptr);

    // Position one and the kill sense are chosen at start, and the formula list starts in its
    // Chinese display.
    EXPECT_TRUE(find<QRadioButton>("optXing1")->isChecked());
    EXPECT_TRUE(find<QRadioButton>("Option2_0")->isChecked());
    EXPECT_TRUE(w.killFlag());
    EXPECT_TRUE(w.formulaList().showChinese());
}

TEST_F(MainWindowTest, ControlsCarryTheirTooltipsAndAreLive) {
    start();
    EXPECT_EQ(find<QTableView>("gridGongshi")->toolTip(),
              "双击参数列可以以该参数次序排序，单击鼠标右键可以打开此表功能扩展菜单");
    struct Tip {
        const char* objectName;
        const char* tooltip;
    };
    // Only the start of each tooltip is compared, so a tooltip may carry more text after it.
    for (const Tip& t :
         {Tip{"Command21", "从官方服务器更新历史号码"}, Tip{"Option5_0", "现存历史号码的下一期"},
          Tip{"Option5_1", "验算指定期下期结果"}, Tip{"Command8", "执行公式列表中序号为蓝色的公式"},
          Tip{"Command5", "执行公式列表中序号为蓝色的公式"}, Tip{"Command2", "执行公式列表中序号为蓝色的公式"},
          Tip{"cmdDcexl", "把历史列表写入数据目录的lishi.xlsx并打开"}})
        EXPECT_TRUE(find<QWidget>(t.objectName)->toolTip().startsWith(QString::fromUtf8(t.tooltip))) << t.objectName;

    for (const char* live :
         {"cmdGsgx",    "Command9",  "Command18", "Command139", "Command6",  "Option6_0", "Option6_1", "Option2_0",
          "Option2_1",  "Text1",     "Text4",     "txtIpt1",    "optXing2",  "TabStrip1", "Command1",  "Command10",
          "Command11",  "Command20", "Command8",  "Command5",   "Command2",  "Command4",  "Check1",    "Command3",
          "cmdLsdcTxt", "Command7",  "Command23", "Option5_0",  "Option5_1", "Command12", "cmdDcexl",  "Command21"})
        EXPECT_TRUE(find<QWidget>(live)->isEnabled()) << live;
    // The page scroll bar is live, and enabled while the grid shows the formula columns.
    auto* pages = find<QWidget>("HScroll1");
    // The scroll bar must not carry the later-version notice.
    EXPECT_FALSE(pages->toolTip().contains("此功能将在后续版本中提供"));
    EXPECT_FALSE(pages->isEnabled());
    // Checking Check1 shows the formula columns; settle waits for the evaluation the click starts
    // before the bar is checked.
    find<QAbstractButton>("Check1")->click();
    settle();
    EXPECT_TRUE(pages->isEnabled());
}

TEST_F(MainWindowTest, EmptyDatabaseShowsHeaderRowsOnly) {
    MainWindow& w = start();
    auto* list = find<QTableView>("gridGongshi");
    auto* history = find<QTableView>("MSFlexGrid1");
    // The grids must show the window's own models, or the row checks below would read other
    // models.
    ASSERT_EQ(list->model(), &w.formulaList());
    ASSERT_EQ(history->model(), &w.historyGrid());
    EXPECT_EQ(list->model()->rowCount(), 0);
    EXPECT_EQ(history->model()->rowCount(), 0);

    QStringList listHeaders;
    for (int c = 0; c < list->model()->columnCount(); ++c)
        listHeaders << list->model()->headerData(c, Qt::Horizontal).toString();
    // The last formula list header is empty.
    EXPECT_EQ(listHeaders, QStringList({"序号", "公式", "种类", "生杀", "计算值", "正确率（加权算法）", "最大连错",
                                        "最大连对", "最后连错", "最后连对", ""}));
    QStringList historyHeaders;
    for (int c = 0; c < history->model()->columnCount(); ++c)
        historyHeaders << history->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(historyHeaders, QStringList({"期号", "第一", "第二", "第三", "第四", "第五"}));

    // Widths are the layout's twips at 15 twips per pixel; the idx column is hidden.
    EXPECT_EQ(list->columnWidth(FormulaListModel::Formula), 320);
    // 正确率 shows long weighted sums whole.
    EXPECT_GT(list->columnWidth(FormulaListModel::Rate),
              list->fontMetrics().horizontalAdvance("94.9460% (8587916/9045050)") + 8);
    EXPECT_TRUE(list->isColumnHidden(FormulaListModel::Idx));
    // 100 px and 40 px are 1500 and 600 twips.
    EXPECT_EQ(history->columnWidth(0), 100);
    EXPECT_EQ(history->columnWidth(5), 40);
}

TEST_F(MainWindowTest, ShowsTheStoredHistoryAndFormulasOfPositionOne) {
    {
        Store store = Store::open(dir.path());
        // The draws get periods 2007001 and 2007002, as the expected rows below show.
        kestrel::test::HistoryBuilder().add({3, 7, 11, 12, 15}).add({1, 2, 3, 4, 5}).storeInto(store);
        // The first argument is the position; the position-2 formula must not appear in the list
        // of position one.
        insertFormula(store.db(), 1, {0, 1, "L1A+L2A", "第一码+第二码=下期杀第一", true, std::nullopt});
        insertFormula(store.db(), 1, {0, 2, "L3B", "第三大小=下期生第一", false, std::nullopt});
        insertFormula(store.db(), 2, {0, 1, "L2A", "第二码=下期杀第二", true, std::nullopt});
    }
    MainWindow& w = start();
    ASSERT_NE(w.store(), nullptr);

    const HistoryGridModel& history = w.historyGrid();
    ASSERT_EQ(history.rowCount(), 2);
    const int expected[2][6] = {{2007001, 3, 7, 11, 12, 15}, {2007002, 1, 2, 3, 4, 5}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(history.index(r, c).data().toInt(), expected[r][c]) << r << "," << c;
    // In the first row, the first number cell is bold and blue, while the second carries no
    // foreground colour.
    EXPECT_TRUE(history.index(0, 1).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(history.index(0, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    EXPECT_FALSE(history.index(0, 2).data(Qt::ForegroundRole).isValid());

    const FormulaListModel& list = w.formulaList();
    ASSERT_EQ(list.rowCount(), 2);
    const QStringList firstRow = {"1", "第一码+第二码=下期杀第一", "第一", "杀"};
    const QStringList secondRow = {"2", "第三大小=下期生第一", "第一", "生"};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(list.index(0, c).data().toString(), firstRow[c]) << c;
        EXPECT_EQ(list.index(1, c).data().toString(), secondRow[c]) << c;
    }
    // The hidden idx column still holds the stored formula number, and idxOfRow returns the same
    // value.
    EXPECT_EQ(list.index(1, FormulaListModel::Idx).data().toInt(), 2);
    EXPECT_EQ(list.idxOfRow(1), 2);
    // Every loaded formula starts selected.
    EXPECT_TRUE(list.isSelected(0) && list.isSelected(1));
}

TEST_F(MainWindowTest, AnUnreadableDatabaseIsReportedAndTheWindowOpensEmpty) {
    const std::string garbage = "this is not a database";
    // A file with text instead of a database stands where the window expects its database.
    std::ofstream(dir / "kestrel.mdb", std::ios::binary) << garbage;
    MainWindow& w = start();

    // Exactly one warning, and the window goes on without a store.
    ASSERT_EQ(MessageBox::shown().size(), 1);
    const MessageBox::Shown& box = MessageBox::shown().front();
    EXPECT_EQ(box.kind, MessageBox::Kind::Warning);
    EXPECT_EQ(box.title, "数据库错误");
    EXPECT_TRUE(box.text.contains("不是有效的数据库文件")) << box.text.toStdString();
    EXPECT_EQ(w.store(), nullptr);
    EXPECT_EQ(w.formulaList().rowCount(), 0);
    EXPECT_EQ(w.historyGrid().rowCount(), 0);
    // Calling refresh with no store must return without failing.
    w.refresh(); // runs on without a store
    // The file is left byte for byte as it was.
    std::ifstream in(dir / "kestrel.mdb", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), garbage);
}

TEST_F(MainWindowTest, PopupMenusHoldTheirEntriesSomeForLaterVersions) {
    start();
    struct Menu {
        const char* objectName;
        const char* title;
        QStringList captions;
        QStringList live;
    };
    // In both menus the live list equals the caption list, so every entry is expected to be
    // enabled.
    const Menu menus[] = {
        {"mnuGuanli",
         "管理",
         {"导出到EXCEL表格(&E)", "查询该公式历史计算式(&U)", "删除该公式(&D)", "删除选中所有公式(&C)",
          "删除最后公式(&E)", "删除未选中公式(&X)"},
         {"导出到EXCEL表格(&E)", "查询该公式历史计算式(&U)", "删除该公式(&D)", "删除选中所有公式(&C)",
          "删除最后公式(&E)", "删除未选中公式(&X)"}},
        {"mnuLsgl",
         "历史管理",
         {"导出历史号码(&O)", "删除到选定期(&D)", "删除最后指定数量期历史(&E)"},
         {"导出历史号码(&O)", "删除到选定期(&D)", "删除最后指定数量期历史(&E)"}},
    };
    for (const Menu& m : menus) {
        auto* menu = find<QMenu>(m.objectName);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->title(), QString::fromUtf8(m.title));
        EXPECT_EQ(menuCaptions(menu), m.captions);
        // Each action's enabled state must match whether its caption is in the live list.
        for (QAction* action : menu->actions())
            EXPECT_EQ(action->isEnabled(), m.live.contains(action->text())) << action->text().toStdString();
    }
    // These actions are only required to exist as named children.
    for (const char* name : {"mnuDcls", "mnuDlzd", "mnuEszhzd"})
        EXPECT_NE(window->findChild<QAction*>(name), nullptr) << name;
}

TEST_F(MainWindowTest, DownloadCommandsOpenTheGuideAndTheirAddresses) {
    start();
    // Each button opens one address; every entry of the products menu then opens one more.
    for (const char* button : {"Command18", "Command139", "Command6"})
        find<QAbstractButton>(button)->click();
    auto* products = find<QMenu>("mnuXiazai");
    ASSERT_FALSE(products->actions().isEmpty());
    for (QAction* action : products->actions())
        action->trigger();

    // Three buttons plus one opening per product entry, and no other openings.
    ASSERT_EQ(opener.opened.size(), 3 + products->actions().size());
    // The user guide ships beside the program; the others are web addresses.
    const QUrl guide = opener.opened.front();
    EXPECT_TRUE(guide.isLocalFile());
    EXPECT_TRUE(guide.toLocalFile().endsWith("/user-guide.html"));
    EXPECT_TRUE(QFileInfo(guide.toLocalFile()).isFile());
    std::set<QString> distinct;
    // Every opening after the guide is a valid https address.
    for (const QUrl& url : opener.opened.mid(1)) {
        EXPECT_TRUE(url.isValid() && url.scheme() == "https") << url.toString().toStdString();
        distinct.insert(url.toString());
    }
    // As many distinct addresses as openings after the guide, so no two of them repeat.
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(opener.opened.size() - 1));
}

TEST_F(MainWindowTest, DocumentationAddressesComeFromTheSettingsAndAMissingOneDisablesItsButton) {
    // An empty address in the settings disables the slides button and puts a notice in its
    // tooltip.
    settings.write(kSettingsApplication, kSettingsSection, settings_key::kSlidesUrl, "");
    settings.write(kSettingsApplication, kSettingsSection, settings_key::kVideoUrl, "https://example.net/v.mp4");
    start();
    auto* slides = find<QAbstractButton>("Command139");
    EXPECT_FALSE(slides->isEnabled());
    EXPECT_EQ(slides->toolTip(), "未设置下载网址");
    find<QAbstractButton>("Command6")->click();
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened[0], QUrl("https://example.net/v.mp4"));

    // A program without its guide beside it offers none.
    kestrel::test::TempDir bare;
    // A panel built from default settings over a directory without the guide file.
    CommandPanel panel(opener, documentationLinks(Settings{}, bare.path()));
    auto* guide = panel.findChild<QAbstractButton*>("Command18");
    ASSERT_NE(guide, nullptr);
    EXPECT_FALSE(guide->isEnabled());
    // The disabled guide button's tooltip names the file it looked for.
    EXPECT_TRUE(guide->toolTip().contains("user-guide.html"));
    // With default settings the slides button has an address and stays enabled.
    EXPECT_TRUE(panel.findChild<QAbstractButton*>("Command139")->isEnabled()) << "the default address";
}

TEST_F(MainWindowTest, KillFlagFollowsTheSenseOptions) {
    MainWindow& w = start();
    // Choosing Option2_1 clears the kill flag and choosing Option2_0 sets it again.
    find<QRadioButton>("Option2_1")->click();
    EXPECT_FALSE(w.killFlag());
    find<QRadioButton>("Option2_0")->click();
    EXPECT_TRUE(w.killFlag());
}

} // namespace
} // namespace kestrel::ui::test
