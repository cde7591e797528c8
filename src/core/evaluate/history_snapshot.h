#pragma once
// An immutable column-major copy of the history for the evaluator: one contiguous array per
// attribute, in period order, padded with zeros to whole batches so that batch loops never
// need a tail. Built once per change of the history and shared between worker threads.

#include "core/evaluate/aligned_buffer.h"
#include "core/game/draw_record.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace kestrel {

// Rows evaluated together; columns are padded to a multiple of it.
inline constexpr std::size_t kBatchRows = 256;

class HistorySnapshot {
public:
    static std::shared_ptr<const HistorySnapshot> build(std::span<const DrawRecord> history);

    int periodCount() const { return periodCount_; }
    // Rows in each column including the padding (a multiple of kBatchRows).
    std::size_t paddedCount() const { return padded_; }
    std::span<const std::int32_t> periods() const { return periods_; }

    // Attribute index 0..87; paddedCount() values.
    const double* column(int attribute) const { return doubles_.data() + offset(attribute); }
    const std::int32_t* integerColumn(int attribute) const { return integers_.data() + offset(attribute); }
    // The column in 16 bits, for the integer sum path, when every value lies in 0..65535 (true
    // of every attribute of a well-formed draw); nullptr otherwise. Half the memory traffic.
    const std::uint16_t* narrowColumn(int attribute) const {
        return narrow_[static_cast<std::size_t>(attribute)] ? narrowValues_.data() + offset(attribute) : nullptr;
    }
    // Largest absolute value in a column: decides whether a column sum fits 32-bit integers.
    std::int64_t largestMagnitude(int attribute) const { return magnitude_[static_cast<std::size_t>(attribute)]; }
    // The numbers drawn at position 1..5 (column L<p>A); readable up to paddedCount() + 1 rows.
    const std::int32_t* drawn(int position) const { return integerColumn(attributeIndexOf(position, 'A')); }

private:
    HistorySnapshot() = default;
    std::size_t offset(int attribute) const { return static_cast<std::size_t>(attribute) * padded_; }

    int periodCount_ = 0;
    std::size_t padded_ = 0;
    std::vector<std::int32_t> periods_;
    AlignedBuffer<double> doubles_;
    AlignedBuffer<std::int32_t> integers_;
    AlignedBuffer<std::uint16_t> narrowValues_;
    std::array<bool, kAttributeCount> narrow_{};
    std::array<std::int64_t, kAttributeCount> magnitude_{};
};

using HistoryHandle = std::shared_ptr<const HistorySnapshot>;

} // namespace kestrel
