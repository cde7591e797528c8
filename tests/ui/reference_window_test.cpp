/*
 * Exercises the reference window that the main window's command button opens. Each test seeds a
 * history, shows the main window and opens the reference window through open(). It then reads the
 * grid's model cell by cell, clicks cells to see what reaches the clipboard, and checks the
 * layout, scrolling and closing. The window object outlives a close: open() is expected to hand
 * back the same pointer again, and the model pointer taken before a reopen stays usable after it.
 */
#include "core/store/store.h"
#include "formula_book_fixture.h"
#include "support/history_builder.h"
#include "ui/common/command_panel.h"
#include "ui/reference/reference_model.h"
#include "ui/reference/reference_window.h"
#include "ui/widgets/grid_view.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QWheelEvent>

namespace kestrel::ui::test {
namespace {

class ReferenceWindowTest : public FormulaBookTest {
protected:
    // The command both creates and shows the window. The lookup is by object name, so a call after
    // closing finds the same instance, which two tests compare by pointer. EXPECT_NE records a
    // failure without stopping, so callers still ASSERT on the result.
    ReferenceWindow* open() {
        click("Command4");
        auto* reference = window->findChild<ReferenceWindow*>("ReferenceWindow");
        EXPECT_NE(reference, nullptr);
        return reference;
    }
    // The cell is scrolled into view first, because the click goes to the centre of its visual
    // rectangle. For a row off screen that rectangle lies outside the viewport.
    void clickCell(ReferenceWindow* reference, int row, int column) {
        GridView* grid = reference->grid();
        const QModelIndex index = grid->model()->index(row, column);
        grid->scrollTo(index);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
    }
};

// The last draw added, {3, 7, 11, 12, 15}, is the one shown. Row 22 is the 和数 row, and
// 3+7+11+12+15 gives 48. Row 23 holds its last digit, 8. Row 6, column 4 is 12 squared, 144. The
// earlier draw only makes the history longer than one.
TEST_F(ReferenceWindowTest, ShowsTheLatestDrawBesideEveryNameAndCopiesACellOnClick) {
    seed([](Store& store) {
        kestrel::test::HistoryBuilder().add({1, 2, 3, 4, 5}).add({3, 7, 11, 12, 15}).storeInto(store);
    });
    startShown();
    ReferenceWindow* reference = open();
    ASSERT_NE(reference, nullptr);
    EXPECT_TRUE(reference->isVisible());
    EXPECT_TRUE(reference->isWindow());
    EXPECT_FALSE(reference->isModal());
    EXPECT_EQ(reference->windowTitle(), "参数对照");

    // This pointer is read again at the very end, after the window was closed and reopened.
    const QAbstractItemModel* model = reference->grid()->model();
    struct Cell {
        int row;
        int column;
        const char* text;
    };
    // Rows are the labels 1..40 of the window (0-based here); columns 1..5 the positions, 6 总位.
    const Cell cells[] = {
        {0, 1, "3"},   {0, 5, "15"},  {0, 6, ""},  {1, 3, "1"},  {2, 2, "1"},
        {6, 4, "144"}, {22, 6, "48"}, {22, 1, ""}, {23, 6, "8"}, {39, 6, "12"},
    };
    for (const Cell& c : cells)
        EXPECT_EQ(model->index(c.row, c.column).data().toString(), QString::fromUtf8(c.text))
            << c.row << "," << c.column;
    // The whole-draw rows in their order of codes, L1K … L5N, then L3R, L1R, L2R.
    const DrawRecord& latest = window->store()->history().back();
    // The whole-draw rows start at 12. Five letters times five slots fill rows 12 to 36, and the
    // three R values fill rows 37 to 39, the last of the 40 rows. Each expected number comes from
    // DrawRecord::value on the latest draw, so the test holds for any formula behind it.
    int row = 12;
    for (char letter : {'K', 'O', 'L', 'M', 'N'})
        for (int slot = 1; slot <= 5; ++slot, ++row)
            EXPECT_EQ(model->index(row, 6).data().toInt(), latest.value(slot, letter)) << row;
    for (int slot : {3, 1, 2})
        EXPECT_EQ(model->index(row++, 6).data().toInt(), latest.value(slot, 'R'));

    QClipboard* clipboard = QApplication::clipboard();
    // A click copies the cell's text. A label cell in column 0 copies its label. An empty cell
    // leaves the clipboard empty rather than holding the previous "48".
    clickCell(reference, 22, 6);
    EXPECT_EQ(clipboard->text(), "48");
    clickCell(reference, 5, 0);
    EXPECT_EQ(clipboard->text(), "五段段数(2个数为1段)");
    clickCell(reference, 22, 1);
    EXPECT_TRUE(clipboard->text().isEmpty());

    // The grid scrolls with the wheel while it has the focus, as every grid.
    QApplication::setActiveWindow(reference);
    // The grid can only take the focus once its window is active. Without the wait, setFocus may
    // have no effect and the wheel event would not scroll.
    ASSERT_TRUE(QTest::qWaitForWindowActive(reference));
    reference->grid()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), reference->grid());
    reference->grid()->scrollToTop();
    const QPointF at(10, 10);
    // A single notch downwards (delta -120) from the top is expected to move the first visible row
    // from 0 to 1.
    QWheelEvent wheel(at, reference->grid()->viewport()->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(reference->grid()->viewport(), &wheel);
    EXPECT_EQ(reference->grid()->rowAt(0), 1);

    // Reopened after a new draw: the same window with the new values.
    reference->close();
    // The new draw only reaches the window after reloadHistory. The reopened window must show its
    // first number, 9, in row 0, column 1.
    window->store()->appendDraw(
        buildDrawRecord({9, 8, 7, 6, 5}, DrawNumbers{3, 7, 11, 12, 15}, 2007003, PeriodRule::Manual, {2007, 1, 3}));
    window->store()->reloadHistory();
    EXPECT_EQ(open(), reference);
    EXPECT_EQ(model->index(0, 1).data().toString(), "9");
}

// With no draws the model still has 40 rows and 7 columns. Every value cell returns an invalid
// QVariant, not an empty string, while column 0 keeps its labels.
TEST_F(ReferenceWindowTest, WithAnEmptyHistoryShowsLabelsAndHeadersOnly) {
    startShown();
    ReferenceWindow* reference = open();
    ASSERT_NE(reference, nullptr);
    const QAbstractItemModel* model = reference->grid()->model();
    ASSERT_EQ(model->rowCount(), 40);
    ASSERT_EQ(model->columnCount(), 7);
    const QStringList labels = {"号码",     "大小",     "单双",     "除5余数", "除3余数", "五段段数(2个数为1段)",
                                "平方",     "互补数",   "2指数方",  "立方",    "邻号和",  "邻号差",
                                "连顺号",   "逆顺号",   "连跳号",   "逆跳号",  "前期号",  "上期号",
                                "本期号",   "日期",     "月份",     "年份",    "和数",    "和数个位",
                                "大数个",   "小数个",   "大数和",   "小数和",  "偶数个",  "奇数个",
                                "偶数和",   "奇数和",   "合数个",   "质数个",  "合数合",  "质数合",
                                "重上期个", "同上期个", "最大振幅", "总跨度"};
    QStringList headers;
    for (int c = 0; c < 7; ++c)
        headers << model->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers, QStringList({"", "第一", "第二", "第三", "第四", "第五", "总位"}));
    for (int r = 0; r < 40; ++r) {
        EXPECT_EQ(model->index(r, 0).data().toString(), labels[r]) << r;
        for (int c = 1; c < 7; ++c)
            EXPECT_FALSE(model->index(r, c).data().isValid()) << r << "," << c;
    }
    GridView* grid = reference->grid();
    EXPECT_EQ(grid->columnWidth(0), 2000 / 15);
    // At least the layout's width, and five digits (2^14, 2^15) are never elided.
    EXPECT_GE(grid->columnWidth(1), 600 / 15);
    EXPECT_GT(grid->columnWidth(1), grid->fontMetrics().horizontalAdvance("32768") + 6);
    EXPECT_EQ(grid->columnWidth(6), 800 / 15);
}

TEST_F(ReferenceWindowTest, EscapeClosesItAndTheCommandBringsItBack) {
    startShown();
    ReferenceWindow* reference = open();
    ASSERT_NE(reference, nullptr);
    reference->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(reference));
    // Escape sent to the grid hides the window without destroying it. The command then shows the
    // same instance again.
    QTest::keyClick(reference->grid(), Qt::Key_Escape);
    EXPECT_FALSE(reference->isVisible());
    EXPECT_EQ(open(), reference);
    EXPECT_TRUE(reference->isVisible());
}

} // namespace
} // namespace kestrel::ui::test
