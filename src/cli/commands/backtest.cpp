// backtest: the next-period calculation from each of the latest periods against the draw after
// it, row by row, then a summary line per position beside chance.

#include "cli/command.h"
#include "cli/commands/commands.h"
#include "cli/csv.h"
#include "cli/predict_args.h"
#include "cli/refuse.h"
#include "core/analysis/backtest_summary.h"
#include "core/workbench/workbench.h"

namespace kestrel::cli {
namespace {

// Writes five fields of one rate without ending the row: the hit count, the rate and the chance
// rate as percentages, the signed lift, and the p-value. It is called twice for each summary row,
// kill first and then keep.
void printRate(CsvWriter& csv, const HitRate& rate) {
    csv.field(rate.hits).field(percentText(rate.rate())).field(percentText(rate.chance()));
    csv.field(liftText(rate.lift())).field(pValueFigure(rate.pValue));
}

} // namespace

// --last defaults to kDefaultBacktestPeriods and must lie in 1..1,000,000. All options are taken
// out before finish(0, 0), so a stray positional or unknown option throws UsageError before the
// workbench is opened.
void backtestCommand(Context& context) {
    BacktestRequest request;
    request.periods = context.args.intOption("--last", kDefaultBacktestPeriods, 1, 1'000'000);
    request.prediction = predictionRequest(context.args);
    context.args.finish(0, 0);

    const Backtest backtest = orRefuse(context.workbench().calculation().backtestNow(request));
    CsvWriter csv(context.out);
    csv.row({"period", "position", "struck", "kept", "drawn", "kill_right", "keep_hit"});
    for (const BacktestRow& row : backtest.rows) {
        csv.field(row.period).field(row.position).field(numberList(row.struck)).field(numberList(row.kept));
        csv.field(row.drawn).field(row.killRight()).field(row.keepHit()).endRow();
    }
    // Each summary row has 13 fields: "summary", the position, kill.periods, then the five kill
    // fields and the five keep fields. The single period count stands for both halves.
    for (const PositionSummary& summary : summarise(backtest)) {
        csv.field("summary").field(summary.position).field(summary.kill.periods);
        printRate(csv, summary.kill);
        printRate(csv, summary.keep);
        csv.endRow();
    }
}

} // namespace kestrel::cli
