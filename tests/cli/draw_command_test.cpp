/*
 * Tests the draw command, which prints a CSV header and one row of attribute values for a single
 * draw, and the init command. Helpers turn draw's two output lines into a map from column name to
 * value, so each test checks chosen attributes. Bad values exit with 1 and bad usage with 2. init
 * creates the database once, rejects a non-database file and takes its directory from --data-dir
 * before the environment.
 */
#include "cli_test_support.h"
#include "core/game/attributes.h"

#include <fstream>
#include <map>
#include <sstream>

namespace kestrel::test {
namespace {

std::vector<std::string> splitCsvLine(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream s(line);
    std::string f;
    // A plain comma split with no quoting. getline drops a trailing empty field but keeps empty
    // fields in the middle.
    while (std::getline(s, f, ','))
        fields.push_back(f);
    return fields;
}

std::map<std::string, std::string> drawColumns(const std::string& out) {
    std::stringstream s(out);
    std::string header, data;
    std::getline(s, header);
    std::getline(s, data);
    auto names = splitCsvLine(header), values = splitCsvLine(data);
    std::map<std::string, std::string> columns;
    // Only the first data line is read, and names and values pair up to the shorter list. A
    // missing column later reads as an empty string through operator[].
    for (std::size_t i = 0; i < names.size() && i < values.size(); ++i)
        columns[names[i]] = values[i];
    return columns;
}

using DrawCommand = CliTest;

TEST_F(DrawCommand, PrintsTheWorkedExampleAfterItsPreviousDraw) {
    const CliResult r = run({"draw", "3", "4", "5", "6", "7", "--prev", "1", "2", "3", "4", "5"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string header = r.out.substr(0, r.out.find('\n'));
    EXPECT_TRUE(header.starts_with("strQQH,L1A,L2A,L3A,L4A,L5A,L1B,")) << header;
    EXPECT_TRUE(header.ends_with(",L1R,L2R,L3R")) << header;
    // One period column plus one column per attribute.
    EXPECT_EQ(splitCsvLine(header).size(), 1u + kAttributeCount);

    auto c = drawColumns(r.out);
    const std::map<std::string, std::string> expected = {
        {"strQQH", "2007001"}, {"L1K", "4"}, {"L2K", "0"},  {"L1R", "1"},   {"L2R", "4"},   {"L5N", "3"},
        {"L3R", "0"},          {"L3L", "2"}, {"L4L", "3"},  {"L5L", "13"},  {"L1M", "12"},  {"L2N", "3"},
        {"L4N", "15"},         {"L1N", "2"}, {"L3N", "10"}, {"L1L", "25"},  {"L2L", "5"},   {"L5O", "2007"},
        {"L4O", "1"},          {"L3O", "1"}, {"L2O", "1"},  {"L1O", "258"}, {"L5K", "257"},
    };
    for (const auto& [code, value] : expected)
        EXPECT_EQ(c[code], value) << code;
}

TEST_F(DrawCommand, PeriodDateAndRuleOptions) {
    // A single-digit month and day in --date are accepted.
    const CliResult r =
        run({"draw", "1", "2", "3", "4", "5", "--period", "2016001", "--date", "2016-5-8", "--rule", "online"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto c = drawColumns(r.out);
    EXPECT_EQ(c["strQQH"], "2016001");
    EXPECT_EQ(c["L5K"], "358");
    EXPECT_EQ(c["L1O"], "1");
    EXPECT_EQ(c["L2O"], "2");
    EXPECT_EQ(c["L3O"], "8");
    EXPECT_EQ(c["L4O"], "5");
}

TEST_F(DrawCommand, RefusesBadInputWithExitCodes) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    // Bad numbers, period or date give exit 1 with a message. A wrong argument count, an unknown
    // option or rule, an unknown command or no command at all give exit 2.
    const Case cases[] = {
        {{"draw", "1", "2", "3", "4", "16"}, 1, "开奖号码必须是1到15之间互不相同的5个数字"},
        {{"draw", "1", "2", "3", "4", "4"}, 1, "开奖号码必须是1到15之间互不相同的5个数字"},
        {{"draw", "1", "2", "3", "4", "x"}, 1, "开奖号码必须是1到15之间互不相同的5个数字"},
        {{"draw", "1", "2", "3", "4", "5", "--period", "201601"}, 1, "期号必须是7位数字"},
        {{"draw", "1", "2", "3", "4", "5", "--date", "2016-02-30"}, 1, "日期必须是有效的日期"},
        {{"draw", "1", "2", "3", "4"}, 2, "用法"},
        {{"draw", "1", "2", "3", "4", "5", "--rule", "weekly"}, 2, "--rule"},
        {{"draw", "1", "2", "3", "4", "5", "--bogus"}, 2, "未知选项"},
        {{"frobnicate"}, 2, "未知命令"},
        {{}, 2, "缺少命令"},
    };
    for (const Case& c : cases) {
        const CliResult r = run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << ::testing::PrintToString(c.args);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // No refusal writes anything to standard output.
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

using InitCommand = CliTest;

TEST_F(InitCommand, CreatesTheDatabaseOnceAndRefusesAForeignFile) {
    CliResult first = run({"init"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_NE(first.out.find("已创建数据库"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(dir / "kestrel.mdb"));
    // A second init is not an error: it exits 0 and says the database already exists.
    CliResult second = run({"init"});
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_NE(second.out.find("数据库已存在"), std::string::npos);

    TempDir other;
    // A text file under the database's name is refused with exit 1.
    std::ofstream(other / "kestrel.mdb") << "this is not a database at all, just some text";
    const CliResult refused = runCli(KESTREL_CLI_PATH, other.path(), {"init"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("不是有效的数据库文件"), std::string::npos) << refused.err;
}

TEST_F(InitCommand, TheDataDirectoryOptionComesBeforeTheEnvironment) {
    const std::filesystem::path fromOption = dir / "option", fromEnvironment = dir / "environment";
    // Only the environment names a directory here, and init creates the database there.
    const CliResult byEnvironment = runCliInEnvironment(KESTREL_CLI_PATH, dir.path(), fromEnvironment, {"init"});
    ASSERT_EQ(byEnvironment.exitCode, 0) << byEnvironment.err;
    EXPECT_TRUE(std::filesystem::exists(fromEnvironment / "kestrel.mdb"));

    const CliResult byOption =
        runCliInEnvironment(KESTREL_CLI_PATH, dir.path(), fromEnvironment, {"--data-dir", fromOption.string(), "init"});
    ASSERT_EQ(byOption.exitCode, 0) << byOption.err;
    // --data-dir wins over the environment, and init's output names the database path it used.
    EXPECT_NE(byOption.out.find((fromOption / "kestrel.mdb").string()), std::string::npos) << byOption.out;
    EXPECT_TRUE(std::filesystem::exists(fromOption / "kestrel.mdb"));
}

} // namespace
} // namespace kestrel::test
