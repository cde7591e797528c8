#pragma once
// Calendar steps between draw dates.

#include "core/game/draw_record.h"

namespace kestrel {

// Whether the date exists in the calendar.
bool isCalendarDate(const DrawDate& date);

// The date `days` days after date (before it for a negative count).
DrawDate addDays(const DrawDate& date, int days);

// The date a draw record was stored with (its year, month and day columns).
DrawDate drawDate(const DrawRecord& draw);

} // namespace kestrel
