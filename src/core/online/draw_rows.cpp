/*
 * Reads a results page's table bodies by fixed character positions. cutRows decodes UTF-8, turns
 * every line end into one CR, cuts the text into rows and drops each row's date year. parseDrawRow
 * reads the fields of a cut row at their positions and rejects the row when any check fails.
 * readYearPage runs both over every body and keeps the rows of the requested year, keyed by
 * in-year number.
 */
#include "core/online/draw_rows.h"

#include "core/game/calendar.h"
#include "core/text/utf8_text.h"

#include <algorithm>

namespace kestrel {
namespace {

constexpr std::size_t kShortestRowText = 33;
constexpr int kLargestInYear = 365;
constexpr int kLargestNumber = 15;

bool isBlank(char32_t c) {
    return c == U' ' || c == U'\t';
}

std::u32string_view trimmed(std::u32string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The text with every line end (CRLF, LF, CR) as one CR.
std::u32string withCarriageReturns(std::string_view text) {
    std::u32string out;
    const std::u32string decoded = decodeUtf8(text);
    // The extra element leaves room for the CR that cutRows appends.
    out.reserve(decoded.size() + 1);
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        // For "a\r\nb" the CR is skipped and the LF becomes the CR, giving "a\rb".
        if (decoded[i] == U'\r' && i + 1 < decoded.size() && decoded[i + 1] == U'\n')
            continue; // the LF that follows stands for both
        out.push_back(decoded[i] == U'\n' ? U'\r' : decoded[i]);
    }
    return out;
}

// The whole number in the characters [first, first + count) of row (positions from 1, cut
// short at the row's end), read without surrounding blanks.
std::optional<int> field(std::u32string_view row, std::size_t first, std::size_t count) {
    // Positions count from 1, hence first - 1. A start past the row's end gives nothing, and
    // substr cuts count short at the end.
    if (first > row.size())
        return std::nullopt;
    const std::u32string_view digits = trimmed(row.substr(first - 1, count));
    if (digits.empty())
        return std::nullopt;
    int value = 0; // fields are at most 7 characters: no overflow
    for (char32_t c : digits) {
        if (c < U'0' || c > U'9')
            return std::nullopt;
        value = value * 10 + static_cast<int>(c - U'0');
    }
    return value;
}

bool areFiveDifferentNumbers(const DrawNumbers& numbers) {
    // After sorting, front and back give the range check and adjacent_find the duplicate check.
    // For 3 7 7 11 15 the two 7s sit side by side, so the numbers fail.
    DrawNumbers sorted = numbers;
    std::sort(sorted.begin(), sorted.end());
    return sorted.front() >= 1 && sorted.back() <= kLargestNumber &&
           std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
}

} // namespace

std::vector<std::string> cutRows(std::string_view bodyText) {
    std::u32string text = withCarriageReturns(bodyText);
    if (text.size() < kShortestRowText)
        return {};
    text.push_back(U'\r');
    std::vector<std::string> rows;
    std::u32string_view rest = text;
    // The loop stops once fewer than 33 code points remain, so a trailing piece too short for a
    // row is dropped.
    while (rest.size() >= kShortestRowText) {
        const std::size_t end = rest.find(U'\r'); // found: the text ends with the appended CR
        std::u32string_view row = trimmed(rest.substr(0, end));
        rest = trimmed(rest.substr(end + 1));
        // "2024-01-05 2024005 03 07 11 12 15" becomes "01-05 2024005 03 07 11 12 15", so the month
        // starts at position 1.
        if (const std::size_t dash = row.find(U'-'); dash != std::u32string_view::npos)
            row.remove_prefix(dash + 1);
        rows.push_back(encodeUtf8(row));
    }
    return rows;
}

std::optional<PageDraw> parseDrawRow(std::string_view rowText) {
    const std::u32string row = decodeUtf8(rowText);
    // year and inYear are read from the same seven characters as period: "2024005" gives 2024 and
    // 5. period itself is only checked to be a whole number.
    const auto month = field(row, 1, 2);
    const auto day = field(row, 4, 2);
    const auto period = field(row, 7, 7);
    const auto year = field(row, 7, 4);
    const auto inYear = field(row, 11, 3);
    if (!month || !day || !period || !year || !inYear || *inYear < 1 || *inYear > kLargestInYear)
        return std::nullopt;
    // The date takes its year from the period number, because the cut row no longer holds the
    // date's year.
    PageDraw draw{*year, *inYear, {*year, *month, *day}, {}};
    if (!isCalendarDate(draw.date))
        return std::nullopt;
    for (std::size_t k = 0; k < draw.numbers.size(); ++k) {
        // 15 + 3k gives the fields at 15, 18, 21, 24 and 27 for k = 0..4.
        const auto number = field(row, 15 + 3 * k, 3);
        if (!number)
            return std::nullopt;
        draw.numbers[k] = *number;
    }
    if (!areFiveDifferentNumbers(draw.numbers))
        return std::nullopt;
    return draw;
}

YearPage readYearPage(std::span<const std::string> bodies, int year) {
    YearPage page;
    for (const std::string& body : bodies) {
        for (const std::string& row : cutRows(body)) {
            // Counted before parsing, so unreadable rows and rows of other years count too.
            ++page.rows;
            const std::optional<PageDraw> draw = parseDrawRow(row);
            if (!draw || draw->year != year)
                continue;
            // A later row with the same in-year number overwrites the earlier one.
            page.draws[draw->inYear] = *draw;
            page.highest = std::max(page.highest, draw->inYear);
        }
    }
    return page;
}

} // namespace kestrel
