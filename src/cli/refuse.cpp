/*
 * Builds the CLI's refusals for missing or uncompilable formulas and prints compaction warnings
 * from deletions.
 */
#include "cli/refuse.h"

#include "core/workbench/workbench.h"

#include <ostream>

namespace kestrel::cli {

CommandError noSuchFormula(int position, int idx) {
    return CommandError(std::string(positionOrdinal(position)) + "类没有序号为" + std::to_string(idx) + "的公式");
}

StoredFormulaSteps formulaStepsOrRefuse(Workbench& workbench, int position, int idx) {
    std::optional<StoredFormulaSteps> found = workbench.evaluation().formulaSteps(position, idx);
    if (!found)
        throw noSuchFormula(position, idx);
    // A found formula whose steps carry an error is refused with that error's message for the
    // formula's code.
    if (found->steps.error)
        throw CommandError(found->steps.error->messageFor(found->formula.code));
    // Moves the steps out of the optional rather than copying them.
    return std::move(*found);
}

void warnOfCompaction(std::ostream& err, const DeletionOutcome& outcome) {
    if (outcome.compactionWarning)
        err << "kestrel-cli: 警告：" << *outcome.compactionWarning << '\n';
}

} // namespace kestrel::cli
