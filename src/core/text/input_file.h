#pragma once
// A file opened for reading whose every failure is told with its path: missing, a folder, no
// permission, or an error part-way through the reading. A stream that fails silently would let a
// folder or a broken read pass for an empty file.

#include <cstddef>
#include <filesystem>
#include <span>

namespace kestrel {

class InputFile {
public:
    // Throws std::runtime_error "无法读取文件 PATH：why" when the path is not a readable file.
    explicit InputFile(const std::filesystem::path& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Reads up to buffer.size() bytes; 0 only at the end of the file. Throws std::runtime_error
    // (with the path) when the reading fails.
    std::size_t read(std::span<char> buffer);
    // The file's size when it was opened, 0 for what is no regular file (a pipe): a hint only.
    std::size_t size() const { return size_; }

private:
    [[noreturn]] void fail(int error) const;

    std::filesystem::path path_;
    int fd_ = -1;
    std::size_t size_ = 0;
};

} // namespace kestrel
