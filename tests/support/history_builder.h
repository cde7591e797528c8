#pragma once

#include "core/game/draw_record.h"

#include <cstdint>
#include <vector>

namespace kestrel {
class Store;
}

namespace kestrel::test {

// Builds a history of draws with consecutive period numbers, each built with the previous one.
class HistoryBuilder {
public:
    explicit HistoryBuilder(std::int32_t firstPeriod = 2007001) : next_(firstPeriod) {}
    HistoryBuilder& add(const DrawNumbers& numbers);
    // count random draws (five different numbers 1..15) from a fixed seed.
    HistoryBuilder& addRandom(int count, unsigned seed);
    const std::vector<DrawRecord>& records() const { return records_; }
    // Appends every record to the store's Lishi table.
    void storeInto(Store& store) const;

private:
    std::int32_t next_;
    std::vector<DrawRecord> records_;
};

// `count` random draws from seed 1, made once per count and kept: the benchmarks' histories.
const std::vector<DrawRecord>& randomDraws(int count);

} // namespace kestrel::test
