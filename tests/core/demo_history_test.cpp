#include "core/history/demo_history.h"
#include "core/online/history_update.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

// The sample draws must read as a real history would: in-year numbers that follow each other
// from 001, and never more than the 365 a results page can list, leap years included.
TEST(DemoHistory, YearsNumberTheirDrawsFrom001AndNeverPass365) {
    const std::vector<DrawRecord> draws = buildDemoHistory(1200, 3, {2025, 2, 1});
    ASSERT_EQ(draws.size(), 1200u);
    for (std::size_t i = 1; i < draws.size(); ++i) {
        const std::int32_t before = draws[i - 1].period;
        const std::int32_t period = draws[i].period;
        ASSERT_TRUE(followsOn(before, period)) << before << " then " << period;
        ASSERT_LE(inYearNumber(period), 365) << period;
    }
    EXPECT_EQ(draws.back().period, 2025032);
    EXPECT_EQ(
        std::count_if(draws.begin(), draws.end(), [](const DrawRecord& d) { return periodYear(d.period) == 2024; }),
        365)
        << "the leap year 2024 has one day without a draw";
}

} // namespace
} // namespace kestrel
