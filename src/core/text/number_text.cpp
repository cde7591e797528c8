/*
 * Converts between doubles and the number texts people see and type. plainNumber prints fixed
 * notation, and parseLimit needs the whole trimmed text to be one finite number. leadingNumberOf
 * scans the longest numeric prefix by hand before handing it to from_chars.
 */
#include "core/text/number_text.h"

#include "core/text/utf8_text.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace kestrel {

std::string plainNumber(double value) {
    char text[400]; // the longest fixed form of a double has 309 digits before the point
    // Adding 0.0 turns -0.0 into +0.0, so negative zero prints as "0"; fixed format with no
    // precision gives the shortest digits that read back to the same value.
    const auto end = std::to_chars(text, text + sizeof text, value + 0.0, std::chars_format::fixed).ptr;
    return std::string(text, end);
}

std::optional<double> parseLimit(std::string_view text) {
    const std::string t = trimBlanks(text);
    double value = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (t.empty() || ec != std::errc() || end != t.data() + t.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

double leadingNumber(const std::string& text) {
    return leadingNumberOf(text).value_or(0);
}

std::optional<double> leadingNumberOf(const std::string& text) {
    std::size_t at = text.find_first_not_of(" \t\r\n");
    if (at == std::string::npos)
        return std::nullopt;
    // The longest prefix of the form [sign] digits [. digits] [e [sign] digits].
    const std::size_t start = at;
    const auto digitsFrom = [&](std::size_t i) {
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        return i;
    };
    if (text[at] == '+' || text[at] == '-')
        ++at;
    std::size_t end = digitsFrom(at);
    const bool wholeDigits = end > at;
    bool fractionDigits = false;
    if (end < text.size() && text[end] == '.') {
        const std::size_t fractionEnd = digitsFrom(end + 1);
        fractionDigits = fractionEnd > end + 1;
        end = fractionEnd;
    }
    // A point with no digits on either side, as in "." or "-.", is no number, while "5." and ".5"
    // are.
    if (!wholeDigits && !fractionDigits)
        return std::nullopt;
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        std::size_t exponent = end + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-'))
            ++exponent;
        const std::size_t exponentEnd = digitsFrom(exponent);
        // An 'e' with no digits after it is left out of the number, so "3e" and "3e+" both read as
        // 3.
        if (exponentEnd > exponent)
            end = exponentEnd;
    }
    // from_chars takes no leading plus sign.
    const std::size_t first = text[start] == '+' ? start + 1 : start;
    double value = 0;
    if (std::from_chars(text.data() + first, text.data() + end, value).ec != std::errc() || !std::isfinite(value))
        return std::nullopt;
    // Adding 0.0 turns a parsed "-0" into plain 0.
    return value + 0.0;
}

} // namespace kestrel
