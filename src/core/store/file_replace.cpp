#include "core/store/file_replace.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace kestrel {
namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

[[noreturn]] void failWith(const std::string& what) {
    throw std::runtime_error(what + "（" + std::strerror(errno) + "）");
}

void syncDirectory(const std::filesystem::path& dir) {
    FileDescriptor d(::open(dir.c_str(), O_RDONLY | O_DIRECTORY));
    if (d.get() >= 0)
        ::fsync(d.get());
}

} // namespace

void replaceFileWith(const std::filesystem::path& target,
                     const std::function<void(const std::filesystem::path& temporary)>& write,
                     const std::function<void()>& beforeRename) {
    const std::filesystem::path temporary = target.string() + ".new";
    std::error_code ec;
    std::filesystem::remove(temporary, ec);
    {
        FileDescriptor created(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
        if (created.get() < 0)
            failWith("无法写入文件 " + temporary.string());
    }
    try {
        write(temporary);
        {
            FileDescriptor f(::open(temporary.c_str(), O_RDWR | O_CLOEXEC));
            if (f.get() < 0 || ::fsync(f.get()) != 0)
                failWith("无法写入文件 " + temporary.string());
        }
        if (beforeRename)
            beforeRename();
        if (::rename(temporary.c_str(), target.c_str()) != 0)
            failWith("无法替换文件 " + target.string());
    } catch (...) {
        std::filesystem::remove(temporary, ec);
        throw;
    }
    syncDirectory(target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path());
}

void replaceFileAtomically(const std::filesystem::path& source, const std::filesystem::path& target,
                           const std::function<void()>& beforeRename) {
    replaceFileWith(
        target,
        [&](const std::filesystem::path& temporary) {
            std::filesystem::copy_file(source, temporary, std::filesystem::copy_options::overwrite_existing);
        },
        beforeRename);
}

} // namespace kestrel
