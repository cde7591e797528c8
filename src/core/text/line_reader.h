#pragma once
// The lines of a text file read a block at a time, so that a file of any size costs only its
// current line and one block in memory.

#include "core/text/input_file.h"

#include <filesystem>
#include <string>
#include <vector>

namespace kestrel {

class LineReader {
public:
    // Throws std::runtime_error like InputFile.
    explicit LineReader(const std::filesystem::path& path);

    // The next line, as splitLines gives them: without its LF or CRLF, no empty last line for a
    // final line end, and the first without a UTF-8 byte-order mark. False at the end of the
    // file. Throws std::runtime_error when the reading fails.
    bool next(std::string& line);
    // 1-based number of the line last read.
    int lineNumber() const { return number_; }
    // The file's size in bytes when it was opened; 0 for what is no regular file (a pipe).
    std::size_t fileSize() const { return file_.size(); }

private:
    InputFile file_;
    std::vector<char> block_;
    std::size_t begin_ = 0; // unread bytes of block_ are [begin_, end_)
    std::size_t end_ = 0;
    int number_ = 0;
};

} // namespace kestrel
