/*
 * Exercises settings held in a MemorySettingsStore. loadSettings reads stored strings and falls
 * back to defaults for missing or unreadable ones, while SettingsService changes values and writes
 * the affected key at once. Each test compares the service's current() with a fresh loadSettings
 * of the same store to show that memory and storage agree. Further tests check how typed answers
 * for years and web addresses are judged, and what restoreDefaults writes.
 */
#include "core/store/settings.h"
#include "core/store/web_address.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

// Reads one key from the application's settings section. An unwritten key comes back as nullopt,
// which YearsAnswers relies on.
std::optional<std::string> stored(MemorySettingsStore& store, const char* key) {
    return store.read(kSettingsApplication, kSettingsSection, key);
}

void put(MemorySettingsStore& store, const char* key, const char* value) {
    store.write(kSettingsApplication, kSettingsSection, key, value);
}

TEST(Settings, AFreshUserGetsTheDefaults) {
    MemorySettingsStore store;
    const Settings s = loadSettings(store);
    EXPECT_EQ(s.windowEntry, 3);
    EXPECT_EQ(s.windowLength(), 300);
    // Entry 3 is the 300-period window, and its caption names the same length.
    EXPECT_EQ(windowEntries()[s.windowEntry].caption, "前300期");
    EXPECT_TRUE(s.weighted);
    EXPECT_TRUE(s.excludeCurrent);
    EXPECT_FALSE(s.showInCurrent);
    EXPECT_TRUE(s.selectedMethod);
    EXPECT_EQ(s.years, 3);
}

// Booleans are read as "True"/"False" and also as lowercase "false". Text such as "maybe" falls
// back to the default, as does a year count of 12 or a window entry of 10, which lies outside the
// entries 0..kWindowEntryCount-1.
TEST(Settings, StoredFormsAreReadAndUnreadableOnesTakeTheDefault) {
    MemorySettingsStore store;
    put(store, settings_key::kWindowEntry, "0");
    put(store, settings_key::kWeighted, "False");
    put(store, settings_key::kShowInCurrent, "True");
    put(store, settings_key::kExcludeCurrent, "maybe");
    put(store, settings_key::kYears, "12");
    put(store, settings_key::kSelectedMethod, "false");
    const Settings s = loadSettings(store);
    // Entry 0 has length 0, which selectWindow treats as every period but the oldest.
    EXPECT_EQ(s.windowLength(), 0);
    EXPECT_FALSE(s.weighted);
    EXPECT_TRUE(s.showInCurrent);
    EXPECT_TRUE(s.excludeCurrent);
    EXPECT_EQ(s.years, 3);
    EXPECT_FALSE(s.selectedMethod);

    put(store, settings_key::kWindowEntry, "10");
    EXPECT_EQ(loadSettings(store).windowEntry, 3);
}

TEST(Settings, WindowLengthsByEntry) {
    // The window length for each entry index, in order.
    const int lengths[] = {0, 100, 200, 300, 500, 600, 800, 1000, 1500, 3000};
    MemorySettingsStore store;
    SettingsService service(store);
    for (int entry = 0; entry < kWindowEntryCount; ++entry) {
        service.setWindowEntry(entry);
        EXPECT_EQ(service.current().windowLength(), lengths[entry]);
        EXPECT_EQ(stored(store, settings_key::kWindowEntry), std::to_string(entry));
    }
}

TEST(Settings, CommandsSaveTheirKeyAtOnce) {
    MemorySettingsStore store;
    SettingsService service(store);
    service.setShowInCurrent(true);
    // The toggles flip the defaults of true, so both stored values read "False".
    service.toggleExcludeCurrent();
    service.toggleWeighted();
    service.setSelectedMethod(false);
    EXPECT_EQ(stored(store, settings_key::kShowInCurrent), "True");
    EXPECT_EQ(stored(store, settings_key::kExcludeCurrent), "False");
    EXPECT_EQ(stored(store, settings_key::kWeighted), "False");
    EXPECT_EQ(stored(store, settings_key::kSelectedMethod), "False");
    EXPECT_EQ(loadSettings(store), service.current());
}

