/*
 * Turns a failed write's error code into a short reason for the user, and wraps that reason with
 * the path in an exception. The error_code constructor delegates through writeFailureReason, so
 * both constructors build the same message form.
 */
#include "core/text/write_failure.h"

#include <cerrno>

namespace kestrel {

std::string writeFailureReason(std::error_code cause) {
    // Both categories hold errno values on the systems the program runs on.
    const bool errnoValue = cause.category() == std::generic_category() || cause.category() == std::system_category();
    // A code from any other category switches on 0. No errno case is 0, so such a code falls to
    // the default and keeps cause.message().
    switch (errnoValue ? cause.value() : 0) {
    case ENOSPC:
    case EDQUOT:
        return "磁盘已满";
    case EACCES:
    case EPERM:
        return "没有写入权限";
    case EROFS:
        return "磁盘只读";
    case EISDIR:
        return "该路径是一个文件夹";
    case ENOENT:
        return "所在的文件夹不存在";
    case EIO:
        return "读写磁盘时出错";
    default:
        return cause.message();
    }
}

std::error_code lastSystemError() {
    return {errno, std::generic_category()};
}

FileWriteError::FileWriteError(const std::filesystem::path& path, std::string reason)
    : std::runtime_error("无法写入文件 " + path.string() + "：" + reason), reason_(std::move(reason)) {}

FileWriteError::FileWriteError(const std::filesystem::path& path, std::error_code cause)
    : FileWriteError(path, writeFailureReason(cause)) {}

} // namespace kestrel
