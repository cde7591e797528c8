#pragma once
// Numbers as the program writes them for people to read, and as it reads them from what people
// type.

#include <optional>
#include <string>
#include <string_view>

namespace kestrel {

// Whole numbers without decimals ("11"), others in the shortest text that reads back as the same
// double ("2.5"), never in exponent form; negative zero is "0".
std::string plainNumber(double value);

// A limit as typed: a finite decimal number, blanks around it allowed; nothing for any other
// text.
std::optional<double> parseLimit(std::string_view text);

// The leading number of a text as the search window reads its fields: "12abc" is 12, blank or
// non-numeric text is 0.
double leadingNumber(const std::string& text);
// The same, but nothing for a text that does not start with a number.
std::optional<double> leadingNumberOf(const std::string& text);

} // namespace kestrel
