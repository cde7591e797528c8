#pragma once
// The period number proposed for the next draw and the latest stored one.

#include "core/game/draw_record.h"

#include <optional>
#include <vector>

namespace kestrel {

struct PeriodProposal {
    std::int32_t next = 0; // period number of the draw about to be entered
    std::int32_t last = 0; // period number of the latest stored draw
};

// The period after the latest stored one, except when the day after the latest draw's date falls
// in the next calendar year: then that year's first period, 001. The game draws nearly
// every day, so a year runs well past in-year number 258. Nothing when no draw is stored, so the
// fields keep their text.
std::optional<PeriodProposal> proposeNextPeriod(const std::vector<DrawRecord>& history);

// The date proposed for the next draw: the day after the latest stored draw's date; nothing
// when no draw is stored or its date is not a calendar date.
std::optional<DrawDate> nextDrawDate(const std::vector<DrawRecord>& history);

// The initial text of the period fields before any draw is stored.
inline constexpr std::int32_t kFirstPeriod = 2007001;

// The period the Chinese exports are named after: the next one, or kFirstPeriod while no draw
// is stored.
std::int32_t exportPeriod(const std::vector<DrawRecord>& history);

} // namespace kestrel
