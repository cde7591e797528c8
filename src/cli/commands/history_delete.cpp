/*
 * Deletes draws from the end of the history, either by count or by keeping up to a given period.
 * It reports how many were deleted and how many remain.
 */
#include "cli/command.h"
#include "cli/commands/commands.h"
#include "cli/refuse.h"
#include "core/workbench/workbench.h"

#include <ostream>

namespace kestrel::cli {
namespace {

// The history size is read after the deletion, so it shows what remains.
void report(Context& context, const DeletionOutcome& outcome) {
    context.out << "已删除" << outcome.deleted << "期历史号码，现存" << context.workbench().history().size() << "期\n";
    warnOfCompaction(context.err, outcome);
}

} // namespace

void historyDeleteLastCommand(Context& context) {
    // N is optional and defaults to 1. It must parse as an integer in 1..1,000,000, so "0" or
    // "abc" throws UsageError.
    const auto args = context.args.finish(0, 1);
    int count = 1;
    if (!args.empty()) {
        const auto n = parseInteger(args[0]);
        if (!n || *n < 1 || *n > 1'000'000)
            throw UsageError("期数必须是正整数");
        count = static_cast<int>(*n);
    }
    report(context, context.workbench().draws().deleteLastDraws(count));
}

void historyDeleteAfterCommand(Context& context) {
    const auto args = context.args.finish(1, 1);
    // Any whole integer is accepted as the period to keep; deleteDrawsAfter decides what it
    // removes.
    const auto keep = parseInteger(args[0]);
    if (!keep)
        throw UsageError("期号必须是整数");
    report(context, context.workbench().draws().deleteDrawsAfter(*keep));
}

} // namespace kestrel::cli
