#pragma once
// The history as plain text: the export file the user opens in a text viewer, and the reader of
// such files (and of simpler draw lists) for importing draws.

#include "core/game/draw_record.h"
#include "core/history/draw_input.h"

#include <filesystem>
#include <string>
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

// Reads every non-blank line; the first bad line stops the reading with its 1-based number.
struct DrawLines {
    std::vector<DrawLine> lines;
    int badLine = 0; // 0 when every line was read
    std::string error;
};
DrawLines parseDrawLines(std::string_view text);

// Builds the records of lines appended after existing (manual period rule, each draw's previous
// being the one before it). A period already stored or repeated is refused with a message.
Parsed<std::vector<DrawRecord>> buildImportedDraws(const std::vector<DrawRecord>& existing,
                                                   const std::vector<DrawLine>& lines);

} // namespace kestrel
