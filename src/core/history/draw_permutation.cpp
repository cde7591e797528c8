#include "core/history/draw_permutation.h"

#include <array>
#include <random>

namespace kestrel {
namespace {

// The columns that come from a period's number and date, not from its numbers.
constexpr std::array<std::pair<int, char>, 6> kCalendarColumns = {
    {{5, 'K'}, {1, 'O'}, {2, 'O'}, {3, 'O'}, {4, 'O'}, {5, 'O'}}};

} // namespace

std::vector<DrawRecord> permutedDraws(std::span<const DrawRecord> draws, std::uint64_t seed) {
    std::vector<DrawNumbers> numbers;
    numbers.reserve(draws.size());
    for (const DrawRecord& draw : draws)
        numbers.push_back(draw.numbers());
    // Fisher-Yates with a fixed generator: the order depends on the seed alone, on any platform.
    std::mt19937_64 rng(seed);
    for (std::size_t i = numbers.size(); i > 1; --i)
        std::swap(numbers[i - 1], numbers[rng() % i]);

    std::vector<DrawRecord> permuted;
    permuted.reserve(draws.size());
    for (std::size_t i = 0; i < draws.size(); ++i) {
        const std::optional<DrawNumbers> previous = i > 0 ? std::optional(numbers[i - 1]) : std::nullopt;
        DrawRecord record = buildDrawRecord(numbers[i], previous, draws[i].period, PeriodRule::Manual, {});
        // The period's own columns (its number by the rule it was stored with, its date) stay.
        for (const auto& [slot, letter] : kCalendarColumns) {
            const int at = attributeIndexOf(slot, letter);
            record.values[static_cast<std::size_t>(at)] = draws[i].values[static_cast<std::size_t>(at)];
        }
        permuted.push_back(record);
    }
    return permuted;
}

} // namespace kestrel
