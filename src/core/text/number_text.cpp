#include "core/text/number_text.h"

#include <charconv>

namespace kestrel {

std::string plainNumber(double value) {
    char text[400]; // the longest fixed form of a double has 309 digits before the point
    const auto end = std::to_chars(text, text + sizeof text, value + 0.0, std::chars_format::fixed).ptr;
    return std::string(text, end);
}

} // namespace kestrel
