/*
 * Reads the file in 64 KiB blocks through InputFile and keeps the unread part of the block between
 * calls; a line that crosses a block end is assembled in the caller's string.
 */
#include "core/text/line_reader.h"

#include "core/text/text_file.h"

#include <cstring>

namespace kestrel {
namespace {

constexpr std::size_t kBlockSize = std::size_t{1} << 16;

} // namespace

LineReader::LineReader(const std::filesystem::path& path) : file_(path), block_(kBlockSize) {}

bool LineReader::next(std::string& line) {
    line.clear();
    bool started = false;
    for (;;) {
        if (begin_ == end_) {
            begin_ = 0;
            end_ = file_.read(block_);
            if (end_ == 0) {
                // started tells an empty end from a last line without LF: "a\nb" gives "a", then
                // "b", then false, while "a\n" gives "a" and then false.
                if (!started)
                    return false;
                break; // a last line without a line end
            }
        }
        started = true;
        const char* from = block_.data() + begin_;
        const std::size_t available = end_ - begin_;
        const auto* lineEnd = static_cast<const char*>(std::memchr(from, '\n', available));
        if (lineEnd) {
            line.append(from, lineEnd);
            begin_ += static_cast<std::size_t>(lineEnd - from) + 1;
            break;
        }
        line.append(from, available);
        begin_ = end_;
    }
    if (line.ends_with('\r'))
        line.pop_back();
    // Only the first line can carry a byte-order mark; the erase drops as many bytes as
    // withoutByteOrderMark removed.
    if (++number_ == 1)
        line.erase(0, line.size() - withoutByteOrderMark(line).size());
    return true;
}

} // namespace kestrel
