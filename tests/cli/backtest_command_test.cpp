/*
 * Tests the backtest command on four draws and two position-1 formulas, all stored through the CLI
 * in SetUp. The checks cover its per-period CSV rows against the next draw, the summary line per
 * position, its options and its refusals.
 */
#include "cli_test_support.h"

namespace kestrel::test {
namespace {

class BacktestCommand : public CliTest {
protected:
    void SetUp() override {
        // Four draws; position 1 kills 3 and keeps 7 whatever the draw.
        const char* draws[][5] = {{"1", "2", "3", "4", "5"},
                                  {"3", "7", "8", "9", "10"},
                                  {"7", "1", "2", "11", "12"},
                                  {"9", "3", "4", "5", "6"}};
        for (int i = 0; i < 4; ++i) {
            // Periods 2020001 to 2020004 on 2020-01-01 to 2020-01-04, followed by the five drawn
            // numbers.
            std::vector<std::string> args = {"history", "add", "202000" + std::to_string(i + 1),
                                             "2020-01-0" + std::to_string(i + 1)};
            args.insert(args.end(), std::begin(draws[i]), std::end(draws[i]));
            ASSERT_EQ(run(args).exitCode, 0);
        }
        // The factor 0 makes each value constant, 3 for the kill and 7 for the keep, so every
        // period strikes and keeps the same numbers.
        ASSERT_EQ(run({"formula", "add", "--position", "1", "0*L1A+3=下期杀第一"}).exitCode, 0);
        ASSERT_EQ(run({"formula", "add", "--position", "1", "0*L1A+7=下期生第一"}).exitCode, 0);
    }
};

TEST_F(BacktestCommand, PrintsEachPeriodAgainstTheNextDrawThenASummaryPerPosition) {
    // --last 5 asks for more periods than exist, yet only the three periods that have a next draw
    // produce rows.
    const CliResult r = run({"backtest", "--upto", "1", "--last", "5"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Struck: every number but 7 (the keep strikes 14, the kill 3 once more); kept: 7. The draws
    // after each period start with 3, 7 and 9.
    const std::string struck = "1 2 3 4 5 6 8 9 10 11 12 13 14 15";
    const std::vector<std::string> expected = {
        "period,position,struck,kept,drawn,kill_right,keep_hit",
        "2020001,1," + struck + ",7,3,0,0",
        "2020002,1," + struck + ",7,7,1,1",
        "2020003,1," + struck + ",7,9,0,0",
        // 1 of 3 right at chance 1/15 each: P(at least one) = 1 - (14/15)^3.
        "summary,1,3,1,33.33,6.67,+26.67,0.187,1,33.33,6.67,+26.67,0.187",
    };
    std::vector<std::string> got = lines(r.out);
    EXPECT_EQ(got, expected) << r.out;

    // The last period calculated from, and the walk with its options.
    const CliResult upTo = run({"backtest", "--upto", "1", "--period", "2020002", "--last", "1", "--method", "best",
                                "--keep", "2", "--sort", "intGsErrLst,sglGsRate DESC"});
    ASSERT_EQ(upTo.exitCode, 0) << upTo.err;
    got = lines(upTo.out);
    // The header, one period row and the summary.
    ASSERT_EQ(got.size(), 3u) << upTo.out;
    // K = 2 keeps 1 beside 7.
    EXPECT_EQ(got[1], "2020002,1," + struck + ",1 7,7,1,1");
    // The single period's keep was hit, so the summary's rate is 100.00.
    EXPECT_TRUE(got[2].starts_with("summary,1,1,1,100.00,")) << got[2];
}

TEST_F(BacktestCommand, RefusesWhatItCannotCompare) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* message;
    };
    // A period with no later draw and a period missing from the history give exit 1. A --last of 0
    // and a missing --upto are usage mistakes with exit 2.
    const Case cases[] = {
        {{"backtest", "--upto", "1", "--period", "2020004"}, 1, "该期之后还没有开奖记录"},
        {{"backtest", "--upto", "1", "--period", "2019001"}, 1, "历史记录中没有该期号"},
        {{"backtest", "--upto", "1", "--last", "0"}, 2, "--last"},
        {{"backtest", "--last", "5"}, 2, "--upto"},
    };
    for (const Case& c : cases) {
        const CliResult r = run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    const CliResult help = run({"--help"});
    // The help text documents the summary line's columns.
    EXPECT_NE(help.out.find("summary,位置,期数,杀对次数"), std::string::npos) << help.out;
}

} // namespace
} // namespace kestrel::test
