/*
 * Reads the stored settings into a Settings value with range-checked fallbacks and lets the
 * settings menu change them one at a time. loadSettings reads every key once through a Reader that
 * parses the stored text. SettingsService keeps the current values in memory. Each of its commands
 * updates the in-memory value and then writes the key through save, which ignores store failures
 * and calls the change listener. Values are stored as text: booleans as True or False, numbers in
 * decimal.
 */
#include "core/store/settings.h"

#include "core/store/web_address.h"
#include "core/text/utf8_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

namespace kestrel {
namespace {

// Each character is cast to unsigned char before std::isspace, so bytes of UTF-8 text never reach
// it as negative values.
std::string trimmed(std::string_view text) {
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

std::optional<int> parseInt(std::string_view text) {
    const std::string t = trimmed(text);
    int value = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    // Trailing characters and an empty text are rejected: "12" gives 12, but "12a", "" and
    // "99999999999" give nothing. A leading '+' is also rejected, because from_chars does not
    // accept it.
    if (ec != std::errc() || end != t.data() + t.size() || t.empty())
        return std::nullopt;
    return value;
}

// true and false are accepted in any ASCII case, otherwise any whole number with non-zero meaning
// true. So both the saved "True" and "1" read as true.
std::optional<bool> parseBool(std::string_view text) {
    const std::string t = trimmed(text);
    if (equalsIgnoringAsciiCase(t, "true"))
        return true;
    if (equalsIgnoringAsciiCase(t, "false"))
        return false;
    if (auto n = parseInt(t))
        return *n != 0;
    return std::nullopt;
}

class Reader {
public:
    explicit Reader(SettingsStore& store) : store_(store) {}
    // A stored value that does not parse falls back exactly like a missing key.
    bool boolean(const char* key, bool fallback) {
        auto text = store_.read(kSettingsApplication, kSettingsSection, key);
        auto value = text ? parseBool(*text) : std::nullopt;
        return value.value_or(fallback);
    }
    std::string text(const char* key, const std::string& fallback = {}) {
        auto value = store_.read(kSettingsApplication, kSettingsSection, key);
        return value ? trimmed(*value) : fallback;
    }
    // A value outside low..high falls back as well; e.g. IniSerchDay "12" with range 2..10 gives
    // the default 3.
    int integer(const char* key, int fallback, int low, int high) {
        auto text = store_.read(kSettingsApplication, kSettingsSection, key);
        auto value = text ? parseInt(*text) : std::nullopt;
        return value && *value >= low && *value <= high ? *value : fallback;
    }

private:
    SettingsStore& store_;
};

} // namespace

const std::array<WindowEntry, kWindowEntryCount>& windowEntries() {
    static constexpr std::array<WindowEntry, kWindowEntryCount> kEntries = {{
        {"前所有期", 0},
        {"前100期", 100},
        {"前200期", 200},
        {"前300期", 300},
        {"前500期", 500},
        {"前600期", 600},
        {"前800期", 800},
        {"前1000期", 1000},
        {"前1500期", 1500},
        {"前3000期", 3000},
    }};
    return kEntries;
}

Settings loadSettings(SettingsStore& store) {
    Reader r(store);
    Settings s;
    // A default-constructed Settings supplies each fallback, so the fallbacks always match the
    // member initialisers.
    const Settings defaults;
    s.years = r.integer(settings_key::kYears, defaults.years, 2, 10);
    s.selectedMethod = r.boolean(settings_key::kSelectedMethod, defaults.selectedMethod);
    s.showInCurrent = r.boolean(settings_key::kShowInCurrent, defaults.showInCurrent);
    s.excludeCurrent = r.boolean(settings_key::kExcludeCurrent, defaults.excludeCurrent);
    s.weighted = r.boolean(settings_key::kWeighted, defaults.weighted);
    s.windowEntry = r.integer(settings_key::kWindowEntry, defaults.windowEntry, 0, kWindowEntryCount - 1);
    // Addresses are only trimmed here; a stored text that never went through the address prompts
    // is taken as it stands.
    s.historyUrl = r.text(settings_key::kHistoryUrl);
    s.formulaUrl = r.text(settings_key::kFormulaUrl);
    s.slidesUrl = r.text(settings_key::kSlidesUrl, defaults.slidesUrl);
    s.videoUrl = r.text(settings_key::kVideoUrl, defaults.videoUrl);
    return s;
}

// The listener is called even after a failed write, because the in-memory value has already
// changed.
void SettingsService::save(const char* key, const std::string& value) {
    try {
        store_.write(kSettingsApplication, kSettingsSection, key, value);
    } catch (...) {
        // A store that cannot be written keeps the choice for this run only.
    }
    if (changed_)
        changed_();
}

void SettingsService::setShowInCurrent(bool showInCurrent) {
    current_.showInCurrent = showInCurrent;
    saveBool(settings_key::kShowInCurrent, showInCurrent);
}

void SettingsService::toggleExcludeCurrent() {
    current_.excludeCurrent = !current_.excludeCurrent;
    saveBool(settings_key::kExcludeCurrent, current_.excludeCurrent);
}

void SettingsService::setWindowEntry(int entry) {
    // Entries outside 0..9 are dropped without saving or notifying, so windowLength never indexes
    // past the table.
    if (entry < 0 || entry >= kWindowEntryCount)
        return;
    current_.windowEntry = entry;
    save(settings_key::kWindowEntry, std::to_string(entry));
}

void SettingsService::toggleWeighted() {
    current_.weighted = !current_.weighted;
    saveBool(settings_key::kWeighted, current_.weighted);
}

void SettingsService::setSelectedMethod(bool selected) {
    current_.selectedMethod = selected;
    saveBool(settings_key::kSelectedMethod, selected);
}

YearsAnswer SettingsService::answerYears(std::string_view answer) {
    // Only an all-blank answer cancels. For example, " 2 " is accepted, while "11" and "abc" are
    // Invalid and leave years unchanged.
    if (trimmed(answer).empty())
        return YearsAnswer::Cancelled;
    auto years = parseInt(answer);
    if (!years || *years < 2 || *years > 10)
        return YearsAnswer::Invalid;
    current_.years = *years;
    save(settings_key::kYears, std::to_string(*years));
    return YearsAnswer::Accepted;
}

AddressAnswer SettingsService::answerHistoryUrl(std::string_view answer) {
    return keepAddress(resultsPageBase(answer), current_.historyUrl, settings_key::kHistoryUrl);
}

AddressAnswer SettingsService::answerFormulaUrl(std::string_view answer) {
    return keepAddress(webAddress(answer), current_.formulaUrl, settings_key::kFormulaUrl);
}

// The setting changes only when an address was read from the answer; an Invalid answer leaves both
// memory and store as they were.
AddressAnswer SettingsService::keepAddress(const std::optional<std::string>& address, std::string& setting,
                                           const char* key) {
    if (!address)
        return AddressAnswer::Invalid;
    setting = *address;
    save(key, *address);
    return AddressAnswer::Accepted;
}

// Each of the five steps saves its own key and calls the change listener separately, so a listener
// sees five calls.
void SettingsService::restoreDefaults() {
    setShowInCurrent(false);
    current_.excludeCurrent = true;
    saveBool(settings_key::kExcludeCurrent, true);
    current_.weighted = true;
    saveBool(settings_key::kWeighted, true);
    save(settings_key::kYears, "6");
    setWindowEntry(3);
}

} // namespace kestrel
