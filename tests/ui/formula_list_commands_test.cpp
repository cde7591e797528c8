/*
 * Drives the formula list window through its buttons, cell clicks and context menu, then checks
 * what each command leaves in the list model, the stored formula table and the message box log.
 * Each test seeds tables through the FormulaBookTest fixture and then shows the window. The
 * helpers here start five formulas with chosen flags, restart inside a looped test, and read back
 * stored forms and ordinal colours. Commands that ask first need MessageBox::setNextAnswer before
 * the click. The last two tests cover the per-period steps window opened from the menu, and its
 * export on a grid click.
 */
#include "core/formula/formula_table.h"
#include "core/store/store.h"
#include "formula_book_fixture.h"
#include "support/history_builder.h"
#include "support/xlsx_reader.h"
#include "ui/formula/formula_list_commands.h"
#include "ui/formula/formula_list_model.h"
#include "ui/formula/formula_steps_window.h"
#include "ui/widgets/grid_view.h"
#include "ui/widgets/message_box.h"

#include <QAction>
#include <QColor>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <algorithm>

namespace kestrel::ui::test {
namespace {

using Flags = std::vector<bool>;
// Single-letter shorthands keep flag vectors such as {T, F, T, F, T} aligned with the five rows
// they describe.
constexpr bool T = true;
constexpr bool F = false;

class FormulaListCommandsTest : public FormulaBookTest {
protected:
    // Five formulas 1..5 whose stored forms tell them apart, the list flags set to `selected`.
    void startWithFive(const Flags& selected = {T, T, T, T, T}) {
        seedFormulas(1, {"1", "2", "3", "4", "5"});
        startShown();
        ASSERT_EQ(window->formulaList().rowCount(), 5);
        // Every row of a fresh list starts selected, so only the rows meant to be unselected are
        // clicked; each click on the ordinal toggles one flag.
        for (int row = 0; row < 5; ++row)
            if (!selected[static_cast<std::size_t>(row)])
                clickCell(row, FormulaListModel::Ordinal);
        ASSERT_EQ(flags(), selected);
    }
    // For one more case of a table: no window, no database, no boxes shown.
    void startAfresh() {
        // The window goes first and the box log is cleared, so a looped case cannot see the
        // previous case's rows, answers or questions.
        window.reset();
        MessageBox::reset();
        std::filesystem::remove(dir / "kestrel.mdb");
    }
    // The stored forms of table 1 in list order, and their idx.
    std::vector<std::string> storedForms() {
        std::vector<std::string> forms;
        int idx = 0;
        for (const FormulaRecord& f : table(1)) {
            // This runs on every read, so each deletion test also shows the survivors were
            // renumbered without gaps: after formula 3 goes, forms 1, 2, 4 and 5 must carry idx
            // 1..4.
            EXPECT_EQ(f.idx, ++idx) << "renumbered 1..n";
            forms.push_back(f.code);
        }
        return forms;
    }
    // Blue marks a selected row; the unselected colour is read at run time instead of being fixed
    // in the test.
    QColor ordinalColour(int row) {
        return window->formulaList().index(row, FormulaListModel::Ordinal).data(Qt::BackgroundRole).value<QColor>();
    }
};

TEST_F(FormulaListCommandsTest, SelectAllInvertAndClicksOnTheOrdinalOrFormulaToggleFlagsAndColours) {
    startWithFive({T, F, T, F, T});
    const QColor blue(Qt::blue);
    // Row 1 starts unselected, so its colour is the one every unselected ordinal should show.
    const QColor face = ordinalColour(1);
    EXPECT_NE(face, blue);

    // Command5 inverts every flag and the colours follow: {T,F,T,F,T} becomes {F,T,F,T,F}, so row
    // 0 takes the face colour and row 1 turns blue; a second press restores the start.
    click("Command5");
    EXPECT_EQ(flags(), Flags({F, T, F, T, F}));
    EXPECT_EQ(ordinalColour(0), face);
    EXPECT_EQ(ordinalColour(1), blue);
    click("Command5");
    EXPECT_EQ(flags(), Flags({T, F, T, F, T}));
    EXPECT_EQ(ordinalColour(0), blue);
    EXPECT_EQ(ordinalColour(1), face);

    // A click on the formula text toggles just as the ordinal does: row 2 goes from selected to
    // unselected and back.
    clickCell(2, FormulaListModel::Formula);
    EXPECT_EQ(flags(), Flags({T, F, F, F, T}));
    clickCell(2, FormulaListModel::Formula);
    EXPECT_EQ(flags(), Flags({T, F, T, F, T}));
    for (int column : {FormulaListModel::Sense, FormulaListModel::Rate})
        clickCell(0, column);
    EXPECT_EQ(flags(), Flags({T, F, T, F, T})) << "other columns leave the flags";

    click("Command8");
    EXPECT_EQ(flags(), Flags({T, T, T, T, T}));
}

TEST_F(FormulaListCommandsTest, ClickOnAComputedValueHighlightsEveryEqualValue) {
    seedFormulas(1, {"7", "22", "3", "7"}); // 22 predicts 7 as well
    startShown();
    // Row 0's value is compared with every row's value; rows 0, 1 and 3 share it, so only row 2
    // stays white.
    clickCell(0, FormulaListModel::Value);
    const FormulaListModel& list = window->formulaList();
    for (int row = 0; row < 4; ++row) {
        const QColor background = list.index(row, FormulaListModel::Value).data(Qt::BackgroundRole).value<QColor>();
        EXPECT_EQ(background, row == 2 ? QColor(Qt::white) : QColor(Qt::green)) << row;
    }
    // A second click replaces the highlight instead of adding to it: row 2 turns green and row 0
    // goes back to white.
    clickCell(2, FormulaListModel::Value);
    EXPECT_EQ(list.index(2, FormulaListModel::Value).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::green));
    EXPECT_EQ(list.index(0, FormulaListModel::Value).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
}

TEST_F(FormulaListCommandsTest, DoubleClickOnAStatisticSortsAscendingAndFlagsStayWithTheirFormulas) {
    seedFormulas(1, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}, 200);
    startShown();
    // Before any sort, row 4 shows idx 5, so the unselected flag belongs to formula 5 wherever the
    // sorts move it.
    clickCell(4, FormulaListModel::Ordinal); // formula "5" unselected
    const FormulaListModel& list = window->formulaList();

