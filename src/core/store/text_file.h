#pragma once
// Whole-file reads and writes of the text files the program exchanges with the user.

#include <filesystem>
#include <string>
#include <string_view>

namespace kestrel {

// The file's bytes. Throws std::runtime_error with a Chinese message when it cannot be read.
std::string readFileBytes(const std::filesystem::path& path);

// Creates or replaces the file with bytes. Throws std::runtime_error with a Chinese message
// when it cannot be written.
void writeFileBytes(const std::filesystem::path& path, std::string_view bytes);

} // namespace kestrel
