/*
 * Generates a reproducible sample history: the same seed, count and last date always give the same
 * draws. drawingDays lists the dates first. Each date then takes five numbers from a freshly
 * shuffled pool of 1..15 and is built with the draw before it.
 */
#include "core/history/demo_history.h"

#include "core/game/calendar.h"

#include <algorithm>
#include <numeric>
#include <random>

namespace kestrel {

DrawDate dayBefore(const DrawDate& date) {
    return addDays(date, -1);
}

namespace {

// The online reader takes at most 365 draws a year: leap years skip their last day.
bool hasDraw(const DrawDate& date) {
    // A year is a leap year exactly when 29 February exists in it.
    const bool leapYear = isCalendarDate({date.year, 2, 29});
    return !(leapYear && date.month == 12 && date.day == 31);
}

// The last count drawing days up to lastDate, oldest first.
std::vector<DrawDate> drawingDays(int count, const DrawDate& lastDate) {
    std::vector<DrawDate> days;
    days.reserve(static_cast<std::size_t>(std::max(count, 0)));
    // Walks back one day at a time until count drawing days are collected. A count of 0 or less
    // leaves the list empty.
    for (DrawDate day = lastDate; static_cast<int>(days.size()) < count; day = dayBefore(day)) {
        if (hasDraw(day))
            days.push_back(day);
    }
    std::reverse(days.begin(), days.end());
    return days;
}

} // namespace

std::vector<DrawRecord> buildDemoHistory(int count, unsigned seed, const DrawDate& lastDate) {
    std::mt19937 rng(seed);
    std::array<int, 15> pool{};
    std::iota(pool.begin(), pool.end(), 1);

    std::vector<DrawRecord> records;
    records.reserve(static_cast<std::size_t>(std::max(count, 0)));
    int inYear = 0;
    int year = 0;
    for (const DrawDate& date : drawingDays(count, lastDate)) {
        // The in-year number restarts at 1 whenever the year changes, so the third draw of a year
        // Y gets period Y × 1000 + 3.
        inYear = date.year == year ? inYear + 1 : 1;
        year = date.year;
        std::shuffle(pool.begin(), pool.end(), rng);
        const DrawNumbers numbers = {pool[0], pool[1], pool[2], pool[3], pool[4]};
        std::optional<DrawNumbers> previous;
        if (!records.empty())
            previous = records.back().numbers();
        records.push_back(buildDrawRecord(numbers, previous, year * 1000 + inYear, PeriodRule::Manual, date));
    }
    return records;
}

} // namespace kestrel
