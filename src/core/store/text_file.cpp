/*
 * Reads and writes whole files in binary mode, so bytes pass with no line-end translation; any
 * failure becomes a std::runtime_error naming the path.
 */
#include "core/store/text_file.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kestrel {

std::string readFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("无法读取文件 " + path.string());
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeFileBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing before the check makes a failed final flush count too, not only a failed write.
    out.close();
    if (!out)
        throw std::runtime_error("无法写入文件 " + path.string());
}

} // namespace kestrel
