#include "core/evaluate/history_snapshot.h"

#include <algorithm>
#include <cstdlib>

namespace kestrel {

std::shared_ptr<const HistorySnapshot> HistorySnapshot::build(std::span<const DrawRecord> history) {
    std::shared_ptr<HistorySnapshot> s(new HistorySnapshot());
    s->periodCount_ = static_cast<int>(history.size());
    // At least one batch, so that an empty history still has valid column pointers.
    s->padded_ = std::max<std::size_t>(1, (history.size() + kBatchRows - 1) / kBatchRows) * kBatchRows;
    s->doubles_ = AlignedBuffer<double>(s->padded_ * kAttributeCount);
    // One batch more: the drawn numbers are read one row past a batch (see drawn).
    s->integers_ = AlignedBuffer<std::int32_t>(s->padded_ * kAttributeCount + kBatchRows);
    s->narrowValues_ = AlignedBuffer<std::uint16_t>(s->padded_ * kAttributeCount);
    s->narrow_.fill(true);
    s->periods_.reserve(history.size());
    for (std::size_t row = 0; row < history.size(); ++row) {
        s->periods_.push_back(history[row].period);
        for (int a = 0; a < kAttributeCount; ++a) {
            const std::int32_t v = history[row].values[static_cast<std::size_t>(a)];
            s->integers_[s->offset(a) + row] = v;
            s->doubles_[s->offset(a) + row] = v;
            if (v < 0 || v > 0xFFFF)
                s->narrow_[static_cast<std::size_t>(a)] = false;
            s->narrowValues_[s->offset(a) + row] = static_cast<std::uint16_t>(v);
            s->magnitude_[static_cast<std::size_t>(a)] =
                std::max<std::int64_t>(s->magnitude_[static_cast<std::size_t>(a)], std::llabs(std::int64_t{v}));
        }
    }
    return s;
}

} // namespace kestrel