TEST(Settings, YearsAnswers) {
    struct Case {
        const char* answer;
        YearsAnswer result;
    };
    // Only whole numbers from 2 to 10 are accepted, with surrounding spaces trimmed. Blank input
    // cancels, and anything else is Invalid. Only an accepted answer writes the key.
    const Case cases[] = {
        {"", YearsAnswer::Cancelled}, {"  ", YearsAnswer::Cancelled}, {"1", YearsAnswer::Invalid},
        {"11", YearsAnswer::Invalid}, {"abc", YearsAnswer::Invalid},  {"2.5", YearsAnswer::Invalid},
        {"-3", YearsAnswer::Invalid}, {"10", YearsAnswer::Accepted},  {" 2 ", YearsAnswer::Accepted},
    };
    for (const Case& c : cases) {
        MemorySettingsStore store;
        SettingsService service(store);
        EXPECT_EQ(service.answerYears(c.answer), c.result) << c.answer;
        EXPECT_EQ(stored(store, settings_key::kYears).has_value(), c.result == YearsAnswer::Accepted) << c.answer;
    }
}

TEST(Settings, AddressAnswers) {
    struct Case {
        const char* answer;
        const char* historyUrl; // nullptr: invalid
        const char* formulaUrl;
    };
    // A blank answer is accepted and clears both addresses. A bare host gets the fixed list path
    // appended for the history address only, without doubling a trailing slash, and an address
    // that already has a path is kept as typed. A scheme other than http or https, a missing
    // scheme or host, or a space makes the answer Invalid, and both addresses stay empty.
    const Case cases[] = {
        {"", "", ""},
        {"  ", "", ""},
        {"https://draws.example", "https://draws.example/lottery/draw/list/55?d=", "https://draws.example"},
        {" http://127.0.0.1:8080/ ", "http://127.0.0.1:8080/lottery/draw/list/55?d=", "http://127.0.0.1:8080/"},
        {"https://h.example/list?day=", "https://h.example/list?day=", "https://h.example/list?day="},
        {"ftp://h.example/f.txt", nullptr, nullptr},
        {"h.example/f.txt", nullptr, nullptr},
        {"https://", nullptr, nullptr},
        {"https:///path", nullptr, nullptr},
        {"https://h.example/a b", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        MemorySettingsStore store;
        SettingsService service(store);
        const auto expected = [](const char* url) { return url ? AddressAnswer::Accepted : AddressAnswer::Invalid; };
        EXPECT_EQ(service.answerHistoryUrl(c.answer), expected(c.historyUrl)) << c.answer;
        EXPECT_EQ(service.answerFormulaUrl(c.answer), expected(c.formulaUrl)) << c.answer;
        EXPECT_EQ(service.current().historyUrl, c.historyUrl ? c.historyUrl : "") << c.answer;
        EXPECT_EQ(service.current().formulaUrl, c.formulaUrl ? c.formulaUrl : "") << c.answer;
        EXPECT_EQ(loadSettings(store), service.current()) << c.answer;
    }
    // The year is turned into the first day of that year and appended to the address.
    EXPECT_EQ(resultsPageAddress("https://h.example/lottery/draw/list/55?d=", 2024),
              "https://h.example/lottery/draw/list/55?d=2024-01-01");
}

// restoreDefaults stores "6" for years but leaves the in-memory value at 8, so the two disagree
// until the next loadSettings. A store with no years key still reads 3.
TEST(Settings, RestoreDefaultsStoresSixYearsWhileAMissingKeyReadsThree) {
    MemorySettingsStore store;
    SettingsService service(store);
    service.setWindowEntry(0);
    service.toggleWeighted();
    service.toggleExcludeCurrent();
    service.setShowInCurrent(true);
    service.setSelectedMethod(false);
    // A non-default year count, so the stored "6" can be told apart from the value in memory.
    ASSERT_EQ(service.answerYears("8"), YearsAnswer::Accepted);

    service.restoreDefaults();
    EXPECT_EQ(stored(store, settings_key::kYears), "6");
    EXPECT_EQ(service.current().years, 8); // in memory until the next start
    EXPECT_EQ(stored(store, settings_key::kWindowEntry), "3");
    EXPECT_EQ(service.current().windowLength(), 300);
    EXPECT_TRUE(service.current().weighted);
    EXPECT_TRUE(service.current().excludeCurrent);
    EXPECT_FALSE(service.current().showInCurrent);
    EXPECT_FALSE(service.current().selectedMethod); // JSFF is not touched
    EXPECT_EQ(loadSettings(store).years, 6);

    MemorySettingsStore fresh;
    EXPECT_EQ(loadSettings(fresh).years, 3);
}

} // namespace
} // namespace kestrel
