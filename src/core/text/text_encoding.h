#pragma once
// Formula files come from players' own tools: UTF-8 (with or without a byte-order mark) or the
// Chinese GBK/GB18030 code page. Everything inside the program is UTF-8.

#include <string>
#include <string_view>

namespace kestrel {

// UTF-8 without its byte-order mark when bytes are valid UTF-8, else the GB18030 reading of
// bytes converted to UTF-8 (undecodable bytes become U+FFFD).
std::string decodeTextFile(std::string_view bytes);

} // namespace kestrel
