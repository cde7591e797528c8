#pragma once
// Formula files come from players' own tools: UTF-8 (with or without a byte-order mark) or the
// Chinese GBK/GB18030 code page, and files pasted together from several tools mix the two. Each
// line is therefore read on its own. Everything inside the program is UTF-8.

#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

struct TextLine {
    std::string text;     // UTF-8
    bool readable = true; // false: neither encoding reads every byte; text shows those as U+FFFD
};

// The lines of a text file (as splitLines, without a leading byte-order mark): a line that is
// valid UTF-8 is taken as it is, any other must be GB18030 throughout.
std::vector<TextLine> decodeTextLines(std::string_view bytes);

// A whole text (a downloaded page, say) in UTF-8: its lines read as decodeTextLines reads them,
// each ended by LF (also the last, when the bytes end with a line end).
std::string decodeText(std::string_view bytes);

} // namespace kestrel
