/*
 * Tests search and optimise on a 400-period demo history made from seed 3. search prints a header,
 * one row per accepted formula and a final tested count. Options add a holdout rate column or a
 * chance line, search a shuffled history, or write the results into a formula table, and seeded
 * runs must print the same on one or two threads. optimise prints one row of ten proposed bounds
 * and can save them to the settings file. Bad arguments, searches that could never finish, and
 * either command while fewer than three draws are stored are all refused with exit 2 and nothing
 * on stdout.
 */
#include "cli_test_support.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

namespace kestrel::test {
namespace {

// Ten bounds in the order of optimise's header: a rate from 90 to 100, then each of the other
// counts from 0 to 32768.
const std::string kLenient = "90,100,0,32768,0,32768,0,32768,0,32768";

// Splits one CSV line on commas; an empty line gives no fields.
std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, ',');)
        out.push_back(field);
    return out;
}

// Appends --threads to a copy of the arguments.
std::vector<std::string> withThreads(std::vector<std::string> args, const char* threads) {
    args.insert(args.end(), {"--threads", threads});
    return args;
}

class SearchCommands : public CliTest {
protected:
    void SetUp() override {
        ASSERT_EQ(run({"demo", "--periods", "400", "--seed", "3", "--today", "2024-06-01"}).exitCode, 0);
    }
};

