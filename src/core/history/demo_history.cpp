#include "core/history/demo_history.h"

#include "core/game/calendar.h"

#include <algorithm>
#include <numeric>
#include <random>

namespace kestrel {

DrawDate dayBefore(const DrawDate& date) {
    return addDays(date, -1);
}

std::vector<DrawRecord> buildDemoHistory(int count, unsigned seed, const DrawDate& lastDate) {
    std::mt19937 rng(seed);
    std::array<int, 15> pool{};
    std::iota(pool.begin(), pool.end(), 1);

    std::vector<DrawRecord> records;
    records.reserve(static_cast<std::size_t>(std::max(count, 0)));
    int inYear = 0;
    int year = 0;
    for (int i = 0; i < count; ++i) {
        const DrawDate date = addDays(lastDate, i - (count - 1));
        inYear = date.year == year ? inYear + 1 : 1;
        year = date.year;
        std::shuffle(pool.begin(), pool.end(), rng);
        const DrawNumbers numbers = {pool[0], pool[1], pool[2], pool[3], pool[4]};
        std::optional<DrawNumbers> previous;
        if (!records.empty())
            previous = records.back().numbers();
        records.push_back(BuildDrawRecord(numbers, previous, year * 1000 + inYear, PeriodRule::Manual, date));
    }
    return records;
}

} // namespace kestrel
