#pragma once
// Workbooks for a spreadsheet program (Office Open XML): grids handed over cell by cell, the
// grid's header row as the sheet's first row, texts and numbers, and the two backgrounds the
// grids colour their cells with. A workbook replaces its file whole or not at all.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kestrel {

// The name of a workbook's only sheet.
inline constexpr const char* kSingleSheetName = "Sheet1";

// What one sheet can hold.
inline constexpr std::size_t kSheetRowLimit = 1'048'576;
inline constexpr std::size_t kSheetColumnLimit = 16'384;

// Blue (RGB 0, 0, 255): a right period, or the cell holding the drawn number. Green (RGB 0, 255,
// 0): a wrong period.
enum class CellFill : std::uint8_t { None, Blue, Green };

struct SheetCell {
    std::variant<std::monostate, std::string, double> value;
    CellFill fill = CellFill::None;

    static SheetCell text(std::string text, CellFill fill = CellFill::None) { return {std::move(text), fill}; }
    static SheetCell number(double number, CellFill fill = CellFill::None) { return {number, fill}; }
    // Nothing in it; written only when it has a background.
    bool empty() const { return std::holds_alternative<std::monostate>(value); }
};

// A sheet read cell by cell, row 0 being the header: grid cell (row, column) lands in the sheet's
// row + 1, column + 1 (counted from 1). Large grids implement it over their own data, so that
// no copy of every cell is made.
class SheetSource {
public:
    virtual ~SheetSource() = default;
    virtual std::string_view name() const { return kSingleSheetName; }
    virtual std::size_t rowCount() const = 0; // the header row included
    virtual std::size_t columnCount() const = 0;
    virtual SheetCell cell(std::size_t row, std::size_t column) const = 0;
};

// A small sheet held whole: a header row of texts and rows of cells (a row may be shorter than
// the header).
struct Sheet {
    std::string name = kSingleSheetName;
    std::vector<std::string> header;
    std::vector<std::vector<SheetCell>> rows;
};

// Throws std::runtime_error with a Chinese message when a sheet of that size cannot be written.
void checkSheetSize(std::string_view name, std::size_t rows, std::size_t columns);

// Writes the sheets, in order, as the workbook target: first into a temporary file beside it,
// which is then renamed over target. Throws FileWriteError ("无法写入文件 " + target + "：" + why)
// when it cannot be written (checkSheetSize's message for a sheet too large); an older target is
// then left whole.
void writeWorkbook(const std::filesystem::path& target, std::span<const SheetSource* const> sheets);
void writeWorkbook(const std::filesystem::path& target, const SheetSource& sheet);
void writeWorkbook(const std::filesystem::path& target, std::span<const Sheet> sheets);
void writeWorkbook(const std::filesystem::path& target, const Sheet& sheet);

} // namespace kestrel
