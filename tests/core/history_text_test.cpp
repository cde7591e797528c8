/*
 * Tests exporting the draw history as text, proposing the next period number from the latest draw,
 * and deleting draws from the end of a stored history.
 */
#include "core/export/history_text.h"
#include "core/history/draw_line.h"
#include "core/history/history_maintenance.h"
#include "core/history/period_numbers.h"
#include "core/store/store.h"
#include "core/text/text_file.h"
#include "support/history_builder.h"
#include "support/temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace kestrel {
namespace {

using test::HistoryBuilder;
using test::TempDir;

// Each line holds the period, then each number as two digits followed by a space, then CRLF. The
// file name uses the last period; an empty history is expected to give 2007001.
TEST(HistoryText, ExportLinesAndFileName) {
    const auto history = HistoryBuilder(2007001).add({3, 7, 11, 12, 15}).add({1, 10, 2, 14, 9}).records();
    EXPECT_EQ(historyText(history), "2007001 03 07 11 12 15 \r\n2007002 01 10 02 14 09 \r\n");
    EXPECT_EQ(historyTextFileName(history), "更新至2007002期历史号码.txt");
    EXPECT_EQ(historyTextFileName({}), "更新至2007001期历史号码.txt");

    TempDir dir;
    const auto path = writeHistoryTextFile(dir.path(), history);
    EXPECT_EQ(path, dir / "更新至2007002期历史号码.txt");
    EXPECT_EQ(readFileBytes(path), historyText(history));
}

// The game draws nearly every day: a year runs past in-year number 258, and only the calendar
// says when the next year's 001 comes.
TEST(PeriodNumbers, TheNextPeriodFollowsTheLatestUntilTheNextDrawFallsInANewYear) {
    EXPECT_FALSE(proposeNextPeriod({}));
    struct Case {
        std::int32_t latest;
        DrawDate date;
        std::int32_t next;
    };
    // A period is the year followed by a three-digit in-year number. A latest draw dated 31
    // December proposes the next year's 001, while one dated 30 December stays in its year.
    const Case cases[] = {
        {2016257, {2016, 9, 14}, 2016258},  {2026258, {2026, 9, 25}, 2026259},  {2026350, {2026, 12, 30}, 2026351},
        {2026351, {2026, 12, 31}, 2027001}, {2024100, {2024, 12, 31}, 2025001}, // however few draws the year had
        {2026359, {2026, 2, 30}, 2026360}, // a date that is no calendar date proposes no year
    };
    for (const Case& c : cases) {
        const std::vector<DrawRecord> history = {
            buildDrawRecord({1, 2, 3, 4, 5}, std::nullopt, c.latest, PeriodRule::Manual, c.date)};
        EXPECT_EQ(proposeNextPeriod(history)->next, c.next) << c.latest;
        EXPECT_EQ(proposeNextPeriod(history)->last, c.latest);
    }
}

// deleteLastDraws returns how many draws it removed: none for zero or a negative count, and all
// when the count exceeds them. deleteDrawsAfter removes every draw after the given period; from
// 2016005 that is the four draws 2016006..2016009.
TEST(HistoryMaintenance, DeletionsFromTheEnd) {
    TempDir dir;
    Store store = Store::open(dir.path());
    HistoryBuilder(2016001).addRandom(10, 3).storeInto(store);
    EXPECT_EQ(deleteLastDraws(store, 0), 0);
    EXPECT_EQ(deleteLastDraws(store, -2), 0);
    EXPECT_EQ(deleteLastDraws(store, 1), 1);
    EXPECT_EQ(store.history().back().period, 2016009);
    EXPECT_EQ(deleteDrawsAfter(store, 2016009), 0);
    EXPECT_EQ(deleteDrawsAfter(store, 2016005), 4);
    EXPECT_EQ(store.history().back().period, 2016005);
    EXPECT_EQ(deleteLastDraws(store, 50), 5);
    EXPECT_TRUE(store.history().empty());
    EXPECT_EQ(deleteLastDraws(store, 1), 0);
    HistoryBuilder(2016001).addRandom(3, 4).storeInto(store);
    // A period before every stored draw removes all three.
    EXPECT_EQ(deleteDrawsAfter(store, 2000001), 3);
}

} // namespace
} // namespace kestrel
