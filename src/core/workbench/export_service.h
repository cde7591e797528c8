#pragma once
// Every file the program writes for the user, made from the session's own data, so that the
// command line writes the same files as the window. Each goes into the data directory in place of
// an older one and its path is returned. Each throws std::runtime_error with the message to show
// ("无法写入文件 " + the path + "：" + why); an older file is then left whole.

#include "core/analysis/error_values.h"
#include "core/analysis/prediction.h"
#include "core/export/spreadsheet.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kestrel {

class Workbench;

// Formulas of the current list by place: the first (0-based, list order) and how many; a range
// reaching past the list is cut to it.
struct FormulaRange {
    std::size_t first = 0;
    std::size_t count = SIZE_MAX;
};

class ExportService {
public:
    explicit ExportService(Workbench& session) : session_(session) {}

    // The history text file.
    std::filesystem::path historyText();
    // The Chinese export of the book: every category computed afresh (no position) or the stored
    // results of one.
    std::filesystem::path categories(std::optional<int> position);
    // "公式中文导出" of the search window's list: next period + "期11选5公式.txt" with its
    // separator lines.
    std::filesystem::path searchList(std::span<const std::string> chineseLines);
    // lishi.xlsx, the history grid: the period and number columns and, given formulas, their
    // per-period columns (in the display mode of the settings, as the grid shows them) headed by
    // their Chinese texts.
    std::filesystem::path historyGrid(const std::optional<FormulaRange>& formulas);
    // gongshi.xlsx, the formula list as shown, its formulas in the Chinese or the stored form.
    std::filesystem::path formulaList(bool chineseForm);
    // ErrarrLei.xlsx, the error values of a calculation, a sheet per position.
    std::filesystem::path errorValues(const ErrorValues& values);
    // gongshi.xlsx, the detailed result list of a calculation.
    std::filesystem::path detailList(std::span<const CountedFormula> counted);
    // A sheet of another window under its workbook name (export_workbooks.h).
    std::filesystem::path sheet(std::string_view fileName, const Sheet& contents);

private:
    Workbench& session_;
};

} // namespace kestrel
