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

// Creates or replaces the file with bytes. Throws std::runtime_error with a Chinese message
// when it cannot be written.
void writeFileBytes(const std::filesystem::path& path, std::string_view bytes);

// text without a leading UTF-8 byte-order mark.
std::string_view withoutByteOrderMark(std::string_view text);

// The lines of text without their line ends (LF or CRLF); no empty last line for a final line end.
std::vector<std::string> splitLines(std::string_view text);

} // namespace kestrel
