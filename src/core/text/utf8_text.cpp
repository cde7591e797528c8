/*
 * Decodes and encodes UTF-8 by hand. decodeCodePoint reads one sequence and rejects malformed,
 * overlong, surrogate and out-of-range ones. The whole-text functions loop over it, stepping by
 * its length, so each bad byte costs one U+FFFD. Trimming and counting work on the decoded code
 * points.
 */
#include "core/text/utf8_text.h"

#include <algorithm>

namespace kestrel {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isBlank(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\r' || c == U'\n' || c == 0x3000;
}

} // namespace

std::optional<char32_t> decodeCodePoint(std::string_view text, std::size_t& length) {
    // length is set to 1 before any early return, so callers can always step forward at least one
    // byte.
    length = 1;
    if (text.empty())
        return std::nullopt;
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80)
        return lead;
    std::size_t extra = 0;
    char32_t c = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        c = lead & 0x07;
    } else {
        return std::nullopt;
    }
    // A three-byte lead followed by only one byte has text.size() 2 and extra 2, so it fails here
    // before the loop reads past the end.
    if (extra >= text.size())
        return std::nullopt; // truncated at the end
    for (std::size_t k = 1; k <= extra; ++k) {
        const auto next = static_cast<unsigned char>(text[k]);
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        c = (c << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    // kSmallest holds the lowest code point each length may encode: C0 80 decodes to 0, below
    // 0x80, so that two-byte form is rejected.
    if (c < kSmallest[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return std::nullopt;
    length = extra + 1;
    return c;
}

bool isValidUtf8(std::string_view text) {
    std::size_t length = 0;
    for (std::size_t i = 0; i < text.size(); i += length)
        if (!decodeCodePoint(text.substr(i), length))
            return false;
    return true;
}

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t length = 0;
    for (std::size_t i = 0; i < text.size(); i += length)
        out.push_back(decodeCodePoint(text.substr(i), length).value_or(kReplacement));
    return out;
}

std::string encodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::size_t characterCount(std::string_view text, std::size_t byteCount) {
    // Because decoded code points are counted, a sequence cut by byteCount counts as one character
    // per remaining byte, each becoming U+FFFD.
    return decodeUtf8(text.substr(0, byteCount)).size();
}

std::u32string trimBlanks(std::u32string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return std::u32string(text);
}

std::string trimBlanks(std::string_view text) {
    // Decoding first lets the ideographic space be trimmed, but it also turns any malformed byte
    // into U+FFFD in the result.
    return encodeUtf8(trimBlanks(decodeUtf8(text)));
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    // Only A to Z are folded, byte by byte, so non-ASCII bytes must match exactly, and texts of
    // different sizes fail at once.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&lower](char x, char y) { return lower(x) == lower(y); });
}

} // namespace kestrel
