#pragma once
// One function per verb; each lives in the file named after it.

namespace kestrel::cli {

struct Context;

void runInit(Context& context);
void runDraw(Context& context);
void runHistoryAdd(Context& context);
void runHistoryDeleteLast(Context& context);
void runHistoryDeleteAfter(Context& context);
void runHistoryNext(Context& context);
void runHistoryExport(Context& context);
void runHistoryImport(Context& context);
void runDemo(Context& context);
void runUpdateHistory(Context& context);
void runFormulaAdd(Context& context);
void runFormulaImport(Context& context);
void runFormulaList(Context& context);
void runFormulaExport(Context& context);
void runFormulaDelete(Context& context);
void runFormulaClear(Context& context);
void runFormulaParse(Context& context);
void runValues(Context& context);
void runSteps(Context& context);
void runEval(Context& context);
void runPredict(Context& context);
void runPast(Context& context);
void runBacktest(Context& context);
void runSearch(Context& context);
void runOptimise(Context& context);
void runExportHistory(Context& context);
void runExportFormulas(Context& context);
void runExportErrors(Context& context);
void runExportDetail(Context& context);
void runExportSteps(Context& context);
void runExportHistoryList(Context& context);

void runUpdateFormulas(Context& context);

} // namespace kestrel::cli
