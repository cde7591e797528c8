// export: the workbooks of the windows' grids, written into the data directory; each prints the
// path it wrote.

#include "cli/command.h"
#include "cli/commands/commands.h"
#include "cli/predict_args.h"
#include "cli/refuse.h"
#include "core/export/export_workbooks.h"
#include "core/export/list_sheets.h"
#include "core/workbench/workbench.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <ostream>

namespace kestrel::cli {
namespace {

// The path is printed alone on its own line, so it can be read directly from standard output.
void printPath(Context& context, const std::filesystem::path& path) {
    context.out << path.string() << '\n';
}

// The calculation of the predict options, here and now.
Prediction predictFromOptions(Context& context) {
    // The options are read and finish() rejects anything left over before workbench() is first
    // called.
    const PredictionRequest request = predictionRequest(context.args);
    context.args.finish(0, 0);
    return orRefuse(context.workbench().calculation().predict(request));
}

} // namespace

void exportHistoryCommand(Context& context) {
    Args& args = context.args;
    const int position = positionOption(args, false);
    const bool perPeriod = args.flag("--per-period");
    // The fallbacks mark absence: first is 1 and count is 0. A count of 0 cannot be typed because
    // the lowest accepted value is 1.
    const int first = args.intOption("--first", 1, 1, INT_MAX);
    const int count = args.intOption("--count", 0, 1, INT_MAX);
    args.finish(0, 0);
    // The check compares values with those fallbacks. So an explicit "--first 1" without
    // --per-period passes, while any other value is refused.
    if (!perPeriod && (position != 0 || first != 1 || count != 0))
        throw UsageError("--position、--first 和 --count 只用于 --per-period");
    Workbench& workbench = context.workbench();
    std::optional<FormulaRange> formulas;
    if (perPeriod) {
        // Without --position, category 1 is used because max(1, 0) is 1.
        workbench.setPosition(std::max(1, position));
        // The range is zero-based: "--first 3 --count 5" gives {2, 5}. A count of 0 becomes
        // SIZE_MAX, meaning every formula from the start onward.
        formulas =
            FormulaRange{static_cast<std::size_t>(first - 1), count == 0 ? SIZE_MAX : static_cast<std::size_t>(count)};
    }
    printPath(context, workbench.exports().historyGrid(formulas));
}

void exportFormulasCommand(Context& context) {
    const int position = positionOption(context.args, true);
    const bool code = context.args.flag("--code");
    context.args.finish(0, 0);
    Workbench& workbench = context.workbench();
    workbench.setPosition(position);
    // The window lists a table with its results: 计算值 and the statistics of this evaluation.
    workbench.evaluation().evaluateNow();
    // The argument is true unless --code is given, so by default the list is written in its
    // Chinese form rather than the stored code.
    printPath(context, workbench.exports().formulaList(!code));
}

void exportErrorsCommand(Context& context) {
    const Prediction prediction = predictFromOptions(context);
    printPath(context, context.workbench().exports().errorValues(analyseErrorValues(prediction)));
}

void exportDetailCommand(Context& context) {
    const Prediction prediction = predictFromOptions(context);
    // The prediction is calculated first. If it is not one that shows details, the verb then fails
    // with CommandError and writes nothing.
    if (!prediction.detailsShown)
        throw CommandError("详细结果列表只属于计算选中公式（--method selected）");
    printPath(context, context.workbench().exports().detailList(prediction.counted));
}

void exportStepsCommand(Context& context) {
    // Both --position and --idx are required by formulaOption.
    const auto [position, idx] = formulaOption(context.args);
    context.args.finish(0, 0);
    Workbench& workbench = context.workbench();
    const StoredFormulaSteps found = formulaStepsOrRefuse(workbench, position, idx);
    printPath(context, workbench.exports().sheet(kStepsWorkbook, stepsSheet(found.formula.chinese, found.steps.periods)));
}

void exportHistoryListCommand(Context& context) {
    const int position = positionOption(context.args, true);
    context.args.finish(0, 0);
    Workbench& workbench = context.workbench();
    workbench.setPosition(position);
    // Builds the history list for this position from the calculation's past-period result, the
    // same way as the past verb.
    const HistoryList list(*workbench.calculation().pastPeriodsNow(), position);
    printPath(context, workbench.exports().sheet(kHistoryListWorkbook, historyListSheet(list)));
}

} // namespace kestrel::cli
