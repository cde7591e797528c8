#include "core/evaluate/sliding_scores.h"

#include <algorithm>
#include <stdexcept>

namespace kestrel {

void SlidingScores::LongestRun::reset(std::span<const std::uint8_t> marks, std::uint8_t mark) {
    length_.resize(marks.size());
    end_.resize(marks.size());
    longest_.clear();
    queued_ = 0;
    tail_ = 0;
    const int n = static_cast<int>(marks.size());
    for (int i = 0; i < n; ++i)
        length_[static_cast<std::size_t>(i)] =
            marks[static_cast<std::size_t>(i)] == mark ? (i > 0 ? length_[static_cast<std::size_t>(i - 1)] : 0) + 1 : 0;
    for (int i = n - 1; i >= 0; --i)
        end_[static_cast<std::size_t>(i)] = marks[static_cast<std::size_t>(i)] != mark ? i
                                            : i + 1 < n ? end_[static_cast<std::size_t>(i + 1)]
                                                        : n;
}

int SlidingScores::LongestRun::longest(int from, int to) {
    // The run through `from` may have started before it and counts only from there; every later
    // run lies whole in the window once it ends by `to`, and the one still running at `to` counts
    // up to there, which is what its length at `to` says.
    const int tail = end_[static_cast<std::size_t>(from)];
    const int head = std::min(tail, to + 1) - from;
    if (tail < tail_ || to + 1 < queued_) {
        // A window that moved back: the queue starts again from this one.
        longest_.clear();
        queued_ = tail;
    }
    tail_ = tail;
    queued_ = std::max(queued_, tail);
    for (; queued_ <= to; ++queued_) {
        const int length = length_[static_cast<std::size_t>(queued_)];
        while (!longest_.empty() && length_[static_cast<std::size_t>(longest_.back())] <= length)
            longest_.pop_back();
        longest_.push_back(queued_);
    }
    while (!longest_.empty() && longest_.front() < tail)
        longest_.pop_front();
    return longest_.empty() ? head : std::max(head, length_[static_cast<std::size_t>(longest_.front())]);
}

int SlidingScores::LongestRun::ending(int from, int to) const {
    return std::min(length_[static_cast<std::size_t>(to)], to - from + 1);
}

void SlidingScores::reset(std::span<const std::uint8_t> marks, int first, bool weighted) {
    first_ = first;
    weighted_ = weighted;
    right_.reset(marks, 1);
    wrong_.reset(marks, 0);
    for (auto& sums : sums_)
        sums.assign(marks.size() + 1, 0);
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const auto m = static_cast<std::int64_t>(marks[i]);
        const auto at = static_cast<std::int64_t>(i);
        sums_[0][i + 1] = sums_[0][i] + m;
        sums_[1][i + 1] = sums_[1][i] + m * at;
        sums_[2][i + 1] = sums_[2][i] + m * at * at;
    }
}

Statistics SlidingScores::score(const Window& window) {
    Statistics s;
    s.total = windowWeight(window.count, weighted_);
    if (window.count <= 0)
        return s;
    const int from = window.first - first_;
    const int to = from + window.count - 1;
    if (from < 0 || static_cast<std::size_t>(to) + 1 >= sums_[0].size())
        throw std::out_of_range("SlidingScores: the window lies outside the marks");
    const auto range = [&](int k) {
        return sums_[k][static_cast<std::size_t>(to) + 1] - sums_[k][static_cast<std::size_t>(from)];
    };
    if (weighted_) {
        // Row i weighs (i - d)², d the row before the window: Σ i² m - 2 d Σ i m + d² Σ m.
        const std::int64_t d = from - 1;
        s.rightSum = range(2) - 2 * d * range(1) + d * d * range(0);
    } else {
        s.rightSum = range(0);
    }
    s.score.rate = rateOf(s.rightSum, s.total);
    s.score.longestRight = right_.longest(from, to);
    s.score.longestWrong = wrong_.longest(from, to);
    s.score.lastRight = right_.ending(from, to);
    s.score.lastWrong = wrong_.ending(from, to);
    return s;
}

} // namespace kestrel
