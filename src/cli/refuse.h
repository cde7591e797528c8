#pragma once

#include "cli/command.h"
#include "core/history/draw_input.h"

#include <iosfwd>

namespace kestrel {
struct DeletionOutcome;
struct StoredFormulaSteps;
class Workbench;
} // namespace kestrel

namespace kestrel::cli {

// The parsed value, or a CommandError carrying the message that says what is wrong.
template <typename T> T orRefuse(const Parsed<T>& parsed) {
    if (!parsed)
        throw CommandError(parsed.error);
    return *parsed;
}

// The parsed value, or a UsageError: for a value the arguments themselves got wrong, not one the
// data refuses.
template <typename T> T orUsageError(const Parsed<T>& parsed) {
    if (!parsed)
        throw UsageError(parsed.error);
    return *parsed;
}

// "第一类没有序号为7的公式"
CommandError noSuchFormula(int position, int idx);

// The steps of formula idx of position's table, refused when there is no such formula or it
// does not compile.
StoredFormulaSteps formulaStepsOrRefuse(Workbench& workbench, int position, int idx);

// A deletion whose compaction failed is done: the warning goes to err, the command succeeds.
void warnOfCompaction(std::ostream& err, const DeletionOutcome& outcome);

} // namespace kestrel::cli
