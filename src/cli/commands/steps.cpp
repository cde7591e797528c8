// steps: the calculation steps of one formula of the book, period by period.

#include "cli/command.h"
#include "cli/commands/commands.h"
#include "cli/csv.h"
#include "cli/refuse.h"
#include "core/text/number_text.h"
#include "core/workbench/workbench.h"

namespace kestrel::cli {

void stepsCommand(Context& context) {
    const auto [position, idx] = formulaOption(context.args);
    // No positional argument may follow the formula option.
    context.args.finish(0, 0);
    // Refuses with a CommandError when the formula is absent or does not compile, before any CSV
    // is written.
    const StoredFormulaSteps found = formulaStepsOrRefuse(context.workbench(), position, idx);

    CsvWriter csv(context.out);
    csv.row({"strQQH", "drawn", "text", "value"});
    for (const FormulaStep& step : found.steps.periods) {
        csv.field(step.period).field(drawnNumbersText(step.numbers)).field(step.text);
        // A period without a value gets an empty field.
        csv.field(step.value ? plainNumber(*step.value) : std::string());
        csv.endRow();
    }
}

} // namespace kestrel::cli
