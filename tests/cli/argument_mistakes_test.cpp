/*
 * Runs kestrel-cli with malformed arguments. For each case it checks exit code 2, the error
 * wording, empty standard output and, once all cases have run, that no database file was made.
 */
#include "cli_test_support.h"

namespace kestrel::test {
namespace {

using ArgumentMistakes = CliTest;

// Each is told in a short message with exit code 2, before the database is touched.
TEST_F(ArgumentMistakes, AreToldForWhatTheyAreWithExitCodeTwo) {
    const std::string exports = "history、formulas、errors、detail、steps、history-list";
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"export"}, "kestrel-cli: export 需要一个子命令：" + exports + "\n"},
        {{"export", "foo"}, "kestrel-cli: export 没有子命令 foo，可以是：" + exports + "\n"},
        {{"history"}, "kestrel-cli: history 需要一个子命令：add、import、export、delete-last、delete-after、next\n"},
        {{"predict", "--upto", "1", "--upto", "2"}, "选项 --upto 重复"},
        {{"search", "--position", "1", "--kill", "--kill", "--max-candidates", "5"}, "选项 --kill 重复"},
        {{"predict", "--upto", "1", "--sort", "rate"}, "排序方式“rate”无法识别"},
        {{"backtest", "--upto", "1", "--sort", "rate"}, "排序方式“rate”无法识别"},
        {{"export", "errors", "--upto", "1", "--sort", "rate"}, "排序方式“rate”无法识别"},
    };
    for (const auto& [args, message] : cases) {
        const CliResult r = run(args);
        EXPECT_EQ(r.exitCode, 2) << ::testing::PrintToString(args);
        // An expected message ending in a line end must be the whole error output. The other
        // messages need only appear in it, because more text may surround them.
        if (message.ends_with('\n')) {
            EXPECT_EQ(r.err, message) << "the name's own words, not the whole usage";
        } else {
            EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
        }
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
    // Checked after every case has run, so no case created the database file.
    EXPECT_FALSE(std::filesystem::exists(dir / "kestrel.mdb"));
}

} // namespace
} // namespace kestrel::test
