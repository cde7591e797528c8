#include "core/store/web_address.h"

namespace kestrel {
namespace {

std::string_view trimmedView(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The part after the scheme, or nothing when the address is not http(s).
std::optional<std::string_view> afterScheme(std::string_view address) {
    for (std::string_view scheme : {"http://", "https://"}) {
        if (address.size() > scheme.size() && address.substr(0, scheme.size()) == scheme)
            return address.substr(scheme.size());
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> webAddress(std::string_view answer) {
    const std::string_view address = trimmedView(answer);
    if (address.empty())
        return std::string();
    const auto rest = afterScheme(address);
    if (!rest || rest->front() == '/' || rest->find_first_of(" \t") != std::string_view::npos)
        return std::nullopt;
    return std::string(address);
}

std::optional<std::string> resultsPageBase(std::string_view answer) {
    auto address = webAddress(answer);
    if (!address || address->empty())
        return address;
    // address passed webAddress and is not empty, so it has a scheme and afterScheme is sure to
    // return a value.
    const std::string_view rest = *afterScheme(*address);
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos || slash + 1 == rest.size()) {
        if (address->back() == '/')
            address->pop_back();
        *address += kResultsPagePath;
    }
    return address;
}

std::string resultsPageAddress(std::string_view base, int year) {
    return std::string(base) + std::to_string(year) + "-01-01";
}

} // namespace kestrel