TEST_F(SearchCommands, SearchPrintsTheAcceptedFormulasThenTheTestedCount) {
    const std::vector<std::string> args = {"search", "--position", "1", "--kill", "--bounds",
                                           kLenient, "--count",    "4", "--seed", "7"};
    const CliResult r = run(withThreads(args, "1"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> out = lines(r.out);
    // The header, four formulas for --count 4, and the tested line.
    ASSERT_EQ(out.size(), 6u) << r.out;
    EXPECT_EQ(out.front(), "gongshiCN,gongshi,rate,max_wrong,max_right,last_wrong,last_right");
    // A kill formula's text in brackets ending in +0, its code of eight operands followed by 0, a
    // rate from 90 to 99 with four decimals, and four integers.
    const std::regex row("\\[第一杀\\][^,=]+\\+0,(L[1-5][A-R]\\+){8}0,9\\d\\.\\d{4}(,\\d+){4}");
    for (std::size_t i = 1; i <= 4; ++i)
        EXPECT_TRUE(std::regex_match(out[i], row)) << out[i];
    EXPECT_TRUE(std::regex_match(out.back(), std::regex("tested,\\d+"))) << out.back();
    EXPECT_EQ(run(withThreads(args, "2")).out, r.out) << "a seeded search finds the same on any number of threads";
}

TEST_F(SearchCommands, AHoldOutAddsTheVerificationRateAndIsTheSameOnAnyThreadCount) {
    const std::vector<std::string> args = {"search",  "--position", "1",      "--kill", "--bounds",  kLenient,
                                           "--count", "5",          "--seed", "7",      "--holdout", "50"};
    const CliResult r = run(withThreads(args, "1"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> out = lines(r.out);
    ASSERT_EQ(out.size(), 7u) << r.out;
    EXPECT_EQ(out.front(), "gongshiCN,gongshi,rate,max_wrong,max_right,last_wrong,last_right,holdout_rate");
    // The row gains a holdout rate with four decimals.
    const std::regex row("\\[第一杀\\][^,]+,[^,]+,9\\d\\.\\d{4}(,\\d+){4},\\d+\\.\\d{4}");
    for (std::size_t i = 1; i <= 5; ++i)
        EXPECT_TRUE(std::regex_match(out[i], row)) << out[i];
    EXPECT_EQ(run(withThreads(args, "2")).out, r.out);

    const CliResult tooMany =
        run({"search", "--position", "1", "--kill", "--max-candidates", "10", "--holdout", "399"});
    EXPECT_NE(tooMany.exitCode, 0);
    EXPECT_NE(tooMany.err.find("--holdout 太大：历史只有 400 期，最多保留 398 期验证"), std::string::npos)
        << tooMany.err;
}

TEST_F(SearchCommands, TheBarOfChanceAndASearchOnTheShuffledHistory) {
    const std::vector<std::string> args = {"search", "--position",       "1",    "--kill", "--bounds",
                                           kLenient, "--max-candidates", "3000", "--seed", "5"};
    std::vector<std::string> chance = args;
    chance.push_back("--chance");
    const CliResult plain = run(args);
    const CliResult withBar = run(chance);
    ASSERT_EQ(withBar.exitCode, 0) << withBar.err;
    // With the same seed, the plain output is a prefix of the output with --chance.
    EXPECT_EQ(withBar.out.substr(0, plain.out.size()), plain.out) << "one line more, at the end";
    const std::vector<std::string> out = lines(withBar.out);
    // The one extra line is chance_best followed by a rate in the same 90s form.
    EXPECT_TRUE(std::regex_match(out.back(), std::regex("chance_best,9\\d\\.\\d{4}"))) << out.back();

    const std::string history = run({"history", "export"}).out;
    std::vector<std::string> shuffled = args;
    shuffled.insert(shuffled.end(), {"--shuffle", "9"});
    // Seed 9 shuffles the history for this run only: the result differs from the plain one, still
    // tests all 3000 candidates and repeats exactly, while the stored export stays the same.
    const CliResult once = run(shuffled);
    ASSERT_EQ(once.exitCode, 0) << once.err;
    EXPECT_NE(once.out, plain.out);
    EXPECT_TRUE(once.out.ends_with("\ntested,3000\n"));
    EXPECT_EQ(run(shuffled).out, once.out) << "the seed decides the order";
    EXPECT_EQ(run({"history", "export"}).out, history) << "nothing stored changes";
    // --shuffle with --count and no --max-candidates is refused as a usage error.
    EXPECT_EQ(run({"search", "--position", "1", "--kill", "--count", "3", "--shuffle", "9"}).exitCode, 2);
}

TEST_F(SearchCommands, ACandidateCountEndsTheSearchExactly) {
    const CliResult r = run({"search", "--position", "3", "--keep", "--bounds", "0,100,0,32768,0,32768,0,32768,0,32768",
                             "--max-candidates", "300", "--random-constant", "--operands", "3", "--form", "suffix"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> out = lines(r.out);
    // Bounds starting at 0 accept every candidate, so 300 tested give 300 rows, plus the header
    // and the tested line.
    ASSERT_EQ(out.size(), 302u) << "every candidate passes these bounds";
    EXPECT_EQ(out.back(), "tested,300");
    // Suffix form with three operands and a random constant: a keep text ending in +constant, then
    // three operand codes and a constant of one or two digits.
    const std::regex row("[^,\\[]+\\+\\d{1,2}=下期生第三,(L[1-5][A-R]\\+){3}\\d{1,2},.*");
    for (std::size_t i = 1; i <= 300; ++i)
        ASSERT_TRUE(std::regex_match(out[i], row)) << out[i];
}

TEST_F(SearchCommands, TheLimitOfTheResultStoreEndsTheSearchAndSaysSo) {
    const CliResult r = run({"search", "--position", "1", "--kill", "--bounds", "0,100,0,32768,0,32768,0,32768,0,32768",
                             "--max-candidates", "40000", "--operands", "2"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The accepted rows stop at 32767, below the 40000 candidates allowed; with the header and the
    // tested line that makes 32767 + 2 lines, and stderr reports the limit.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 32767 + 2);
    EXPECT_TRUE(r.out.ends_with("\ntested,32767\n"));
    EXPECT_NE(r.err.find("合格公式已达 32767 个的上限"), std::string::npos) << r.err;
}

TEST_F(SearchCommands, AppendAndReplaceWriteTheFoundFormulasWithTheirSense) {
    const std::vector<std::string> keep = {
        "search",  "--position", "2",      "--keep", "--bounds", "0,100,0,32768,0,32768,0,32768,0,32768",
        "--count", "3",          "--seed", "11",     "--append"};
    // Reads a table's list without its header line.
    const auto rows = [&](int position) {
        std::vector<std::string> out = lines(run({"formula", "list", "--position", std::to_string(position)}).out);
        out.erase(out.begin()); // the header
        return out;
    };
    const std::size_t before = rows(2).size();
    ASSERT_EQ(run(keep).exitCode, 0);
    // Running the seeded append twice finds the same three; the table grows by three only, so
    // formulas already stored are not added a second time.
    const CliResult again = run(keep); // the same seed finds the same three
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_NE(again.err.find("已将 3 个合格公式追加到第2类公式库"), std::string::npos) << again.err;
    const std::vector<std::string> appended = rows(2);
    ASSERT_EQ(appended.size(), before + 3) << "appending formulas already stored leaves one copy";
    for (std::size_t i = before; i < appended.size(); ++i)
        EXPECT_EQ(fields(appended[i])[1], "0") << "found as keep, stored as keep: " << appended[i];

    const std::size_t third = rows(3).size();
    std::vector<std::string> replace = keep;
    // Swaps --append, the last argument, for --replace.
    replace.back() = "--replace";
    ASSERT_EQ(run(replace).exitCode, 0);
    EXPECT_EQ(rows(2).size(), 3u) << "the table holds only what was found";
    EXPECT_EQ(rows(3).size(), third) << "other tables are untouched";
}

TEST_F(SearchCommands, OptimiseProposesBoundsAndSavesThemWhenAsked) {
    const std::vector<std::string> args = {"optimise", "--position", "2", "--keep", "--samples", "40", "--seed", "5"};
    const CliResult r = run(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> out = lines(r.out);
    // The header and one row of ten bounds.
    ASSERT_EQ(out.size(), 2u) << r.out;
    EXPECT_EQ(out[0], "rate_low,rate_high,max_wrong_low,max_wrong_high,max_right_low,max_right_high,"
                      "last_wrong_low,last_wrong_high,last_right_low,last_right_high");
    const std::vector<std::string> bounds = fields(out[1]);
    ASSERT_EQ(bounds.size(), 10u);
    EXPECT_TRUE(std::regex_match(bounds[0], std::regex("\\d+\\.\\d{4}"))) << bounds[0];
    // The bounds not proposed are the keep defaults.
    EXPECT_EQ(bounds[1], "100.0000");
    EXPECT_EQ(bounds[2], "0");
    EXPECT_EQ(bounds[5], "32768");
    EXPECT_EQ(bounds[6], "0");
    EXPECT_EQ(bounds[9], "32768");
    // The run is seeded, so a rerun proposes the same bounds.
    EXPECT_EQ(run(args).out, r.out);

    std::vector<std::string> saving = args;
    saving.push_back("--save");
    ASSERT_EQ(run(saving).out, r.out);
    // The settings file is read from .cli-home inside the test folder.
    std::ifstream conf(dir / ".cli-home/.config/VORTAQ/VORTAQ.conf");
    std::stringstream stored;
    stored << conf.rdbuf();
    EXPECT_NE(stored.str().find("[2]"), std::string::npos) << stored.str();
    // The saved section holds the printed fields 3 and 8 under keys 13 and 18.
    EXPECT_NE(stored.str().find("\n13=" + bounds[3] + "\n"), std::string::npos) << stored.str();
    EXPECT_NE(stored.str().find("\n18=" + bounds[8] + "\n"), std::string::npos) << stored.str();
    EXPECT_NE(stored.str().find("\ntext2=8\n"), std::string::npos) << stored.str();
    EXPECT_EQ(stored.str().find("\n3="), std::string::npos) << "the kill bounds are untouched";
}

TEST_F(SearchCommands, ASearchThatCouldNeverEndIsRefusedBeforeItStarts) {
    // Each bounded by a candidate count, so that one let through ends with success instead of
    // running for ever.
    const std::vector<std::string> search = {"search", "--position",       "1",     "--kill", "--count",
                                             "1",      "--max-candidates", "100000"};
    // A rate low above its high, a minimum right streak of 500 against a 301-period window, and a
    // holdout leaving one period: each is refused with exit 2 before any candidate is tested.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--bounds", "100,0,0,32768,0,32768,0,32768,0,32768"}, "正确率的下限高于上限"},
        {{"--bounds", "0,100,0,32768,500,32768,0,32768,0,32768"},
         "最大连对的下限为500，而检索的窗口只有301期，没有公式能达到"},
        {{"--bounds", kLenient, "--holdout", "398"}, "开奖历史不足，无法搜索公式（保留最近398期验证后只剩1期可检索）"},
    };
    for (const auto& [options, message] : cases) {
        std::vector<std::string> args = search;
        args.insert(args.end(), options.begin(), options.end());
        const CliResult r = run(args);
        EXPECT_EQ(r.exitCode, 2) << message;
        // The message is prefixed with the program name and ends its line.
        EXPECT_NE(r.err.find(std::string("kestrel-cli: ") + message + "\n"), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

TEST_F(SearchCommands, BadArgumentsAreRefusedInChinese) {
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"search", "--position", "1", "--kill"}, "需要 --count 或 --max-candidates"},
        {{"search", "--position", "1", "--count", "3"}, "缺少 --kill 或 --keep"},
        {{"search", "--position", "1", "--kill", "--keep", "--count", "3"}, "--kill 和 --keep 只能选一个"},
        {{"search", "--kill", "--count", "3"}, "缺少 --position"},
        {{"search", "--position", "1", "--kill", "--count", "3", "--bounds", "1,2,3"},
         "--bounds 必须是逗号分隔的10个数"},
        {{"search", "--position", "1", "--kill", "--count", "3", "--bounds", kLenient + ",5"}, "--bounds 必须是"},
        {{"search", "--position", "1", "--kill", "--count", "3", "--constant", "abc"}, "--constant 必须是"},
        {{"search", "--position", "1", "--kill", "--count", "3", "--constant", "1", "--random-constant"}, "只能选一个"},
        {{"search", "--position", "1", "--kill", "--count", "0"}, "--count 必须是 1 到 32767 之间的整数"},
        {{"search", "--position", "1", "--kill", "--max-candidates", "-5"}, "--max-candidates 必须是正整数"},
        {{"search", "--position", "1", "--kill", "--count", "3", "--form", "middle"}, "--form 只能是 prefix 或 suffix"},
        {{"search", "--position", "1", "--kill", "--count", "3", "--operands", "25"}, "--operands 必须是 2 到 24"},
        {{"search", "--position", "1", "--kill", "--count", "3", "--append", "--replace"}, "只能选一个"},
        {{"optimise", "--position", "1", "--kill"}, "缺少 --samples"},
        {{"optimise", "--position", "1", "--kill", "--samples", ""}, "--samples 必须是"},
        {{"optimise", "--position", "1", "--kill", "--samples", "abc"}, "--samples 必须是"},
        {{"optimise", "--position", "1", "--kill", "--samples", "0"}, "--samples 必须是"},
        {{"optimise", "--position", "1", "--samples", "20"}, "缺少 --kill 或 --keep"},
    };
    for (const auto& [args, message] : cases) {
        const CliResult r = run(args);
        // args.back() labels the failing case.
        EXPECT_EQ(r.exitCode, 2) << args.back();
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

using ShortHistory = CliTest;

TEST_F(ShortHistory, NeitherSearchNorOptimisationStartsWithFewerThanThreeDraws) {
    const std::vector<std::string> draws[] = {{"history", "add", "2020001", "2020-01-01", "1", "2", "3", "4", "5"},
                                              {"history", "add", "2020002", "2020-01-02", "6", "7", "8", "9", "10"}};
    const std::filesystem::path settings = dir / ".cli-home/.config/VORTAQ/VORTAQ.conf";
    // Runs with 0, 1 and then 2 stored draws, adding the next draw at the end of every pass but
    // the last.
    for (std::size_t stored = 0; stored <= std::size(draws); ++stored) {
        const CliResult search =
            run({"search", "--position", "1", "--kill", "--count", "1", "--max-candidates", "1000"});
        EXPECT_EQ(search.exitCode, 2) << stored << " draws";
        EXPECT_NE(search.err.find("开奖历史不足，无法搜索公式"), std::string::npos) << search.err;
        EXPECT_TRUE(search.out.empty()) << search.out;

        const CliResult optimise = run({"optimise", "--position", "1", "--kill", "--samples", "10", "--save"});
        EXPECT_EQ(optimise.exitCode, 2) << stored << " draws";
        EXPECT_NE(optimise.err.find("开奖历史不足，无法搜索公式"), std::string::npos) << optimise.err;
        EXPECT_TRUE(optimise.out.empty()) << optimise.out;
        std::ifstream conf(settings);
        std::stringstream saved;
        saved << conf.rdbuf();
        // The --save of a refused optimise must not write a [1] section.
        EXPECT_EQ(saved.str().find("[1]"), std::string::npos) << "no bounds saved: " << saved.str();

        if (stored < std::size(draws)) {
            ASSERT_EQ(run(draws[stored]).exitCode, 0);
        }
    }
}

} // namespace
} // namespace kestrel::test
