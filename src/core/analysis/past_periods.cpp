/*
 * Counts, for each period of the history, how the selected formulas of one table strike the
 * numbers, then ranks the numbers for each period. computePastPeriods evaluates the chosen
 * formulas in blocks and feeds each formula's number at each period into that period's CoverTally.
 * Every tally then becomes a Ranking through rankTallies. A CoverTally's covered bitmask depends
 * on the order of its count calls, so formulas must reach each period in list order.
 */
#include "core/analysis/past_periods.h"

#include <algorithm>

namespace kestrel {
namespace {

// Formulas evaluated together: only their per-period values are held at a time.
constexpr std::size_t kFormulaBlock = 256;

// Bit n stands for number n; the numbers 1..15 fit the 16 bits, and bit 0 stays unused.
constexpr std::uint16_t bit(int number) {
    return static_cast<std::uint16_t>(1u << number);
}
constexpr std::uint16_t kAllCovered = 0xFFFE; // bits 1..15

} // namespace

void CoverTally::count(bool kill, int number) {
    if (number < 1 || number > kNumbersPerDraw)
        return;
    const auto n = static_cast<std::size_t>(number);
    if (kill) {
        covered_ |= bit(number);
        ++kill_[n];
        return;
    }
    // Keep example: keep 3 on a fresh period leaves 3 uncovered and skipped, so keep[3] = 0 and
    // every other number gets 1; a second formula, keep 5, finds 5 covered, so keeps_ becomes 2
    // while keepSkipped_[3] stays 1, giving keep[3] = 1 and keep[5] = 2.
    const bool wasCovered = (covered_ & bit(number)) != 0;
    ++keeps_;
    // After any keep every number counts as covered, except the own number that the branch below
    // clears again.
    covered_ = kAllCovered;
    if (!wasCovered) {
        covered_ &= static_cast<std::uint16_t>(~bit(number));
        ++keepSkipped_[n];
    }
}

Tally CoverTally::tally() const {
    Tally t;
    for (std::size_t n = 1; n <= kNumbersPerDraw; ++n) {
        t.kill[n] = kill_[n];
        // keeps_ counts every keep formula; taking away those that skipped n leaves the keep
        // strikes n received.
        t.keep[n] = keeps_ - keepSkipped_[n];
        t.total[n] = t.kill[n] + t.keep[n];
    }
    return t;
}

Ranking rankTallies(const Tally& tally) {
    Ranking ranking;
    for (int n = 1; n <= kNumbersPerDraw; ++n)
        ranking[static_cast<std::size_t>(n - 1)] = {n, tally.total[static_cast<std::size_t>(n)]};
    // Numbers start in ascending order, so a stable sort breaks ties by number.
    std::stable_sort(ranking.begin(), ranking.end(),
                     [](const RankedTally& a, const RankedTally& b) { return a.tally < b.tally; });
    return ranking;
}

PastPeriods computePastPeriods(const HistoryHandle& history, int position, std::span<const FormulaRecord> formulas,
                               std::span<const CompileResult> compiled, const std::vector<bool>& selected,
                               WorkerPool* pool, std::stop_token stop, const PastProgress& progress) {
    PastPeriods out;
    out.position = position;
    const auto periods = static_cast<std::size_t>(history->periodCount());

    // Indices into formulas in list order; a selected vector shorter than formulas leaves the
    // formulas past its end unchosen.
    std::vector<std::size_t> chosen;
    for (std::size_t k = 0; k < formulas.size(); ++k)
        if (selected.empty() || (k < selected.size() && selected[k]))
            chosen.push_back(k);

    // Each period's number of a formula is the one the history grid shows in the period's own row.
    FormulaTask task;
    task.position = position;
    task.statistics = StatisticsMode::LastRightRun;
    task.perPeriod = true;
    task.display = DisplayMode::CurrentPeriod;

    std::vector<CoverTally> tallies(periods);
    std::vector<FormulaRecord> block;
    std::vector<CompileResult> blockCompiled;
    for (std::size_t first = 0; first < chosen.size(); first += kFormulaBlock) {
        // A stop returns an empty PastPeriods, not a partial count.
        if (stop.stop_requested())
            return {};
        const std::size_t count = std::min(kFormulaBlock, chosen.size() - first);
        block.clear();
        blockCompiled.clear();
        for (std::size_t k = first; k < first + count; ++k) {
            block.push_back(formulas[chosen[k]]);
            // blockCompiled stays parallel to block only when compiled is given; otherwise it is
            // passed empty.
            if (!compiled.empty())
                blockCompiled.push_back(compiled[chosen[k]]);
        }
        std::vector<FormulaResult> results = evaluateFormulas(history, block, task, pool, stop, blockCompiled);
        if (stop.stop_requested())
            return {};
        // Formulas in list order, so every period sees them in that order.
        for (std::size_t k = 0; k < count; ++k) {
            const std::vector<std::optional<std::int32_t>>& numbers = results[k].periods.display;
            const bool kill = block[k].kill;
            // A formula with fewer per-period values than the history counts only the periods it
            // has; a period without a value strikes nothing.
            for (std::size_t i = 0; i < std::min(periods, numbers.size()); ++i)
                if (numbers[i])
                    tallies[i].count(kill, *numbers[i]);
            // Frees this formula's per-period values once they are counted, so the block's memory
            // shrinks as it is used.
            results[k] = {};
        }
        if (progress)
            progress(first + count, chosen.size());
    }

    out.periods.reserve(periods);
    const std::span<const std::int32_t> periodNumbers = history->periods();
    for (std::size_t i = 0; i < periods; ++i) {
        PastPeriod& p = out.periods.emplace_back();
        p.period = periodNumbers[i];
        for (int pos = 1; pos <= kPositionCount; ++pos)
            p.drawn[static_cast<std::size_t>(pos - 1)] = history->drawn(pos)[i];
        p.ranking = rankTallies(tallies[i].tally());
    }
    if (periods > 0)
        out.last = tallies.back().tally();
    return out;
}

} // namespace kestrel
