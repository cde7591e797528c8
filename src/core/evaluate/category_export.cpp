/*
 * Builds the export lines for one position's formula table in one of two ways.
 * calculatedExportLines runs Yansuan in its forCalcu mode and pairs each evaluated formula with
 * the run it ends on. storedExportLines reads the saved records instead.
 */
#include "core/evaluate/category_export.h"

#include "core/evaluate/yansuan.h"
#include "core/formula/formula_table.h"

namespace kestrel {

std::vector<ExportLine> calculatedExportLines(Database& db, const HistoryHandle& history, const Settings& settings,
                                              int position) {
    const YansuanResult run = Yansuan(db, history, YansuanOptions::forCalcu(position, settings));
    std::vector<ExportLine> lines;
    // The ordinal is 1-based, so ordinal 1 names formulas[0].
    for (const EvaluatedFormula& e : run.evaluated)
        lines.push_back({run.formulas[static_cast<std::size_t>(e.ordinal - 1)].gongshiCN,
                         e.result.statistics.score.lastRight});
    return lines;
}

std::vector<ExportLine> storedExportLines(Database& db, int position) {
    std::vector<ExportLine> lines;
    for (const FormulaRecord& f : loadFormulas(db, position))
        lines.push_back({f.gongshiCN, f.score ? f.score->lastRight : 0});
    return lines;
}

} // namespace kestrel
