#pragma once
// The history as plain text: the export file the user opens in a text viewer, and the reading of
// one line of such files (and of simpler draw lists) for importing draws.

#include "core/game/draw_record.h"
#include "core/history/draw_input.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

// One line per draw, "2007001 03 07 11 12 15 " (each number two digits and followed by a
// blank), CRLF line ends.
std::string historyText(const std::vector<DrawRecord>& history);

// "更新至" + last period + "期历史号码.txt"; the last period is the initial one on an empty history.
std::string historyTextFileName(const std::vector<DrawRecord>& history);

// Writes historyText into dataDir under historyTextFileName (replacing an older file) and returns
// its path. Throws std::runtime_error when the file cannot be written.
std::filesystem::path writeHistoryTextFile(const std::filesystem::path& dataDir,
                                           const std::vector<DrawRecord>& history);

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
