#pragma once
// Which formulas of the current list are selected (blue ordinal): they take part in the
// next-period calculation and get a computed value. Kept for the run only, by ordinal 1..n.

#include <vector>

namespace kestrel {

class SelectionFlags {
public:
    // A full rebuild of the list selects every formula.
    void resetAll(int count) { flags_.assign(static_cast<std::size_t>(count > 0 ? count : 0), true); }
    void selectAll() { flags_.assign(flags_.size(), true); }
    void invert() { flags_.flip(); }
    void set(int ordinal, bool selected);
    bool selected(int ordinal) const;
    int count() const { return static_cast<int>(flags_.size()); }
    int selectedCount() const;
    const std::vector<bool>& flags() const { return flags_; }

    // After deleting the formula at ordinal: later flags move down one slot ("删除该公式").
    void removeShifting(int ordinal);
    // After deleting the formula at ordinal: every flag stays on its slot and the last slot goes
    // ("删除最后公式").
    void removeInPlace();

private:
    std::vector<bool> flags_;
};

} // namespace kestrel
