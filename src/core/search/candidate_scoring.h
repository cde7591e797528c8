#pragma once
// Scores candidates the way the search marks them: the value of each period mapped to a number
// 1..15 predicts the next period's number at the position; kill is right when that number is
// not drawn there, keep when it is. The window is that of the formula statistics with the
// current period always counted. A candidate is a sum of small whole columns, so it is
// evaluated exactly in integers and only over the periods the window reads (and the one before).

#include "core/evaluate/aligned_buffer.h"
#include "core/evaluate/history_snapshot.h"
#include "core/evaluate/statistics.h"
#include "core/formula/formula_record.h"
#include "core/search/candidate.h"
#include "core/search/search_parameters.h"

#include <array>
#include <cstdint>
#include <optional>

namespace kestrel {

struct Category {
    int position = 1; // 1..5
    bool kill = true;
};

// The periods a search scores and whether the later weigh more.
struct ScoringWindow {
    Window window;
    bool weighted = true;
};

// The acceptance window: that of the formula statistics with the current period always counted
// (options.excludeCurrent is ignored), over the history without its latest `holdout` periods.
ScoringWindow searchWindow(int periodCount, const StatisticsOptions& options, int holdout = 0);
// The latest `holdout` periods (never the oldest period), weighted as the search weighs.
ScoringWindow holdoutWindow(int periodCount, const StatisticsOptions& options, int holdout);
// The most periods a hold-out may keep back and leave the acceptance window a period.
int largestHoldout(int periodCount);

// One per thread: holds its scratch buffers. The snapshot must outlive it.
class CandidateScorer {
public:
    // Over the search window of options (no hold-out).
    CandidateScorer(const HistorySnapshot& history, Category category, const StatisticsOptions& options);
    CandidateScorer(const HistorySnapshot& history, Category category, Window window, bool weighted);

    // The five statistics; an empty window (fewer than two periods) gives all zeros.
    FormulaScore score(const Candidate& candidate);
    // The statistics when they lie within bounds, else nothing. Quicker than score() for the
    // many candidates whose run at the end of the window already falls outside.
    std::optional<FormulaScore> scoreWithin(const Candidate& candidate, const SearchBounds& bounds);

private:
    // marks_ of the candidate, then its statistics from them.
    void mark(const Candidate& candidate);
    FormulaScore scoreMarked();
    // The general way for sums that may leave 32 bits or read columns outside 0..65535.
    void markSlowly(const Candidate& candidate);

    const HistorySnapshot& history_;
    Category category_;
    bool weighted_;
    Window window_;
    // Rows [firstRow_, firstRow_ + rows_) are computed: whole chunks from the row before the
    // window; the window's marks start markOffset_ rows in.
    std::size_t firstRow_ = 0;
    std::size_t rows_ = 0;
    std::size_t markOffset_ = 0;
    AlignedBuffer<std::int16_t> nextDrawn_; // the number drawn in the row after each computed row
    AlignedBuffer<std::uint8_t> marks_;     // of the row after each computed row
    AlignedBuffer<std::uint16_t> sums16_;   // the sums of the columns, in the lanes they fit
    AlignedBuffer<std::uint32_t> sums32_;
    AlignedBuffer<std::uint16_t> zeros_; // a column of zeros for unused kernel inputs
    std::array<const std::uint16_t*, kMaxOperandCount> columns_{};
    MarkBits bits_;
};

// The statistics a search bounds, in the order of their bounds (and of FormulaScore, kScoreNames):
// bounds 2 s and 2 s + 1 are the lower and upper limit of statistic s.
enum class BoundedStatistic { Rate, LongestWrong, LongestRight, LastWrong, LastRight };

// The least and the most value of a statistic its bounds admit: lower - 0.0001 and
// upper + 0.0001, each rounded to a 32-bit float.
float leastAdmitted(const SearchBounds& bounds, BoundedStatistic statistic);
float mostAdmitted(const SearchBounds& bounds, BoundedStatistic statistic);

// Each of the five statistics within what its bounds admit.
bool withinBounds(const FormulaScore& score, const SearchBounds& bounds);

} // namespace kestrel
