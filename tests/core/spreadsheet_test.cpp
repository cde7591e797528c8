/*
 * Writes one or more Sheets to an .xlsx workbook with writeWorkbook, then reads the file back
 * through the test XlsxWorkbook reader. The checks cover cell placement, texts, numbers and fills.
 * On failure the tests check the exact error text "无法写入文件 <path>：<reason>", that no "<path>.new"
 * file is left, and that any older file at the target is byte for byte unchanged. Failures are
 * provoked with a directory in the way, a missing or read-only folder, an over-long cell, a sheet
 * one column too wide, and a process file-size limit.
 */
#include "core/export/spreadsheet.h"
#include "core/text/text_file.h"
#include "support/error_text.h"
#include "support/temp_dir.h"
#include "support/xlsx_reader.h"

#include <csignal>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

namespace kestrel {
namespace {

using test::errorOf;
using test::kBlueFill;
using test::kGreenFill;
using test::XlsxWorkbook;

// The text cell holds <, & and >, which must survive the workbook's markup. The last row is one
// cell short and ends in a blank blue cell.
Sheet smallSheet() {
    Sheet sheet;
    sheet.header = {"期号", "公式", "计算值"};
    sheet.rows = {
        {SheetCell::number(2007001), SheetCell::text("第一码+第二码=下期杀第一 <&>"),
         SheetCell::number(3, CellFill::Blue)},
        {SheetCell::number(2007002), SheetCell{}, SheetCell::number(11, CellFill::Green)},
        {SheetCell::number(2007003), SheetCell{{}, CellFill::Blue}}, // a shorter row, a blank blue cell
    };
    return sheet;
}

// Grid row r and column c land in sheet row r + 1 and column c + 1, and the header takes row 1. A
// cell with no value and no fill is left out of the file, while a blank filled cell is written.
TEST(Spreadsheet, GridCellsLandOneRowAndColumnOnWithTheirTextsNumbersAndBackgrounds) {
    test::TempDir dir;
    writeWorkbook(dir / "lishi.xlsx", smallSheet());

    const XlsxWorkbook book(dir / "lishi.xlsx");
    // A sheet without a name is exported as "Sheet1".
    EXPECT_EQ(book.sheetNames(), std::vector<std::string>{"Sheet1"});
    EXPECT_EQ(book.row(0, 1), (std::vector<std::string>{"期号", "公式", "计算值"}));
    EXPECT_EQ(book.row(0, 2), (std::vector<std::string>{"2007001", "第一码+第二码=下期杀第一 <&>", "3"}));
    EXPECT_EQ(book.row(0, 3), (std::vector<std::string>{"2007002", "", "11"}));
    EXPECT_TRUE(book.cells(0).at("B2").text);
    EXPECT_FALSE(book.cells(0).at("C2").text) << "numbers go in as numbers";
    EXPECT_EQ(book.fill(0, "C2"), kBlueFill);
    EXPECT_EQ(book.fill(0, "C3"), kGreenFill);
    EXPECT_EQ(book.fill(0, "B4"), kBlueFill);
    EXPECT_EQ(book.value(0, "B4"), "");
    EXPECT_EQ(book.fill(0, "A2"), "");
    EXPECT_EQ(book.cells(0).count("B3"), 0u) << "an empty cell without a background is not written";
    EXPECT_EQ(book.lastRow(0), 4);
    EXPECT_FALSE(std::filesystem::exists(dir / "lishi.xlsx.new"));
}

TEST(Spreadsheet, SeveralSheetsKeepTheirNamesAndOrder) {
    test::TempDir dir;
    std::vector<Sheet> sheets(3);
    for (int t = 0; t < 3; ++t) {
        sheets[static_cast<std::size_t>(t)].name = "第" + std::to_string(t + 1);
        sheets[static_cast<std::size_t>(t)].header = {"号码"};
        sheets[static_cast<std::size_t>(t)].rows = {{SheetCell::number(t + 1)}};
    }
    writeWorkbook(dir / "ErrarrLei.xlsx", sheets);

    const XlsxWorkbook book(dir / "ErrarrLei.xlsx");
    EXPECT_EQ(book.sheetNames(), (std::vector<std::string>{"第1", "第2", "第3"}));
    for (std::size_t t = 0; t < 3; ++t)
        EXPECT_EQ(book.value(t, "A2"), std::to_string(t + 1));
}

// The second workbook has only a header, so lastRow 1 shows that nothing of the first one remains.
TEST(Spreadsheet, WritingAgainReplacesTheWorkbook) {
    test::TempDir dir;
    writeWorkbook(dir / "gongshi.xlsx", smallSheet());
    Sheet other;
    other.header = {"序号"};
    writeWorkbook(dir / "gongshi.xlsx", other);
    const XlsxWorkbook book(dir / "gongshi.xlsx");
    EXPECT_EQ(book.row(0, 1), std::vector<std::string>{"序号"});
    EXPECT_EQ(book.lastRow(0), 1);
}

TEST(Spreadsheet, AWorkbookThatCannotBeWrittenSaysSoAndLeavesTheOlderFileWhole) {
    test::TempDir dir;
    std::filesystem::create_directories(dir / "locked");
    // A directory named like the target, with a subfolder inside, so the check at the end can see
    // it was not removed.
    std::filesystem::create_directories(dir / "in-the-way" / "lishi.xlsx" / "inside");
    const std::string older = "an older workbook";
    for (const char* folder : {"locked", "unwritable-cell"}) {
        std::filesystem::create_directories(dir / folder);
        writeFileBytes(dir / folder / "lishi.xlsx", older);
    }
    Sheet tooLongText;
    // 40,000 characters, over the 32767 the error names.
    tooLongText.header = {std::string(40'000, 'x')}; // longer than a cell holds
    struct Case {
        const char* what;
        std::filesystem::path target;
        Sheet sheet;
        std::string reason;
    };
    std::vector<Case> cases = {
        {"a folder in the file's place", dir / "in-the-way" / "lishi.xlsx", smallSheet(), "该路径是一个文件夹"},
        {"a folder that does not exist", dir / "missing" / "lishi.xlsx", smallSheet(), "所在的文件夹不存在"},
        {"a cell the format cannot hold", dir / "unwritable-cell" / "lishi.xlsx", tooLongText,
         "单元格中的文字超过32767个字符"},
    };
    // Permission bits do not stop root from writing, so the read-only case is only added for other
    // users.
    if (::geteuid() != 0) { // root writes into any folder
        std::filesystem::permissions(dir / "locked",
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        cases.push_back({"a read-only folder", dir / "locked" / "lishi.xlsx", smallSheet(), "没有写入权限"});
    }
    for (const Case& c : cases) {
        EXPECT_EQ(errorOf([&] { writeWorkbook(c.target, c.sheet); }),
                  "无法写入文件 " + c.target.string() + "：" + c.reason)
            << c.what;
        EXPECT_FALSE(std::filesystem::exists(c.target.string() + ".new")) << c.what;
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir / "in-the-way" / "lishi.xlsx" / "inside"));
    EXPECT_EQ(readFileBytes(dir / "unwritable-cell" / "lishi.xlsx"), older);
    EXPECT_EQ(readFileBytes(dir / "locked" / "lishi.xlsx"), older);
    // Gives the owner full rights back over the folder that was made read-only above.
    std::filesystem::permissions(dir / "locked", std::filesystem::perms::owner_all);
}

// While it lives, no file of the process may grow past `bytes`: writing past it fails with EFBIG,
// as a full disk fails with ENOSPC, in the middle of the library's own writing.
class FileSizeLimit {
public:
    // Only the soft limit is lowered; the hard limit is kept as before_ had it, so the destructor
    // can raise the soft limit back.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &before_);
        // The default action of SIGXFSZ ends the process. With the signal ignored, the write fails
        // with EFBIG instead.
        signal_ = std::signal(SIGXFSZ, SIG_IGN); // the write fails instead of ending the process
        const rlimit limit{bytes, before_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Puts the old limit and the old handler back. Copying is deleted because each copy would
    // restore them again.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, signal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit before_{};
    void (*signal_)(int) = nullptr;
};

TEST(Spreadsheet, AWriteThatFailsPartWayKeepsTheSystemsReason) {
    test::TempDir dir;
    Sheet large;
    large.header = {"期号"};
    // 20,000 text rows give a file well beyond the 4096-byte limit set below.
    for (int i = 0; i < 20'000; ++i)
        large.rows.push_back({SheetCell::text("第" + std::to_string(i) + "期")});
    std::string error;
    {
        const FileSizeLimit limit(4096);
        error = errorOf([&] { writeWorkbook(dir / "lishi.xlsx", large); });
    }
    EXPECT_EQ(error, "无法写入文件 " + (dir / "lishi.xlsx").string() + "：" +
                         std::make_error_code(std::errc::file_too_large).message());
    EXPECT_FALSE(std::filesystem::exists(dir / "lishi.xlsx"));
    EXPECT_FALSE(std::filesystem::exists(dir / "lishi.xlsx.new"));
}

TEST(Spreadsheet, ASheetWiderThanTheFormatAllowsIsRefusedBeforeAnythingIsWritten) {
    test::TempDir dir;
    Sheet wide;
    // One column more than kSheetColumnLimit, which the message gives as 16384.
    wide.header.assign(kSheetColumnLimit + 1, "式");
    const std::string error = errorOf([&] { writeWorkbook(dir / "lishi.xlsx", wide); });
    EXPECT_EQ(error, "工作表“Sheet1”有1行16385列，超出了一张工作表最多1048576行16384列的限制，无法导出");
    EXPECT_FALSE(std::filesystem::exists(dir / "lishi.xlsx"));
    wide.header.pop_back();
    EXPECT_NO_THROW(writeWorkbook(dir / "lishi.xlsx", wide)) << "exactly as wide as allowed";
    // XFD is the last column, number 16384.
    EXPECT_EQ(XlsxWorkbook(dir / "lishi.xlsx").value(0, "XFD1"), "式");
}

} // namespace
} // namespace kestrel
