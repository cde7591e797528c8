#pragma once

#include <filesystem>
#include <functional>

namespace kestrel {

// Creates a temporary file beside target (target's name + ".new"), has write fill it, flushes it
// to disk, then renames it over target, so target is either the old file or the complete new
// one. The temporary file is created before write runs, so a directory that takes no new file
// fails before any work. beforeRename runs between the flush and the rename (a test seam).
// Throws on failure (FileWriteError naming the file and why, or what write threw), leaving target
// as it was and no temporary file behind.
void replaceFileWith(const std::filesystem::path& target,
                     const std::function<void(const std::filesystem::path& temporary)>& write,
                     const std::function<void()>& beforeRename = {});

// replaceFileWith a copy of source.
void replaceFileAtomically(const std::filesystem::path& source, const std::filesystem::path& target,
                           const std::function<void()>& beforeRename = {});

} // namespace kestrel
