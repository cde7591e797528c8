/*
 * Tests SearchParameters, which keeps per-position search settings as text in a settings store.
 * Each read parses the stored text again, and text that is unreadable or out of range reads as the
 * default. Positions 1 to 5 use sections "1" to "5". Kill bound i sits under key i, keep bound i
 * under key 10 + i and the operand count under "text2". Scheme counts and the hold-out share the
 * section "SSSZ". The last test covers leadingNumberOf and leadingNumber, which parse the numeric
 * prefix of a text.
 */
#include "core/search/search_parameters.h"
#include "core/text/number_text.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

TEST(SearchParameters, AnEmptyStoreGivesTheDefaultsOfEveryPosition) {
    MemorySettingsStore store;
    const SearchParameters parameters(store);
    // The kill defaults: rate from 93.8 to 100, longest wrong run up to 1, longest right run at
    // least 48, last wrong run 0 and last right run at least 32.
    const SearchBounds kill = {93.8f, 100, 0, 1, 48, 32768, 0, 0, 32, 32768};
    const SearchBounds keep = {12, 100, 0, 32, 2, 32768, 0, 0, 1, 32768};
    for (int p = 1; p <= 5; ++p) {
        EXPECT_EQ(parameters.bounds(p, true), kill) << p;
        EXPECT_EQ(parameters.bounds(p, false), keep) << p;
        EXPECT_EQ(parameters.operandCount(p), 8) << p;
        EXPECT_EQ(parameters.schemeCount(p, true), "0") << p;
        EXPECT_EQ(parameters.schemeCount(p, false), "0") << p;
    }
}

TEST(SearchParameters, SavedKeepBoundsComeBackForTheirCategoryOnly) {
    MemorySettingsStore store;
    const SearchBounds saved = {15.25f, 99, 1, 20, 3, 500, 0, 2, 2, 32768};
    // The temporary object writes its values to the store and is discarded; the store alone
    // carries them to the reopened object.
    SearchParameters(store).saveBounds(3, false, saved);

    const SearchParameters reopened(store);
    EXPECT_EQ(reopened.bounds(3, false), saved);
    EXPECT_EQ(reopened.bounds(3, true), defaultBounds(true));
    EXPECT_EQ(reopened.bounds(2, false), defaultBounds(false));
    // Keep bound i of a position sits under key 10 + i, as decimal text.
    EXPECT_EQ(store.read(kSettingsApplication, "3", "10"), "15.25");
    EXPECT_EQ(store.read(kSettingsApplication, "3", "15"), "500");
    // Key "0" holds kill bound 0, so saving keep bounds leaves the kill keys unwritten.
    EXPECT_EQ(store.read(kSettingsApplication, "3", "0"), std::nullopt);
}

TEST(SearchParameters, UnreadableValuesReadAsTheirDefaults) {
    MemorySettingsStore store;
    // "abc" under kill key 0 cannot be read, so slot 0 falls back to 93.8. " 40 " under key 4 is
    // read as 40 despite its surrounding blanks.
    store.write(kSettingsApplication, "1", "0", "abc");
    store.write(kSettingsApplication, "1", "4", " 40 ");
    const struct {
        const char* text;
        int count;
    } counts[] = {{"12", 12}, {"2", 2}, {"24", 24}, {"1", 8}, {"25", 8}, {"x", 8}, {"", 8}};
    const SearchParameters parameters(store);
    EXPECT_EQ(parameters.bounds(1, true)[0], 93.8f);
    EXPECT_EQ(parameters.bounds(1, true)[4], 40.0f);
    for (const auto& c : counts) {
        // The same object sees each new text, because operandCount reads the store on every call
        // instead of caching the value at construction.
        store.write(kSettingsApplication, "2", "text2", c.text);
        EXPECT_EQ(parameters.operandCount(2), c.count) << c.text;
    }
}

TEST(SearchParameters, OperandCountsAndSchemeCountsRoundTrip) {
    MemorySettingsStore store;
    SearchParameters parameters(store);
    parameters.saveOperandCount(4, 5);
    parameters.saveSchemeCount(2, true, "30");
    parameters.saveSchemeCount(2, false, "7");
    EXPECT_EQ(parameters.operandCount(4), 5);
    EXPECT_EQ(store.read(kSettingsApplication, "4", "text2"), "5");
    EXPECT_EQ(parameters.schemeCount(2, true), "30");
    // The keep scheme count of position 2 lands in section "SSSZ" under key "12".
    EXPECT_EQ(store.read(kSettingsApplication, "SSSZ", "12"), "7");
}

TEST(SearchParameters, TheHoldOutIsKeptBesideTheSchemeCounts) {
    MemorySettingsStore store;
    SearchParameters parameters(store);
    EXPECT_FALSE(parameters.holdout().enabled) << "off when nothing is stored";
    EXPECT_EQ(parameters.holdout().periods, kDefaultHoldout);
    // holdout() gives 0 while the hold-out is disabled, whatever the stored number of periods.
    EXPECT_EQ(parameters.holdout().holdout(), 0);
    parameters.saveHoldout({true, 120});
    EXPECT_EQ(store.read(kSettingsApplication, "SSSZ", "holdout"), "1");
    EXPECT_EQ(store.read(kSettingsApplication, "SSSZ", "holdoutPeriods"), "120");
    EXPECT_EQ(parameters.holdout().holdout(), 120);
    // A non-numeric, zero, negative or too large period count each reads as kDefaultHoldout.
    for (const char* unreadable : {"abc", "0", "-3", "99999"}) {
        store.write(kSettingsApplication, "SSSZ", "holdoutPeriods", unreadable);
        EXPECT_EQ(parameters.holdout().periods, kDefaultHoldout) << unreadable;
    }
}

TEST(SearchParameters, LeadingNumbers) {
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"12abc", 12}, {"  3", 3},  {"-4.5x", -4.5}, {"+7", 7}, {".5", 0.5}, {"1e2", 100}, {"2e", 2},
        {"", {}},      {"   ", {}}, {"abc", {}},     {"-", {}}, {".", {}},   {"x12", {}},
    };
    // Only blanks are skipped before the number, so "x12" has none. An exponent without digits is
    // left unread, so "2e" gives 2. When there is no number, leadingNumber gives 0.
    for (const auto& c : cases) {
        EXPECT_EQ(leadingNumberOf(c.text), c.value) << '"' << c.text << '"';
        EXPECT_EQ(leadingNumber(c.text), c.value.value_or(0)) << '"' << c.text << '"';
    }
}

} // namespace
} // namespace kestrel
