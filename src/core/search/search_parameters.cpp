/*
 * Reads and writes the search settings in the settings store. Each position has a section named by
 * its number holding its bounds and operand count, with kill bounds under keys numbered from 0 and
 * keep bounds ten keys higher; the scheme section holds the per-position counts and the hold-out
 * setting. Every read falls back to a default when a key is missing or does not parse, and bounds
 * are written as the shortest text that reads back as the same float.
 */
#include "core/search/search_parameters.h"

#include "core/text/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace kestrel {
namespace {

constexpr const char* kOperandCountKey = "text2";
constexpr const char* kSchemeSection = "SSSZ";
constexpr const char* kHoldoutKey = "holdout";
constexpr const char* kHoldoutPeriodsKey = "holdoutPeriods";

std::string sectionOf(int position) {
    return std::to_string(position);
}

// Mode-dependent values sit ten keys apart: kill first, keep second.
int keyOf(int index, bool kill) {
    // Bound 3 is stored under key "3" in kill mode and "13" in keep mode.
    return index + (kill ? 0 : 10);
}

// A stored number as a 32-bit float; beyond the float range it saturates.
float asSingle(double value) {
    // The clamp comes before the cast because converting an out-of-range double to float is
    // undefined; a stored 1e40 reads as the float maximum.
    constexpr double most = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(value, -most, most));
}

} // namespace

const SearchBounds& defaultBounds(bool kill) {
    // By the 2 s / 2 s + 1 layout, kill asks for a rate of at least 93.8 and wrong runs of at most
    // 1, keep a rate of at least 12; the right-run upper limits (slots 5 and 9) are open in both.
    static constexpr SearchBounds kKill = {93.8f, 100, 0, 1, 48, kOpenUpperBound, 0, 0, 32, kOpenUpperBound};
    static constexpr SearchBounds kKeep = {12, 100, 0, 32, 2, kOpenUpperBound, 0, 0, 1, kOpenUpperBound};
    return kill ? kKill : kKeep;
}

SearchBounds SearchParameters::bounds(int position, bool kill) const {
    // Each bound is read on its own, so a store holding only some keys gives those values with
    // defaults elsewhere.
    SearchBounds bounds = defaultBounds(kill);
    for (int i = 0; i < kBoundCount; ++i) {
        const std::optional<std::string> text =
            store_.read(kSettingsApplication, sectionOf(position), std::to_string(keyOf(i, kill)));
        if (!text)
            continue;
        if (const std::optional<double> value = parseLimit(*text))
            bounds[static_cast<std::size_t>(i)] = asSingle(*value);
    }
    return bounds;
}

void SearchParameters::saveBounds(int position, bool kill, const SearchBounds& bounds) {
    for (int i = 0; i < kBoundCount; ++i)
        store_.write(kSettingsApplication, sectionOf(position), std::to_string(keyOf(i, kill)),
                     boundText(bounds[static_cast<std::size_t>(i)]));
}

int SearchParameters::operandCount(int position) const {
    const std::optional<std::string> text = store_.read(kSettingsApplication, sectionOf(position), kOperandCountKey);
    const std::optional<double> value = text ? parseLimit(*text) : std::nullopt;
    // A value more than half a step outside the range falls back to the default instead of
    // clamping; inside it, 3.4 rounds to 3, and the clamp holds an exact half step, which
    // nearbyint may round outward.
    if (!value || *value < kMinOperandCount - 0.5 || *value > kMaxOperandCount + 0.5)
        return kDefaultOperandCount;
    return std::clamp(static_cast<int>(std::nearbyint(*value)), kMinOperandCount, kMaxOperandCount);
}

void SearchParameters::saveOperandCount(int position, int count) {
    store_.write(kSettingsApplication, sectionOf(position), kOperandCountKey, std::to_string(count));
}

std::string SearchParameters::schemeCount(int position, bool kill) const {
    // Here the position itself is the index, so position 2 is key "2" for kill and "12" for keep;
    // the count stays text for schemeTargets to read its leading number.
    return store_.read(kSettingsApplication, kSchemeSection, std::to_string(keyOf(position, kill))).value_or("0");
}

void SearchParameters::saveSchemeCount(int position, bool kill, const std::string& value) {
    store_.write(kSettingsApplication, kSchemeSection, std::to_string(keyOf(position, kill)), value);
}

HoldoutSetting SearchParameters::holdout() const {
    HoldoutSetting setting;
    // Only the exact text "1" turns the hold-out on; anything else, or a missing key, leaves it
    // off.
    setting.enabled = store_.read(kSettingsApplication, kSchemeSection, kHoldoutKey) == "1";
    const std::optional<std::string> text = store_.read(kSettingsApplication, kSchemeSection, kHoldoutPeriodsKey);
    const std::optional<double> value = text ? parseLimit(*text) : std::nullopt;
    // A stored 0.4 or an unparsable value keeps the setting's default period count.
    if (value && *value >= 0.5 && *value <= kMaxHoldout + 0.5)
        setting.periods = std::clamp(static_cast<int>(std::nearbyint(*value)), 1, kMaxHoldout);
    return setting;
}

void SearchParameters::saveHoldout(const HoldoutSetting& setting) {
    store_.write(kSettingsApplication, kSchemeSection, kHoldoutKey, setting.enabled ? "1" : "0");
    store_.write(kSettingsApplication, kSchemeSection, kHoldoutPeriodsKey, std::to_string(setting.periods));
}

std::string boundText(float value) {
    char text[32];
    // to_chars writes the shortest text that reads back as the same float, so 93.8f is saved as
    // "93.8".
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return ec == std::errc() ? std::string(text, end) : std::string("0");
}

} // namespace kestrel
