/*
 * Tests the demo command. It fills an empty data directory with the given number of random draws
 * ending the day before --today and says they are not real. It refuses a directory that already
 * holds data, and it gives identical history for the same seed and date.
 */
#include "cli_test_support.h"

namespace kestrel::test {
namespace {

using DemoCommand = CliTest;

TEST_F(DemoCommand, FillsAnEmptyDataDirectoryEndingYesterdayAndSaysItIsRandom) {
    const CliResult r = run({"demo", "--periods", "400", "--seed", "5", "--today", "2026-01-10"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("不是真实的开奖结果"), std::string::npos) << r.out;
    // With --today 2026-01-10 the last period is 2026009, so the next is 2026010.
    EXPECT_EQ(run({"history", "next"}).out, "next,last\n2026010,2026009\n");

    const std::string text = run({"history", "export"}).out;
    // The export holds one line per period, and its lines end in \r\n.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 400);
    EXPECT_NE(text.find("\r\n2025365 "), std::string::npos); // the years roll over at 31 December
    EXPECT_NE(text.find("\r\n2026001 "), std::string::npos);

    const CliResult again = run({"demo"});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.err.find("演示数据只能放进空的数据目录"), std::string::npos) << again.err;
}

TEST_F(DemoCommand, SameSeedGivesTheSameDraws) {
    ASSERT_EQ(run({"demo", "--periods", "30", "--seed", "9", "--today", "2026-03-01"}).exitCode, 0);
    TempDir other;
    ASSERT_EQ(
        runCli(KESTREL_CLI_PATH, other.path(), {"demo", "--periods", "30", "--seed", "9", "--today", "2026-03-01"})
            .exitCode,
        0);
    // Two separate directories with the same seed and date must export byte for byte the same
    // text.
    EXPECT_EQ(run({"history", "export"}).out, runCli(KESTREL_CLI_PATH, other.path(), {"history", "export"}).out);
}

} // namespace
} // namespace kestrel::test
