// values: one expression evaluated over the whole history, period by period.

#include "cli/command.h"
#include "cli/commands/commands.h"
#include "cli/csv.h"
#include "cli/refuse.h"
#include "core/text/number_text.h"
#include "core/workbench/workbench.h"

#include <cmath>

namespace kestrel::cli {
namespace {

template <typename T> std::string optionalNumber(const std::optional<T>& value) {
    // An absent value becomes an empty CSV field.
    return value ? std::to_string(*value) : std::string();
}

} // namespace

void valuesCommand(Context& context) {
    Args& args = context.args;
    const int position = args.intOption("--position", 1, 1, kPositionCount);
    const bool keep = args.flag("--keep");
    // Exactly one positional argument, the expression text.
    const std::string text = args.finish(1, 1).front();
    Workbench& workbench = context.workbench();
    const ExpressionValues values = workbench.evaluation().evaluateExpression(text, position, !keep);
    // The error message is built against the expression as the evaluation returns it.
    if (values.error)
        throw CommandError(values.error->messageFor(values.expression));
    const FormulaResult& result = values.result;

    CsvWriter csv(context.out);
    csv.row({"strQQH", "canshu", "PreCanshu", "number", "right"});
    const PeriodResults& p = result.periods;
    // Rows follow the result's values, and each row index also picks the history period, so both
    // are taken to have the same length.
    for (std::size_t row = 0; row < p.values.size(); ++row) {
        csv.field(workbench.history()[row].period);
        // A NaN value prints as an empty field rather than as text.
        csv.field(std::isnan(p.values[row]) ? std::string() : plainNumber(p.values[row]));
        csv.field(optionalNumber(p.previousValues[row])).field(optionalNumber(p.display[row]));
        // Any non-zero mark prints as 1, zero as 0.
        csv.field(p.marks[row] != 0);
        csv.endRow();
    }
}

} // namespace kestrel::cli
