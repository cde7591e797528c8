/*
 * Checks the past command, which for each period from the second prints where the drawn first
 * number stands in a ranking built from the formulas, together with its tally and tally classes.
 * The fixture's two constant formulas give a fixed ranking: 7 first, 3 last, and the rest in
 * number order between them.
 */
#include "cli_test_support.h"

namespace kestrel::test {
namespace {

class PastCommand : public CliTest {
protected:
    void SetUp() override {
        for (const std::vector<std::string>& draw :
             {std::vector<std::string>{"2020001", "2020-01-01", "1", "2", "3", "4", "5"},
              {"2020002", "2020-01-02", "6", "7", "8", "9", "10"},
              {"2020003", "2020-01-03", "3", "11", "12", "13", "14"}}) {
            std::vector<std::string> args{"history", "add"};
            args.insert(args.end(), draw.begin(), draw.end());
            ASSERT_EQ(run(args).exitCode, 0);
        }
        // Kill 3, then keep 7 (not covered before it, so 7 is struck by nothing), every period.
        ASSERT_EQ(run({"formula", "add", "--position", "1", "0*L1A+3=下期杀第一"}).exitCode, 0);
        ASSERT_EQ(run({"formula", "add", "--position", "1", "0*L1A+7=下期生第一"}).exitCode, 0);
    }
};

TEST_F(PastCommand, PrintsEachPeriodFromTheSecondAgainstThePreviousRanking) {
    const CliResult r = run({"past", "--position", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string order = "7 1 2 4 5 6 8 9 10 11 12 13 14 15 3";
    // 2020002 drew 6: sixth in the order, tally 1, in class 2 of 3, which holds 13 numbers.
    // 2020003 drew 3: fifteenth, tally 2, alone in class 3.
    EXPECT_EQ(r.out, "strQQH,drawn,rank,err,classes,class,class_count,order\n"
                     "2020002,6,6,1,3,2,13," +
                         order + "\n2020003,3,15,2,3,3,1," + order + "\n");

    // Position 2 has no formulas: every number at tally 0, in number order.
    const CliResult empty = run({"past", "--position", "2"});
    ASSERT_EQ(empty.exitCode, 0) << empty.err;
    EXPECT_NE(empty.out.find("\n2020002,7,7,0,1,1,15,1 2 3 4 5 6 7 8 9 10 11 12 13 14 15\n"), std::string::npos)
        << empty.out;

    // Leaving out --position is a usage error.
    const CliResult missing = run({"past"});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("--position"), std::string::npos) << missing.err;
}

} // namespace
} // namespace kestrel::test
