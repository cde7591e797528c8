/*
 * Formats the draw history as CRLF text and writes it to a file named after its last period.
 */
#include "core/export/history_text.h"

#include "core/history/period_numbers.h"
#include "core/text/text_file.h"

#include <cstdio>

namespace kestrel {

std::string historyText(const std::vector<DrawRecord>& history) {
    std::string text;
    // About one line per draw: a seven-digit period, a blank, five numbers of three characters
    // each and CRLF make 25.
    text.reserve(history.size() * 25);
    char cell[16];
    for (const DrawRecord& r : history) {
        text += std::to_string(r.period) + ' ';
        for (int p = 1; p <= kPositionCount; ++p) {
            std::snprintf(cell, sizeof cell, "%02d ", r.number(p));
            text += cell;
        }
        text += "\r\n";
    }
    return text;
}

std::string historyTextFileName(const std::vector<DrawRecord>& history) {
    // An empty history is named after kFirstPeriod.
    const std::int32_t last = history.empty() ? kFirstPeriod : history.back().period;
    return "更新至" + std::to_string(last) + "期历史号码.txt";
}

std::filesystem::path writeHistoryTextFile(const std::filesystem::path& dataDir,
                                           const std::vector<DrawRecord>& history) {
    const std::filesystem::path path = dataDir / historyTextFileName(history);
    writeFileBytes(path, historyText(history));
    return path;
}

} // namespace kestrel
