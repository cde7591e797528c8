#include "core/history/period_numbers.h"

namespace kestrel {

std::optional<PeriodProposal> QihaoXianshi(const std::vector<DrawRecord>& history) {
    if (history.empty())
        return std::nullopt;
    const DrawRecord& latest = history.back();
    PeriodProposal p;
    p.last = latest.period;
    if (latest.period % 1000 == kPeriodsPerYear)
        p.next = (latest.value(5, 'O') + 1) * 1000 + 1;
    else
        p.next = latest.period + 1;
    return p;
}

} // namespace kestrel
