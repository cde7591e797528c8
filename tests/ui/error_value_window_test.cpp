/*
 * Tests the error-value chart page and its window. A page built from one tab charts each number's
 * total as a bar and selects the bars of kept numbers. Clicks on the number and error columns of
 * its grid turn the model's order, while other columns leave it unchanged. Each showResult call
 * rebuilds the window's tabs from the given values, starts every tab ascending, and shows or hides
 * the details button by the prediction. The helpers build the tab data and send single or double
 * clicks to a grid cell.
 */
#include "ui/analysis/error_value_model.h"
#include "ui/analysis/error_value_page.h"
#include "ui/analysis/error_value_window.h"
#include "ui/widgets/grid_view.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace kestrel::ui::test {
namespace {

// Position t: number t kept, number 15 struck three times by two kill and one keep formula.
ErrorValueTab tabOfPosition(int t) {
    // Ranks numbers 1 to 15 in number order. Only number 15 gets nonzero strike counts (3 in all,
    // 2 and 1 after it), and only number t has its kept flag (the fifth field, n == t) set.
    ErrorValueTab tab;
    tab.position = t;
    for (int n = 1; n <= 15; ++n) {
        const bool struck = n == 15;
        tab.ranked.push_back({n, struck ? 3 : 0, struck ? 2 : 0, struck ? 1 : 0, n == t, false});
    }
    // Groups the numbers by strike count: fourteen numbers at 0 and number 15 at 3, each group
    // listed as space-separated text.
    tab.counts = {{0, 14, "1 2 3 4 5 6 7 8 9 10 11 12 13 14"}, {3, 1, "15"}};
    return tab;
}

ErrorValues valuesUpTo(int upto) {
    ErrorValues values;
    for (int t = 1; t <= upto; ++t)
        values.tabs.push_back(tabOfPosition(t));
    // The window puts this text in its result field, as checked further down.
    values.summary = "1 2 3 ";
    return values;
}

// A click, or a user's double click: a click, then the second press arriving as a double click
// and its release.
void clickCell(GridView* grid, int row, int column, bool twice = false) {
    // QTest sends these mouse events to the viewport, so the click point is the cell's centre in
    // viewport coordinates.
    const QModelIndex index = grid->model()->index(row, column);
    const QPoint at = grid->visualRect(index).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    if (twice) {
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        // The explicit release closes the double-click gesture, so the next click starts with the
        // button up.
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at);
    }
}

TEST(ErrorValuePage, ChartsTheTotalsInNumberOrderWithTheKeptBarsSelected) {
    ErrorValuePage page(tabOfPosition(4));
    // The page's chart view holds the chart. Its first series must be a bar series with a single
    // bar set.
    auto* series = qobject_cast<QBarSeries*>(page.chart()->chart()->series().value(0));
    ASSERT_NE(series, nullptr);
    ASSERT_EQ(series->count(), 1);
    QBarSet* bars = series->barSets().first();
    ASSERT_EQ(bars->count(), 15);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(bars->at(i), i == 14 ? 3 : 0) << i;
    // Selected bars are the indices of kept numbers. Position 4 keeps number 4, which is at index
    // 3.
    EXPECT_EQ(bars->selectedBars(), QList<int>{3});
    // The selected colour must differ from the plain colour, otherwise the selection would not
    // show.
    EXPECT_NE(bars->selectedColor(), bars->color());
    // Number 4 is kept with no strike, so no bar shows it: the title does.
    EXPECT_EQ(page.chart()->chart()->title(), "保留：4");
}

TEST(ErrorValuePage, AClickOnANumberOrErrorColumnTurnsTheOrderRoundAndOtherColumnsDoNothing) {
    ErrorValuePage page(tabOfPosition(1));
    // Showing and exposing the page gives the grid real geometry, so visualRect points land on
    // cells.
    page.resize(900, 700);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    GridView* grid = page.rankGrid();
    ErrorValueModel& model = page.rankModel();
    // The number in the top row shows the order: 1 while ascending in the seeded order, 15 once
    // reversed.
    const auto firstNumber = [&] { return model.index(0, ErrorValueModel::Number).data().toInt(); };

    struct Click {
        int column;
        bool twice;
        bool descending; // afterwards
        int firstNumber;
    };
    // The clicks build on each other, each acting on the order the previous one left. Rank and
    // Mark change nothing. Number turns the order to descending and then back. Total turns it
    // again. A double click on Kill is one turn, back to ascending.
    const Click clicks[] = {
        {ErrorValueModel::Rank, false, false, 1},   {ErrorValueModel::Mark, false, false, 1},
        {ErrorValueModel::Number, false, true, 15}, {ErrorValueModel::Number, false, false, 1},
        {ErrorValueModel::Total, false, true, 15}, // a double click is one gesture: one turn
        {ErrorValueModel::Kill, true, false, 1},
    };
    for (const Click& c : clicks) {
        clickCell(grid, 0, c.column, c.twice);
        EXPECT_EQ(model.descending(), c.descending) << c.column;
        EXPECT_EQ(firstNumber(), c.firstNumber) << c.column;
    }
}

TEST(ErrorValueWindow, EachResultReplacesTheTabsAndStartsThemAscending) {
    ErrorValueWindow window;
    Prediction prediction;
    prediction.detailsShown = true;
    // The first result has three tabs and asks for the details button.
    window.showResult(valuesUpTo(3), prediction);
    EXPECT_EQ(window.windowTitle(), "杀留值排序(鼠标双击列表反向排序)");
    ASSERT_EQ(window.tabs()->count(), 3);
    for (int t = 0; t < 3; ++t)
        EXPECT_EQ(window.tabs()->tabText(t), QStringLiteral("第%1").arg(t + 1));
    EXPECT_EQ(window.resultField()->text(), "1 2 3 ");
    EXPECT_FALSE(window.detailsButton()->isHidden());
    // The export button is also found by object name and must be the same widget the accessor
    // returns.
    auto* exportList = window.findChild<QPushButton*>("cmdExport");
    ASSERT_EQ(exportList, window.exportButton());
    EXPECT_EQ(exportList->text(), "导出列表(&E)");
    EXPECT_TRUE(exportList->isEnabled());
    // values() keeps the last result, which is what the export button writes.
    EXPECT_EQ(window.values().tabs.size(), 3u) << "what the button exports";

    // Turns page 1's order before the next result, so the checks below show that the new pages
    // start ascending.
    ASSERT_TRUE(window.page(1)->rankModel().resortBy(ErrorValueModel::Total));
    prediction.detailsShown = false;
    // Two tabs now replace the three shown before, and the details button is not wanted.
    window.showResult(valuesUpTo(2), prediction);
    ASSERT_EQ(window.tabs()->count(), 2);
    for (int t = 0; t < 2; ++t) {
        EXPECT_FALSE(window.page(t)->rankModel().descending()) << t;
        // The Total column keeps its header text after the replacement.
        EXPECT_EQ(window.page(t)->rankModel().headerData(ErrorValueModel::Total, Qt::Horizontal).toString(),
                  "杀留Err值");
    }
    EXPECT_TRUE(window.detailsButton()->isHidden());
}

} // namespace
} // namespace kestrel::ui::test
