#pragma once
// A file that could not be written, told with its path and why in the user's words: a full disk or
// a folder in the way must read as such, not as a bare path or the system's English.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace kestrel {

// "磁盘已满" (ENOSPC, EDQUOT), "没有写入权限" (EACCES, EPERM), "磁盘只读" (EROFS), "该路径是一个
// 文件夹" (EISDIR), "所在的文件夹不存在" (ENOENT), "读写磁盘时出错" (EIO), else the system's text.
std::string writeFailureReason(std::error_code cause);

// The cause errno holds now.
std::error_code lastSystemError();

class FileWriteError : public std::runtime_error {
public:
    // "无法写入文件 PATH：reason"
    FileWriteError(const std::filesystem::path& path, std::string reason);
    FileWriteError(const std::filesystem::path& path, std::error_code cause);

    const std::string& reason() const { return reason_; }

private:
    std::string reason_;
};

} // namespace kestrel
