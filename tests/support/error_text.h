#pragma once

#include <functional>
#include <stdexcept>
#include <string>

namespace kestrel::test {

// The message of the std::runtime_error that run throws, or "(no error)".
inline std::string errorOf(const std::function<void()>& run) {
    try {
        run();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "(no error)";
}

} // namespace kestrel::test
