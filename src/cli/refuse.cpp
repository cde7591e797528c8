#include "cli/refuse.h"

#include "core/workbench/workbench.h"

#include <ostream>

namespace kestrel::cli {

void warnOfCompaction(std::ostream& err, const DeletionOutcome& outcome) {
    if (outcome.compactionWarning)
        err << "kestrel-cli: 警告：" << *outcome.compactionWarning << '\n';
}

} // namespace kestrel::cli
