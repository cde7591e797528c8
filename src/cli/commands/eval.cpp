// eval: evaluateTable over one formula table, with the statistics written back.

#include "cli/command.h"
#include "cli/commands/commands.h"
#include "cli/csv.h"
#include "core/workbench/workbench.h"

namespace kestrel::cli {
namespace {

// Two flags that set one switch; the stored setting when neither is given.
bool eitherFlag(Args& args, std::string_view on, std::string_view off, bool stored) {
    // Both flags are taken out before the check, even when the first was found, so finish() never
    // sees the second as an unknown option.
    const bool setOn = args.flag(on);
    const bool setOff = args.flag(off);
    if (setOn && setOff)
        throw UsageError(std::string(on) + " 和 " + std::string(off) + " 只能选一个");
    // Neither flag given with stored true yields true; off alone yields false; on alone yields
    // true; both together threw above.
    return setOn || (!setOff && stored);
}

} // namespace

void evalCommand(Context& context) {
    Args& args = context.args;
    const int position = positionOption(args, true);
    Workbench& workbench = context.workbench();
    // The defaults come from the stored settings, and each option overrides only its own field.
    // --window accepts 0..1,000,000.
    StatisticsOptions window = statisticsOptions(workbench.currentSettings());
    window.window = args.intOption("--window", window.window, 0, 1'000'000);
    window.excludeCurrent = eitherFlag(args, "--exclude-current", "--include-current", window.excludeCurrent);
    window.weighted = eitherFlag(args, "--weighted", "--unweighted", window.weighted);
    const bool baseline = args.flag("--baseline");
    args.finish(0, 0);

    // The position must be set before evaluateNow, which evaluates the current table.
    workbench.setPosition(position);
    const std::vector<EvaluatedFormula>& evaluated = workbench.evaluation().evaluateNow(window);

    CsvWriter csv(context.out);
    std::vector<std::string> header = {"idx",       "value",     "rate",       "right",     "total",
                                       "max_wrong", "max_right", "last_wrong", "last_right"};
    // --baseline appends three header names, and each row then appends three matching fields, so
    // the columns stay aligned.
    if (baseline)
        header.insert(header.end(), {"baseline", "lift", "p_value"});
    csv.row(header);
    for (const EvaluatedFormula& e : evaluated) {
        const Statistics& s = e.result.statistics;
        csv.field(e.ordinal).field(e.computedValue).field(fixedRate(s.score.rate));
        csv.field(static_cast<long long>(s.rightSum)).field(static_cast<long long>(s.total));
        csv.field(s.score.longestWrong).field(s.score.longestRight).field(s.score.lastWrong).field(s.score.lastRight);
        if (baseline) {
            const ChanceBaseline& chance = e.result.chance;
            // The chance rate and the lift are printed as fixed percentages, and the p-value of
            // the chance baseline as probability text.
            csv.field(fixedPercent(chance.rate)).field(fixedPercent(liftOver(chance, s.score.rate)));
            csv.field(probabilityText(pValue(chance)));
        }
        csv.endRow();
    }
}

} // namespace kestrel::cli
