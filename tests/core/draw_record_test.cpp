/*
 * Tests buildDrawRecord and the attribute list. buildDrawRecord takes five drawn numbers, the
 * previous draw's numbers if there are any, a period, a period rule and a date, and fills a record
 * whose values are addressed by attribute codes. The attribute list maps each code to an index and
 * a name. Worked cases give expected values only for chosen codes. Further tests cover the date
 * fields, the period-derived numbers at their wrap points, and code lookup.
 */
#include "core/game/draw_record.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

namespace kestrel {
namespace {

// The code must be a known attribute: the optional from attributeIndex is dereferenced without a
// check.
std::int32_t valueOf(const DrawRecord& r, const std::string& code) {
    return r.values[*attributeIndex(code)];
}

struct WorkedDraw {
    const char* label;
    DrawNumbers numbers;
    std::optional<DrawNumbers> previous;
    // Only the codes listed for a case are checked; every other value of that record is left
    // untested.
    std::map<std::string, int> expected;
};

TEST(BuildDrawRecord, WorkedDraws) {
    const WorkedDraw cases[] = {
        {"ascending after 1 2 3 4 5",
         {3, 4, 5, 6, 7},
         DrawNumbers{1, 2, 3, 4, 5},
         {{"L1K", 4},
          {"L2K", 0},
          {"L3K", 0},
          {"L1R", 1},
          {"L2R", 4},
          {"L5N", 3},
          {"L3R", 0},
          {"L3L", 2},
          {"L4L", 3},
          {"L5L", 13},
          {"L1M", 12},
          {"L2N", 3},
          {"L4N", 15},
          {"L1N", 2},
          {"L3N", 10},
          {"L1L", 25},
          {"L2L", 5}}},
        {"falling jumps with a 1",
         {7, 5, 3, 1, 9},
         std::nullopt,
         {{"L2K", 0}, {"L4K", 3}, {"L3K", 0}, {"L1R", 8}, {"L3M", 5}, {"L4L", 3}, {"L1N", 1}, {"L2N", 3}}},
        {"ring neighbours",
         {2, 9, 4, 11, 6},
         std::nullopt,
         {{"L1P", 15}, {"L1Q", 3}, {"L5P", 13}, {"L5Q", 9}, {"L3P", 20}, {"L3Q", 2}}},
        {"fifteen and five",
         {15, 5, 1, 2, 3},
         std::nullopt,
         {{"L1B", 1},
          {"L1C", 1},
          {"L1D", 0},
          {"L1E", 0},
          {"L1F", 8},
          {"L1G", 225},
          {"L1H", 0},
          {"L1I", 32768},
          {"L1J", 3375},
          {"L2B", 0},
          {"L2F", 3},
          {"L2H", 10},
          {"L2I", 32}}},
        {"first draw has no previous", {1, 2, 3, 4, 5}, std::nullopt, {{"L5N", 0}, {"L3R", 0}}},
        {"same places as previous", {1, 9, 3, 10, 5}, DrawNumbers{1, 2, 3, 4, 5}, {{"L5N", 3}, {"L3R", 3}}},
        {"order as drawn, rising", {3, 4, 5, 10, 13}, std::nullopt, {{"L1K", 2}, {"L2K", 0}}},
        {"order as drawn, falling", {5, 4, 3, 10, 13}, std::nullopt, {{"L1K", 0}, {"L2K", 2}}},
    };
    for (const WorkedDraw& c : cases) {
        // Every case shares period 2016001, the Manual rule and date 2016-05-08, so only the
        // numbers and the previous draw vary between cases.
        const DrawRecord r = buildDrawRecord(c.numbers, c.previous, 2016001, PeriodRule::Manual, {2016, 5, 8});
        for (const auto& [code, value] : c.expected)
            EXPECT_EQ(valueOf(r, code), value) << c.label << " " << code;
    }
}

TEST(BuildDrawRecord, CompositeAndPrimeCountsLeaveOutTheOne) {
    const DrawRecord r = buildDrawRecord({1, 4, 9, 13, 15}, std::nullopt, 2016001, PeriodRule::Manual, {});
    // The 1 counts as neither prime nor composite. The two counts therefore cover only the other
    // four numbers, and the two sums add to 42 - 1 = 41.
    EXPECT_EQ(valueOf(r, "L1N") + valueOf(r, "L2N"), 4);
    EXPECT_EQ(valueOf(r, "L3N") + valueOf(r, "L4N"), 1 + 4 + 9 + 13 + 15 - 1);
}

TEST(BuildDrawRecord, DateAndPeriod) {
    const DrawRecord r = buildDrawRecord({1, 2, 3, 4, 5}, std::nullopt, 2016123, PeriodRule::Manual, {2016, 5, 8});
    EXPECT_EQ(r.period, 2016123);
    EXPECT_EQ(valueOf(r, "L3O"), 8);
    EXPECT_EQ(valueOf(r, "L4O"), 5);
    EXPECT_EQ(valueOf(r, "L5O"), 2016);
}

struct PeriodCase {
    std::int32_t period;
    PeriodRule rule;
    int l5k, l1o, l2o;
};

TEST(BuildDrawRecord, DerivedPeriodNumbersAtTheirWrapArounds) {
    // Traced for the Manual rule: 2016101 ends in 01, so L2O is 1, and the two values before it
    // wrap to 258 and 257. 2016100 ends in 00, which gives L2O 0 while L1O and L5K go to 257 and
    // 256. For the Online rule, in-year 001 wraps L5K back to 358.
    const PeriodCase cases[] = {
        // Manual rule works on the last two digits and wraps at 258.
        {2016123, PeriodRule::Manual, 21, 22, 23},
        {2016101, PeriodRule::Manual, 257, 258, 1},
        {2016102, PeriodRule::Manual, 258, 1, 2},
        {2016100, PeriodRule::Manual, 256, 257, 0},
        {2016003, PeriodRule::Manual, 1, 2, 3},
        // Online rule works on the in-year number and wraps at 358.
        {2016123, PeriodRule::Online, 122, 123, 124},
        {2016001, PeriodRule::Online, 358, 1, 2},
        {2016002, PeriodRule::Online, 1, 2, 3},
        {2016258, PeriodRule::Online, 257, 258, 259},
    };
    for (const PeriodCase& c : cases) {
        const DrawRecord r = buildDrawRecord({1, 2, 3, 4, 5}, std::nullopt, c.period, c.rule, {});
        EXPECT_EQ(valueOf(r, "L5K"), c.l5k) << c.period;
        EXPECT_EQ(valueOf(r, "L1O"), c.l1o) << c.period;
        EXPECT_EQ(valueOf(r, "L2O"), c.l2o) << c.period;
    }
}

// Codes run five positions per letter, so the index is letter block × 5 + position - 1. L1B is 5,
// L1L is 11 × 5 = 55, L2Q is 16 × 5 + 1 = 81 and L3R is 17 × 5 + 2 = 87. Letter R stops at L3R.
// Lookup ignores case, as "l2q" shows.
TEST(AttributeList, NumberingCodesAndNames) {
    const auto& list = attributes();
    EXPECT_EQ(list[0].code, "L1A");
    EXPECT_EQ(list[0].name, "第一码");
    EXPECT_EQ(list[4].code, "L5A");
    EXPECT_EQ(list[5].code, "L1B");
    EXPECT_EQ(list[55].code, "L1L");
    EXPECT_EQ(list[55].name, "和数");
    EXPECT_EQ(list[76].name, "第二邻号和");
    EXPECT_EQ(list[85].code, "L1R");
    EXPECT_EQ(list[87].code, "L3R");
    EXPECT_EQ(list[87].name, "同上期个");
    EXPECT_EQ(attributeIndex("l2q"), 81);
    EXPECT_FALSE(attributeIndex("L4R"));
    EXPECT_FALSE(attributeIndex("L6A"));
    EXPECT_FALSE(attributeIndex("L1S"));
}

} // namespace
} // namespace kestrel
