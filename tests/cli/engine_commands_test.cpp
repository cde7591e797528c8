/*
 * Tests the formula, values, steps and eval commands on five periods imported from a text file,
 * whose first number counts 1 to 5. Every test stores its data through the CLI itself. The checks
 * cover formula parsing, values per period, the text of each step, and the statistics that eval
 * writes back and formula list then shows.
 */
#include "cli_test_support.h"

#include <fstream>

namespace kestrel::test {
namespace {

class EngineCommands : public CliTest {
protected:
    // Five draws whose first number counts 1, 2, 3, 4, 5.
    void importCountingHistory() {
        // Each line holds a seven-digit period and five two-digit numbers.
        std::ofstream(dir / "draws.txt") << "2024001 01 02 03 04 05\n2024002 02 03 04 05 06\n2024003 03 04 05 06 07\n"
                                            "2024004 04 05 06 07 08\n2024005 05 06 07 08 09\n";
        ASSERT_EQ(run({"history", "import", (dir / "draws.txt").string()}).exitCode, 0);
    }
};

TEST_F(EngineCommands, FormulaParse) {
    // Each row gives the expression in letter codes, 1 for a kill (杀) or 0 for a keep (生), the
    // ordinal and the valid flag. With --import the bracketed form comes out as ]L1A and is not
    // valid, and the text after a full-width space is left out.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"第一码+第二大小=下期杀第一"}, "L1A+L2B,1,第一,1"},
        {{"第一码+第二大小=下期生第三"}, "L1A+L2B,0,第三,1"},
        {{"第一尾数=下期杀第一"}, "L1尾数,1,第一,0"},
        {{"[第二杀]第一码*1.5"}, "L1A*1.5,1,第二,0"},
        {{"[第一杀类别码]第一码"}, "L1A,1,第一,1"},
        {{"[第一杀类别码]第一码", "--import"}, "]L1A,1,第一,0"},
        {{"--import", "第一码=下期杀第二　连准：5期"}, "L1A,1,第二,1"},
    };
    for (const auto& [args, row] : cases) {
        std::vector<std::string> full = {"formula", "parse"};
        full.insert(full.end(), args.begin(), args.end());
        const CliResult r = run(full);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, std::string("gongshi,kill,ordinal,valid\n") + row + "\n") << args.front();
    }
    // A text with a target but no expression is refused with exit 1 and nothing on standard
    // output.
    const CliResult bad = run({"formula", "parse", "下期杀第一"});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.err.find("公式文本文件中含有无法识别公式，无法添加到软件"), std::string::npos) << bad.err;
    EXPECT_TRUE(bad.out.empty());
}

