#pragma once
// The error every database failure becomes. Its message is meant for the user: what the program was
// doing with which file and why, in Chinese, with the engine's own words kept as the detail.

#include <stdexcept>
#include <string>
#include <string_view>

namespace kestrel {

enum class DatabaseAction { Open, Read, Write };

class DatabaseError : public std::runtime_error {
public:
    // code is the engine's result code, detail its message; e.g. "读取数据库文件 /x/kestrel.mdb
    // 失败：数据库文件已损坏（database disk image is malformed）".
    DatabaseError(DatabaseAction action, std::string_view path, int code, std::string_view detail);
    // A message already written for the user.
    explicit DatabaseError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace kestrel
