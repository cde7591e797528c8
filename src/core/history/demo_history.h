#pragma once
// Random sample draws for trying the program before the first real update. They are not real
// results, and every caller says so to the user.

#include "core/game/draw_record.h"

#include <vector>

namespace kestrel {

// count draws of five different numbers 1..15 in random order, one a day (but none on 31 December
// of a leap year, so that no year has more than 365), the last on lastDate. Period numbers count
// from 001 within each calendar year; each draw is built with the one before.
std::vector<DrawRecord> buildDemoHistory(int count, unsigned seed, const DrawDate& lastDate);

// The calendar day before date.
DrawDate dayBefore(const DrawDate& date);

} // namespace kestrel
