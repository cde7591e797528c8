#include "cli/refuse.h"

#include "core/workbench/workbench.h"

namespace kestrel::cli {

void throwCompactionError(const DeletionOutcome& outcome) {
    if (outcome.compactionError)
        throw CommandError(*outcome.compactionError);
}

} // namespace kestrel::cli
