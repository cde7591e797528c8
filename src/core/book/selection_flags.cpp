/*
 * Gives bounds-checked access to the per-ordinal selection flags. Ordinals outside 1..count() are
 * ignored by set and removeShifting and read as unselected, and removeInPlace drops only the last
 * slot.
 */
#include "core/book/selection_flags.h"

#include <algorithm>

namespace kestrel {

void SelectionFlags::set(int ordinal, bool selected) {
    if (ordinal >= 1 && ordinal <= count())
        flags_[static_cast<std::size_t>(ordinal - 1)] = selected;
}

bool SelectionFlags::selected(int ordinal) const {
    return ordinal >= 1 && ordinal <= count() && flags_[static_cast<std::size_t>(ordinal - 1)];
}

int SelectionFlags::selectedCount() const {
    return static_cast<int>(std::count(flags_.begin(), flags_.end(), true));
}

void SelectionFlags::removeShifting(int ordinal) {
    if (ordinal >= 1 && ordinal <= count())
        flags_.erase(flags_.begin() + (ordinal - 1));
}

// An empty list is left as it is.
void SelectionFlags::removeInPlace() {
    if (!flags_.empty())
        flags_.pop_back();
}

} // namespace kestrel