    for (int column = FormulaListModel::Rate; column <= FormulaListModel::LastRight; ++column) {
        SCOPED_TRACE(column);
        doubleClickCell(3, column);
        std::vector<double> values;
        std::vector<int> idxs;
        for (int row = 0; row < list.rowCount(); ++row) {
            const QString text = cell(row, column);
            // Rate cells carry a percent sign, so only the text before the '%' is parsed; the
            // other statistics are plain numbers.
            values.push_back(column == FormulaListModel::Rate ? text.section('%', 0, 0).toDouble() : text.toDouble());
            idxs.push_back(*list.idxOfRow(row));
            // After a sort, the ordinal column shows the row position, not the formula's place in
            // the list.
            EXPECT_EQ(cell(row, FormulaListModel::Ordinal).toInt(), row + 1);
            EXPECT_EQ(list.isSelected(row), idxs.back() != 5) << "row " << row;
        }
        EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
        // Once sorted, the idxs must be exactly 1..12: the sort only permutes rows and never drops
        // or repeats one.
        std::sort(idxs.begin(), idxs.end());
        EXPECT_EQ(idxs, std::vector<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    }
    const auto order = [&] {
        std::vector<int> idxs;
        for (int row = 0; row < list.rowCount(); ++row)
            idxs.push_back(*list.idxOfRow(row));
        return idxs;
    };
    const std::vector<int> before = order();
    // Sense is not a statistic, so a double-click on it must leave the row order alone.
    doubleClickCell(0, FormulaListModel::Sense);
    EXPECT_EQ(order(), before) << "other columns keep the order";
}

TEST_F(FormulaListCommandsTest, SingleDeletionsShiftOrKeepTheFlags) {
    struct Case {
        const char* entry;
        Flags after;
    };
    // Both entries delete formula 3 from {T,F,T,F,T}. mnuScgs drops that formula's flag and shifts
    // the rest up, giving {T,F,F,T}. mnuSczh keeps the flags by slot and loses the last one,
    // giving {T,F,T,F}.
    const Case cases[] = {{"mnuScgs", {T, F, F, T}}, {"mnuSczh", {T, F, T, F}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        startAfresh();
        startWithFive({T, F, T, F, T});
        // The temporary database is removed first, so finding it afterwards shows that the
        // deletion itself compacted the store.
        std::filesystem::remove(dir / "kestrelTmp.mdb");
        manageRow(2, c.entry);
        EXPECT_EQ(storedForms(), std::vector<std::string>({"1", "2", "4", "5"}));
        EXPECT_EQ(flags(), c.after);
        EXPECT_TRUE(std::filesystem::exists(dir / "kestrelTmp.mdb")) << "compacted";
        EXPECT_TRUE(MessageBox::shown().isEmpty());
    }
}

TEST_F(FormulaListCommandsTest, DeletingOneAfterASortRemovesTheRowOpenedOnAndShiftsItsOwnFlag) {
    startWithFive({T, F, T, T, F});
    // After the sort rows and list order differ: find the row that shows formula "2".
    doubleClickCell(0, FormulaListModel::LastRight);
    int row = 0;
    while (*window->formulaList().idxOfRow(row) != 2)
        ++row;
    // The deletion follows the formula shown on the chosen row: idx 2 goes, and removing its
    // unselected flag from {T,F,T,T,F} leaves {T,T,T,F}.
    manageRow(row, "mnuScgs");
    EXPECT_EQ(storedForms(), std::vector<std::string>({"1", "3", "4", "5"}));
    EXPECT_EQ(flags(), Flags({T, T, T, F}));
}

TEST_F(FormulaListCommandsTest, GroupDeletionsAskFirstAndLeaveEveryRemainingFormulaSelected) {
    struct Case {
        const char* entry;
        Flags before;
        bool answer;
        std::vector<std::string> remaining;
    };
    const char* selectedQuestion = "确实要删除选中的所有公式(公式列表序号蓝色表示)吗?";
    const char* unselectedQuestion = "确实要删除选未中的所有公式(公式列表序号灰色表示)吗?";
    // mnuScxz deletes the selected formulas and mnuScwx the unselected ones. When none match
    // (third and fourth cases), the question is still asked and nothing is removed. Cancel keeps
    // both the table and the flags.
    const Case cases[] = {
        {"mnuScxz", {T, F, T, F, T}, true, {"2", "4"}},
        {"mnuScwx", {T, F, T, F, T}, true, {"1", "3", "5"}},
        {"mnuScxz", {F, F, F, F, F}, true, {"1", "2", "3", "4", "5"}},
        {"mnuScwx", {T, T, T, T, T}, true, {"1", "2", "3", "4", "5"}},
        {"mnuScxz", {T, F, T, F, T}, false, {"1", "2", "3", "4", "5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + (c.answer ? " OK" : " Cancel"));
        startAfresh();
        startWithFive(c.before);
        // The answer has to be queued before the entry is triggered, because the question is shown
        // while the command runs.
        MessageBox::setNextAnswer(MessageBox::Answer{c.answer, {}});
        manageRow(0, c.entry);
        ASSERT_EQ(MessageBox::shown().size(), 1);
        EXPECT_EQ(MessageBox::shown()[0].kind, MessageBox::Kind::Question);
        EXPECT_EQ(MessageBox::shown()[0].title, "删除公式");
        EXPECT_EQ(MessageBox::shown()[0].text,
                  QString::fromUtf8(std::string(c.entry) == "mnuScxz" ? selectedQuestion : unselectedQuestion));
        EXPECT_EQ(storedForms(), c.remaining);
        // After OK every survivor is selected, e.g. two true flags for forms 2 and 4; after Cancel
        // the flags are the ones set up before.
        EXPECT_EQ(flags(), c.answer ? Flags(c.remaining.size(), true) : c.before);
    }
}

TEST_F(FormulaListCommandsTest, ClearAllEmptiesEveryCategoryAndKeepsThePosition) {
    seedFormulas(1, {"1", "2"});
    seedFormulas(2, {"3"}, 0);
    seedFormulas(5, {"4"}, 0);
    startShown();
    // Position 2 is chosen before clearing, so the test can show that the clear keeps the
    // workbench there.
    find<QRadioButton>("optXing2")->click();

    MessageBox::setNextAnswer(MessageBox::Answer{false, {}});
    click("Command2");
    ASSERT_EQ(MessageBox::shown().size(), 1);
    EXPECT_EQ(MessageBox::shown()[0].title, "清空所有公式");
    EXPECT_EQ(MessageBox::shown()[0].text, "清空所有公式后将无法恢复，是否清空所有类别的公式？");
    // Table 5 is not on screen, so its unchanged size shows that Cancel stops the clear for every
    // category, not only the one listed.
    EXPECT_EQ(table(5).size(), 1u) << "Cancel changes nothing";

    MessageBox::setNextAnswer(MessageBox::Answer{true, {}});
    click("Command2");
    for (int p = 1; p <= 5; ++p)
        EXPECT_TRUE(table(p).empty()) << p;
    EXPECT_EQ(window->formulaList().rowCount(), 0);
    EXPECT_EQ(window->workbench().position(), 2);
    EXPECT_TRUE(find<QRadioButton>("optXing2")->isChecked());

    // After a clear the book still accepts a new formula, and it goes to position 2, the one still
    // chosen.
    find<QLineEdit>("Text2")->setText("第一码+第二码=下期杀第三");
    click("Command1");
    EXPECT_EQ(table(2).size(), 1u);
}

TEST_F(FormulaListCommandsTest, TheManageMenuRemembersTheRowItWasOpenedOn) {
    startWithFive();
    auto* commands = window->findChild<FormulaListCommands*>("FormulaListCommands");
    ASSERT_NE(commands, nullptr);
    QTableView* grid = list();
    // The signal is emitted directly with a point inside row 3, as the view emits it on a
    // right-click there.
    emit grid->customContextMenuRequested(grid->visualRect(grid->model()->index(3, 1)).center());
    // The menu is hidden at once, so the test goes on without choosing an entry.
    find<QMenu>("mnuGuanli")->hide();
    EXPECT_EQ(commands->rememberedRow(), 3);
    EXPECT_EQ(grid->currentIndex().row(), 3);

    // Opened below the last row: no formula, and 删除该公式 deletes nothing.
    emit grid->customContextMenuRequested(QPoint(5, grid->viewport()->height() - 2));
    find<QMenu>("mnuGuanli")->hide();
    EXPECT_EQ(commands->rememberedRow(), std::nullopt);
    // Triggering the delete entry with no remembered row must leave all five formulas stored.
    find<QMenu>("mnuGuanli")->findChild<QAction*>("mnuScgs")->trigger();
    EXPECT_EQ(table(1).size(), 5u);
}

TEST_F(FormulaListCommandsTest, TheStepsWindowShowsTheRememberedRowsFormulaPeriodByPeriod) {
    seed([](Store& store) {
        kestrel::test::HistoryBuilder().add({4, 8, 10, 12, 15}).add({1, 2, 3, 4, 5}).storeInto(store);
        // Four formulas at position 1 over two draws; the last one, L1A+, does not compile.
        insertFormula(store.db(), 1, {0, 1, "L1A", "第一码=下期杀第一", true, std::nullopt});
        insertFormula(store.db(), 1,
                      {0, 2, "L1A+(L2A MOD 3)+5", "第一码+(第二码 MOD 3)+5=下期杀第一", true, std::nullopt});
        insertFormula(store.db(), 1, {0, 3, "L1A*(L2A-L3A)", "第一码*(第二码-第三码)=下期杀第一", true, std::nullopt});
        insertFormula(store.db(), 1, {0, 4, "L1A+", "第一码+=下期杀第一", true, std::nullopt});
    });
    startShown();
    struct Case {
        int row;
        const char* header;
        QStringList rows[2];
    };
    // Worked numbers for 04 08 10 12 15: L1A+(L2A MOD 3)+5 gives 4 + (8 mod 3) + 5 = 4 + 2 + 5 =
    // 11, and L1A*(L2A-L3A) gives 4*(8-10) = -8. The second draw gives 1+2+5 = 8 and 1*(2-3) = -1.
    const Case cases[] = {
        {1,
         "第一码+(第二码 MOD 3)+5=下期杀第一",
         {{"2007001", "04 08 10 12 15", "4+2+5", "11"}, {"2007002", "01 02 03 04 05", "1+2+5", "8"}}},
        {2,
         "第一码*(第二码-第三码)=下期杀第一",
         {{"2007001", "04 08 10 12 15", "4*(8-10)", "-8"}, {"2007002", "01 02 03 04 05", "1*(2-3)", "-1"}}},
    };
    for (const Case& c : cases) {
        // mnuCxls opens the steps window for the row the menu remembers.
        manageRow(c.row, "mnuCxls");
        const QList<FormulaStepsWindow*> windows = window->findChildren<FormulaStepsWindow*>("FormulaStepsWindow");
        // Exactly one steps window is expected; each is deleted at the end of its case, so the
        // next count starts from zero.
        ASSERT_EQ(windows.size(), 1) << c.row;
        FormulaStepsWindow* steps = windows.front();
        EXPECT_TRUE(steps->isVisible());
        EXPECT_TRUE(steps->isWindow());
        EXPECT_FALSE(steps->isModal());
        EXPECT_EQ(steps->windowTitle(), "公式计算步骤");
        const QAbstractItemModel* model = steps->grid()->model();
        QStringList headers;
        for (int column = 0; column < model->columnCount(); ++column)
            headers << model->headerData(column, Qt::Horizontal).toString();
        EXPECT_EQ(headers, QStringList({"期号", "当期号码", QString::fromUtf8(c.header), "计算值(算下期)"}));
        ASSERT_EQ(model->rowCount(), 2);
        for (int row = 0; row < 2; ++row) {
            QStringList cells;
            for (int column = 0; column < 4; ++column)
                cells << model->index(row, column).data().toString();
            EXPECT_EQ(cells, c.rows[row]) << c.row << " row " << row;
        }
        // 1200, 1600, 12000 and 1600 twips.
        EXPECT_EQ(steps->grid()->columnWidth(0), 80);
        EXPECT_EQ(steps->grid()->columnWidth(2), 800);
        EXPECT_EQ(steps->grid()->columnWidth(3), 106);
        delete steps;
    }

    // A stored formula that does not compile is reported, and no window opens.
    manageRow(3, "mnuCxls");
    // No steps window is left at all, since each earlier one was deleted; the compile error is
    // reported in a box instead.
    EXPECT_TRUE(window->findChildren<FormulaStepsWindow*>().isEmpty());
    ASSERT_EQ(MessageBox::shown().size(), 1);
    EXPECT_EQ(MessageBox::shown()[0].title, "公式计算步骤");
    EXPECT_EQ(MessageBox::shown()[0].text, "公式“L1A+”无法计算，第 5 个字符处：缺少运算数");
}

TEST_F(FormulaListCommandsTest, AClickOnTheStepsGridExportsItToLSJS) {
    seed([](Store& store) {
        kestrel::test::HistoryBuilder().add({4, 8, 10, 12, 15}).add({1, 2, 3, 4, 5}).storeInto(store);
        insertFormula(store.db(), 1, {0, 1, "L1A*(L2A-L3A)", "第一码*(第二码-第三码)=下期杀第一", true, std::nullopt});
    });
    startShown();
    manageRow(0, "mnuCxls");
    auto* steps = window->findChild<FormulaStepsWindow*>("FormulaStepsWindow");
    ASSERT_NE(steps, nullptr);
    // Nothing is opened before the click, so the export comes from the grid click alone.
    EXPECT_TRUE(opener.opened.isEmpty());
    const QPoint cell = steps->grid()->visualRect(steps->grid()->model()->index(1, 2)).center();
    QTest::mouseClick(steps->grid()->viewport(), Qt::LeftButton, {}, cell);

    const std::filesystem::path path = dir / "LSJS.xlsx";
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened[0].toLocalFile().toStdString(), path.string());
    EXPECT_EQ(window->statusBar()->currentMessage(), "已导出到 " + QString::fromStdString(path.string()));
    const kestrel::test::XlsxWorkbook book(path);
    EXPECT_EQ(book.row(0, 1),
              (std::vector<std::string>{"期号", "当期号码", "第一码*(第二码-第三码)=下期杀第一", "计算值(算下期)"}));
    // The header fills row 1 of the sheet, so grid row 1, the second draw, is read back at row 3.
    EXPECT_EQ(book.row(0, 3), (std::vector<std::string>{"2007002", "01 02 03 04 05", "1*(2-3)", "-1"}));
    EXPECT_TRUE(MessageBox::shown().isEmpty());
}

} // namespace
} // namespace kestrel::ui::test
