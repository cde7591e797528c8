/*
 * Drives the CLI's export subcommands against a small fixed store and reads the written workbooks
 * back to check cells, fills, sheet names and extents. The fixture stores three draws and two
 * position-1 formulas, one kill and one keep, whose constant results do not depend on the draw, so
 * every expected cell is known in advance. The helper exported runs a command, checks that it
 * printed exactly the output path, and then opens that file. The last test checks that refused
 * exports exit with 2 for bad arguments or 1 for failures, and print nothing on stdout.
 */
#include "cli_test_support.h"
#include "support/xlsx_reader.h"

namespace kestrel::test {
namespace {

using Row = std::vector<std::string>;

class ExportCommand : public CliTest {
protected:
    void SetUp() override {
        ASSERT_EQ(run({"history", "add", "2020001", "2020-01-01", "1", "2", "3", "4", "5"}).exitCode, 0);
        ASSERT_EQ(run({"history", "add", "2020002", "2020-01-02", "6", "7", "8", "9", "10"}).exitCode, 0);
        ASSERT_EQ(run({"history", "add", "2020003", "2020-01-03", "3", "7", "11", "12", "15"}).exitCode, 0);
        // Kill 3 and keep 7, whatever the draw.
        ASSERT_EQ(run({"formula", "add", "--position", "1", "0*L1A+3=下期杀第一"}).exitCode, 0);
        ASSERT_EQ(run({"formula", "add", "--position", "1", "0*L1A+7=下期生第一"}).exitCode, 0);
    }

