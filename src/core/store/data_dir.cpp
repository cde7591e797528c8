/*
 * Picks the data directory from an option, the environment or the executable's location.
 */
#include "core/store/data_dir.h"

#include <system_error>

namespace kestrel {

std::filesystem::path resolveDataDir(const std::optional<std::string>& option, const char* environment,
                                     const std::filesystem::path& executableDir) {
    // An empty option falls through to the environment, as does an empty variable below.
    if (option && !option->empty())
        return *option;
    if (environment && *environment)
        return environment;
    return executableDir;
}

std::filesystem::path executableDir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Where /proc is not available, the current directory is used instead.
    if (ec)
        return std::filesystem::current_path();
    return exe.parent_path();
}

} // namespace kestrel
