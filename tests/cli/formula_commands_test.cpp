/*
 * Exercises the formula subcommands: add, list, delete and clear on one table, and import and
 * export of formula text files. Each list is read as CSV under kHeader, giving the index, a kill
 * flag of 1 or 0, the coded form and the text, with the statistics columns empty. Imports report
 * how many lines were taken and how many rejected. The last two tests check that interleaved
 * positions number each table on its own, and that reading a folder changes nothing.
 */
#include "cli_test_support.h"
#include "core/text/text_file.h"

#include <fstream>
#include <sstream>

namespace kestrel::test {
namespace {

class FormulaCommands : public CliTest {
protected:
    std::string list(int position) { return run({"formula", "list", "--position", std::to_string(position)}).out; }
    static constexpr std::string_view kHeader =
        "idx,kill,gongshi,gongshiCN,sglGsRate,intGsErrCon,intGsTrueCon,intGsErrLst,intGsTrueLst\n";
};

TEST_F(FormulaCommands, AddListDeleteClear) {
    ASSERT_EQ(run({"formula", "add", "--position", "3", "第一码+第二大小=下期杀第一"}).exitCode, 0);
    ASSERT_EQ(run({"formula", "add", "--position", "3", "--keep", "[第三类]和数个位+和数"}).exitCode, 0);
    // The bracketed prefix decides the sense: this one is stored with kill 1 despite --keep, while
    // the one before is stored with 0.
    ASSERT_EQ(run({"formula", "add", "--position", "3", "--keep", "[第三杀]第三码"}).exitCode, 0);
    // A text that cannot be read as a formula exits 1 and does not appear in the list below.
    ASSERT_EQ(run({"formula", "add", "--position", "3", "第三码,1=下期杀第三"}).exitCode, 1);
    EXPECT_EQ(list(3), std::string(kHeader) + "1,1,L1A+L2B,第一码+第二大小=下期杀第一,,,,,\n"
                                              "2,0,L2L+L1L,[第三类]和数个位+和数,,,,,\n"
                                              "3,1,L3A,[第三杀]第三码,,,,,\n");

    const CliResult missing = run({"formula", "delete", "--position", "3", "--idx", "7"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("第三类没有序号为7的公式"), std::string::npos) << missing.err;
    ASSERT_EQ(run({"formula", "delete", "--position", "3", "--idx", "1"}).exitCode, 0);
    const std::string remaining = list(3);
    // Deleting index 1 renumbers the rest, so the former second row becomes 1.
    EXPECT_NE(remaining.find("\n1,0,L2L+L1L,"), std::string::npos) << remaining;
    ASSERT_EQ(run({"formula", "clear"}).exitCode, 0);
    const std::string cleared = list(3);
    // Clear leaves only the header line.
    EXPECT_EQ(std::count(cleared.begin(), cleared.end(), '\n'), 1);

    EXPECT_EQ(run({"formula", "add", "第一码=下期杀第一"}).exitCode, 2); // no --position
    // Positions run from 1 to 5; 6 is a usage error, just like a missing --position.
    EXPECT_EQ(run({"formula", "add", "--position", "6", "第一码=下期杀第一"}).exitCode, 2);
}

TEST_F(FormulaCommands, ImportReportsRejectionsAndExportWritesTheBook) {
    std::ofstream(dir / "book.txt", std::ios::binary)
        << "第一码+1=下期杀第一\n第二码*1.5=下期杀第二\n第二码+2=下期生第二\n";
    const CliResult imported = run({"formula", "import", (dir / "book.txt").string()});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    // Of the three lines, the second is the one rejected: the export below holds the first and the
    // third.
    EXPECT_NE(imported.out.find("已导入2条公式，无法识别1条"), std::string::npos) << imported.out;
    EXPECT_NE(imported.out.find("无法识别公式.txt"), std::string::npos);
    // A fresh store and folder, so nothing left by the first import can show up in this output.
    TempDir other;
    std::ofstream(other / "clean.txt", std::ios::binary) << "第三码+1=下期杀第三\n";
    const CliResult clean =
        runCli(KESTREL_CLI_PATH, other.path(), {"formula", "import", (other / "clean.txt").string()});
    EXPECT_EQ(clean.out, "已导入1条公式，无法识别0条\n") << "no rejected file to point at";
    EXPECT_EQ(run({"formula", "import", (dir / "nothing.txt").string()}).exitCode, 1);

    ASSERT_EQ(run({"history", "add", "2016001", "2016-01-01", "1", "2", "3", "4", "5"}).exitCode, 0);
    const CliResult exported = run({"formula", "export"});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    // The exported file is named after the period that follows the last stored draw: 2016001 gives
    // 2016002.
    EXPECT_EQ(exported.out, (dir / "2016002期11选5公式.txt").string() + "\n");
    const std::string text = readFileBytes(dir / "2016002期11选5公式.txt");
    EXPECT_NE(text.find("第一码+1=下期杀第一"), std::string::npos);
    EXPECT_NE(text.find("第二码+2=下期生第二"), std::string::npos);
    // The written file uses CRLF line ends.
    EXPECT_NE(text.find("\r\n2————————————"), std::string::npos);
}

TEST_F(FormulaCommands, ImportNumbersATableItLeftBeforeComingBack) {
    std::ofstream(dir / "book.txt", std::ios::binary)
        << "第四码+1=下期杀第四\n第五码+1=下期杀第五\n第四码+2=下期杀第四\n";
    ASSERT_EQ(run({"formula", "import", (dir / "book.txt").string()}).exitCode, 0);
    const std::string header(kHeader);
    EXPECT_EQ(list(5), header + "1,1,L5A+1,第五码+1=下期杀第五,,,,,\n");
    // Position 4's lines are split by one for position 5, yet table 4 still numbers its rows 1 and
    // 2.
    EXPECT_EQ(list(4), header + "1,1,L4A+1,第四码+1=下期杀第四,,,,,\n2,1,L4A+2,第四码+2=下期杀第四,,,,,\n");
}

TEST_F(FormulaCommands, ImportOfAFolderSaysSoAndWritesNothing) {
    ASSERT_EQ(run({"formula", "add", "--position", "1", "第一码+1=下期杀第一"}).exitCode, 0);
    std::ofstream(dir / "无法识别公式.txt", std::ios::binary) << "L1尾数\r\n";
    std::filesystem::create_directory(dir / "book");
    const CliResult r = run({"formula", "import", (dir / "book").string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("无法读取文件 " + (dir / "book").string() + "：这是一个文件夹"), std::string::npos) << r.err;
    // The earlier rejected-formula file and the stored table are both left as they were.
    EXPECT_EQ(readFileBytes(dir / "无法识别公式.txt"), "L1尾数\r\n");
    EXPECT_EQ(list(1), std::string(kHeader) + "1,1,L1A+1,第一码+1=下期杀第一,,,,,\n");
}

} // namespace
} // namespace kestrel::test