    // Runs the export and reads back the workbook whose path it printed.
    XlsxWorkbook exported(const std::vector<std::string>& args, const char* fileName) {
        // ASSERT cannot return from a function that returns a value, so failures here are EXPECTs
        // and the file is opened regardless.
        const CliResult r = run(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, (dir / fileName).string() + "\n");
        return XlsxWorkbook(dir / fileName);
    }
};

TEST_F(ExportCommand, HistoryHasTheDrawColumnsAndWithPerPeriodTheFormulasOfTheRangeAsked) {
    const XlsxWorkbook plain = exported({"export", "history"}, "lishi.xlsx");
    EXPECT_EQ(plain.row(0, 1), (Row{"期号", "第一", "第二", "第三", "第四", "第五"}));
    EXPECT_EQ(plain.row(0, 4), (Row{"2020003", "3", "7", "11", "12", "15"}));

    const XlsxWorkbook all = exported({"export", "history", "--per-period"}, "lishi.xlsx");
    // Six draw columns A to F plus one column per position-1 formula, G and H, give 8.
    EXPECT_EQ(all.lastColumn(0), 8);
    EXPECT_EQ(all.value(0, "G1"), "0*L1A+3=下期杀第一");
    // Kill 3: wrong in the period that drew 3 first, right in the other.
    EXPECT_EQ(all.value(0, "G3"), "3");
    EXPECT_EQ(all.fill(0, "G3"), kBlueFill);
    EXPECT_EQ(all.fill(0, "G4"), kGreenFill);

    const XlsxWorkbook second = exported(
        {"export", "history", "--per-period", "--position", "1", "--first", "2", "--count", "5"}, "lishi.xlsx");
    // --first 2 starts at the second formula and --count 5 reaches past the end of the two-formula
    // book, so only column G remains and it holds the keep formula.
    EXPECT_EQ(second.lastColumn(0), 7);
    EXPECT_EQ(second.value(0, "G1"), "0*L1A+7=下期生第一");
}

TEST_F(ExportCommand, FormulasErrorsAndDetailWriteTheirWindowsLists) {
    const XlsxWorkbook formulas = exported({"export", "formulas", "--position", "1"}, "gongshi.xlsx");
    EXPECT_EQ(formulas.row(0, 1).size(), 10u);
    // Column B holds the formula text and column E its evaluated value, so the kill formula's
    // constant comes out as 3.
    EXPECT_EQ((Row{formulas.value(0, "B2"), formulas.value(0, "E2")}), (Row{"0*L1A+3=下期杀第一", "3"}))
        << "evaluated first, as the window lists it";
    // With --code, column B shows the coded expression before the = instead of the text; row 3 is
    // the second formula.
    EXPECT_EQ(exported({"export", "formulas", "--position", "1", "--code"}, "gongshi.xlsx").value(0, "B3"), "0*L1A+7");

    const XlsxWorkbook errors = exported({"export", "errors", "--upto", "2"}, "ErrarrLei.xlsx");
    // --upto 2 writes one sheet per position, from 1 to 2.
    EXPECT_EQ(errors.sheetNames(), (std::vector<std::string>{"第1", "第2"}));
    EXPECT_EQ(errors.row(0, 2), (Row{"1", "7", "0"}));
    // Rows 2 to 16 hold numbers 1 to 15 in order, so sheet 2 also ends at row 16.
    EXPECT_EQ(errors.row(0, 16), (Row{"15", "3", "2"}));
    EXPECT_EQ(errors.lastRow(1), 16);

    const XlsxWorkbook detail = exported({"export", "detail", "--upto", "1"}, "gongshi.xlsx");
    EXPECT_EQ(detail.row(0, 1), (Row{"序号", "公式", "类型", "生杀", "结果"}));
    // Row 3 is the second formula, the keep one, whose result is 7.
    EXPECT_EQ(detail.row(0, 3), (Row{"2", "0*L1A+7=下期生第一", "第一", "生", "7"}));
}

TEST_F(ExportCommand, StepsAndHistoryListWriteTheirWindowsGrids) {
    const XlsxWorkbook steps = exported({"export", "steps", "--position", "1", "--idx", "1"}, "LSJS.xlsx");
    EXPECT_EQ(steps.row(0, 1), (Row{"期号", "当期号码", "0*L1A+3=下期杀第一", "计算值(算下期)"}));
    // Row 3 is period 2020002: its draw zero-padded, the expression with its first number 6 put in
    // for L1A, and the value 3.
    EXPECT_EQ(steps.row(0, 3), (Row{"2020002", "06 07 08 09 10", "0*6+3", "3"}));

    const XlsxWorkbook list = exported({"export", "history-list", "--position", "1"}, "Print.xlsx");
    EXPECT_EQ(list.value(0, "A1"), "期号");
    EXPECT_EQ(list.value(0, cellRef(1, 8)), "1排列");
    EXPECT_EQ(list.lastRow(0), 3) << "three periods, judged from the second";
    // Period 2020002 drew 6 first: its cells in the ranking columns are blue, no other.
    EXPECT_EQ(list.value(0, "B2"), "6");
    // Walks the 15 ranking columns of row 2, starting at column 8, and counts the cells holding
    // the drawn 6; an empty fill string means the cell has no fill.
    int blue = 0;
    for (int column = 8; column < 8 + 15; ++column) {
        const bool drawn = list.value(0, cellRef(2, column)) == "6";
        EXPECT_EQ(list.fill(0, cellRef(2, column)), drawn ? kBlueFill : "") << column;
        blue += drawn;
    }
    EXPECT_EQ(blue, 1);
}

TEST_F(ExportCommand, RefusesWhatItCannotWrite) {
    // A non-empty folder sits where the errors export would write, so that write fails; the check
    // at the end confirms the folder survives.
    std::filesystem::create_directories(dir / "ErrarrLei.xlsx" / "inside");
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    const Case cases[] = {
        {{"export", "history", "--count", "3"}, 2, "--position、--first 和 --count 只用于 --per-period"},
        {{"export", "formulas"}, 2, "--position"},
        {{"export", "errors"}, 2, "缺少 --upto"},
        {{"export", "history-list"}, 2, "--position"},
        {{"export", "steps", "--position", "1", "--idx", "9"}, 1, "第一类没有序号为9的公式"},
        {{"export", "detail", "--upto", "1", "--method", "best"}, 1, "详细结果列表只属于计算选中公式"},
        {{"export", "errors", "--upto", "1"},
         1,
         "无法写入文件 " + (dir / "ErrarrLei.xlsx").string() + "：该路径是一个文件夹"},
    };
    // Usage errors exit 2 and failures while running exit 1; either way stdout stays empty, so no
    // path is printed for a file that was not written.
    for (const Case& c : cases) {
        const CliResult r = run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << c.message;
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir / "ErrarrLei.xlsx" / "inside"));
}

} // namespace
} // namespace kestrel::test
