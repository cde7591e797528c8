#pragma once

#include <optional>
#include <string>

namespace kestrel {

// What a deletion did. A failed compaction does not undo the deletion: it is reported beside it,
// and the command counts as done.
struct DeletionOutcome {
    int deleted = 0;
    // Says that the deletion is done and only the compaction failed, and why.
    std::optional<std::string> compactionWarning;
};

} // namespace kestrel
