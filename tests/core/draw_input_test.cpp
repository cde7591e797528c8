/*
 * Tests the parsers for typed draw input: five numbers, a seven-digit period, and a year-month-day
 * date. Each returns a result that converts to false when the input is refused.
 */
#include "core/history/draw_input.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

TEST(DrawInput, Numbers) {
    struct Case {
        std::vector<std::string> texts;
        bool ok;
    };
    // Taken together, the cases show that numbers must be plain decimal digits, from 1 to 15, all
    // different, and exactly five of them. Leading zeros are accepted. Every refusal carries the
    // same kBadNumbersMessage.
    const Case cases[] = {
        {{"3", "4", "5", "6", "7"}, true},    {{"03", "15", "1", "9", "12"}, true}, {{"0", "4", "5", "6", "7"}, false},
        {{"16", "4", "5", "6", "7"}, false},  {{"3", "3", "5", "6", "7"}, false},   {{"3", "4", "5", "6"}, false},
        {{"3", "4", "5", "6", "x"}, false},   {{"3", "4", "5", "6", ""}, false},    {{"3", "4", "5", "6", "-7"}, false},
        {{"3", "4", "5", "6", "7.0"}, false},
    };
    for (const Case& c : cases) {
        auto parsed = parseDrawNumbers(c.texts);
        EXPECT_EQ(static_cast<bool>(parsed), c.ok) << ::testing::PrintToString(c.texts);
        if (!c.ok) {
            EXPECT_EQ(parsed.error, kBadNumbersMessage);
        }
    }
    // The numbers keep the order in which they were typed; nothing sorts them.
    EXPECT_EQ(*parseDrawNumbers(std::vector<std::string>{"03", "15", "1", "9", "12"}), (DrawNumbers{3, 15, 1, 9, 12}));
}

TEST(DrawInput, PeriodsAndDates) {
    EXPECT_EQ(*parsePeriod("2016001"), 2016001);
    // Only exactly seven digits pass, with no blanks or letters; a year part that starts with zero
    // is refused as well.
    for (const char* bad : {"201601", "20160011", "2016a01", "", "0016001", " 2016001"})
        EXPECT_FALSE(parsePeriod(bad)) << bad;

    // One-digit months and days are accepted and formatDate pads them to two digits. 29 February
    // passes only in a leap year, and only dashes with a four-digit year are read.
    const DrawDate d = *parseDate("2016-5-8");
    EXPECT_EQ(formatDate(d), "2016-05-08");
    EXPECT_EQ(formatDate(*parseDate("2016-02-29")), "2016-02-29");
    for (const char* bad : {"2015-02-29", "2016-13-01", "2016-00-10", "2016-5", "16-05-08", "2016/05/08", "abc", ""})
        EXPECT_FALSE(parseDate(bad)) << bad;
}

} // namespace
} // namespace kestrel
