/*
 * Whole-file reads, writes and copies built on InputFile and OutputFile, which report failures
 * with the path, plus the byte-order-mark and line-splitting helpers the text readers share.
 */
#include "core/text/text_file.h"

#include "core/text/input_file.h"
#include "core/text/output_file.h"

namespace kestrel {

std::string readFileBytes(const std::filesystem::path& path) {
    InputFile in(path);
    std::string bytes;
    // size() is only a hint (0 for a pipe); the loop reads until read returns 0 either way.
    bytes.reserve(in.size());
    char block[1 << 16];
    while (const std::size_t n = in.read(block))
        bytes.append(block, n);
    return bytes;
}

void writeFileBytes(const std::filesystem::path& path, std::string_view bytes) {
    OutputFile out(path);
    out.write(bytes);
    // Closing here lets a full disk reported only at close throw.
    out.close();
}

void copyFileBytes(const std::filesystem::path& source, const std::filesystem::path& target) {
    InputFile in(source);
    OutputFile out(target);
    char block[1 << 16];
    while (const std::size_t n = in.read(block))
        out.write({block, n});
    out.close();
}

std::string_view withoutByteOrderMark(std::string_view text) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(kByteOrderMark))
        text.remove_prefix(kByteOrderMark.size());
    return text;
}

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        lines.emplace_back(line);
        // Stepping past the LF ends the loop at text.size(), so "a\r\nb\n" gives "a" and "b" with
        // no empty third line.
        start = end + 1;
    }
    return lines;
}

} // namespace kestrel
