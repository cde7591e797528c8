#pragma once
// Searches that could never end, refused before they start. A search stops only once it has
// accepted its target, so over a window too short to score, or with bounds that no formula can
// meet in its window, it would test candidates for ever; the optimisation's sampling proposes
// bounds from scores and so needs a window as well. Each check gives the message to show, or
// nothing when the run may start.

#include "core/evaluate/statistics.h"
#include "core/search/formula_search.h"

#include <optional>
#include <string>

namespace kestrel {

// "开奖历史不足，无法搜索公式" when the acceptance window of a search with these statistics and
// hold-out, over a history of periodCount periods, holds fewer than two periods.
std::optional<std::string> windowRefusal(const StatisticsOptions& statistics, int holdout, int periodCount);

// Why no formula can meet bounds over a window of `periods` periods ("正确率的下限高于上限").
std::optional<std::string> boundsRefusal(const SearchBounds& bounds, int periods);

// The window, then the bounds, of a single search.
std::optional<std::string> searchRefusal(const SearchSpec& spec, int periodCount);

// The window, then the bounds of every position the run has formulas to find there, the position
// named ("第二类：…"). A run with nothing to find is never refused.
std::optional<std::string> schemeRefusal(const SchemeSpec& spec, int periodCount);

} // namespace kestrel
