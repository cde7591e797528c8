/*
 * Tests the history subcommands: adding draws, the text and CSV exports, the next-period rule,
 * deletions, and imports from text files. The fixture's add helper fails the test at once when a
 * draw is refused. Its exported helper reads the text export, one CRLF line per draw with
 * two-digit numbers, which most tests use to check the store. Refused input, from bad draws to bad
 * or unreadable import files, must exit 1 and leave the store as it was. One test checks that a
 * deletion stays done when the database compaction after it cannot write its copy.
 */
#include "cli_test_support.h"
#include "core/text/text_file.h"

#include <fstream>
#include <unistd.h>

namespace kestrel::test {
namespace {

std::string fileText(const std::filesystem::path& path) {
    return readFileBytes(path);
}

class HistoryCommands : public CliTest {
protected:
    // Takes the numbers by value and appends them after the period and date to form one history
    // add call.
    void add(const std::string& period, const std::string& date, std::vector<std::string> numbers) {
        std::vector<std::string> args = {"history", "add", period, date};
        args.insert(args.end(), numbers.begin(), numbers.end());
        const CliResult r = run(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    std::string exported() { return run({"history", "export", "--format", "text"}).out; }
};

TEST_F(HistoryCommands, AddExportAndNextPeriod) {
    add("2007001", "2007-01-01", {"3", "7", "11", "12", "15"});
    // A one-digit month and day and a zero-padded 01 are accepted; the export pads every number to
    // two digits.
    add("2007002", "2007-1-2", {"01", "2", "3", "4", "5"});
    EXPECT_EQ(exported(), "2007001 03 07 11 12 15 \r\n2007002 01 02 03 04 05 \r\n");

    CliResult next = run({"history", "next"});
    // next is the period after the last stored one, printed as CSV.
    EXPECT_EQ(next.out, "next,last\n2007003,2007002\n");

    const CliResult file = run({"history", "export", "--format", "text", "--file"});
    ASSERT_EQ(file.exitCode, 0) << file.err;
    // The --file variant writes the same text to a file named after the last period and prints
    // that file's path.
    const std::filesystem::path expected = dir / "更新至2007002期历史号码.txt";
    EXPECT_EQ(file.out, expected.string() + "\n");
    EXPECT_EQ(fileText(expected), exported());

    const CliResult csv = run({"history", "export", "--format", "csv"});
    EXPECT_TRUE(csv.out.starts_with("strQQH,L1A,L2A,")) << csv.out;
    // CSV numbers are not padded, unlike the text export.
    EXPECT_NE(csv.out.find("\n2007002,1,2,3,4,5,"), std::string::npos) << csv.out;
}

TEST_F(HistoryCommands, NextPeriodRollsOverAfter258) {
    add("2016257", "2016-12-30", {"1", "2", "3", "4", "5"});
    EXPECT_EQ(run({"history", "next"}).out, "next,last\n2016258,2016257\n");
    add("2016258", "2016-12-31", {"6", "7", "8", "9", "10"});
    // 2016257 rolls to 2016258 within the year; after 258 the count restarts at 001 in the next
    // year.
    EXPECT_EQ(run({"history", "next"}).out, "next,last\n2017001,2016258\n");
    // An empty history keeps the initial texts.
    TempDir empty;
    EXPECT_EQ(runCli(KESTREL_CLI_PATH, empty.path(), {"history", "next"}).out, "next,last\n2007001,2007001\n");
}

TEST_F(HistoryCommands, BadDrawsAreRefusedAndStoreNothing) {
    add("2007001", "2007-01-01", {"3", "7", "11", "12", "15"});
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"2007002", "2007-01-02", "3", "3", "4", "5", "6"}, "开奖号码必须是1到15之间互不相同的5个数字"},
        {{"2007002", "2007-01-02", "0", "3", "4", "5", "6"}, "开奖号码必须是1到15之间互不相同的5个数字"},
        {{"200702", "2007-01-02", "1", "3", "4", "5", "6"}, "期号必须是7位数字"},
        {{"2007002", "2007-02-30", "1", "3", "4", "5", "6"}, "日期必须是有效的日期"},
        {{"2007001", "2007-01-02", "1", "3", "4", "5", "6"}, "期号 2007001 已经存在，不能重复添加"},
    };
    // Each case is one refused add; after all of them the store holds only the first draw.
    for (const Case& c : cases) {
        std::vector<std::string> args = {"history", "add"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliResult r = run(args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    EXPECT_EQ(exported(), "2007001 03 07 11 12 15 \r\n");
}

TEST_F(HistoryCommands, Deletions) {
    // Six draws, 2016001 to 2016006, whose last numbers run from 5 to 10.
    for (int i = 1; i <= 6; ++i)
        add("201600" + std::to_string(i), "2016-01-0" + std::to_string(i), {"1", "2", "3", "4", std::to_string(4 + i)});

    // Without a count, delete-last removes one draw.
    EXPECT_EQ(run({"history", "delete-last"}).exitCode, 0);
    EXPECT_EQ(run({"history", "next"}).out, "next,last\n2016006,2016005\n");
    EXPECT_EQ(run({"history", "delete-after", "2016005"}).exitCode, 0); // keeps K itself: nothing deleted
    // Keeps 2016003 and removes 2016004 and 2016005.
    EXPECT_EQ(run({"history", "delete-after", "2016003"}).exitCode, 0);
    EXPECT_EQ(run({"history", "next"}).out, "next,last\n2016004,2016003\n");
    EXPECT_EQ(run({"history", "delete-last", "2"}).exitCode, 0);
    EXPECT_EQ(exported(), "2016001 01 02 03 04 05 \r\n");
    // Asking to delete more draws than are stored empties the history and still succeeds.
    EXPECT_EQ(run({"history", "delete-last", "9"}).exitCode, 0);
    EXPECT_EQ(exported(), "");
    // A count of 0 and a non-numeric period are both usage errors, exit 2.
    EXPECT_EQ(run({"history", "delete-last", "0"}).exitCode, 2);
    EXPECT_EQ(run({"history", "delete-after", "abc"}).exitCode, 2);
}

TEST_F(HistoryCommands, ImportTakesEveryLineOrNone) {
    // A UTF-8 byte order mark, a blank line, CRLF and LF line ends, and lines with and without a
    // date are all accepted.
    std::ofstream(dir / "good.txt", std::ios::binary)
        << "\xEF\xBB\xBF"
           "2007001 03 07 11 12 15 \r\n\r\n2007002 2007-01-02 1 2 3 4 5\n2007003 6 7 8 9 10\n";
    const CliResult ok = run({"history", "import", (dir / "good.txt").string()});
    ASSERT_EQ(ok.exitCode, 0) << ok.err;
    EXPECT_EQ(exported(), "2007001 03 07 11 12 15 \r\n2007002 01 02 03 04 05 \r\n2007003 06 07 08 09 10 \r\n");
    const CliResult csv = run({"history", "export", "--format", "csv"});
    EXPECT_NE(csv.out.find("\n2007001,3,7,11,12,15,"), std::string::npos);

    std::ofstream(dir / "bad.txt", std::ios::binary) << "2007004 1 2 3 4 5\n2007005 1 2 3 4 99\n";
    const CliResult bad = run({"history", "import", (dir / "bad.txt").string()});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.err.find("第2行有误"), std::string::npos) << bad.err;

    std::ofstream(dir / "again.txt", std::ios::binary) << "2007004 1 2 3 4 5\n2007003 1 2 3 4 5\n";
    const CliResult again = run({"history", "import", (dir / "again.txt").string()});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.err.find("第2行：期号 2007003 已经存在"), std::string::npos) << again.err;
    EXPECT_EQ(run({"history", "next"}).out, "next,last\n2007004,2007003\n");

    EXPECT_EQ(run({"history", "import", (dir / "missing.txt").string()}).exitCode, 1);
}

// A compaction that fails after the deletion was committed (its copy cannot be written: a folder
// stands in its place) leaves the deletion done; the command succeeds and warns.
TEST_F(HistoryCommands, ADeletionWhoseCompactionFailsIsDoneAndWarned) {
    ASSERT_EQ(run({"demo", "--periods", "30", "--today", "2020-03-01"}).exitCode, 0);
    // A folder named like the compaction copy blocks that copy from being written.
    std::filesystem::create_directories(dir / "kestrelTmp.mdb" / "in-the-way");
    struct Case {
        std::vector<std::string> args;
        const char* said;
    };
    const Case cases[] = {
        {{"history", "delete-last", "3"}, "已删除3期历史号码，现存27期"},
        {{"formula", "delete", "--position", "1", "--idx", "1"}, "已删除第一类第1条公式"},
        {{"formula", "clear"}, "已清空所有类别的公式"},
    };
    for (const Case& c : cases) {
        const CliResult r = run(c.args);
        EXPECT_EQ(r.exitCode, 0) << c.said << r.err;
        EXPECT_NE(r.out.find(c.said), std::string::npos) << r.out;
        EXPECT_NE(r.err.find("警告：删除已经完成，只是压缩数据库文件失败"), std::string::npos) << r.err;
    }
    // 27 draws remain, the last of them 2020027.
    EXPECT_EQ(run({"history", "next"}).out, "next,last\n2020028,2020027\n") << "the three draws stay deleted";
    // Only the header line is left: its newline is the last character.
    EXPECT_EQ(run({"formula", "list", "--position", "2"}).out.find('\n') + 1,
              run({"formula", "list", "--position", "2"}).out.size())
        << "the book stays cleared";
}

TEST_F(HistoryCommands, ImportOfWhatIsNoReadableFileSaysWhyAndStoresNothing) {
    add("2007001", "2007-01-01", {"3", "7", "11", "12", "15"});
    std::filesystem::create_directory(dir / "draws");
    std::ofstream(dir / "locked.txt") << "2007002 1 2 3 4 5\n";
    // With no permission bits set, a reader who is not root is denied.
    std::filesystem::permissions(dir / "locked.txt", std::filesystem::perms::none);
    struct Case {
        std::filesystem::path path;
        std::string reason;
    };
    std::vector<Case> cases = {
        {dir / "draws", "这是一个文件夹"},
        {dir / "missing.txt", "文件不存在"},
        {"/proc/self/mem", "读取时出错"},
    };
    if (::geteuid() != 0) // root reads every file
        cases.push_back({dir / "locked.txt", "没有读取权限"});
    // Each message must name the path together with its reason.
    for (const Case& c : cases) {
        const CliResult r = run({"history", "import", c.path.string()});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find("无法读取文件 " + c.path.string() + "：" + c.reason), std::string::npos) << r.err;
    }
    EXPECT_EQ(exported(), "2007001 03 07 11 12 15 \r\n");
}

} // namespace
} // namespace kestrel::test
