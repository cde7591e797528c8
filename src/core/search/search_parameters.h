#pragma once
// What a search is parameterised by and where it is kept: the ten acceptance bounds of a
// category, the operand count of a position and the scheme counts, each in the settings store
// under the position's section ("1".."5", keys "0".."19" and "text2") or "SSSZ".

#include "core/store/settings_store.h"

#include <array>
#include <optional>
#include <string>

namespace kestrel {

inline constexpr int kBoundCount = 10;
inline constexpr int kDefaultOperandCount = 8;
inline constexpr int kMinOperandCount = 2;
inline constexpr int kMaxOperandCount = 24;
// A run never reaches it, so an upper bound of this value leaves that side open.
inline constexpr float kOpenUpperBound = 32768;

// "保留最近N期验证": off, 50 periods, when nothing is stored.
inline constexpr int kDefaultHoldout = 50;
inline constexpr int kMaxHoldout = 10000;
struct HoldoutSetting {
    bool enabled = false;
    int periods = kDefaultHoldout; // 1..kMaxHoldout
    // The periods a search keeps back: 0 when off.
    int holdout() const { return enabled ? periods : 0; }
};

// Lower and upper limits of rate, longest wrong run, longest right run, last wrong run and last
// right run, in that order, each as a 32-bit float.
using SearchBounds = std::array<float, kBoundCount>;

// 93.8 100 0 1 48 32768 0 0 32 32768 for kill, 12 100 0 32 2 32768 0 0 1 32768 for keep.
const SearchBounds& defaultBounds(bool kill);

// The stored parameters of the search window, read and written through the settings store.
class SearchParameters {
public:
    explicit SearchParameters(SettingsStore& store) : store_(store) {}

    // A missing or unreadable bound reads as its default.
    SearchBounds bounds(int position, bool kill) const;
    // Saves the ten bounds under keys i + 10 * (kill ? 0 : 1).
    void saveBounds(int position, bool kill, const SearchBounds& bounds);
    // "text2" of the position; 8 when missing, unreadable or outside 2..24.
    int operandCount(int position) const;
    void saveOperandCount(int position, int count);
    // The scheme count of a position as stored under "SSSZ" (key p + 10 * m), "0" when missing.
    std::string schemeCount(int position, bool kill) const;
    void saveSchemeCount(int position, bool kill, const std::string& value);
    // Under "SSSZ" beside the scheme counts; a missing or unreadable count reads as the default.
    HoldoutSetting holdout() const;
    void saveHoldout(const HoldoutSetting& setting);

private:
    SettingsStore& store_;
};

// A bound as it is stored and shown: the shortest decimal text that reads back as the same float
// ("93.8", "32768").
std::string boundText(float value);

} // namespace kestrel
