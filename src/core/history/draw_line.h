#pragma once
// One line of a text file of draws (the history export, or a simpler draw list), read for
// importing draws.

#include "core/game/draw_record.h"
#include "core/history/draw_input.h"

#include <optional>
#include <string>
#include <string_view>

namespace kestrel {

// One draw line read from a text file: "PERIOD N1 N2 N3 N4 N5" or "PERIOD YYYY-MM-DD N1 .. N5".
struct DrawLine {
    std::int32_t period = 0;
    std::optional<DrawDate> date; // without a date the year comes from the period
    DrawNumbers numbers{};
};

// Reads one line: nothing for a line of blanks, else the draw, or the message saying what is
// wrong with it (without the line number).
Parsed<std::optional<DrawLine>> parseDrawLine(std::string_view line);

} // namespace kestrel
