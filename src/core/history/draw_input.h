#pragma once
// Checks of draw data typed or read by the user, before anything is stored: five different
// numbers 1..15, a seven-digit period number and a real calendar date.

#include "core/game/draw_record.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kestrel {

inline constexpr const char* kBadNumbersMessage = "开奖号码必须是1到15之间互不相同的5个数字";
inline constexpr const char* kBadPeriodMessage = "期号必须是7位数字";
inline constexpr const char* kBadDateMessage = "日期必须是有效的日期，格式为YYYY-MM-DD";

// A parsed value, or the message that says what is wrong with the input.
template <typename T> struct Parsed {
    std::optional<T> value;
    std::string error;

    explicit operator bool() const { return value.has_value(); }
    const T& operator*() const { return *value; }
    static Parsed failure(std::string message) { return {std::nullopt, std::move(message)}; }
};

// A whole decimal number (optional leading minus), or nothing.
std::optional<long long> parseWholeNumber(std::string_view text);

Parsed<DrawNumbers> parseDrawNumbers(std::span<const std::string> texts);
Parsed<std::int32_t> parsePeriod(std::string_view text);
// "YYYY-M-D" with one- or two-digit month and day; the date must exist in the calendar.
Parsed<DrawDate> parseDate(std::string_view text);
// "YYYY-MM-DD".
std::string formatDate(const DrawDate& date);

} // namespace kestrel
