#pragma once
// The history as plain text: the export file the user opens in a text viewer.

#include "core/game/draw_record.h"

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

} // namespace kestrel
