// predict: the next-period calculation, as the error-value window ranks and marks it.

#include "cli/command.h"
#include "cli/commands/commands.h"
#include "cli/csv.h"
#include "cli/predict_args.h"
#include "cli/refuse.h"
#include "core/workbench/workbench.h"

#include <ostream>

namespace kestrel::cli {

// The options are all taken by predictionRequest first, so finish is left to check that no
// positional argument remains.
void predictCommand(Context& context) {
    const PredictionRequest request = predictionRequest(context.args);
    context.args.finish(0, 0);

    // orRefuse turns a prediction the data refuses into a CommandError, which main reports with
    // exit code 1.
    const Prediction prediction = orRefuse(context.workbench().calculation().predict(request));
    const ErrorValues values = analyseErrorValues(prediction);
    CsvWriter csv(context.out);
    csv.row({"position", "num", "total", "kill", "keep", "status", "kept"});
    // One row per ranked number of each tab; the tab's position repeats on every row of that tab.
    for (const ErrorValueTab& tab : values.tabs)
        for (const RankedNumber& n : tab.ranked) {
            csv.field(tab.position).field(n.number).field(n.total).field(n.kill).field(n.keep);
            csv.field(std::string(n.struck() ? kStrikeText : kKeepText)).field(n.kept);
            csv.endRow();
        }
    // The closing row has just two fields, "result" and the summary, under the seven-column
    // header.
    csv.field(std::string("result")).field(values.summary).endRow();
}

} // namespace kestrel::cli
