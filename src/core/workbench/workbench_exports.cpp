// The workbench's spreadsheet exports: the grids of the windows made from the workbench's own
// data, so that the command line writes the same workbooks as the window.

#include "core/export/export_workbooks.h"
#include "core/export/history_sheet.h"
#include "core/export/list_sheets.h"
#include "core/game/attributes.h"
#include "core/workbench/workbench.h"

#include <algorithm>

namespace kestrel {
namespace {

// The per-period results of this many formulas at a time; only their grid cells are kept.
constexpr std::size_t kExportBlock = 256;

} // namespace

std::filesystem::path Workbench::exportHistoryGrid(const std::optional<FormulaRange>& formulas) {
    const std::filesystem::path target = openStore().dataDir() / kHistoryGridWorkbook;
    const std::vector<FormulaRecord>& listed = list_.formulas();
    std::size_t first = 0;
    std::size_t count = 0;
    if (formulas) {
        first = std::min(formulas->first, listed.size());
        count = std::min(formulas->count, listed.size() - first);
    }
    // Refused before any formula is evaluated.
    checkSheetSize(kSingleSheetName, history().size() + 1, 1 + kPositionCount + count);
    std::vector<PeriodColumn> columns;
    columns.reserve(count);
    for (std::size_t done = 0; done < count; done += kExportBlock) {
        std::vector<PeriodColumn> block = periodColumns(first + done, std::min(kExportBlock, count - done));
        std::move(block.begin(), block.end(), std::back_inserter(columns));
    }
    writeWorkbook(target, HistoryGridSheet(history(), std::span(listed).subspan(first, count), columns));
    return target;
}

std::filesystem::path Workbench::exportFormulaList(bool chineseForm) {
    return exportSheet(kFormulaListWorkbook,
                       formulaListSheet(list_, positionOrdinal(position_), chineseForm, settings_.current().weighted));
}

std::filesystem::path Workbench::exportErrorValues(const ErrorValues& values) {
    const std::filesystem::path target = openStore().dataDir() / kErrorValuesWorkbook;
    writeWorkbook(target, errorValueSheets(values));
    return target;
}

std::filesystem::path Workbench::exportDetailList(std::span<const CountedFormula> counted) {
    return exportSheet(kFormulaListWorkbook, detailListSheet(counted));
}

std::filesystem::path Workbench::exportSheet(std::string_view fileName, const Sheet& sheet) {
    const std::filesystem::path target = openStore().dataDir() / fileName;
    writeWorkbook(target, sheet);
    return target;
}

} // namespace kestrel
