#include "core/analysis/strike_count.h"

#include "core/book/formula_list.h"
#include "core/evaluate/number_rules.h"

#include <algorithm>
#include <numeric>

namespace kestrel {
namespace {

constexpr int kNumbers = kNumbersPerDraw;

void strike(Tally& tally, bool kill, int number) {
    if (kill) {
        ++tally.total[number];
        ++tally.kill[number];
        return;
    }
    for (int n = 1; n <= kNumbers; ++n) {
        if (n == number)
            continue;
        ++tally.total[n];
        ++tally.keep[n];
    }
}

// The order the walk visits a table in: by the keys over the scores of the target period, ties by
// ascending place (list order). The walk mostly stops after a few formulas, so the order is drawn
// from a heap one formula at a time rather than sorted whole.
class WalkOrder {
public:
    WalkOrder(std::span<const FormulaCall> calls, std::span<const SortKey> keys) : calls_(calls), keys_(keys) {
        heap_.resize(calls.size());
        std::iota(heap_.begin(), heap_.end(), std::size_t{0});
        std::make_heap(heap_.begin(), heap_.end(), Later{this});
    }
    bool empty() const { return heap_.empty(); }
    std::size_t next() {
        std::pop_heap(heap_.begin(), heap_.end(), Later{this});
        const std::size_t k = heap_.back();
        heap_.pop_back();
        return k;
    }

private:
    bool precedes(std::size_t a, std::size_t b) const {
        for (const SortKey& key : keys_) {
            const double x = scoreStatistic(calls_[a].score, key.statistic);
            const double y = scoreStatistic(calls_[b].score, key.statistic);
            if (x != y)
                return key.descending ? x > y : x < y;
        }
        return a < b;
    }
    // The heap keeps the formula that precedes all others on top.
    struct Later {
        const WalkOrder* order;
        bool operator()(std::size_t a, std::size_t b) const { return order->precedes(b, a); }
    };

    std::span<const FormulaCall> calls_;
    std::span<const SortKey> keys_;
    std::vector<std::size_t> heap_;
};

bool isSelected(const PositionBook& book, std::size_t k) {
    return book.selected.empty() || (k < book.selected.size() && book.selected[k]);
}

} // namespace

int drawableNumber(std::optional<std::int32_t> predicted) {
    return predicted && *predicted >= 1 && *predicted <= kNumbers ? *predicted : 0;
}

FormulaCall callOf(const FormulaResult& result) {
    return {drawableNumber(result.nextNumber), result.statistics.score};
}

PositionStrikes StrikeCounter::count(const PositionBook& position, std::span<const FormulaCall> calls) {
    PositionStrikes out;
    // A formula that gives no drawable number strikes nothing and is not counted.
    const auto count = [&](std::size_t k) {
        const int number = calls[k].number;
        if (number == 0)
            return;
        strike(out.tally, position.formulas[k].kill, number);
        out.counted.push_back(k);
    };
    if (request_.method != PredictionMethod::BestWalk) {
        for (std::size_t k = 0; k < calls.size(); ++k) {
            out.visited.push_back(k);
            if (isSelected(position, k))
                count(k);
        }
        return out;
    }
    // The walk: best formulas first, until no more than K numbers are left unstruck here
    // (numbers left at an earlier position count as struck).
    const int enough = kNumbers - request_.keepQuota;
    int covered = 0;
    for (WalkOrder order(calls, request_.keys); !order.empty() && covered < enough;) {
        const std::size_t k = order.next();
        out.visited.push_back(k);
        if (!isSelected(position, k))
            continue;
        count(k);
        covered = 0;
        for (int n = 1; n <= kNumbers; ++n)
            covered += out.tally.total[n] > 0 || taken_[static_cast<std::size_t>(n)] ? 1 : 0;
    }
    for (int n = 1; n <= kNumbers; ++n)
        if (out.tally.total[n] == 0)
            taken_[static_cast<std::size_t>(n)] = true;
    return out;
}

} // namespace kestrel
