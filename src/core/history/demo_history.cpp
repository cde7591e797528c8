#include "core/history/demo_history.h"

#include <algorithm>
#include <chrono>
#include <numeric>
#include <random>

namespace kestrel {
namespace {

using std::chrono::sys_days;
using std::chrono::year_month_day;

sys_days toDays(const DrawDate& d) {
    return sys_days{year_month_day{std::chrono::year(d.year), std::chrono::month(static_cast<unsigned>(d.month)),
                                   std::chrono::day(static_cast<unsigned>(d.day))}};
}

DrawDate fromDays(sys_days days) {
    const year_month_day ymd{days};
    return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

} // namespace

DrawDate dayBefore(const DrawDate& date) {
    return fromDays(toDays(date) - std::chrono::days(1));
}

std::vector<DrawRecord> buildDemoHistory(int count, unsigned seed, const DrawDate& lastDate) {
    std::mt19937 rng(seed);
    std::array<int, 15> pool{};
    std::iota(pool.begin(), pool.end(), 1);
    const sys_days first = toDays(lastDate) - std::chrono::days(count - 1);

    std::vector<DrawRecord> records;
    records.reserve(static_cast<std::size_t>(std::max(count, 0)));
    int inYear = 0;
    int year = 0;
    for (int i = 0; i < count; ++i) {
        const DrawDate date = fromDays(first + std::chrono::days(i));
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
