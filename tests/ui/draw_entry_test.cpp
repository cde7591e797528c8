/*
 * Checks draw entry in the history window, where typing two characters per number box walks the
 * focus across five boxes. The second digit in box 5 validates and stores the draw, empties the
 * boxes and updates the history grid. A refused draw shows one warning and leaves the period, date
 * and boxes as typed, so the draw can be corrected by typing over a box. Other tests cover period
 * numbers rolling into the next year and date normalisation when the date field loses focus. They
 * also cover the focus of the last period field choosing verification, and the grid keeping its
 * last rows in view.
 */
#include "core/history/draw_input.h"
#include "core/history/manual_entry.h"
#include "core/store/store.h"
#include "history_window_fixture.h"
#include "ui/history/history_grid_model.h"
#include "ui/widgets/grid_view.h"
#include "ui/widgets/message_box.h"

#include <QApplication>
#include <QRadioButton>
#include <QScrollBar>

namespace kestrel::ui::test {
namespace {

class DrawEntryTest : public HistoryWindowTest {
protected:
    // Focus moves from the period field into box 1, as when the user clicks there.
    void enterBoxOne() {
        // Box 1 reacts to focus arriving, and setting focus on a widget that already has it sends
        // no focus event. Passing through Text1 first makes box 1 receive a fresh focus-in, which
        // is what empties the boxes.
        field("Text1")->setFocus(Qt::MouseFocusReason);
        box(1)->setFocus(Qt::MouseFocusReason);
    }
};

TEST_F(DrawEntryTest, TwoDigitTypingMovesTheFocusAndTheSecondDigitOfBoxFiveStores) {
    seed({{3, 7, 11, 12, 15}});
    startShown();
    struct Typing {
        const char* keys;
        QStringList boxes; // after the keys
        int focus;
        std::optional<DrawNumbers> stored;
    };
    // Each case starts from empty boxes, and focus moves on after any two characters, as the a3
    // case shows.
    const Typing cases[] = {
        {"0", {"0", "", "", "", ""}, 1, {}},
        {"03", {"03", "", "", "", ""}, 2, {}},
        {"a3", {"a3", "", "", "", ""}, 2, {}}, // other keys are left to the box
        {"03071112", {"03", "07", "11", "12", ""}, 5, {}},
        {"030711121", {"03", "07", "11", "12", "1"}, 5, {}}, // one digit in box 5 stores nothing
        {"0307111215", {"", "", "", "", ""}, 1, DrawNumbers{3, 7, 11, 12, 15}},
        {"1502090104", {"", "", "", "", ""}, 1, DrawNumbers{15, 2, 9, 1, 4}},
    };
    for (const Typing& t : cases) {
        enterBoxOne();
        ASSERT_EQ(boxTexts(), QStringList({"", "", "", "", ""})) << t.keys;
        // Counting history before the keys makes each case independent of how many draws earlier
        // cases stored.
        const std::size_t before = window->store()->history().size();
        type(QString::fromLatin1(t.keys));
        EXPECT_EQ(boxTexts(), t.boxes) << t.keys;
        EXPECT_EQ(focusedBox(), t.focus) << t.keys;
        EXPECT_EQ(window->store()->history().size(), before + (t.stored ? 1 : 0)) << t.keys;
        if (t.stored) {
            EXPECT_EQ(window->store()->history().back().numbers(), *t.stored) << t.keys;
            EXPECT_EQ(window->historyGrid().rowCount(), static_cast<int>(before + 1)) << t.keys;
        }
    }
    EXPECT_TRUE(MessageBox::shown().isEmpty());
    // The two storing cases add 2007002 and 2007003 after the seeded 2007001.
    EXPECT_EQ(storedPeriods(), (std::vector<std::int32_t>{2007001, 2007002, 2007003}));
}

TEST_F(DrawEntryTest, FocusArrivingInBoxOneEmptiesTheFiveBoxes) {
    startShown();
    for (int p = 1; p <= kPositionCount; ++p)
        box(p)->setText(QString::number(p));
    // Focus arriving in another box leaves the texts alone; only box 1 empties them, whatever the
    // focus reason.
    box(3)->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(boxTexts(), QStringList({"1", "2", "3", "4", "5"}));
    box(1)->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(boxTexts(), QStringList({"", "", "", "", ""}));
}

TEST_F(DrawEntryTest, ABadDrawIsRefusedWithItsReasonAndKeepsWhatWasTyped) {
    seed({{3, 7, 11, 12, 15}});
    startShown();
    const QString numbers = QString::fromUtf8(kBadNumbersMessage);
    struct Refusal {
        const char* period;
        const char* date;
        const char* keys;
        QString message;
        QStringList kept;
    };
    // The refusals are an out-of-range 16, a repeated 01, a zero 00, a six-digit period, the
    // already stored 2007001, an impossible date and the zero date.
    const Refusal cases[] = {
        {"2007002", "2016-05-08", "0102030416", numbers, {"01", "02", "03", "04", "16"}},
        {"2007002", "2016-05-08", "0102030401", numbers, {"01", "02", "03", "04", "1"}},
        {"2007002", "2016-05-08", "0102030400", numbers, {"01", "02", "03", "04", "0"}},
        {"200702", "2016-05-08", "0102030405", QString::fromUtf8(kBadPeriodMessage), {"01", "02", "03", "04", "5"}},
        {"2007001",
         "2016-05-08",
         "0102030405",
         QString::fromStdString(duplicatePeriodMessage(2007001)),
         {"01", "02", "03", "04", "5"}},
        {"2007002", "2016-02-30", "0102030405", QString::fromUtf8(kBadDateMessage), {"01", "02", "03", "04", "5"}},
        // The zero date stands for an unreadable text: not a date to store a draw with.
        {"2007002", "1899-12-30", "0102030405", QString::fromUtf8(kBadDateMessage), {"01", "02", "03", "04", "5"}},
    };
    for (const Refusal& r : cases) {
        MessageBox::reset();
        field("Text1")->setText(QString::fromLatin1(r.period));
        field("Text4")->setText(QString::fromLatin1(r.date));
        enterBoxOne();
        type(QString::fromLatin1(r.keys));
        // Each refusal raises exactly one warning and stores nothing, so the grid keeps its single
        // row.
        ASSERT_EQ(MessageBox::shown().size(), 1) << r.keys << " " << r.period;
        EXPECT_EQ(MessageBox::shown()[0].kind, MessageBox::Kind::Warning);
        EXPECT_EQ(MessageBox::shown()[0].title, "输入有误");
        EXPECT_EQ(MessageBox::shown()[0].text, r.message) << r.keys;
        // The first four boxes keep their numbers and box 5 keeps the text listed for each case.
        EXPECT_EQ(boxTexts(), r.kept) << r.keys;
        EXPECT_EQ(field("Text1")->text(), QString::fromLatin1(r.period));
        EXPECT_EQ(field("Text4")->text(), QString::fromLatin1(r.date));
        EXPECT_EQ(storedPeriods(), std::vector<std::int32_t>{2007001}) << r.keys;
        EXPECT_EQ(window->historyGrid().rowCount(), 1);
    }
}

TEST_F(DrawEntryTest, ARefusedDrawIsCorrectedByTypingOverTheBoxes) {
    seed({{3, 7, 11, 12, 15}});
    startShown();
    field("Text1")->setText(QStringLiteral("2007002"));
    field("Text4")->setText(QStringLiteral("2016-05-08"));
    enterBoxOne();
    type(QStringLiteral("0304050603")); // 03 twice
    ASSERT_EQ(MessageBox::shown().size(), 1);
    // Box 5 keeps its text selected: two digits replace it and store the draw.
    EXPECT_EQ(focusedBox(), 5);
    // Box 5's text is still selected after the refusal, so 07 replaces it instead of appending.
    // The corrected draw 3 4 5 6 7 is then stored as 2007002 with no new warning.
    type(QStringLiteral("07"));
    EXPECT_EQ(MessageBox::shown().size(), 1) << MessageBox::shown().back().text.toStdString();
    ASSERT_EQ(storedPeriods(), (std::vector<std::int32_t>{2007001, 2007002}));
    EXPECT_EQ(window->store()->history().back().numbers(), (DrawNumbers{3, 4, 5, 6, 7}));

    // Another box: the player selects its text and types over it; then one digit typed over the
    // selected second digit of box 5 completes the draw.
    enterBoxOne();
    type(QStringLiteral("0302030411")); // 03 twice
    ASSERT_EQ(MessageBox::shown().size(), 2);
    box(3)->setFocus(Qt::MouseFocusReason);
    // With box 3 fully selected, 09 replaces 02 and focus moves on to box 4 like any two-character
    // entry.
    box(3)->selectAll();
    type(QStringLiteral("09"));
    EXPECT_EQ(box(3)->text(), "09");
    EXPECT_EQ(focusedBox(), 4);
    box(5)->setFocus(Qt::MouseFocusReason);
    box(5)->setSelection(1, 1); // the second "1" of "11"
    // Replacing the second 1 with 5 turns 11 into 15, which completes box 5 and stores 3 2 9 4 15
    // as 2007003.
    type(QStringLiteral("5"));
    EXPECT_EQ(MessageBox::shown().size(), 2) << MessageBox::shown().back().text.toStdString();
    ASSERT_EQ(storedPeriods(), (std::vector<std::int32_t>{2007001, 2007002, 2007003}));
    EXPECT_EQ(window->store()->history().back().numbers(), (DrawNumbers{3, 2, 9, 4, 15}));
}

TEST_F(DrawEntryTest, PeriodNumbersRollOverToTheNextYearAfterNumber258AndTheDateAdvances) {
    // Seeding from 2007256 puts the next period at 2007257 and the last at 2007256.
    seed({{1, 2, 3, 4, 5}}, 2007256);
    startShown();
    EXPECT_EQ(field("Text1")->text(), "2007257");
    EXPECT_EQ(field("Text3")->text(), "2007256");
    field("Text4")->setText("2007-12-30");
    struct Step {
        const char* keys;
        const char* next;
        const char* last;
        const char* date;
    };
    // Each store advances the next and last periods by one and the date by one day. After 2007258
    // the next period becomes 2008001 and the date crosses into 2008.
    for (const Step& s : {Step{"0102030405", "2007258", "2007257", "2007-12-31"},
                          Step{"0607080910", "2008001", "2007258", "2008-01-01"},
                          Step{"1112131415", "2008002", "2008001", "2008-01-02"}}) {
        enterBoxOne();
        type(QString::fromLatin1(s.keys));
        EXPECT_EQ(field("Text1")->text(), s.next) << s.keys;
        EXPECT_EQ(field("Text3")->text(), s.last) << s.keys;
        EXPECT_EQ(field("Text4")->text(), s.date) << s.keys;
    }
    EXPECT_TRUE(MessageBox::shown().isEmpty());
    EXPECT_EQ(storedPeriods(), (std::vector<std::int32_t>{2007256, 2007257, 2007258, 2008001}));
    // The draw of period 257 was typed by hand: the manual rule's derived period numbers.
    const DrawRecord& typed = window->store()->history()[1];
    // history()[1] is the draw of 2007257, the first one typed rather than seeded.
    EXPECT_EQ(typed.value(2, 'O'), 57);
    EXPECT_EQ(typed.value(1, 'O'), 56);
    EXPECT_EQ(typed.value(5, 'K'), 55);
}

TEST_F(DrawEntryTest, TheDateIsNormalisedWhenTheFocusLeavesIt) {
    startShown();
    struct Date {
        const char* typed;
        const char* shown;
    };
    // Single-digit parts are padded, spaces trimmed and slashes turned into dashes. Unreadable,
    // impossible and empty texts all come out as 1899-12-30.
    for (const Date& d :
         {Date{"2016-5-8", "2016-05-08"}, Date{" 2017-1-2 ", "2017-01-02"}, Date{"2016/12/31", "2016-12-31"},
          Date{"abc", "1899-12-30"}, Date{"2016-02-30", "1899-12-30"}, Date{"", "1899-12-30"}}) {
        field("Text4")->setFocus(Qt::MouseFocusReason);
        field("Text4")->setText(QString::fromLatin1(d.typed));
        // Moving the focus away to box 2 is what triggers the normalisation.
        box(2)->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(field("Text4")->text(), d.shown) << d.typed;
    }
}

TEST_F(DrawEntryTest, FocusInTheLastPeriodFieldChoosesToVerifyAPastPeriod) {
    startShown();
    auto* verify = find<QRadioButton>("Option5_1");
    EXPECT_FALSE(verify->isChecked());
    // Merely focusing Text3 checks Option5_1 and unchecks Option5_0.
    field("Text3")->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(verify->isChecked());
    EXPECT_FALSE(find<QRadioButton>("Option5_0")->isChecked());
}

TEST_F(DrawEntryTest, TheGridShowsItsLastRowsAfterARebuildAndOnEveryKeyInBoxFive) {
    // 80 rows are more than the view shows, so the scroll bar has a range to test.
    seedRandom(80);
    startShown();
    QScrollBar* scroll = find<GridView>("MSFlexGrid1")->verticalScrollBar();
    ASSERT_GT(scroll->maximum(), 0);
    EXPECT_EQ(scroll->value(), scroll->maximum());

    scroll->setValue(0);
    box(5)->setFocus(Qt::MouseFocusReason);
    // Any key in box 5, even one that stores nothing, scrolls the grid back to the bottom.
    type("1");
    EXPECT_EQ(box(5)->text(), "1");
    EXPECT_EQ(scroll->value(), scroll->maximum());

    scroll->setValue(0);
    enterBoxOne();
    type("0102030405");
    // Storing adds row 81 and rebuilds the grid, which ends up scrolled to the bottom again.
    EXPECT_EQ(window->historyGrid().rowCount(), 81);
    EXPECT_EQ(scroll->value(), scroll->maximum());

    // A smaller window keeps the last row in view; one scrolled up elsewhere stays where it is.
    GridView* grid = find<GridView>("MSFlexGrid1");
    // Index 80 is the last of the 81 rows. It counts as shown when its rect is valid and ends
    // inside the viewport.
    const auto lastRowShown = [&] {
        const QRect last = grid->visualRect(window->historyGrid().index(80, 0));
        return last.isValid() && last.bottom() <= grid->viewport()->height();
    };
    // Shrinking while at the bottom keeps the last row visible, while shrinking while scrolled to
    // 10 leaves the scroll at 10.
    window->resize(1280, 600);
    QApplication::processEvents();
    EXPECT_TRUE(lastRowShown());
    scroll->setValue(10);
    window->resize(1280, 500);
    QApplication::processEvents();
    EXPECT_EQ(scroll->value(), 10);
}

} // namespace
} // namespace kestrel::ui::test
