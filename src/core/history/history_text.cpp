/*
 * Turns the stored history into the export text and its file, and reads one import line into a
 * DrawLine. historyText writes each draw as its period followed by every position's number in two
 * digits. writeHistoryTextFile stores that text under the name built from the last period.
 * parseDrawLine splits a line on ASCII white space and checks the period, an optional date and the
 * numbers with the shared parsers. It returns the first failure's message.
 */
#include "core/history/history_text.h"

#include "core/history/period_numbers.h"
#include "core/text/text_file.h"

#include <algorithm>
#include <cstdio>

namespace kestrel {
namespace {

// The fields of a line between ASCII white space (as a stream would read them, without its cost).
std::vector<std::string> splitFields(std::string_view line) {
    constexpr std::string_view kBlanks = " \t\n\v\f\r";
    std::vector<std::string> fields;
    std::size_t start = line.find_first_not_of(kBlanks);
    while (start != std::string_view::npos) {
        // find_first_of gives npos when the last field runs to the line's end; min turns that into
        // the line's size, so the field's length stays right.
        const std::size_t end = std::min(line.find_first_of(kBlanks, start), line.size());
        fields.emplace_back(line.substr(start, end - start));
        start = line.find_first_not_of(kBlanks, end);
    }
    return fields;
}

} // namespace

std::string historyText(const std::vector<DrawRecord>& history) {
    std::string text;
    // 25 bytes per line is a seven-digit period and its blank (8), five "NN " cells (15) and CRLF
    // (2).
    text.reserve(history.size() * 25);
    char cell[16];
    for (const DrawRecord& r : history) {
        text += std::to_string(r.period) + ' ';
        for (int p = 1; p <= kPositionCount; ++p) {
            // %02d pads to two digits, so 3 becomes "03 ". The 16-byte cell holds any int with its
            // blank.
            std::snprintf(cell, sizeof cell, "%02d ", r.number(p));
            text += cell;
        }
        text += "\r\n";
    }
    return text;
}

std::string historyTextFileName(const std::vector<DrawRecord>& history) {
    // An empty history names the file after kFirstPeriod, the same number the period fields start
    // with.
    const std::int32_t last = history.empty() ? kFirstPeriod : history.back().period;
    return "更新至" + std::to_string(last) + "期历史号码.txt";
}

std::filesystem::path writeHistoryTextFile(const std::filesystem::path& dataDir,
                                           const std::vector<DrawRecord>& history) {
    const std::filesystem::path path = dataDir / historyTextFileName(history);
    writeFileBytes(path, historyText(history));
    return path;
}

Parsed<std::optional<DrawLine>> parseDrawLine(std::string_view line) {
    using Result = Parsed<std::optional<DrawLine>>;
    const std::vector<std::string> fields = splitFields(line);
    if (fields.empty())
        return {std::optional<DrawLine>(), {}};
    // Six fields are the period and five numbers. Seven put a date in second place.
    if (fields.size() != 6 && fields.size() != 7)
        return Result::failure("每行应为“期号 [日期] 5个开奖号码”");
    DrawLine draw;
    const auto period = parsePeriod(fields[0]);
    if (!period)
        return Result::failure(period.error);
    draw.period = *period;
    std::size_t first = 1;
    if (fields.size() == 7) {
        const auto date = parseDate(fields[1]);
        if (!date)
            return Result::failure(date.error);
        draw.date = *date;
        first = 2;
    }
    // first skips the period, and the date when there is one, so the numbers are always the last
    // fields.
    const auto numbers = parseDrawNumbers(std::span(fields).subspan(first));
    if (!numbers)
        return Result::failure(numbers.error);
    draw.numbers = *numbers;
    return {draw, {}};
}

} // namespace kestrel
