#pragma once
// Formula files come from players' own tools: UTF-8 (with or without a byte-order mark) or the
// Chinese GBK/GB18030 code page. Everything inside the program is UTF-8.

#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

bool isValidUtf8(std::string_view bytes);

// UTF-8 without its byte-order mark when bytes are valid UTF-8, else the GB18030 reading of
// bytes converted to UTF-8 (undecodable bytes become U+FFFD).
std::string decodeTextFile(std::string_view bytes);

// The lines of text without their line ends (LF or CRLF).
std::vector<std::string> splitLines(std::string_view text);

} // namespace kestrel
