/*
 * Checks the sheets built for export: one from a formula's per-period steps and one from a history
 * list. Each test builds its input in memory, makes the sheet, and compares the header, the row
 * count, cell values read as numbers or text, and cell fills.
 */
#include "core/export/list_sheets.h"
#include "support/history_builder.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

// Returns a cell's text, or an empty string when the cell holds anything else, such as a number.
std::string textOf(const SheetCell& cell) {
    return std::holds_alternative<std::string>(cell.value) ? std::get<std::string>(cell.value) : std::string();
}

TEST(StepsSheet, HasTheWindowsHeaderAndOneRowPerPeriodWithItsValueAsANumber) {
    // 8/(6-4) in the first period, a division by zero (no value) in the second.
    const HistoryHandle history =
        HistorySnapshot::build(test::HistoryBuilder().add({6, 8, 10, 12, 15}).add({4, 8, 10, 12, 15}).records());
    // 8/(6-4) gives 4, while the second period's 8/(4-4) divides by zero.
    const FormulaSteps steps = formulaSteps("L2A/(L1A-4)", history);
    ASSERT_FALSE(steps.error);
    const Sheet sheet = stepsSheet("第二码/(第一码-4)", steps.periods);
    // The third header is the Chinese form passed in, not the coded formula.
    EXPECT_EQ(sheet.header, (std::vector<std::string>{"期号", "当期号码", "第二码/(第一码-4)", "计算值(算下期)"}));
    ASSERT_EQ(sheet.rows.size(), 2u);
    const std::vector<SheetCell>& first = sheet.rows[0];
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(std::get<double>(first[0].value), 2007001);
    EXPECT_EQ(textOf(first[1]), "06 08 10 12 15");
    EXPECT_EQ(textOf(first[2]), "8/(6-4)");
    EXPECT_EQ(std::get<double>(first[3].value), 4);
    // A period without a value leaves its value cell empty.
    const std::vector<SheetCell>& second = sheet.rows[1];
    // A row cut short and an empty value cell are both accepted.
    EXPECT_TRUE(second.size() < 4 || second[3].empty());
}

// Two periods: the first ranks the numbers ascending with tallies 0 (1..5), 1 (6..15); the
// second period draws 7 at position 1.
PastPeriods twoPeriods() {
    PastPeriods past;
    past.position = 1;
    past.periods.resize(2);
    for (std::size_t k = 0; k < 15; ++k)
        past.periods[0].ranking[k] = {static_cast<int>(k) + 1, k < 5 ? 0 : 1};
    past.periods[0].period = 2020001;
    past.periods[1].period = 2020002;
    past.periods[1].drawn = {7, 1, 2, 3, 4};
    return past;
}

TEST(HistoryListSheet, HasEveryColumnWithItsHeaderAndTheDrawnNumbersCellsBlue) {
    const HistoryList list(twoPeriods(), 1);
    const Sheet sheet = historyListSheet(list);
    ASSERT_EQ(sheet.header.size(), static_cast<std::size_t>(list.columnCount()));
    EXPECT_EQ(sheet.header[0], "期号");
    EXPECT_EQ(sheet.header[HistoryList::FirstOrderColumn], "1排列");
    EXPECT_EQ(sheet.header.back(), "1次");
    // Two periods give one row, for period 2020002.
    ASSERT_EQ(sheet.rows.size(), 1u);
    const std::vector<SheetCell>& row = sheet.rows[0];
    ASSERT_EQ(row.size(), sheet.header.size());
    EXPECT_EQ(std::get<double>(row[HistoryList::PeriodColumn].value), 2020002);
    // 7 stands at rank 7 with tally 1.
    const int order = HistoryList::FirstOrderColumn + 6;
    const int tally = HistoryList::FirstRankTallyColumn + 6;
    for (std::size_t c = 0; c < row.size(); ++c) {
        const bool blue = static_cast<int>(c) == order || static_cast<int>(c) == tally;
        EXPECT_EQ(row[c].fill, blue ? CellFill::Blue : CellFill::None) << c;
    }
    EXPECT_EQ(std::get<double>(row[order].value), 7);
    EXPECT_EQ(std::get<double>(row[tally].value), 1);
    // Numbers with tally 0, two digits each, every one followed by a blank.
    EXPECT_EQ(textOf(row[HistoryList::FirstPerTallyColumn]), "01 02 03 04 05 ");
}

} // namespace
} // namespace kestrel
