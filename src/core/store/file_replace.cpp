/*
 * Writes a replacement file beside the target, forces it to disk and renames it into place, then
 * syncs the directory so the rename itself persists. replaceFileAtomically plugs a byte copy of
 * another file into that same path.
 */
#include "core/store/file_replace.h"

#include "core/text/output_file.h"
#include "core/text/text_file.h"
#include "core/text/write_failure.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace kestrel {
namespace {

// Best effort: if the directory cannot be opened, the sync is skipped and no error reaches the
// caller.
void syncDirectory(const std::filesystem::path& dir) {
    const int d = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d >= 0) {
        ::fsync(d);
        ::close(d);
    }
}

} // namespace

void replaceFileWith(const std::filesystem::path& target,
                     const std::function<void(const std::filesystem::path& temporary)>& write,
                     const std::function<void()>& beforeRename) {
    const std::filesystem::path temporary = target.string() + ".new";
    std::error_code ec;
    // A ".new" file left by an earlier failed run is removed first; the error code keeps a missing
    // file from throwing.
    std::filesystem::remove(temporary, ec);
    try {
        OutputFile(temporary).close();
        write(temporary);
        syncFile(temporary);
        if (beforeRename)
            beforeRename();
        if (std::rename(temporary.c_str(), target.c_str()) != 0)
            throw FileWriteError(target, lastSystemError());
    } catch (...) {
        std::filesystem::remove(temporary, ec);
        throw;
    }
    // A bare file name has an empty parent, which stands for the current directory here.
    syncDirectory(target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path());
}

void replaceFileAtomically(const std::filesystem::path& source, const std::filesystem::path& target,
                           const std::function<void()>& beforeRename) {
    replaceFileWith(
        target, [&](const std::filesystem::path& temporary) { copyFileBytes(source, temporary); }, beforeRename);
}

} // namespace kestrel
