/*
 * Tests how a results page's table text becomes draws. cutRows splits the text into rows, trims
 * them, and shortens any row that holds a dash by dropping its leading year. parseDrawRow reads a
 * shortened row by fixed character positions into a year, an in-year number, a date and five
 * numbers. readYearPage runs both over several table bodies and keeps one year's valid draws keyed
 * by in-year number, together with the highest in-year number it saw.
 */
#include "core/online/draw_rows.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

using Rows = std::vector<std::string>;

// "2024-03-05\t2024061\t03\t07\t11\t01\t14": a row of a page as its table body's text holds it.
std::string pageRow(std::string_view date, std::string_view period, std::string_view numbers = "03\t07\t11\t01\t14") {
    return std::string(date) + "\t" + std::string(period) + "\t" + std::string(numbers);
}

TEST(CutRows, RowsAreCutWhileAtLeast33CharactersRemain) {
    // A 10-character date, a 7-digit period, five two-digit numbers and six tabs make 10 + 7 + 10
    // + 6 = 33 characters.
    const std::string row = pageRow("2024-03-05", "2024061"); // 33 characters
    // The cut row loses the leading "2024-", so the date keeps only month and day.
    const std::string cut = "03-05\t2024061\t03\t07\t11\t01\t14";
    ASSERT_EQ(row.size(), 33u);
    struct Case {
        const char* what;
        std::string text;
        Rows rows;
    };
    // Rows are taken only while at least 33 characters remain. A 32-character text therefore gives
    // nothing, and a trailing 31 x's are dropped. Blank lines in the middle are kept as empty
    // rows, blanks around a row are trimmed, and a row with no dash stays whole.
    const Case cases[] = {
        {"empty", "", {}},
        {"32 characters", row.substr(1), {}},
        {"33 characters", row, {cut}},
        {"LF", row + "\n" + row, {cut, cut}},
        {"CRLF", row + "\r\n" + row + "\r\n", {cut, cut}},
        {"CR", row + "\r" + row, {cut, cut}},
        {"blanks around rows and blank lines between them", "  " + row + " \t\n\n \n" + row, {cut, "", "", cut}},
        {"a last row that leaves fewer than 33 characters is not cut", row + "\n" + std::string(31, 'x'), {cut}},
        {"a row without a dash is kept whole",
         "日期\t期号\t开奖号码\t销售额(元)\t奖池(元)\t备注说明\n" + row,
         {"日期\t期号\t开奖号码\t销售额(元)\t奖池(元)\t备注说明", cut}},
        {"extra columns stay in the row", row + "\t和值 36\t-", {cut + "\t和值 36\t-"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cutRows(c.text), c.rows) << c.what;

    // Characters are counted, not bytes: 32 three-byte characters (96 bytes) are still too few,
    // while 33 are enough. That row has no dash, so it is kept whole.
    std::string chinese;
    for (int i = 0; i < 32; ++i)
        chinese += "开";
    EXPECT_EQ(cutRows(chinese), Rows{}) << "32 characters of 3 bytes each";
    EXPECT_EQ(cutRows(chinese + "开"), Rows{chinese + "开"}) << "33 characters";
}

// Fields sit at fixed offsets in the row "03-05\t2024061\t03\t07\t11\t01\t14". Month is at 0–1 and
// day at 3–4. The period is at 6–12, and its first four digits give the year. The numbers are at
// 14, 17, 20, 23 and 26, two characters each. Tabs and spaces both pass as separators, a blank
// inside a field reads as a leading blank, and anything after the last number is ignored. In-year
// numbers must be 1 to 365, and the numbers 1 to 15, all different.
TEST(ParseDrawRow, TheFixedLayoutIsReadByCharacterPositions) {
    struct Case {
        const char* what;
        std::string row;
        std::optional<PageDraw> draw;
    };
    const PageDraw march5{2024, 61, {2024, 3, 5}, {3, 7, 11, 1, 14}};
    const Case cases[] = {
        {"tabs", "03-05\t2024061\t03\t07\t11\t01\t14", march5},
        {"spaces and further columns", "03-05 2024061 03 07 11 01 14 和值36", march5},
        {"blanks inside fields", " 3- 5\t2024061\t 3\t 7\t11\t 1\t14", march5},
        {"first and last in-year numbers, a leap day", "02-29\t2024001\t15\t14\t13\t12\t11",
         PageDraw{2024, 1, {2024, 2, 29}, {15, 14, 13, 12, 11}}},
        {"in-year number 365", "12-31\t2023365\t01\t02\t03\t04\t05",
         PageDraw{2023, 365, {2023, 12, 31}, {1, 2, 3, 4, 5}}},
        {"in-year number 0", "03-05\t2024000\t03\t07\t11\t01\t14", std::nullopt},
        {"in-year number 366", "03-05\t2024366\t03\t07\t11\t01\t14", std::nullopt},
        {"a month that is no number", "Ma-05\t2024061\t03\t07\t11\t01\t14", std::nullopt},
        {"a period with a letter", "03-05\t2024a61\t03\t07\t11\t01\t14", std::nullopt},
        {"a period with a blank inside", "03-05\t2024 61\t03\t07\t11\t01\t14", std::nullopt},
        {"a signed number", "03-05\t2024061\t+3\t07\t11\t01\t14", std::nullopt},
        {"no calendar date", "02-30\t2024061\t03\t07\t11\t01\t14", std::nullopt},
        {"month 13", "13-05\t2024061\t03\t07\t11\t01\t14", std::nullopt},
        {"a number above 15", "03-05\t2024061\t03\t07\t16\t01\t14", std::nullopt},
        {"number 0", "03-05\t2024061\t03\t07\t00\t01\t14", std::nullopt},
        {"a number repeated", "03-05\t2024061\t03\t07\t11\t03\t14", std::nullopt},
        {"single digits move the fields", "03-05\t2024061\t3\t7\t11\t1\t14", std::nullopt},
        {"a number missing", "03-05\t2024061\t03\t07\t11\t01", std::nullopt},
        {"a full-width digit", "03-05\t2024061\t03\t07\t11\t01\t1４", std::nullopt},
        {"a header row", "日期\t期号\t开奖号码\t销售额(元)\t奖池(元)\t备注说明", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<PageDraw> draw = parseDrawRow(c.row);
        ASSERT_EQ(draw.has_value(), c.draw.has_value()) << c.what;
        if (!draw)
            continue;
        // The fields are compared through std::tie, and the date's parts one by one.
        EXPECT_EQ(std::tie(draw->year, draw->inYear, draw->numbers),
                  std::tie(c.draw->year, c.draw->inYear, c.draw->numbers))
            << c.what;
        EXPECT_EQ(std::tie(draw->date.year, draw->date.month, draw->date.day),
                  std::tie(c.draw->date.year, c.draw->date.month, c.draw->date.day))
            << c.what;
    }
}

TEST(ReadYearPage, TheDrawsOfTheYearByInYearNumber) {
    const std::vector<std::string> bodies = {
        "开奖日期\t期号\t开奖号码\n" + pageRow("2024-01-02", "2024001") + "\n" +
            pageRow("2024-01-03", "2024002", "01\t02\t03\t04\t05") + "\n" +
            pageRow("2024-01-04", "2024003", "01\t01\t03\t04\t05") + "\n" + // a number repeated
            pageRow("2023-12-31", "2023300") + "\n",                        // last year's, beyond the highest
        "共3期",                                                            // 32 characters or fewer
        pageRow("2024-01-05", "2024002", "15\t14\t13\t12\t11"),             // 002 again, later
    };
    // For 2024, rows 001 and 002 are valid. Row 003 is refused for its repeated number, so highest
    // is 2. The later row 002 replaces the earlier one, which is why its day is 5. The 2023 row is
    // left out here but counted when 2023 is read.
    const YearPage page = readYearPage(bodies, 2024);
    ASSERT_EQ(page.draws.size(), 2u);
    EXPECT_EQ(page.highest, 2);
    EXPECT_EQ(page.draws.at(1).numbers, (DrawNumbers{3, 7, 11, 1, 14}));
    EXPECT_EQ(page.draws.at(2).numbers, (DrawNumbers{15, 14, 13, 12, 11}));
    EXPECT_EQ(page.draws.at(2).date.day, 5);

    const YearPage lastYear = readYearPage(bodies, 2023);
    EXPECT_EQ(lastYear.highest, 300);
    EXPECT_EQ(lastYear.draws.size(), 1u);

    // A year with no rows gives no draws and a highest of 0.
    const YearPage none = readYearPage(bodies, 2022);
    EXPECT_TRUE(none.draws.empty());
    EXPECT_EQ(none.highest, 0);
}

} // namespace
} // namespace kestrel
