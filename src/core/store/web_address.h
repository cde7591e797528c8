#pragma once
// The web addresses the user types into the settings: the formula file's and the base of the
// results pages, to which the year and "-01-01" are appended.

#include <optional>
#include <string>
#include <string_view>

namespace kestrel {

// The path and query key of the results pages on their site.
inline constexpr std::string_view kResultsPagePath = "/lottery/draw/list/55?d=";

// The answer trimmed: empty stays empty (no address); an http:// or https:// address with a host
// is taken as typed; anything else is nothing.
std::optional<std::string> webAddress(std::string_view answer);

// As webAddress, and an address of a host alone (with or without "/") gets kResultsPagePath.
std::optional<std::string> resultsPageBase(std::string_view answer);

// The address of the results page of year: base + year + "-01-01".
std::string resultsPageAddress(std::string_view base, int year);

} // namespace kestrel
