/*
 * Converts between UTF-8 bytes and code points, and counts and trims text through that conversion.
 * decodeUtf8 is the base: characterCount and the byte-string trimBlanks both decode first and then
 * work on code points, and trimBlanks encodes its result back with encodeUtf8. Malformed bytes
 * never stop decoding: each bad lead byte yields one U+FFFD, and decoding resumes at the next
 * byte.
 */
#include "core/formula/utf8_text.h"

namespace kestrel {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

bool isBlank(char32_t c) {
    // 0x3000 is the ideographic (full-width) space, which is trimmed along with the ASCII blanks.
    return c == U' ' || c == U'\t' || c == U'\r' || c == U'\n' || c == 0x3000;
}

} // namespace

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t c = 0;
        if (lead < 0x80) {
            c = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            c = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            c = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            c = lead & 0x07;
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // A lead byte whose sequence would run past the end, such as 0xE4 as the last byte, gives
        // U+FFFD and advances one byte. Any continuation bytes after it then match no lead
        // pattern, so each gives its own U+FFFD.
        if (i + extra >= text.size() && extra > 0) { // truncated sequence at the end
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if (!isContinuation(next)) {
                valid = false;
                break;
            }
            c = (c << 6) | (next & 0x3F);
        }
        // Only the lead byte is skipped on a bad continuation, so a valid sequence that starts at
        // the offending byte is still decoded.
        if (!valid) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<std::size_t>(extra) + 1;
    }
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

// substr clamps byteCount to the text's size. A cut inside a multi-byte sequence counts the
// partial sequence as replacement characters, one per byte.
std::size_t characterCount(std::string_view text, std::size_t byteCount) {
    return decodeUtf8(text.substr(0, byteCount)).size();
}

std::u32string trimBlanks(std::u32string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return std::u32string(text);
}

// Going through code points removes a multi-byte blank such as U+3000 whole.
std::string trimBlanks(std::string_view text) {
    return encodeUtf8(trimBlanks(decodeUtf8(text)));
}

} // namespace kestrel
