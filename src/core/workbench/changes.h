#pragma once
// What a change made through the workbench touched, told once per operation to whoever watches
// the session: each front end decides its own refresh from it, so no command has to say which
// refresh it wants.

namespace kestrel {

enum class Change : unsigned {
    History = 1u << 0,  // draws stored or deleted, or another store opened
    Book = 1u << 1,     // formulas added to or removed from any table
    List = 1u << 2,     // the current position's list was read again
    Settings = 1u << 3, // a user setting was changed and saved
    Busy = 1u << 4,     // an online update started or ended (see Workbench::updatingOnline)
};

class Changes {
public:
    constexpr Changes() = default;
    constexpr Changes(Change change) : bits_(static_cast<unsigned>(change)) {}

    constexpr Changes& operator|=(Changes other) {
        bits_ |= other.bits_;
        return *this;
    }
    constexpr bool has(Change change) const { return (bits_ & static_cast<unsigned>(change)) != 0; }
    constexpr bool any() const { return bits_ != 0; }
    // What the formula list and the history grid show: the history, the book or the list.
    constexpr bool touchesViews() const { return has(Change::History) || has(Change::Book) || has(Change::List); }

private:
    unsigned bits_ = 0;
};

// Told after every operation that changed something, on the workbench's owning thread, once the
// operation is complete (never half-way through one).
class WorkbenchObserver {
public:
    virtual ~WorkbenchObserver() = default;
    virtual void workbenchChanged(Changes changes) = 0;
};

} // namespace kestrel
