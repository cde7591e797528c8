/*
 * Tests predict at position 1 with a kill-3 and a keep-7 formula over two stored draws. Each
 * number's row gives its total and its kill and keep counts, then whether it is kept, and a final
 * result line lists the kept numbers. The refusals separate bad data, exit 1, from bad arguments,
 * exit 2.
 */
#include "cli_test_support.h"

namespace kestrel::test {
namespace {

class PredictCommand : public CliTest {
protected:
    void SetUp() override {
        ASSERT_EQ(run({"history", "add", "2020001", "2020-01-01", "1", "2", "3", "4", "5"}).exitCode, 0);
        ASSERT_EQ(run({"history", "add", "2020002", "2020-01-02", "6", "7", "8", "9", "10"}).exitCode, 0);
        // Kill 3 and keep 7, whatever the draw.
        ASSERT_EQ(run({"formula", "add", "--position", "1", "0*L1A+3=下期杀第一"}).exitCode, 0);
        ASSERT_EQ(run({"formula", "add", "--position", "1", "0*L1A+7=下期生第一"}).exitCode, 0);
    }
};

TEST_F(PredictCommand, PrintsEveryNumberInRankOrderWithItsMarksAndTheResult) {
    const CliResult r = run({"predict", "--upto", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string expected = "position,num,total,kill,keep,status,kept\n1,7,0,0,0,保留,1\n";
    // Each number other than 7 and 3 has total 1, from a single mark in the keep column, and is
    // filtered; 3 adds a kill mark for a total of 2 and is listed last.
    for (int n : {1, 2, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15})
        expected += "1," + std::to_string(n) + ",1,0,1,滤杀,0\n";
    expected += "1,3,2,1,1,滤杀,0\nresult,7 \n";
    EXPECT_EQ(r.out, expected);

    const CliResult best =
        run({"predict", "--upto", "1", "--method", "best", "--keep", "2", "--sort", "intGsErrLst,sglGsRate DESC"});
    ASSERT_EQ(best.exitCode, 0) << best.err;
    // With the best method and these sort keys, the result is still 7 alone.
    EXPECT_TRUE(best.out.ends_with("result,7 \n")) << best.out;
}

TEST_F(PredictCommand, RefusesWhatItCannotCalculate) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* message;
    };
    const Case cases[] = {
        {{"predict", "--upto", "1", "--period", "2019001"}, 1, "历史记录中没有该期号"},
        {{"predict", "--upto", "1", "--period", "abc"}, 1, "历史记录中没有该期号"},
        {{"predict", "--upto", "1", "--sort", "rate"}, 2, "排序方式“rate”无法识别"},
        {{"predict", "--upto", "6"}, 2, "--upto"},
        {{"predict", "--upto", "1", "--keep", "15"}, 2, "--keep"},
        {{"predict", "--upto", "1", "--method", "worst"}, 2, "--method"},
    };
    for (const Case& c : cases) {
        const CliResult r = run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // A store with no draws is a failure, exit 1.
    TempDir empty;
    const CliResult none = runCli(KESTREL_CLI_PATH, empty.path(), {"predict", "--upto", "1"});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_NE(none.err.find("没有开奖历史记录"), std::string::npos) << none.err;
}

} // namespace
} // namespace kestrel::test
