/*
 * Parses the user's draw fields into numbers, a period and a date, returning a fixed message on
 * failure, and formats a date back to text. Each caller of wholeNumber first admits only digits of
 * bounded length, so the conversion always yields a value.
 */
#include "core/history/draw_input.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>

namespace kestrel {
namespace {

bool allDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int wholeNumber(std::string_view digits) {
    return static_cast<int>(*parseWholeNumber(digits));
}

} // namespace

std::optional<long long> parseWholeNumber(std::string_view text) {
    long long value = 0;
    if (text.empty())
        return std::nullopt;
    // from_chars must consume the whole text, so "12a", " 12" and "+12" are refused. A value
    // beyond the range of long long is refused too.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

Parsed<DrawNumbers> parseDrawNumbers(std::span<const std::string> texts) {
    using Result = Parsed<DrawNumbers>;
    if (texts.size() != kPositionCount)
        return Result::failure(kBadNumbersMessage);
    DrawNumbers numbers{};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // The digit and length test comes first, so "-3", "007" and "100" fail before any parsing,
        // while "07" is read as 7.
        auto n = allDigits(texts[i]) && texts[i].size() <= 2 ? parseWholeNumber(texts[i]) : std::nullopt;
        if (!n || *n < 1 || *n > 15)
            return Result::failure(kBadNumbersMessage);
        numbers[i] = static_cast<int>(*n);
    }
    // Duplicates are found on a sorted copy, so the numbers keep the order they were given in.
    DrawNumbers sorted = numbers;
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end())
        return Result::failure(kBadNumbersMessage);
    return {numbers, {}};
}

Parsed<std::int32_t> parsePeriod(std::string_view text) {
    // Seven digits with no leading zero bound the period to 1000000..9999999.
    if (text.size() != 7 || !allDigits(text) || text[0] == '0')
        return Parsed<std::int32_t>::failure(kBadPeriodMessage);
    return {wholeNumber(text), {}};
}

Parsed<DrawDate> parseDate(std::string_view text) {
    using Result = Parsed<DrawDate>;
    const auto first = text.find('-');
    // A third dash stays in the day text, which then fails the digit test.
    const auto second = first == std::string_view::npos ? first : text.find('-', first + 1);
    if (second == std::string_view::npos)
        return Result::failure(kBadDateMessage);
    const std::string_view y = text.substr(0, first), m = text.substr(first + 1, second - first - 1),
                           d = text.substr(second + 1);
    if (y.size() != 4 || m.empty() || m.size() > 2 || d.empty() || d.size() > 2 || !allDigits(y) || !allDigits(m) ||
        !allDigits(d))
        return Result::failure(kBadDateMessage);
    const DrawDate date{wholeNumber(y), wholeNumber(m), wholeNumber(d)};
    const std::chrono::year_month_day ymd{std::chrono::year(date.year),
                                          std::chrono::month(static_cast<unsigned>(date.month)),
                                          std::chrono::day(static_cast<unsigned>(date.day))};
    // ok() rejects dates that the field checks let through, such as 30 February or month 13.
    if (!ymd.ok())
        return Result::failure(kBadDateMessage);
    return {date, {}};
}

std::string formatDate(const DrawDate& date) {
    char text[32];
    // The buffer has room for three ints of any value together with their dashes.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

} // namespace kestrel
