#pragma once
// Character-level access to UTF-8 text. Formula lines are specified by character positions
// ("the two characters after 下期"), where one Chinese character counts as one character.

#include <optional>
#include <string>
#include <string_view>

namespace kestrel {

// The code point at the start of text and its length in bytes; nothing for a malformed sequence
// (length is then 1, so a reader can step over the bad byte).
std::optional<char32_t> decodeCodePoint(std::string_view text, std::size_t& length);
bool isValidUtf8(std::string_view text);

// Code points of text; a malformed byte becomes U+FFFD so positions stay defined.
std::u32string decodeUtf8(std::string_view text);
std::string encodeUtf8(std::u32string_view text);

// Number of characters (code points) in the first byteCount bytes of text.
std::size_t characterCount(std::string_view text, std::size_t byteCount);

// Removes blanks at both ends: ASCII white space and the ideographic space U+3000 that
// Chinese text files use for alignment.
std::u32string trimBlanks(std::u32string_view text);
std::string trimBlanks(std::string_view text);

// Whether the texts are equal when ASCII letters are compared without their case ("True" and
// "true"); other bytes must be equal.
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);

} // namespace kestrel
