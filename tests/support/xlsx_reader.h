#pragma once
// Reads back what a workbook holds, for the tests of the exports: the sheets' names, every
// written cell's value and the colour of its background. The workbook is a zip file; its parts
// are inflated with zlib.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel::test {

// One part of a zip file ("xl/workbook.xml"); throws std::runtime_error when it is missing.
std::string zipPart(const std::filesystem::path& file, std::string_view name);

struct XlsxCell {
    std::string value; // the text, or the number as written ("3")
    bool text = false;
    std::string fill; // the background's ARGB ("FF0000FF"), empty when none
};

class XlsxWorkbook {
public:
    explicit XlsxWorkbook(const std::filesystem::path& file);

    const std::vector<std::string>& sheetNames() const { return names_; }
    // The written cells of sheet `sheet` (0-based) by reference ("A1").
    const std::map<std::string, XlsxCell>& cells(std::size_t sheet) const { return sheets_.at(sheet); }
    // The cell's value, empty when nothing was written there.
    std::string value(std::size_t sheet, const std::string& ref) const;
    std::string fill(std::size_t sheet, const std::string& ref) const;
    // The values of one row, from column A to the last written cell of the sheet's widest row.
    std::vector<std::string> row(std::size_t sheet, int row) const;
    // The highest row and column (1-based) that hold a written cell.
    int lastRow(std::size_t sheet) const;
    int lastColumn(std::size_t sheet) const;

private:
    std::vector<std::string> names_;
    std::vector<std::map<std::string, XlsxCell>> sheets_;
};

// "A1" for row 1, column 1; "AA3" for row 3, column 27.
std::string cellRef(int row, int column);

// The ARGB the writer gives the two backgrounds.
inline constexpr const char* kBlueFill = "FF0000FF";
inline constexpr const char* kGreenFill = "FF00FF00";

} // namespace kestrel::test
