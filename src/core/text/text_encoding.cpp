/*
 * Decodes text files line by line. A line that is valid UTF-8 is kept as it is; otherwise a fresh
 * GB18030 conversion through iconv is tried. If that fails too, each bad byte becomes U+FFFD and
 * the line is marked unreadable. decodeText joins the decoded lines again with LF.
 */
#include "core/text/text_encoding.h"

#include "core/text/text_file.h"
#include "core/text/utf8_text.h"

#include <cerrno>
#include <iconv.h>
#include <optional>

namespace kestrel {
namespace {

// A strict GB18030 reader: a line decodes only when iconv accepts every byte of it.
class Gb18030Reader {
public:
    // iconv_open returns (iconv_t)-1 when the conversion is unavailable; read then returns
    // nothing, so every line that is not UTF-8 takes the U+FFFD path.
    Gb18030Reader() : cd_(::iconv_open("UTF-8", "GB18030")) {}
    ~Gb18030Reader() {
        if (isOpen())
            ::iconv_close(cd_);
    }
    Gb18030Reader(const Gb18030Reader&) = delete;
    Gb18030Reader& operator=(const Gb18030Reader&) = delete;

    std::optional<std::string> read(std::string_view bytes) {
        if (!isOpen())
            return std::nullopt;
        ::iconv(cd_, nullptr, nullptr, nullptr, nullptr); // a fresh state for every line
        std::string out;
        char buffer[1024];
        char* in = const_cast<char*>(bytes.data());
        std::size_t inLeft = bytes.size();
        while (inLeft > 0) {
            char* outPtr = buffer;
            std::size_t outLeft = sizeof buffer;
            const std::size_t rc = ::iconv(cd_, &in, &inLeft, &outPtr, &outLeft);
            out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
            // E2BIG only means the 1024-byte buffer filled up; its contents were already appended,
            // so the loop goes round again with an empty buffer.
            if (rc == static_cast<std::size_t>(-1) && errno != E2BIG)
                return std::nullopt; // an invalid or truncated sequence
        }
        return out;
    }

private:
    bool isOpen() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    iconv_t cd_;
};

} // namespace

std::vector<TextLine> decodeTextLines(std::string_view bytes) {
    Gb18030Reader gb18030;
    std::vector<TextLine> lines;
    for (std::string& line : splitLines(withoutByteOrderMark(bytes))) {
        if (isValidUtf8(line)) {
            lines.push_back({std::move(line), true});
        } else if (std::optional<std::string> decoded = gb18030.read(line)) {
            lines.push_back({std::move(*decoded), true});
        } else {
            lines.push_back({encodeUtf8(decodeUtf8(line)), false});
        }
    }
    return lines;
}

std::string decodeText(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    const std::vector<TextLine> lines = decodeTextLines(bytes);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += '\n';
        text += lines[i].text;
    }
    // splitLines drops the empty line after a final LF, so the LF is put back here: "a\nb\n" comes
    // out as "a\nb\n".
    if (bytes.ends_with('\n'))
        text += '\n';
    return text;
}

} // namespace kestrel
