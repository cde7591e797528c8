// values: one expression evaluated over the whole history, period by period.

#include "cli/command.h"
#include "cli/commands/commands.h"
#include "cli/csv.h"
#include "core/workbench/workbench.h"

#include <charconv>
#include <cmath>

namespace kestrel::cli {
namespace {

// Shortest text that reads back as the same double, never in exponent form.
std::string plainNumber(double value) {
    char text[400];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed).ptr;
    return std::string(text, end);
}

template <typename T> std::string optionalNumber(const std::optional<T>& value) {
    return value ? std::to_string(*value) : std::string();
}

} // namespace

void runValues(Context& context) {
    Args& args = context.args;
    const int position = args.intOption("--position", 1, 1, kPositionCount);
    const bool keep = args.flag("--keep");
    const std::string text = args.finish(1, 1).front();
    Workbench& workbench = context.workbench();
    const ExpressionValues values = workbench.evaluateExpression(text, position, !keep);
    if (values.error)
        throw CommandError("公式“" + values.expression + "”无法计算，" + values.error->message());
    const FormulaResult& result = values.result;

    CsvWriter csv(context.out);
    csv.row({"strQQH", "canshu", "PreCanshu", "number", "right"});
    const PeriodResults& p = result.periods;
    for (std::size_t row = 0; row < p.values.size(); ++row) {
        csv.field(workbench.history()[row].period);
        csv.field(std::isnan(p.values[row]) ? std::string() : plainNumber(p.values[row]));
        csv.field(optionalNumber(p.preCanshu[row])).field(optionalNumber(p.display[row]));
        csv.field(p.marks[row] != 0);
        csv.endRow();
    }
}

} // namespace kestrel::cli
