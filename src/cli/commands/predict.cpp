// predict: the next-period calculation, as the error-value window ranks and marks it.

#include "cli/command.h"
#include "cli/commands/commands.h"
#include "cli/csv.h"
#include "cli/refuse.h"
#include "core/workbench/workbench.h"

#include <ostream>

namespace kestrel::cli {
namespace {

PredictionMethod parseMethod(const std::optional<std::string>& text) {
    if (!text || *text == "selected")
        return PredictionMethod::Selected;
    if (*text == "best")
        return PredictionMethod::BestWalk;
    throw UsageError("--method 只能是 selected 或 best");
}

} // namespace

void runPredict(Context& context) {
    Args& args = context.args;
    PredictionRequest request;
    request.upto = args.intOption("--upto", 0, 1, kPositionCount);
    if (request.upto == 0)
        throw UsageError("缺少 --upto");
    if (const auto period = args.option("--period"))
        request.period = orRefuse(verificationPeriod(*period));
    request.method = parseMethod(args.option("--method"));
    request.keepQuota = args.intOption("--keep", 1, 0, kMaxKeepQuota);
    if (const auto sort = args.option("--sort"))
        request.keys = orRefuse(parseSortKeys(*sort));
    args.finish(0, 0);

    const Prediction prediction = orRefuse(context.workbench().predict(request));
    const ErrorValues values = analyseErrorValues(prediction);
    CsvWriter csv(context.out);
    csv.row({"position", "num", "total", "kill", "keep", "status", "kept"});
    for (const ErrorValueTab& tab : values.tabs)
        for (const RankedNumber& n : tab.ranked) {
            csv.field(tab.position).field(n.number).field(n.total).field(n.kill).field(n.keep);
            csv.field(std::string(n.struck() ? kStrikeText : kKeepText)).field(n.kept);
            csv.endRow();
        }
    csv.field(std::string("result")).field(values.summary).endRow();
}

} // namespace kestrel::cli
