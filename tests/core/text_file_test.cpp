#include "core/text/line_reader.h"
#include "core/text/text_file.h"
#include "support/error_text.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace kestrel {
namespace {

using test::errorOf;
using test::TempDir;

TEST(TextFile, APathThatIsNoReadableFileIsRefusedWithItsReason) {
    TempDir dir;
    std::ofstream(dir / "locked.txt") << "2007001 1 2 3 4 5\n";
    std::filesystem::permissions(dir / "locked.txt", std::filesystem::perms::none);
    struct Case {
        std::filesystem::path path;
        std::string reason;
    };
    std::vector<Case> cases = {
        {dir / "missing.txt", "文件不存在"},
        {dir.path(), "这是一个文件夹"},
        {"/proc/self/mem", "读取时出错"}, // opens, but the first read fails
    };
    if (::geteuid() != 0) // root reads every file
        cases.push_back({dir / "locked.txt", "没有读取权限"});
    for (const Case& c : cases) {
        const std::string expected = "无法读取文件 " + c.path.string() + "：" + c.reason;
        EXPECT_TRUE(errorOf([&] { readFileBytes(c.path); }).starts_with(expected)) << expected;
        EXPECT_TRUE(errorOf([&] {
                        std::string line;
                        LineReader reader(c.path);
                        while (reader.next(line)) {
                        }
                    }).starts_with(expected))
            << expected;
    }
}

TEST(LineReader, ReadsTheLinesSplitLinesFindsWhateverTheBlocks) {
    // Lines longer than a block, line ends on block boundaries, CRLF and LF, blank lines, a final
    // line without its line end.
    std::string text = "\xEF\xBB\xBF"
                       "first\r\n\n";
    for (int i = 0; i < 3000; ++i)
        text += std::string(static_cast<std::size_t>(i % 97), 'x') + (i % 3 ? "\r\n" : "\n");
    text += std::string(200000, 'y') + "\n\r\nlast";
    TempDir dir;
    std::ofstream(dir / "lines.txt", std::ios::binary) << text;

    LineReader reader(dir / "lines.txt");
    std::vector<std::string> read;
    std::string line;
    while (reader.next(line)) {
        read.push_back(line);
        EXPECT_EQ(reader.lineNumber(), static_cast<int>(read.size()));
    }
    EXPECT_EQ(read, splitLines(withoutByteOrderMark(text)));
    EXPECT_FALSE(reader.next(line));
}

} // namespace
} // namespace kestrel
