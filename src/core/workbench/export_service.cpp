/*
 * Writes the user-facing files from the session's data into the open store's data directory and
 * returns the path of each. historyGrid is the only one that evaluates anything: it fetches the
 * per-period columns of the chosen formulas from the evaluation service in blocks, then writes
 * them beside the history. The other methods build a sheet or a text from the list, the history,
 * the settings or values handed in, and pass it to writeWorkbook or to a dedicated writer.
 * formulaList and detailList go through sheet, which supplies the target path.
 */
#include "core/workbench/export_service.h"

#include "core/export/category_export.h"
#include "core/export/export_workbooks.h"
#include "core/export/formula_export.h"
#include "core/export/history_sheet.h"
#include "core/export/history_text.h"
#include "core/export/list_sheets.h"
#include "core/game/attributes.h"
#include "core/history/period_numbers.h"
#include "core/workbench/workbench.h"

#include <algorithm>

namespace kestrel {
namespace {

// The per-period results of this many formulas at a time; only their grid cells are kept.
constexpr std::size_t kExportBlock = 256;

} // namespace

std::filesystem::path ExportService::historyGrid(const std::optional<FormulaRange>& formulas) {
    const std::filesystem::path target = session_.openStore().dataDir() / kHistoryGridWorkbook;
    const std::vector<FormulaRecord>& listed = session_.list().formulas();
    // With no range, count stays 0 and the grid holds only the period and number columns.
    std::size_t first = 0;
    std::size_t count = 0;
    if (formulas) {
        // first is clamped before the subtraction, so listed.size() - first never wraps. With 10
        // formulas, {3, SIZE_MAX} gives first 3 and count 7, and {12, 5} gives first 10 and count
        // 0.
        first = std::min(formulas->first, listed.size());
        count = std::min(formulas->count, listed.size() - first);
    }
    // Refused before any formula is evaluated.
    checkSheetSize(kSingleSheetName, session_.history().size() + 1, 1 + kPositionCount + count);
    std::vector<PeriodColumn> columns;
    columns.reserve(count);
    // Only one block of per-period results exists at a time. For example, count 600 is evaluated
    // as 256, 256 and 88, and the columns are appended in list order.
    for (std::size_t done = 0; done < count; done += kExportBlock) {
        std::vector<PeriodColumn> block = session_.evaluation().periodColumns(first + done, std::min(kExportBlock, count - done));
        std::move(block.begin(), block.end(), std::back_inserter(columns));
    }
    // The formula span and the columns line up index by index, because both start at first and
    // hold count entries.
    writeWorkbook(target, HistoryGridSheet(session_.history(), std::span(listed).subspan(first, count), columns));
    return target;
}

std::filesystem::path ExportService::formulaList(bool chineseForm) {
    return sheet(kFormulaListWorkbook, formulaListSheet(session_.list(), positionOrdinal(session_.position()),
                                                        chineseForm, session_.currentSettings().weighted));
}

std::filesystem::path ExportService::errorValues(const ErrorValues& values) {
    const std::filesystem::path target = session_.openStore().dataDir() / kErrorValuesWorkbook;
    writeWorkbook(target, errorValueSheets(values));
    return target;
}

std::filesystem::path ExportService::detailList(std::span<const CountedFormula> counted) {
    return sheet(kFormulaListWorkbook, detailListSheet(counted));
}

std::filesystem::path ExportService::sheet(std::string_view fileName, const Sheet& contents) {
    const std::filesystem::path target = session_.openStore().dataDir() / fileName;
    writeWorkbook(target, contents);
    return target;
}

std::filesystem::path ExportService::historyText() {
    return writeHistoryTextFile(session_.openStore().dataDir(), session_.history());
}

std::filesystem::path ExportService::categories(std::optional<int> position) {
    Store& store = session_.openStore();
    return writeCategoryExport(store, session_.snapshot(), session_.currentSettings(), position, &session_.pool());
}

std::filesystem::path ExportService::searchList(std::span<const std::string> chineseLines) {
    Store& store = session_.openStore();
    return writeSearchExport(store.dataDir(), exportPeriod(store.history()), chineseLines);
}

} // namespace kestrel
