/*
 * Tests the per-period formula columns of the history grid, which the Check1 option adds after the
 * six draw columns. Each test seeds draws and formulas into the store, opens the window, toggles
 * the option and waits with settle() before reading the grid model. The cells are checked either
 * against hand-worked rules or against the columns the workbench's evaluation builds. Other tests
 * cover the HScroll1 bar, which picks a page of up to 500 formula columns, and the frozen period
 * column that stays in view while the grid scrolls sideways.
 */
#include "core/formula/formula_table.h"
#include "core/store/settings.h"
#include "core/store/store.h"
#include "history_window_fixture.h"
#include "support/random_book.h"
#include "ui/history/history_grid_model.h"
#include "ui/widgets/grid_view.h"
#include "ui/widgets/message_box.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QRadioButton>
#include <QScrollBar>
#include <algorithm>
#include <functional>

namespace kestrel::ui::test {
namespace {

class HistoryGridTest : public HistoryWindowTest {
protected:
    // Check1 is the per-period option: each click toggles the formula columns and the page scroll
    // bar.
    QCheckBox* perPeriod() { return find<QCheckBox>("Check1"); }
};

// The draws of the test, and what the two formulas predict from a draw, worked out by hand
// rules rather than by the evaluator: "L1A" kills its own first number, "L2A+3" keeps
// ((L2A + 3 - 1) MOD 15) + 1.
const std::vector<DrawNumbers> kDraws = {{3, 7, 11, 12, 15}, {3, 1, 2, 4, 5},    {10, 5, 1, 2, 3}, {8, 13, 1, 2, 3},
                                         {1, 2, 3, 4, 5},    {1, 9, 10, 11, 12}, {6, 14, 2, 3, 4}, {2, 15, 4, 5, 6}};

// One formula's rule: the number it predicts from a draw, and whether it is a kill formula, right
// when that number is not drawn next, or a keep formula, right when it is.
struct Expected {
    std::function<int(const DrawNumbers&)> predicts;
    bool kill;
};
// In the order the tests add them, so entry k is shown in column 6 + k: "L1A" as a kill formula,
// then "L2A+3" as a keep formula.
const Expected kFormulas[] = {
    {[](const DrawNumbers& d) { return d[0]; }, true},
    {[](const DrawNumbers& d) { return (d[1] + 3 - 1) % 15 + 1; }, false},
};

// The period is the 1-based index of the judged draw and must lie in 1..kDraws.size() - 1. For
// example, at period 1 "L1A" predicts 3 from {3, 7, 11, 12, 15}; the next draw starts with 3, so
// the killed number came out and the formula was wrong.
bool rightAt(const Expected& f, std::size_t period) {
    const bool drawn = f.predicts(kDraws[period - 1]) == kDraws[period][0];
    return f.kill ? !drawn : drawn;
}

// Blue marks a right prediction and green a wrong one, in both display modes.
TEST_F(HistoryGridTest, PerPeriodColumnsShowEachFormulasNumbersColouredRightAndWrongInBothModes) {
    seed(kDraws);
    addFormula("L1A", true);
    addFormula("L2A+3", false);
    const QVariant blue = QColor(0, 0, 255), green = QColor(0, 255, 0);
    const auto colour = [&](bool right) { return right ? blue : green; };
    const int rows = static_cast<int>(kDraws.size());

    for (const bool inCurrent : {false, true}) {
        // The window is dropped before the setting is written, so that the next startShown()
        // builds a window under the new setting.
        window.reset();
        settings.write(kSettingsApplication, kSettingsSection, settings_key::kShowInCurrent,
                       inCurrent ? "True" : "False");
        MainWindow& w = startShown();
        const HistoryGridModel& grid = w.historyGrid();
        EXPECT_EQ(grid.columnCount(), 6);
        GridView* view = find<GridView>("MSFlexGrid1");
        const int narrow = view->width();
        perPeriod()->click();
        settle();
        ASSERT_EQ(grid.columnCount(), 8);
        EXPECT_GT(view->width(), narrow); // room for the formula columns
        EXPECT_EQ(grid.headerData(6, Qt::Horizontal).toString(), "1公式");
        EXPECT_EQ(grid.headerData(7, Qt::Horizontal).toString(), "2公式");
        // 760 / 15 is integer division, so each formula column is 50 pixels wide.
        EXPECT_EQ(view->columnWidth(7), 760 / 15);

        for (int k = 0; k < 2; ++k) {
            const Expected& f = kFormulas[k];
            for (int row = 0; row < rows; ++row) {
                const QModelIndex cell = grid.index(row, 6 + k);
                const auto r = static_cast<std::size_t>(row);
                QVariant text, background;
                // In the current mode row r shows what draw r predicts, judged by row r + 1, so
                // the last row has no colour. Otherwise row r shows what draw r - 1 predicted,
                // judged by draw r, so row 0 stays empty.
                if (inCurrent) {
                    text = f.predicts(kDraws[r]);
                    if (row + 1 < rows)
                        background = colour(rightAt(f, r + 1));
                } else if (row > 0) {
                    text = f.predicts(kDraws[r - 1]);
                    background = colour(rightAt(f, r));
                }
                EXPECT_EQ(cell.data(), text) << inCurrent << " formula " << k + 1 << " row " << row;
                EXPECT_EQ(cell.data(Qt::BackgroundRole), background)
                    << inCurrent << " formula " << k + 1 << " row " << row;
            }
        }
        perPeriod()->click();
        settle();
        EXPECT_EQ(grid.columnCount(), 6);
        EXPECT_EQ(view->width(), narrow);
    }
}

TEST_F(HistoryGridTest, ANewDrawFillsItsRowOfTheFormulaColumns) {
    seed({{3, 7, 11, 12, 15}, {4, 1, 2, 5, 6}});
    addFormula("L1A", true);
    MainWindow& w = startShown();
    perPeriod()->click();
    settle();
    field("Text1")->setFocus(Qt::MouseFocusReason);
    box(1)->setFocus(Qt::MouseFocusReason);
    // The previous draw {4, 1, 2, 5, 6} makes "L1A" kill 4, and the new draw opens with 04, so the
    // new third row shows 4 in green.
    type("0403020106"); // 4 was killed by the previous draw: wrong
    const HistoryGridModel& grid = w.historyGrid();
    ASSERT_EQ(grid.rowCount(), 3);
    ASSERT_EQ(grid.columnCount(), 7);
    EXPECT_EQ(grid.index(2, 6).data().toInt(), 4);
    EXPECT_EQ(grid.index(2, 6).data(Qt::BackgroundRole).value<QColor>(), QColor(0, 255, 0));
}

TEST_F(HistoryGridTest, TheOptionSetsThePageScrollBarByPagesOf500Formulas) {
    seed({{3, 7, 11, 12, 15}, {4, 1, 2, 5, 6}});
    MainWindow& w = startShown();
    auto* pages = find<QScrollBar>("HScroll1");
    struct Page {
        int formulas;
        int maximum;
    };
    int stored = 0;
    // The loop runs with 0, 1, 500 and 501 formulas. The option alternates between on and off, so
    // the grid has 6, 6, 506 and then 6 columns. Only the 501st formula opens a second page, which
    // starts at 501.
    for (const Page& p : {Page{0, 1}, Page{1, 1}, Page{500, 1}, Page{501, 501}}) {
        // The formulas are inserted in one transaction, and only the new ones are added each pass,
        // because stored carries over from the previous case.
        Transaction adding(w.store()->db());
        for (; stored < p.formulas; ++stored)
            insertFormula(w.store()->db(), 1, {0, stored + 1, "L1A+1", "L1A+1", true, std::nullopt});
        adding.commit();
        w.workbench().reloadList();
        w.refresh();
        // Flipping the option makes the grid rebuild its columns and scroll bar from the reloaded
        // list.
        perPeriod()->setChecked(!perPeriod()->isChecked());
        settle();
        EXPECT_EQ(pages->maximum(), p.maximum) << p.formulas;
        // The first page: up to 500 formulas.
        EXPECT_EQ(w.historyGrid().columnCount(), 6 + (perPeriod()->isChecked() ? std::min(p.formulas, 500) : 0))
            << p.formulas;
    }
}

// The cells of the grid's formula columns that differ from the columns the workbench makes.
int differingCells(const HistoryGridModel& grid, const std::vector<PeriodColumn>& columns) {
    // Each cell counts once if its shown number differs, with kNoNumber meaning an empty cell. It
    // also counts once if having a background differs from having a verdict other than None. The
    // columns must hold at least one cell for each grid row.
    int differing = 0;
    for (std::size_t k = 0; k < columns.size(); ++k) {
        const int column = 6 + static_cast<int>(k);
        for (int row = 0; row < grid.rowCount(); ++row) {
            const CompactCell& cell = columns[k].cells[static_cast<std::size_t>(row)];
            const QVariant number = cell.number == CompactCell::kNoNumber ? QVariant() : QVariant(int{cell.number});
            differing += grid.index(row, column).data() != number ||
                         grid.index(row, column).data(Qt::BackgroundRole).isValid() != (cell.verdict != Verdict::None);
        }
    }
    return differing;
}

TEST_F(HistoryGridTest, TheScrollBarChoosesThePageOfFormulaColumnsShown) {
    {
        Store store = Store::open(dir.path());
        // The store opened here is closed at the end of the block, before the window opens the
        // same directory.
        kestrel::test::storeRandomBook(store, 30, 1200, 1);
    }
    MainWindow& w = startShown();
    auto* pages = find<QScrollBar>("HScroll1");
    EXPECT_FALSE(pages->isEnabled()) << "no pages while the option is off";
    perPeriod()->click();
    settle();
    EXPECT_TRUE(pages->isEnabled());
    EXPECT_EQ(pages->minimum(), 1);
    EXPECT_EQ(pages->maximum(), 1001);
    EXPECT_EQ(pages->singleStep(), 500);
    EXPECT_EQ(pages->pageStep(), 500);
    EXPECT_EQ(pages->value(), 1);

    const HistoryGridModel& grid = w.historyGrid();
    struct Page {
        int value;
        int columns;
        const char* firstHeader;
        const char* lastHeader;
    };
    // The scroll value is the ordinal of the first formula shown. From 1200 formulas, value 1001
    // shows 1001..1200, which is 200 columns, and value 750 shows 750..1200, which is 451 columns.
    for (const Page& p : {Page{1, 500, "1公式", "500式"}, Page{501, 500, "501式", "1000式"},
                          Page{1001, 200, "1001式", "1200式"}, Page{750, 451, "750式", "1200式"}}) {
        pages->setValue(p.value);
        settle();
        ASSERT_EQ(grid.columnCount(), 6 + p.columns) << p.value;
        EXPECT_EQ(grid.headerData(6, Qt::Horizontal).toString(), p.firstHeader);
        EXPECT_EQ(grid.headerData(5 + p.columns, Qt::Horizontal).toString(), p.lastHeader);
        const auto first = static_cast<std::size_t>(p.value - 1);
        EXPECT_EQ(differingCells(grid, w.workbench().evaluation().periodColumns(first, static_cast<std::size_t>(p.columns))), 0)
            << p.value;
    }

    // Deleting formulas 701..1200 leaves two pages: the scroll bar is drawn back to the last.
    pages->setValue(1001);
    settle();
    // The deselected formulas are the ones the menu command removes, once its box is answered with
    // OK, which leaves 700.
    for (int ordinal = 701; ordinal <= 1200; ++ordinal)
        w.workbench().list().deselect(ordinal);
    MessageBox::setNextAnswer(MessageBox::Answer{true, {}});
    find<QAction>("mnuScwx")->trigger();
    settle();
    ASSERT_EQ(w.workbench().list().size(), 700);
    EXPECT_EQ(pages->maximum(), 501);
    // With 700 formulas the last page starts at 501, so the value of 1001 is pulled back to 501,
    // and that page shows formulas 501..700.
    EXPECT_EQ(pages->value(), 501);
    ASSERT_EQ(grid.columnCount(), 6 + 200);
    EXPECT_EQ(grid.headerData(6, Qt::Horizontal).toString(), "501式");
    // periodColumns takes a 0-based first index, so 500 here is the 501st formula.
    EXPECT_EQ(differingCells(grid, w.workbench().evaluation().periodColumns(500, 200)), 0);

    // Another position with an empty table has one empty page.
    find<QRadioButton>("optXing2")->click();
    settle();
    EXPECT_EQ(pages->maximum(), 1);
    EXPECT_EQ(pages->value(), 1);
    EXPECT_EQ(grid.columnCount(), 6);
}

TEST_F(HistoryGridTest, WithManyFormulaColumnsTheListKeepsItsColumnsAndThePeriodStaysInView) {
    seedRandom(40);
    for (int k = 0; k < 30; ++k) // 30 columns of 50 pixels: more than the grid's side can show
        addFormula("L1A+1", true);
    MainWindow& w = startShown();
    ASSERT_EQ(w.width(), 1280);
    perPeriod()->click();
    settle();
    QApplication::processEvents(); // the splitter's new sizes are laid out

    // The formula list still shows every one of its columns without scrolling sideways.
    auto* list = find<GridView>("gridGongshi");
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);

    // The grid scrolled to its last formula column still shows the period on the left.
    GridView* grid = find<GridView>("MSFlexGrid1");
    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    QApplication::processEvents();
    // A negative viewport position shows the grid itself has scrolled its period column out of
    // sight.
    EXPECT_LT(grid->columnViewportPosition(0), 0) << "the grid's own period column scrolled away";
    auto* frozen = grid->findChild<QTableView*>("frozenColumn");
    ASSERT_NE(frozen, nullptr);
    EXPECT_TRUE(frozen->isVisible());
    // The frozen column sits over the grid's left edge, just inside the frame, with the width of
    // the period column.
    EXPECT_EQ(frozen->x(), grid->frameWidth());
    EXPECT_EQ(frozen->width(), grid->columnWidth(0));
    const int topRow = grid->rowAt(0);
    EXPECT_EQ(frozen->rowAt(0), topRow) << "the two views show the same rows";
    EXPECT_EQ(frozen->model()->index(topRow, 0).data(), w.historyGrid().index(topRow, 0).data());
}

} // namespace
} // namespace kestrel::ui::test
