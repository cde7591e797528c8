/*
 * Checks and steps DrawDate values through std::chrono's calendar types, and reads a record's
 * stored date back from its O columns.
 */
#include "core/game/calendar.h"

#include <chrono>

namespace kestrel {

bool isCalendarDate(const DrawDate& date) {
    using namespace std::chrono;
    // Month and day are tested for being positive before the unsigned casts, so a negative value
    // never wraps into a large number.
    return date.month >= 1 && date.day >= 1 &&
           year_month_day{year(date.year), month(static_cast<unsigned>(date.month)),
                          day(static_cast<unsigned>(date.day))}
               .ok();
}

DrawDate addDays(const DrawDate& date, int days) {
    using namespace std::chrono;
    // Going through sys_days lets the library carry across month and year ends, so 1 March minus
    // one day gives 29 February in a leap year.
    const sys_days from{year_month_day{year(date.year), month(static_cast<unsigned>(date.month)),
                                       day(static_cast<unsigned>(date.day))}};
    const year_month_day to{from + std::chrono::days(days)};
    return {static_cast<int>(to.year()), static_cast<int>(static_cast<unsigned>(to.month())),
            static_cast<int>(static_cast<unsigned>(to.day()))};
}

DrawDate drawDate(const DrawRecord& draw) {
    return {draw.value(5, 'O'), draw.value(4, 'O'), draw.value(3, 'O')};
}

} // namespace kestrel
