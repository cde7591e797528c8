#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace kestrel {

inline constexpr const char* kDataDirEnvironment = "KESTREL_DATA_DIR";

// Where kestrel.mdb and every exported file live: the --data-dir option, else the
// KESTREL_DATA_DIR environment variable, else the executable's own directory.
std::filesystem::path resolveDataDir(const std::optional<std::string>& option, const char* environment,
                                     const std::filesystem::path& executableDir);

// The directory of the running executable (from /proc/self/exe), or the current directory.
std::filesystem::path executableDir();

} // namespace kestrel
