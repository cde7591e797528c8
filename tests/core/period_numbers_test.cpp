/*
 * Tests nextDrawDate, which proposes the calendar day after the latest draw's date. The cases
 * cross a month end, a year end, and February in a leap year and in a common year. It proposes
 * nothing for an empty list, or for a stored date that is no real day.
 */
#include "core/history/period_numbers.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

DrawRecord drawnOn(const DrawDate& date) {
    // The period is the year times 1000 plus 1, e.g. 2026001 for 2026; the numbers and the manual
    // rule are fixed.
    return buildDrawRecord({1, 2, 3, 4, 5}, std::nullopt, date.year * 1000 + 1, PeriodRule::Manual, date);
}

TEST(NextDrawDate, TheDayAfterTheLatestDrawAcrossMonthsYearsAndLeapDays) {
    struct Case {
        DrawDate latest;
        DrawDate next;
    };
    const Case cases[] = {
        {{2026, 12, 13}, {2026, 12, 14}}, {{2026, 1, 31}, {2026, 2, 1}}, {{2026, 12, 31}, {2027, 1, 1}},
        {{2024, 2, 28}, {2024, 2, 29}},   {{2023, 2, 28}, {2023, 3, 1}},
    };
    for (const Case& c : cases) {
        // The 2000-01-01 draw comes first both in the list and by date, so the proposal must
        // follow from c.latest.
        const auto next = nextDrawDate({drawnOn({2000, 1, 1}), drawnOn(c.latest)});
        ASSERT_TRUE(next) << c.latest.year << "-" << c.latest.month << "-" << c.latest.day;
        EXPECT_EQ(std::tie(next->year, next->month, next->day), std::tie(c.next.year, c.next.month, c.next.day));
    }
    EXPECT_FALSE(nextDrawDate({}));
    EXPECT_FALSE(nextDrawDate({drawnOn({2026, 2, 30})})) << "a stored date that is no calendar date proposes none";
}

} // namespace
} // namespace kestrel
