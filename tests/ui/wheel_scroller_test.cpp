/*
 * Tests mouse wheel handling in the main window's grids. Each wheel event moves the focused grid
 * by exactly one row, whatever the size of the delta and whatever widget is under the pointer, and
 * no grid moves when no grid has focus. SetUp writes a 100-row random history into a store that
 * lives in its own block and is gone before start() runs. It then shows and activates the window
 * and finds the history and formula-list grids by object name.
 */
#include "core/store/store.h"
#include "main_window_fixture.h"
#include "support/history_builder.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QWheelEvent>

namespace kestrel::ui::test {
namespace {

class WheelScrollerTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        {
            Store store = Store::open(dir.path());
            kestrel::test::HistoryBuilder().addRandom(100, 7).storeInto(store);
        }
        start();
        window->show();
        window->activateWindow();
        // The focus checks compare against QApplication::focusWidget, which needs an active
        // window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        history = find<QTableView>("MSFlexGrid1");
        list = find<QTableView>("gridGongshi");
        ASSERT_EQ(history->model()->rowCount(), 100);
        // Each test starts with row 0 at the top of the history grid.
        history->scrollToTop();
    }

    // One wheel event with the vertical angle delta, delivered to the widget under the pointer.
    static void wheel(QWidget* receiver, int deltaY) {
        // The event is placed at the centre of the receiver, where a real pointer over that widget
        // would report it.
        const QPointF pos(receiver->width() / 2.0, receiver->height() / 2.0);
        QWheelEvent event(pos, receiver->mapToGlobal(pos), QPoint(), QPoint(0, deltaY), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(receiver, &event);
    }

    // rowAt(0) gives the row shown at the top edge of the viewport.
    static int topRow(QTableView* grid) { return grid->rowAt(0); }

    void focus(QWidget* widget) {
        widget->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), widget);
    }

    QTableView* history = nullptr;
    QTableView* list = nullptr;
};

TEST_F(WheelScrollerTest, FocusedGridMovesOneRowPerWheelEventWhateverTheDelta) {
    focus(history);
    struct Step {
        int deltaY;
        int topRow;
    };
    // Negative: a turn towards the user; positive: away from the user.
    const Step steps[] = {{120, 0}, {-120, 1}, {-720, 2}, {-1, 3}, {120, 2}, {15, 1}, {960, 0}, {120, 0}};
    for (const Step& s : steps) {
        wheel(history->viewport(), s.deltaY);
        EXPECT_EQ(topRow(history), s.topRow) << "delta " << s.deltaY;
    }
}

TEST_F(WheelScrollerTest, FocusedGridMovesWhereverThePointerIs) {
    focus(history);
    // Wheel events over the list grid and over a line edit both move the focused history grid, so
    // two events give top row 2.
    wheel(list->viewport(), -120);
    wheel(find<QLineEdit>("Text2"), -120);
    EXPECT_EQ(topRow(history), 2);
}

TEST_F(WheelScrollerTest, WithoutAFocusedGridNoGridMoves) {
    focus(find<QLineEdit>("Text2"));
    wheel(history->viewport(), -120);
    wheel(history->viewport(), -120);
    EXPECT_EQ(topRow(history), 0);
}

TEST_F(WheelScrollerTest, TopRowStopsAtTheEndOfTheGrid) {
    focus(history);
    for (int i = 0; i < 150; ++i)
        wheel(history->viewport(), -120);
    const int last = topRow(history);
    // The 150 downward steps overshoot, and the top row stops where row 99 sits at the viewport's
    // bottom edge, which leaves it between 50 and 100 depending on viewport height; one upward
    // step then moves it back by exactly one row.
    EXPECT_GT(last, 50);
    EXPECT_LT(last, 100);
    EXPECT_EQ(history->rowAt(history->viewport()->height() - 1), 99);
    wheel(history->viewport(), 120);
    EXPECT_EQ(topRow(history), last - 1);
}

} // namespace
} // namespace kestrel::ui::test
