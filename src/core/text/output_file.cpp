/*
 * Wraps a POSIX write-only descriptor, creating or truncating the file, and turns each failed
 * open, write, fsync or close into a FileWriteError that carries the path and the system's error
 * code.
 */
#include "core/text/output_file.h"

#include "core/text/write_failure.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace kestrel {

OutputFile::OutputFile(const std::filesystem::path& path) : path_(path) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0)
        throw FileWriteError(path_, lastSystemError());
}

OutputFile::~OutputFile() {
    if (fd_ >= 0)
        ::close(fd_);
}

void OutputFile::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        // A write that returns 0 with no error makes no progress; it is reported as a full disk
        // rather than looped on forever.
        if (n <= 0)
            throw FileWriteError(path_,
                                 n < 0 ? lastSystemError() : std::make_error_code(std::errc::no_space_on_device));
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void OutputFile::sync() {
    if (::fsync(fd_) != 0)
        throw FileWriteError(path_, lastSystemError());
}

void OutputFile::close() {
    if (fd_ < 0)
        return;
    const int fd = fd_;
    fd_ = -1; // closed whatever close says: retrying it could close another file
    if (::close(fd) != 0)
        throw FileWriteError(path_, lastSystemError());
}

void syncFile(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    // The error code is taken before close, so when the sync fails the cause reported is that of
    // the failed open or fsync.
    const std::error_code cause = lastSystemError();
    if (fd >= 0)
        ::close(fd);
    if (!synced)
        throw FileWriteError(path, cause);
}

} // namespace kestrel
