/*
 * Tests the file helpers' error messages and LineReader. Each read or write failure must produce a
 * message that starts with the action, the full path and a reason in the user's words;
 * writeFailureReason maps error codes from either category to those reasons and falls back to the
 * system's own message for any other code. The cases build real failures: a missing file, a
 * folder, a file with no permissions, /proc/self/mem and /dev/full. LineReader is checked against
 * splitLines on text built to cross block boundaries.
 */
#include "core/text/line_reader.h"
#include "core/text/text_file.h"
#include "core/text/write_failure.h"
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
    // The file is made first and then stripped of every permission, so only the permission check
    // can fail on it.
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
        // starts_with allows more text after the reason.
        EXPECT_TRUE(errorOf([&] { readFileBytes(c.path); }).starts_with(expected)) << expected;
        // LineReader must report the same message, whether it fails when it opens or on its first
        // read.
        EXPECT_TRUE(errorOf([&] {
                        std::string line;
                        LineReader reader(c.path);
                        while (reader.next(line)) {
                        }
                    }).starts_with(expected))
            << expected;
    }
}

TEST(TextFile, AFileThatCannotBeWrittenIsRefusedWithItsReason) {
    TempDir dir;
    std::filesystem::create_directories(dir / "folder" / "inside");
    writeFileBytes(dir / "source.txt", "2007001 1 2 3 4 5\n");
    struct Case {
        std::filesystem::path path;
        std::string reason;
    };
    std::vector<Case> cases = {
        {dir / "folder", "该路径是一个文件夹"},
        {dir / "missing" / "out.txt", "所在的文件夹不存在"},
    };
    if (std::filesystem::exists("/dev/full")) // takes no byte: a full disk
        cases.push_back({"/dev/full", "磁盘已满"});
    for (const Case& c : cases) {
        const std::string expected = "无法写入文件 " + c.path.string() + "：" + c.reason;
        // A write must match exactly, and a copy must report the destination's failure in the same
        // words.
        EXPECT_EQ(errorOf([&] { writeFileBytes(c.path, "2007001 1 2 3 4 5\n"); }), expected);
        EXPECT_EQ(errorOf([&] { copyFileBytes(dir / "source.txt", c.path); }), expected);
    }
    // A failed write to a folder must leave the folder and what is inside it in place.
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder" / "inside"));
    EXPECT_TRUE(errorOf([&] {
                    copyFileBytes(dir / "missing.txt", dir / "copy.txt");
                }).starts_with("无法读取文件 " + (dir / "missing.txt").string() + "：文件不存在"));
    EXPECT_FALSE(std::filesystem::exists(dir / "copy.txt")) << "nothing is made of a file that cannot be read";

    copyFileBytes(dir / "source.txt", dir / "copy.txt");
    EXPECT_EQ(readFileBytes(dir / "copy.txt"), "2007001 1 2 3 4 5\n");
}

TEST(TextFile, EachCauseOfAFailedWriteReadsInTheUsersWords) {
    const std::pair<std::errc, const char*> cases[] = {
        {std::errc::no_space_on_device, "磁盘已满"},
        {std::errc::permission_denied, "没有写入权限"},
        {std::errc::operation_not_permitted, "没有写入权限"},
        {std::errc::read_only_file_system, "磁盘只读"},
        {std::errc::is_a_directory, "该路径是一个文件夹"},
        {std::errc::no_such_file_or_directory, "所在的文件夹不存在"},
        {std::errc::io_error, "读写磁盘时出错"},
    };
    // Each cause is checked in the generic category and in the system category.
    for (const auto& [cause, reason] : cases) {
        EXPECT_EQ(writeFailureReason(std::make_error_code(cause)), reason);
        // std::filesystem reports the same causes in the system category.
        EXPECT_EQ(writeFailureReason({static_cast<int>(cause), std::system_category()}), reason);
    }
    // A cause not in the list is reported as the error code's own message.
    EXPECT_EQ(writeFailureReason(std::make_error_code(std::errc::file_too_large)),
              std::make_error_code(std::errc::file_too_large).message())
        << "any other cause in the system's words";
}

TEST(LineReader, ReadsTheLinesSplitLinesFindsWhateverTheBlocks) {
    // Lines longer than a block, line ends on block boundaries, CRLF and LF, blank lines, a final
    // line without its line end.
    std::string text = "\xEF\xBB\xBF"
                       "first\r\n\n";
    // 3000 lines of 0 to 96 characters, so many line ends fall on block boundaries; a line whose
    // index divides by 3 ends in LF and every other one in CRLF.
    for (int i = 0; i < 3000; ++i)
        text += std::string(static_cast<std::size_t>(i % 97), 'x') + (i % 3 ? "\r\n" : "\n");
    // A 200000-character line longer than a block, then a blank line ended by CRLF, then "last"
    // with no line end.
    text += std::string(200000, 'y') + "\n\r\nlast";
    TempDir dir;
    // Binary mode writes the bytes unchanged, so CRLF stays CRLF.
    std::ofstream(dir / "lines.txt", std::ios::binary) << text;

    LineReader reader(dir / "lines.txt");
    std::vector<std::string> read;
    std::string line;
    while (reader.next(line)) {
        read.push_back(line);
        // lineNumber is 1-based and counts the lines returned so far.
        EXPECT_EQ(reader.lineNumber(), static_cast<int>(read.size()));
    }
    // The expected lines come from stripping the byte-order mark and splitting the whole text at
    // once.
    EXPECT_EQ(read, splitLines(withoutByteOrderMark(text)));
    // After the last line, next keeps returning false.
    EXPECT_FALSE(reader.next(line));
}

} // namespace
} // namespace kestrel
