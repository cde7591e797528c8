#pragma once
// Numbers as the program writes them for people to read.

#include <string>

namespace kestrel {

// Whole numbers without decimals ("11"), others in the shortest text that reads back as the same
// double ("2.5"), never in exponent form; negative zero is "0".
std::string plainNumber(double value);

} // namespace kestrel
