#pragma once
// The statistics of one formula over a sequence of look-back windows that only move forward (the
// windows of consecutive periods of a walk-forward test), each window's statistics equal to those
// of a full pass over its marks, at a cost that does not grow with the window's length: the right
// periods' weights come from running sums (of the marks and of i and i² times them), the runs from
// the run lengths ending at each period and a queue of the longest ones still in the window.

#include "core/evaluate/statistics.h"

#include <cstdint>
#include <deque>
#include <span>
#include <vector>

namespace kestrel {

class SlidingScores {
public:
    SlidingScores() = default;
    // marks[i] (0 or 1) is the mark of row first + i; weighted as the windows are scored.
    SlidingScores(std::span<const std::uint8_t> marks, int first, bool weighted) { reset(marks, first, weighted); }
    // The same for other marks, the room of the former ones used again.
    void reset(std::span<const std::uint8_t> marks, int first, bool weighted);

    // The statistics of the rows of window (absolute rows, inside the marks given). Each
    // window's first and last row lie at or after those of the window before; an empty window
    // scores like an empty full pass.
    Statistics score(const Window& window);

private:
    // The longest runs of one mark inside windows that move forward.
    class LongestRun {
    public:
        void reset(std::span<const std::uint8_t> marks, std::uint8_t mark);
        // The longest run of the mark in rows [from, to] (local, inclusive).
        int longest(int from, int to);
        // The run of the mark that ends at row to, cut at from.
        int ending(int from, int to) const;

    private:
        std::vector<int> length_; // the run of the mark ending at each row (0 where it differs)
        std::vector<int> end_;    // the first row at or after each row whose mark differs
        std::deque<int> longest_; // rows of the window's tail, their run lengths decreasing
        int queued_ = 0;          // rows before it have entered the queue
        int tail_ = 0;            // the first row the queue's window took
    };

    int first_ = 0;
    bool weighted_ = true;
    // Running sums up to each row (entry i: rows 0 .. i - 1) of m, i·m and i²·m, i local.
    std::vector<std::int64_t> sums_[3];
    LongestRun right_;
    LongestRun wrong_;
};

} // namespace kestrel
