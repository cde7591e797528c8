// Any text as table bodies (separated by NUL bytes) through the row cutter, the row reader and
// the year page: nothing may crash, and every draw they accept keeps the rules of a draw.
#include "core/game/calendar.h"
#include "core/online/draw_rows.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

using namespace kestrel;

void require(bool holds) {
    if (!holds)
        std::abort();
}

void requireSound(const PageDraw& draw) {
    require(draw.inYear >= 1 && draw.inYear <= 365);
    require(draw.date.year == draw.year && isCalendarDate(draw.date));
    DrawNumbers sorted = draw.numbers;
    std::sort(sorted.begin(), sorted.end());
    require(sorted.front() >= 1 && sorted.back() <= 15);
    require(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> bodies;
    for (std::size_t start = 0; start <= input.size();) {
        const std::size_t end = std::min(input.find('\0', start), input.size());
        bodies.emplace_back(input.substr(start, end - start));
        start = end + 1;
    }

    int year = 2024; // the year of the first row that reads, so that the page has draws to keep
    bool found = false;
    for (const std::string& body : bodies) {
        for (const std::string& row : cutRows(body)) {
            if (const std::optional<PageDraw> draw = parseDrawRow(row)) {
                requireSound(*draw);
                year = found ? year : draw->year;
                found = true;
            }
        }
    }
    if (const std::optional<PageDraw> draw = parseDrawRow(input))
        requireSound(*draw);

    const YearPage page = readYearPage(bodies, year);
    require(page.highest == (page.draws.empty() ? 0 : page.draws.rbegin()->first));
    for (const auto& [inYear, draw] : page.draws) {
        require(inYear == draw.inYear && draw.year == year);
        requireSound(draw);
    }
    return 0;
}
