/*
 * Derives the proposed next period and date from the latest stored draw. exportPeriod falls back
 * to kFirstPeriod while the history is empty.
 */
#include "core/history/period_numbers.h"

#include "core/game/calendar.h"

namespace kestrel {

std::optional<PeriodProposal> proposeNextPeriod(const std::vector<DrawRecord>& history) {
    if (history.empty())
        return std::nullopt;
    const DrawRecord& latest = history.back();
    PeriodProposal p;
    p.last = latest.period;
    const std::optional<DrawDate> nextDate = nextDrawDate(history);
    // Latest 2023365 dated 2023-12-31 gives the next date 2024-01-01, so next is 2024 * 1000 + 1 =
    // 2024001. Without a calendar date, nextDate is empty and next is the period plus one.
    if (nextDate && nextDate->year > drawDate(latest).year)
        p.next = nextDate->year * 1000 + 1;
    else
        p.next = latest.period + 1;
    return p;
}

std::int32_t exportPeriod(const std::vector<DrawRecord>& history) {
    return proposeNextPeriod(history).value_or(PeriodProposal{kFirstPeriod, kFirstPeriod}).next;
}

std::optional<DrawDate> nextDrawDate(const std::vector<DrawRecord>& history) {
    if (history.empty() || !isCalendarDate(drawDate(history.back())))
        return std::nullopt;
    return addDays(drawDate(history.back()), 1);
}

} // namespace kestrel
