/*
 * Builds draw histories for tests. add turns each set of numbers into a DrawRecord built from the
 * previous record's numbers, the next period and a date derived from that period. addRandom feeds
 * add shuffled numbers, storeInto hands the records to a Store, and randomDraws keeps one history
 * per count.
 */
#include "support/history_builder.h"

#include "core/store/store.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <random>

namespace kestrel::test {

HistoryBuilder& HistoryBuilder::add(const DrawNumbers& numbers) {
    std::optional<DrawNumbers> previous;
    if (!records_.empty())
        previous = records_.back().numbers();
    const std::int32_t period = next_;
    // A period is year times 1000 plus its index in the year, so 2007001 is followed by 2007002.
    // Once the index reaches kPeriodsPerYear, the next period is the first of the following year,
    // such as 2008001.
    next_ = period % 1000 >= kPeriodsPerYear ? (period / 1000 + 1) * 1000 + 1 : period + 1;
    // The date is {year, 1 + index % 12, 1 + index % 28}. For example, period 2007013 gets month 2
    // and day 14.
    records_.push_back(buildDrawRecord(numbers, previous, period, PeriodRule::Manual,
                                       {period / 1000, 1 + (period % 1000) % 12, 1 + (period % 1000) % 28}));
    return *this;
}

HistoryBuilder& HistoryBuilder::addRandom(int count, unsigned seed) {
    std::mt19937 rng(seed);
    // The pool holds 1..15. Each draw reshuffles it and takes the first five, so every draw has
    // five different numbers.
    std::array<int, 15> pool{};
    std::iota(pool.begin(), pool.end(), 1);
    for (int i = 0; i < count; ++i) {
        std::shuffle(pool.begin(), pool.end(), rng);
        add({pool[0], pool[1], pool[2], pool[3], pool[4]});
    }
    return *this;
}

void HistoryBuilder::storeInto(Store& store) const {
    store.appendDraws(records_);
}

const std::vector<DrawRecord>& randomDraws(int count) {
    // The static map keeps each count's history for the whole process. A returned reference stays
    // valid because std::map never moves its values.
    static std::map<int, std::vector<DrawRecord>> made;
    std::vector<DrawRecord>& draws = made[count];
    if (draws.empty())
        draws = HistoryBuilder().addRandom(count, 1).records();
    return draws;
}

} // namespace kestrel::test
