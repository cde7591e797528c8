#pragma once
// A date given on the command line for "today" (so that runs can be repeated), else the clock's.

#include "cli/args.h"
#include "core/game/draw_record.h"

namespace kestrel::cli {

// Removes "--name YYYY-MM-DD" and returns that date, or today's (UTC) when absent; a text that
// is no date is refused.
DrawDate dateOption(Args& args, std::string_view name);

} // namespace kestrel::cli
