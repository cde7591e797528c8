#include "core/history/history_text.h"

#include "core/history/manual_entry.h"
#include "core/history/period_numbers.h"
#include "core/text/text_file.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <sstream>

namespace kestrel {
namespace {

std::vector<std::string> splitFields(std::string_view line) {
    std::vector<std::string> fields;
    std::istringstream in{std::string(line)};
    std::string f;
    while (in >> f)
        fields.push_back(f);
    return fields;
}

std::string lineError(int number, const std::string& why) {
    return "第" + std::to_string(number) + "行有误：" + why;
}

} // namespace

std::string historyText(const std::vector<DrawRecord>& history) {
    std::string text;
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
    const std::int32_t last = history.empty() ? kFirstPeriod : history.back().period;
    return "更新至" + std::to_string(last) + "期历史号码.txt";
}

std::filesystem::path writeHistoryTextFile(const std::filesystem::path& dataDir,
                                           const std::vector<DrawRecord>& history) {
    const std::filesystem::path path = dataDir / historyTextFileName(history);
    writeFileBytes(path, historyText(history));
    return path;
}

DrawLines parseDrawLines(std::string_view text) {
    DrawLines result;
    int number = 0;
    for (const std::string& line : splitLines(withoutByteOrderMark(text))) {
        ++number;
        const std::vector<std::string> fields = splitFields(line);
        if (fields.empty())
            continue;
        auto fail = [&](const std::string& why) {
            result.badLine = number;
            result.error = lineError(number, why);
            return result;
        };
        if (fields.size() != 6 && fields.size() != 7)
            return fail("每行应为“期号 [日期] 5个开奖号码”");
        DrawLine draw;
        const auto period = parsePeriod(fields[0]);
        if (!period)
            return fail(period.error);
        draw.period = *period;
        std::size_t first = 1;
        if (fields.size() == 7) {
            const auto date = parseDate(fields[1]);
            if (!date)
                return fail(date.error);
            draw.date = *date;
            first = 2;
        }
        const auto numbers = parseDrawNumbers(std::span(fields).subspan(first));
        if (!numbers)
            return fail(numbers.error);
        draw.numbers = *numbers;
        result.lines.push_back(draw);
    }
    return result;
}

Parsed<std::vector<DrawRecord>> buildImportedDraws(const std::vector<DrawRecord>& existing,
                                                   const std::vector<DrawLine>& lines) {
    std::set<std::int32_t> periods;
    for (const DrawRecord& r : existing)
        periods.insert(r.period);
    std::optional<DrawNumbers> previous;
    std::int32_t highest = 0;
    if (!existing.empty()) {
        previous = existing.back().numbers();
        highest = existing.back().period;
    }
    std::vector<DrawRecord> records;
    for (const DrawLine& line : lines) {
        if (!periods.insert(line.period).second)
            return Parsed<std::vector<DrawRecord>>::failure(duplicatePeriodMessage(line.period));
        const DrawDate date = line.date.value_or(DrawDate{line.period / 1000, 0, 0});
        DrawRecord record = BuildDrawRecord(line.numbers, previous, line.period, PeriodRule::Manual, date);
        // The previous draw of the next line is the latest draw stored by then.
        if (line.period > highest) {
            highest = line.period;
            previous = line.numbers;
        }
        records.push_back(record);
    }
    return {std::move(records), {}};
}

} // namespace kestrel
