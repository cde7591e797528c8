/*
 * Stores one typed draw. The period, the numbers and the date are checked in that order, and the
 * first failure's message is returned. A period already stored is refused. Only then is the record
 * built against the latest stored draw and appended.
 */
#include "core/history/manual_entry.h"

#include "core/store/store.h"

#include <algorithm>

namespace kestrel {

std::string duplicatePeriodMessage(std::int32_t period) {
    return "期号 " + std::to_string(period) + " 已经存在，不能重复添加";
}

Parsed<DrawRecord> storeManualDraw(Store& store, std::string_view periodText, std::string_view dateText,
                                   std::span<const std::string> numberTexts) {
    using Result = Parsed<DrawRecord>;
    const auto period = parsePeriod(periodText);
    if (!period)
        return Result::failure(period.error);
    const auto numbers = parseDrawNumbers(numberTexts);
    if (!numbers)
        return Result::failure(numbers.error);
    const auto date = parseDate(dateText);
    if (!date)
        return Result::failure(date.error);
    const auto& history = store.history();
    // lower_bound needs the history sorted by ascending period. It finds the first record whose
    // period is not below the typed one, so an equal period there is a duplicate.
    const auto later = std::lower_bound(history.begin(), history.end(), *period,
                                        [](const DrawRecord& r, std::int32_t p) { return r.period < p; });
    if (later != history.end() && later->period == *period)
        return Result::failure(duplicatePeriodMessage(*period));

    // previous is the numbers of the last record in the history, not of the period just before the
    // typed one. With no history, buildDrawRecord gets none.
    std::optional<DrawNumbers> previous;
    if (!history.empty())
        previous = history.back().numbers();
    const DrawRecord record = buildDrawRecord(*numbers, previous, *period, PeriodRule::Manual, *date);
    store.appendDraw(record);
    return {record, {}};
}

} // namespace kestrel
