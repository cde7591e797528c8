/*
 * Wraps a POSIX read-only descriptor so that every failure, when opening or part-way through
 * reading, throws a std::runtime_error naming the path and a Chinese reason taken from errno.
 */
#include "core/text/input_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrel {
namespace {

// Common errno values get a fixed message; any other falls back to the system's strerror text
// inside the parentheses.
std::string reason(int error) {
    switch (error) {
    case ENOENT:
        return "文件不存在";
    case EISDIR:
        return "这是一个文件夹";
    case EACCES:
    case EPERM:
        return "没有读取权限";
    default:
        return std::string("读取时出错（") + std::strerror(error) + "）";
    }
}

} // namespace

InputFile::InputFile(const std::filesystem::path& path) : path_(path) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0)
        fail(errno);
    // Opening a folder for reading succeeds; only its type tells it from a file.
    struct stat info {};
    const int error = ::fstat(fd_, &info) != 0 ? errno : S_ISDIR(info.st_mode) ? EISDIR : 0;
    if (error != 0) {
        ::close(fd_); // no destructor runs for a constructor that throws
        fail(error);
    }
    // A pipe or device has no meaningful st_size, so size_ stays 0 for anything that is not a
    // regular file.
    size_ = S_ISREG(info.st_mode) ? static_cast<std::size_t>(info.st_size) : 0;
}

InputFile::~InputFile() {
    if (fd_ >= 0)
        ::close(fd_);
}

std::size_t InputFile::read(std::span<char> buffer) {
    for (;;) {
        const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
        if (n >= 0)
            return static_cast<std::size_t>(n);
        // A read interrupted by a signal before any data arrived is retried; every other error
        // throws.
        if (errno != EINTR)
            fail(errno);
    }
}

void InputFile::fail(int error) const {
    throw std::runtime_error("无法读取文件 " + path_.string() + "：" + reason(error));
}

} // namespace kestrel
