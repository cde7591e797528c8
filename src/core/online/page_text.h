#pragma once
// The text of a downloaded results page, as a browser shows it: the draws are read from the text
// of the page's table bodies, the way the page's own readers see them.

#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

// The text of every TBODY element of an HTML page, in document order (nested ones too, as
// getElementsByTagName lists them), as a browser's innerText gives it: the cells (TD/TH) of a row
// separated by "\t", a row (TR) followed by "\n" unless it is the last row of its table, white
// space collapsed to one space and trimmed at the ends of cells and lines, <br> a line break,
// block elements (div, p, ...) on lines of their own, script, style and elements with the hidden
// attribute left out. The page bytes may be UTF-8 or GB18030 (see decodeText). A page the reader
// will not take apart, one with more than kMaxPageTags tags or with table bodies nested more than
// kMaxTableNesting deep, gives no table bodies: the parser's time grows with the square of the
// nesting, and each body's text holds the text of the bodies inside it.
std::vector<std::string> tableBodyTexts(std::string_view html);

inline constexpr std::size_t kMaxPageTags = 40000;
inline constexpr int kMaxTableNesting = 32;

} // namespace kestrel
