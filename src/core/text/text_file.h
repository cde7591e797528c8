#pragma once
// Whole-file reads and writes of the text files the program exchanges with the user.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

// The file's bytes. Throws std::runtime_error with a Chinese message naming the path and the
// reason when it cannot be read (see InputFile).
std::string readFileBytes(const std::filesystem::path& path);

// Creates or replaces the file with bytes. Throws FileWriteError ("无法写入文件 PATH：why") when
// it cannot be written.
void writeFileBytes(const std::filesystem::path& path, std::string_view bytes);

// Creates or replaces target with the bytes of source, a block at a time; the reading fails as
// readFileBytes does, the writing as writeFileBytes.
void copyFileBytes(const std::filesystem::path& source, const std::filesystem::path& target);

// text without a leading UTF-8 byte-order mark.
std::string_view withoutByteOrderMark(std::string_view text);

// The lines of text without their line ends (LF or CRLF); no empty last line for a final line end.
std::vector<std::string> splitLines(std::string_view text);

} // namespace kestrel
