#pragma once
// The user choices kept between runs, their stored forms and defaults, and the commands of the
// settings menu that change them. Every change is saved at once.

#include "core/store/settings_store.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kestrel {

namespace settings_key {
inline constexpr const char* kYears = "IniSerchDay";
inline constexpr const char* kSelectedMethod = "JSFF";
inline constexpr const char* kShowInCurrent = "LsXs";
inline constexpr const char* kExcludeCurrent = "SyBq";
inline constexpr const char* kWeighted = "ZqlJq";
inline constexpr const char* kWindowEntry = "JSQS";
inline constexpr const char* kHistoryUrl = "HistoryUrl";
inline constexpr const char* kFormulaUrl = "FormulaUrl";
inline constexpr const char* kSlidesUrl = "SlidesUrl";
inline constexpr const char* kVideoUrl = "VideoUrl";
} // namespace settings_key

// Where the illustrated guide and the demonstration video are offered until the user sets others.
inline constexpr const char* kDefaultSlidesUrl = "https://kestrel.example.org/download/slides.pdf";
inline constexpr const char* kDefaultVideoUrl = "https://kestrel.example.org/download/demo.mp4";

inline constexpr int kWindowEntryCount = 10;

struct WindowEntry {
    std::string_view caption;
    int periods; // 0 means all periods
};

// The ten entries of the look-back window menu, by JSQS value 0..9.
const std::array<WindowEntry, kWindowEntryCount>& windowEntries();

struct Settings {
    int years = 3;              // IniSerchDay: years of history the online update works with
    bool selectedMethod = true; // JSFF: "计算选中公式" (true) or "最优公式法" (false)
    bool showInCurrent = false; // LsXs: history grid shows results in the period's own row
    bool excludeCurrent = true; // SyBq: look-back window leaves out the current period
    bool weighted = true;       // ZqlJq: period-weighted correct rate
    int windowEntry = 3;        // JSQS: 0..9, see windowEntries()
    std::string historyUrl;     // HistoryUrl: base of the results pages, empty until the user sets it
    std::string formulaUrl;     // FormulaUrl: the formula file to download, empty until set
    // SlidesUrl, VideoUrl: the two documentation downloads; an empty value (set so) offers none.
    std::string slidesUrl = kDefaultSlidesUrl;
    std::string videoUrl = kDefaultVideoUrl;

    int windowLength() const { return windowEntries()[windowEntry].periods; }
    bool operator==(const Settings&) const = default;
};

// Reads every key, taking the default for a missing or unreadable value.
Settings loadSettings(SettingsStore& store);

enum class YearsAnswer { Accepted, Cancelled, Invalid };

inline constexpr const char* kYearsPrompt = "请输入需要统计的历史号码的年数（2~10中的任意自然数）";
inline constexpr const char* kYearsTitle = "设置年数";
inline constexpr const char* kYearsInvalidMessage =
    "为了保证时效性和提高计算效率，软件只能统计10天以内的数据，请输入2到10中的自然数。";
inline constexpr const char* kYearsInvalidTitle = "输入有误";

enum class AddressAnswer { Accepted, Invalid };

inline constexpr const char* kHistoryUrlTitle = "开奖数据网址";
inline constexpr const char* kHistoryUrlPrompt =
    "请输入开奖数据网址（只填主机时自动补上 /lottery/draw/list/55?d=，程序在其后加上年份和“-01-01”；留空表示不设置）";
inline constexpr const char* kFormulaUrlTitle = "公式下载网址";
inline constexpr const char* kFormulaUrlPrompt = "请输入公式下载网址（一个公式文本文件的地址；留空表示不设置）";
inline constexpr const char* kAddressInvalidMessage = "网址必须以 http:// 或 https:// 开头，请重新输入。";

// The settings of a run and the commands that change them; each command saves its key.
class SettingsService {
public:
    explicit SettingsService(SettingsStore& store) : store_(store), current_(loadSettings(store)) {}

    const Settings& current() const { return current_; }

    void setShowInCurrent(bool showInCurrent);
    void toggleExcludeCurrent();
    void setWindowEntry(int entry);
    void toggleWeighted();
    void setSelectedMethod(bool selected);
    // An answer of the years prompt: empty means cancelled; a whole number 2..10 is stored;
    // anything else (out of range, not a number) is invalid and the prompt is shown again.
    YearsAnswer answerYears(std::string_view answer);
    // Answers of the two address prompts: blanks around are dropped, an empty answer clears the
    // address, one that is not an http(s) address is invalid and nothing changes. A results-page
    // base given as a host alone gets the fixed path and query key.
    AddressAnswer answerHistoryUrl(std::string_view answer);
    AddressAnswer answerFormulaUrl(std::string_view answer);
    // Restores the defaults the menu entry restores; the stored years become 6 while the
    // in-memory years stay until the next start. JSFF is not touched.
    void restoreDefaults();

    // Called after every change is saved (or kept for the run when the store cannot be written).
    void setChangeListener(std::function<void()> changed) { changed_ = std::move(changed); }

private:
    void save(const char* key, const std::string& value);
    void saveBool(const char* key, bool value) { save(key, value ? "True" : "False"); }
    // An address read from an answer (nothing: not an address) kept in setting and saved.
    AddressAnswer keepAddress(const std::optional<std::string>& address, std::string& setting, const char* key);

    SettingsStore& store_;
    Settings current_;
    std::function<void()> changed_;
};

} // namespace kestrel