TEST_F(EngineCommands, ValuesPerPeriod) {
    importCountingHistory();
    struct Case {
        std::vector<std::string> args;
        const char* rows;
    };
    // In 2024002 the previous value 2 becomes the number, and the drawn first number is 2, so the
    // kill is wrong (0) while the keep is right (1). The first period has no previous value. For
    // "l2a mod 4 * 2" the values equal L2A (2 mod 8 = 2, …, 6 mod 8 = 6), so * binds tighter than
    // mod, and lowercase is accepted.
    const Case cases[] = {
        {{"L1A+1"}, "2024001,2,,,0\n2024002,3,2,2,0\n2024003,4,3,3,0\n2024004,5,4,4,0\n2024005,6,5,5,0\n"},
        {{"--keep", "第一码+1"}, "2024001,2,,,0\n2024002,3,2,2,1\n2024003,4,3,3,1\n2024004,5,4,4,1\n2024005,6,5,5,1\n"},
        // "--" ends the options: an expression may start with two minus signs.
        {{"--keep", "--", "--L1A+1"},
         "2024001,2,,,0\n2024002,3,2,2,1\n2024003,4,3,3,1\n2024004,5,4,4,1\n2024005,6,5,5,1\n"},
        // Halves round to even on the way to PreCanshu.
        {{"L1A/2"}, "2024001,0.5,,,0\n2024002,1,0,0,1\n2024003,1.5,1,1,1\n2024004,2,2,2,1\n2024005,2.5,2,2,1\n"},
        // Division by zero in 2024003 leaves that period without value and the next without PreCanshu.
        {{"1/(L1A-3)"}, "2024001,-0.5,,,0\n2024002,-1,0,0,1\n2024003,,-1,-1,1\n2024004,1,,,0\n2024005,0.5,1,1,1\n"},
        {{"--position", "2", "l2a mod 4 * 2"},
         "2024001,2,,,0\n2024002,3,2,2,1\n2024003,4,3,3,1\n2024004,5,4,4,1\n"
         "2024005,6,5,5,1\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"values"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliResult r = run(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, std::string("strQQH,canshu,PreCanshu,number,right\n") + c.rows) << c.args.back();
    }
    const CliResult bad = run({"values", "L1L1L+1"});
    EXPECT_EQ(bad.exitCode, 1);
    // The error gives the 1-based character position and the unrecognised name.
    EXPECT_NE(bad.err.find("第 1 个字符处：无法识别的名称“L1L1L”"), std::string::npos) << bad.err;
    // A position of 6 is a usage mistake with exit 2.
    EXPECT_EQ(run({"values", "--position", "6", "L1A"}).exitCode, 2);
}

TEST_F(EngineCommands, StepsOfAStoredFormulaPeriodByPeriod) {
    importCountingHistory();
    ASSERT_EQ(run({"formula", "add", "--position", "2", "[第二杀]L1A+(L2A MOD 3)+5"}).exitCode, 0);
    ASSERT_EQ(run({"formula", "add", "--position", "2", "[第二杀]L1A/(L1A-3)"}).exitCode, 0);
    // --idx picks the formulas of position 2 in the order they were added. In 2024001 the first
    // gives 1 + (2 mod 3) + 5 = 1 + 2 + 5 = 8.
    const std::pair<const char*, const char*> cases[] = {
        {"1", "2024001,01 02 03 04 05,1+2+5,8\n2024002,02 03 04 05 06,2+0+5,7\n2024003,03 04 05 06 07,3+1+5,9\n"
              "2024004,04 05 06 07 08,4+2+5,11\n2024005,05 06 07 08 09,5+0+5,10\n"},
        // Division by zero in 2024003 leaves that period without value.
        {"2", "2024001,01 02 03 04 05,1/(1-3),-0.5\n2024002,02 03 04 05 06,2/(2-3),-2\n"
              "2024003,03 04 05 06 07,3/(3-3),\n2024004,04 05 06 07 08,4/(4-3),4\n"
              "2024005,05 06 07 08 09,5/(5-3),2.5\n"},
    };
    for (const auto& [idx, rows] : cases) {
        const CliResult r = run({"steps", "--position", "2", "--idx", idx});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, std::string("strQQH,drawn,text,value\n") + rows) << idx;
    }
    // Position 1 has no formulas here, so this gives exit 1 with a message. Leaving out --idx is a
    // usage mistake instead.
    const CliResult missing = run({"steps", "--position", "1", "--idx", "1"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("第一类没有序号为1的公式"), std::string::npos) << missing.err;
    EXPECT_TRUE(missing.out.empty());
    EXPECT_EQ(run({"steps", "--position", "2"}).exitCode, 2);
}

TEST_F(EngineCommands, EvalWritesStatisticsBack) {
    importCountingHistory();
    ASSERT_EQ(run({"formula", "add", "--position", "1", "第一码=下期杀第一"}).exitCode, 0);   // never drawn again
    ASSERT_EQ(run({"formula", "add", "--position", "1", "第一码+1=下期杀第一"}).exitCode, 0); // always drawn

    // Stored defaults: the latest 300 periods without the current one, weighted: periods 2..5.
    const CliResult weighted = run({"eval", "--position", "1"});
    ASSERT_EQ(weighted.exitCode, 0) << weighted.err;
    EXPECT_EQ(weighted.out, "idx,value,rate,right,total,max_wrong,max_right,last_wrong,last_right\n"
                            "1,5,100.0000,30,30,0,4,0,4\n"
                            "2,6,0.0000,0,30,4,0,4,0\n");
    const CliResult list = run({"formula", "list", "--position", "1"});
    EXPECT_NE(list.out.find("\n1,1,L1A,第一码=下期杀第一,100.0000,0,4,0,4\n"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("\n2,1,L1A+1,第一码+1=下期杀第一,0.0000,4,0,4,0\n"), std::string::npos) << list.out;

    // Unweighted with a window of 2, each formula is tried on the latest two periods without the
    // current one.
    EXPECT_EQ(run({"eval", "--position", "1", "--unweighted", "--window", "2"}).out,
              "idx,value,rate,right,total,max_wrong,max_right,last_wrong,last_right\n"
              "1,5,100.0000,2,2,0,2,0,2\n"
              "2,6,0.0000,0,2,2,0,2,0\n");
    // --include-current counts the current period besides the window of 2, giving 3 trials.
    EXPECT_EQ(run({"eval", "--position", "1", "--unweighted", "--window", "2", "--include-current"}).out,
              "idx,value,rate,right,total,max_wrong,max_right,last_wrong,last_right\n"
              "1,5,100.0000,3,3,0,3,0,3\n"
              "2,6,0.0000,0,3,3,0,3,0\n");
    // --weighted with --unweighted is a usage mistake, and so is eval without --position.
    EXPECT_EQ(run({"eval", "--position", "1", "--weighted", "--unweighted"}).exitCode, 2);
    EXPECT_EQ(run({"eval"}).exitCode, 2);
    // Position 2 has no formulas, so only the header is printed.
    EXPECT_EQ(run({"eval", "--position", "2"}).out,
              "idx,value,rate,right,total,max_wrong,max_right,last_wrong,last_right\n");
}

TEST_F(EngineCommands, EvalWithBaselineAddsChanceLiftAndPValue) {
    // Lift is rate minus baseline: 100 − 93.3333 = 6.6667 for the first formula and 0 − 93.3333
    // for the second.
    importCountingHistory();
    ASSERT_EQ(run({"formula", "add", "--position", "1", "第一码=下期杀第一"}).exitCode, 0);          // right 4 of 4
    ASSERT_EQ(run({"formula", "add", "--position", "1", "第一码+1=下期杀第一"}).exitCode, 0);        // right 0 of 4
    ASSERT_EQ(run({"formula", "add", "--position", "1", "第一码-第一码-5=下期杀第一"}).exitCode, 0); // -5: sure
    // Chance 14/15 a period; four right by chance: (14/15)^4; the sure kill has no trial at all.
    EXPECT_EQ(run({"eval", "--position", "1", "--baseline"}).out,
              "idx,value,rate,right,total,max_wrong,max_right,last_wrong,last_right,baseline,lift,p_value\n"
              "1,5,100.0000,30,30,0,4,0,4,93.3333,6.6667,0.758835\n"
              "2,6,0.0000,0,30,4,0,4,0,93.3333,-93.3333,1\n"
              "3,-5,100.0000,30,30,0,4,0,4,100.0000,0.0000,1\n");
}

TEST_F(EngineCommands, EvalDefaultsComeFromTheStoredSettings) {
    importCountingHistory();
    ASSERT_EQ(run({"formula", "add", "--position", "1", "第一码=下期杀第一"}).exitCode, 0);
    // The settings the program keeps for the user: the look-back of 100 periods, unweighted.
    std::filesystem::create_directories(dir / ".cli-home/.config/VORTAQ");
    std::ofstream(dir / ".cli-home/.config/VORTAQ/VORTAQ.conf") << "[IniSetting]\nJSQS=1\nZqlJq=False\n";
    // The stored settings alone make eval count 4 of 4, unweighted, while --weighted on the
    // command line overrides the stored choice and gives 30 of 30.
    EXPECT_EQ(run({"eval", "--position", "1"}).out,
              "idx,value,rate,right,total,max_wrong,max_right,last_wrong,last_right\n1,5,100.0000,4,4,0,4,0,4\n");
    EXPECT_EQ(run({"eval", "--position", "1", "--weighted"}).out,
              "idx,value,rate,right,total,max_wrong,max_right,last_wrong,last_right\n1,5,100.0000,30,30,0,4,0,4\n");
}

} // namespace
} // namespace kestrel::test
