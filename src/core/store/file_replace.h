#pragma once

#include <filesystem>
#include <functional>

namespace kestrel {

// Copies source to a temporary file beside target, flushes it to disk, then renames it over
// target, so target is either the old file or the complete new one. beforeRename runs between
// the flush and the rename (a test seam). Throws std::runtime_error on failure, leaving target
// as it was.
void replaceFileAtomically(const std::filesystem::path& source, const std::filesystem::path& target,
                           const std::function<void()>& beforeRename = {});

} // namespace kestrel
