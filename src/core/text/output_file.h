#pragma once
// A file created (or emptied) for writing whose every failure is told with its path and why
// (FileWriteError): a stream that fails silently would pass a full disk for a written file.

#include <filesystem>
#include <string_view>

namespace kestrel {

class OutputFile {
public:
    // Creates the file, or empties the one there.
    explicit OutputFile(const std::filesystem::path& path);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // All of bytes, after what was written before.
    void write(std::string_view bytes);
    // What was written, flushed to the disk.
    void sync();
    // Some file systems report a full disk only here.
    void close();

private:
    std::filesystem::path path_;
    int fd_ = -1;
};

// Flushes an existing file to the disk without changing it.
void syncFile(const std::filesystem::path& path);

} // namespace kestrel
