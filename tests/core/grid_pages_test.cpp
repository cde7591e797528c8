/*
 * Tests paging formulas in pages of 500. lastPageStart gives the first ordinal of the last page;
 * pageLength gives how many rows show from a first ordinal after clamping it to 1..lastPageStart.
 */
#include "core/evaluate/grid_pages.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

TEST(GridPages, PagesOf500FromAnyFirstOrdinal) {
    struct Case {
        int formulas;
        int first;
        int lastStart;
        int length;
    };
    // For 1200 formulas the last page starts at 1001. From 750 the page runs to 1200, so 451 rows;
    // 1150 clamps to 1001 for 200 rows, and 0 clamps to 1 for 500.
    const Case cases[] = {
        {0, 1, 1, 0},
        {1, 1, 1, 1},
        {500, 1, 1, 500},
        {501, 1, 501, 500},
        {501, 501, 501, 1},
        {1200, 501, 1001, 500},
        {1200, 750, 1001, 451},
        {1200, 1001, 1001, 200},
        // A first ordinal out of range is drawn back within 1..lastPageStart.
        {1200, 1150, 1001, 200},
        {900, 1001, 501, 400},
        {1200, 0, 1001, 500},
        {0, 501, 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lastPageStart(c.formulas), c.lastStart) << c.formulas;
        EXPECT_EQ(pageLength(c.first, c.formulas), c.length) << c.formulas << " from " << c.first;
    }
    EXPECT_EQ(clampPageStart(1150, 1200), 1001);
}

} // namespace
} // namespace kestrel
