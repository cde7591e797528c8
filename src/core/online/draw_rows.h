#pragma once
// The draws a results page lists, read from the text of its table bodies (see page_text.h) in
// the page's fixed layout: a row is the date "YYYY-MM-DD", a separator, the seven-digit period
// number and the five two-digit numbers each after a separator, 33 characters at least.

#include "core/game/draw_record.h"

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

struct PageDraw {
    int year = 0;   // of the period number
    int inYear = 0; // 1..365
    DrawDate date;  // the year of the period number, the month and day of the row
    DrawNumbers numbers{};
};

// Cuts one table body's text into rows as the fixed layout reads them (CR, LF and CRLF all end a
// row): one CR appended; while at least 33 characters (code points) remain, the text up to the
// first CR trimmed of blanks is a row, removed with its CR, and what remains is trimmed; each row
// loses everything up to and including its first "-" (the year of the date). A text of 32
// characters or fewer (a CRLF counted as one) gives no row; blanks are spaces and tabs.
std::vector<std::string> cutRows(std::string_view bodyText);

// Reads one cut row of the fixed layout (character positions from 1): month 1-2, "-" at 3, day
// 4-5, period number 7-13 (year 7-10, in-year number 11-13), the five numbers in 3-character
// fields at 15, 18, 21, 24, 27, each field read without surrounding spaces and tabs. Nothing when
// a field is not a whole number, the in-year number is not 1..365, the date is not a calendar date
// or the numbers are not five different numbers 1..15.
std::optional<PageDraw> parseDrawRow(std::string_view row);

// The draws of one year's page by in-year number: the rows of every table body that read and
// belong to `year`, a number listed twice taken from its later row. highest is the largest
// in-year number read (0 if none); rows counts every row the layout cut, read or not, so that a
// table that lists no draw yet can be told from one whose rows cannot be read.
struct YearPage {
    std::map<int, PageDraw> draws;
    int highest = 0;
    int rows = 0;
};
YearPage readYearPage(std::span<const std::string> bodies, int year);

} // namespace kestrel
