#include "core/evaluate/period_cells.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

// Four periods; the marks say whether each period's own prediction (made by the period before)
// came true.
PeriodResults fourPeriods() {
    PeriodResults p;
    p.marks = {0, 1, 0, 1};
    return p;
}

TEST(PeriodCells, TheNumberShownAndTheVerdictThatColoursItInEachMode) {
    PeriodResults next = fourPeriods();
    next.display = {std::nullopt, 4, 9, std::nullopt}; // the number predicted for each row
    PeriodResults current = fourPeriods();
    current.display = {4, 9, std::nullopt, 2}; // the number each row predicts for the next

    struct Case {
        DisplayMode mode;
        std::size_t row;
        PeriodCell expected;
    };
    const PeriodCell blank{};
    const Case cases[] = {
        // NextPeriod: a row's own prediction and its own mark; the first row predicted nothing.
        {DisplayMode::NextPeriod, 0, blank},
        {DisplayMode::NextPeriod, 1, {4, Verdict::Right}},
        {DisplayMode::NextPeriod, 2, {9, Verdict::Wrong}},
        {DisplayMode::NextPeriod, 3, {std::nullopt, Verdict::Right}},
        // CurrentPeriod: a row's prediction for the next period takes the next period's mark; the
        // latest prediction has no verdict yet.
        {DisplayMode::CurrentPeriod, 0, {4, Verdict::Right}},
        {DisplayMode::CurrentPeriod, 1, {9, Verdict::Wrong}},
        {DisplayMode::CurrentPeriod, 2, {std::nullopt, Verdict::Right}},
        {DisplayMode::CurrentPeriod, 3, {2, Verdict::None}},
        // Rows past the results stay blank.
        {DisplayMode::NextPeriod, 4, blank},
        {DisplayMode::CurrentPeriod, 9, blank},
    };
    for (const Case& c : cases) {
        const PeriodResults& p = c.mode == DisplayMode::NextPeriod ? next : current;
        EXPECT_EQ(periodCell(p, c.row, c.mode), c.expected)
            << (c.mode == DisplayMode::NextPeriod ? "next " : "current ") << c.row;
    }
}

TEST(PeriodCells, TheCompactColumnHoldsEveryCellOfTheRule) {
    PeriodResults p;
    for (int r = 0; r < 40; ++r) {
        p.marks.push_back(static_cast<std::uint8_t>((r * 7) % 3 == 0));
        p.display.push_back(r % 5 == 0 ? std::nullopt : std::optional<std::int32_t>(r % 29 - 13));
    }
    for (const DisplayMode mode : {DisplayMode::NextPeriod, DisplayMode::CurrentPeriod}) {
        const PeriodColumn column = periodColumn(3, p, 42, mode);
        EXPECT_EQ(column.ordinal, 3);
        ASSERT_EQ(column.cells.size(), 42u);
        for (std::size_t r = 0; r < 42; ++r) {
            const PeriodCell cell = periodCell(p, r, mode);
            const CompactCell& compact = column.cells[r];
            EXPECT_EQ(compact.verdict, cell.verdict) << r;
            EXPECT_EQ(compact.number == CompactCell::kNoNumber ? std::nullopt
                                                               : std::optional<std::int32_t>(compact.number),
                      cell.number)
                << r;
        }
    }
}

} // namespace
} // namespace kestrel
