/*
 * Splits a line on ASCII white space and reads it with the field parsers of draw_input. Six fields
 * are read as period and numbers, seven as period, date and numbers. Fields are checked in the
 * order period, date, numbers, and the first that fails decides the message.
 */
#include "core/history/draw_line.h"

#include <algorithm>
#include <vector>

namespace kestrel {
namespace {

// The fields of a line between ASCII white space (as a stream would read them, without its cost).
std::vector<std::string> splitFields(std::string_view line) {
    constexpr std::string_view kBlanks = " \t\n\v\f\r";
    std::vector<std::string> fields;
    std::size_t start = line.find_first_not_of(kBlanks);
    while (start != std::string_view::npos) {
        // find_first_of returns npos for the last field, and min clamps that to the line's end.
        const std::size_t end = std::min(line.find_first_of(kBlanks, start), line.size());
        fields.emplace_back(line.substr(start, end - start));
        start = line.find_first_not_of(kBlanks, end);
    }
    return fields;
}

} // namespace

Parsed<std::optional<DrawLine>> parseDrawLine(std::string_view line) {
    using Result = Parsed<std::optional<DrawLine>>;
    const std::vector<std::string> fields = splitFields(line);
    // A blank line is a success that carries no draw, which the importer skips instead of refusing
    // the file.
    if (fields.empty())
        return {std::optional<DrawLine>(), {}};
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
    const auto numbers = parseDrawNumbers(std::span(fields).subspan(first));
    if (!numbers)
        return Result::failure(numbers.error);
    draw.numbers = *numbers;
    return {draw, {}};
}

} // namespace kestrel
