/*
 * Drives the online history update end to end against a loopback server that serves generated
 * yearly result pages, and checks what reaches the store. The fixture opens a workbench on a
 * temporary directory, seeds its store with draws and registers one answer per year's page. It
 * then runs an update whose finished event has to fire before the start call returns. Each test
 * compares the outcome, the pages requested, the stored periods and the raw database bytes.
 * Fixture pages derive each draw from its year and in-year number, so stored draws and page rows
 * can be matched exactly, and a planning test covers where an update starts and whether it
 * replaces the history.
 */
#include "core/online/history_update.h"
#include "core/store/settings.h"
#include "core/store/store.h"
#include "core/text/text_file.h"
#include "core/workbench/workbench.h"
#include "support/history_builder.h"
#include "support/loopback_server.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <numeric>

namespace kestrel {
namespace {

using test::LoopbackFetcher;
using test::LoopbackServer;
using test::Response;

// Fixed current year passed in every request, so the planned years and every expected period such
// as 2026005 do not depend on the clock.
constexpr int kNow = 2026;
const std::string kPath = "/lottery/draw/list/55?d=";

// Path of one year's page: the year followed by -01-01, appended to kPath. Server answers and
// expected requests both go through this, so they always match.
std::string target(int year) {
    return kPath + std::to_string(year) + "-01-01";
}

// The draw a fixture page lists for in-year number j of year: five different numbers 1..15.
DrawNumbers drawOf(int year, int j) {
    std::array<int, 15> all{};
    std::iota(all.begin(), all.end(), 1);
    // Worked example for year 2026, j 1: shift is 14195, and 14195 % 15 is 5, so the rotation
    // gives 6..15 then 1..5. The swap below exchanges positions 0 and 2, giving 8 7 6 9 10. Since
    // the first five of a permutation of 1..15 are cut, the numbers always differ.
    const unsigned shift = static_cast<unsigned>(year * 7 + j * 13);
    std::rotate(all.begin(), all.begin() + shift % 15, all.end());
    std::swap(all[0], all[(j % 14) + 1]);
    return {all[0], all[1], all[2], all[3], all[4]};
}

std::string rowOf(int year, int j, const DrawNumbers& numbers) {
    char cells[160];
    // Dates run 28 days per month: j 124 gives day 123 % 28 + 1 = 12 and month 123 / 28 % 12 + 1 =
    // 5, the date the first test expects for that draw.
    const int day = (j - 1) % 28 + 1;
    const int month = (j - 1) / 28 % 12 + 1;
    // The issue cell is the year and the in-year number padded to three digits, so j 7 of 2026
    // reads 2026007.
    std::snprintf(cells, sizeof cells, "<tr><td>%04d-%02d-%02d</td><td>%04d%03d</td>", year, month, day, year, j);
    // Each number then becomes a two-digit cell, 7 as 07.
    std::string row = cells;
    for (int n : numbers)
        row += "<td>" + std::string(n < 10 ? "0" : "") + std::to_string(n) + "</td>";
    return row + "</tr>\n";
}

// A results page listing the in-year numbers given, newest first as such lists are.
std::string pageOf(int year, std::vector<int> numbers, const std::string& extraRows = {}) {
    // Extra rows come right after the body opens, before the generated rows, so they are the first
    // rows read.
    std::string html = "<html><body><h1>开奖公告</h1><table><thead><tr><th>开奖日期</th><th>期号</th>"
                       "<th colspan=5>开奖号码</th></tr></thead><tbody>\n" +
                       extraRows;
    // Sorting the copy descending makes the page newest first, whatever order the caller gave.
    std::sort(numbers.rbegin(), numbers.rend());
    for (int j : numbers)
        html += rowOf(year, j, drawOf(year, j));
    return html + "</tbody></table></body></html>";
}

std::vector<int> range(int from, int to) {
    std::vector<int> numbers;
    for (int j = from; j <= to; ++j)
        numbers.push_back(j);
    return numbers;
}

// Each test gets a fresh temporary directory, in-memory settings, loopback server and fetcher. The
// workbench is declared last, so it is built after the settings store it takes.
struct HistoryUpdateTest : ::testing::Test {
    test::TempDir dir;
    MemorySettingsStore settingsStore;
    LoopbackServer server;
    LoopbackFetcher fetcher;
    Workbench workbench{settingsStore, 1};

    void SetUp() override { workbench.open(dir.path()); }

    // Stores draws of consecutive periods from first.
    void storeHistory(std::int32_t first, int count) {
        // The draws come from the builder, not from drawOf, so only periods stored after them can
        // be compared with page content.
        test::HistoryBuilder(first).addRandom(count, 7).storeInto(*workbench.store());
        // Reload so that workbench.history() sees what the builder wrote to the store.
        workbench.store()->reloadHistory();
    }

    // Stores count draws of each year from 001, the draws the fixture pages list.
    void storeYears(std::initializer_list<std::pair<int, int>> years) {
        // Unlike storeHistory, these draws equal what the pages list. Each is built on the one
        // before it (none before the first) and dated day j of January, so a re-read of unchanged
        // pages finds the same draws.
        std::vector<DrawRecord> draws;
        for (const auto& [year, count] : years)
            for (int j = 1; j <= count; ++j)
                draws.push_back(buildDrawRecord(drawOf(year, j),
                                                draws.empty() ? std::nullopt : std::optional(draws.back().numbers()),
                                                year * 1000 + j, PeriodRule::Online, {year, 1, j}));
        workbench.store()->appendDraws(draws);
    }

    std::string databaseBytes() { return readFileBytes(workbench.store()->databasePath()); }

    // Runs one update and returns its outcome. The checks below require the finished event to have
    // fired before startHistoryUpdate returns; otherwise they fail and a default outcome comes
    // back.
    HistoryUpdateOutcome update(int years = 3, std::optional<std::string> base = std::nullopt) {
        std::optional<HistoryUpdateOutcome> outcome;
        HistoryUpdateEvents events;
        events.finished = [&](const HistoryUpdateOutcome& o) { outcome = o; };
        // A given base, even an empty one, replaces the server's address; the request adds the
        // year count and the fixed current year.
        HistoryUpdateRequest request{base ? base : server.address() + kPath, years, kNow};
        EXPECT_TRUE(workbench.online().startHistoryUpdate(fetcher, request, std::move(events)));
        EXPECT_TRUE(outcome.has_value());
        EXPECT_FALSE(workbench.online().updatingHistory());
        return outcome.value_or(HistoryUpdateOutcome{});
    }

    std::vector<std::int32_t> periods() const {
        std::vector<std::int32_t> result;
        for (const DrawRecord& draw : workbench.history())
            result.push_back(draw.period);
        return result;
    }

    std::vector<std::string> requested(std::initializer_list<int> years) const {
        std::vector<std::string> targets;
        for (int year : years)
            targets.push_back(target(year));
        return targets;
    }
};

TEST_F(HistoryUpdateTest, AppendsTheDrawsAfterTheLatestWithTheOnlinePeriodRule) {
    // The page lists 1..130, so 124..130 are new: seven draws.
    storeHistory(kNow * 1000 + 100, 24); // ..123 of this year
    server.answer(target(kNow), Response{200, pageOf(kNow, range(1, 130))});

    const HistoryUpdateOutcome outcome = update();
    EXPECT_TRUE(outcome.complete);
    EXPECT_EQ(outcome.stored, 7);
    EXPECT_EQ(outcome.latest, kNow * 1000 + 130);
    EXPECT_EQ(server.requests(), requested({kNow}));
    const auto& history = workbench.history();
    // 24 stored draws plus 7 appended.
    ASSERT_EQ(history.size(), 31u);
    for (int j = 124; j <= 130; ++j) {
        // Index j - 100, since the stored history starts at in-year number 100.
        const DrawRecord& draw = history[static_cast<std::size_t>(j - 100)];
        EXPECT_EQ(draw.period, kNow * 1000 + j);
        EXPECT_EQ(draw.numbers(), drawOf(kNow, j));
        EXPECT_EQ(draw.value(1, 'O'), j);
        EXPECT_EQ(draw.value(2, 'O'), j + 1);
    }
    // Each draw is built on the one stored just before it.
    const DrawRecord expected =
        buildDrawRecord(drawOf(kNow, 124), history[23].numbers(), kNow * 1000 + 124, PeriodRule::Online, {kNow, 5, 12});
    EXPECT_EQ(history[24].values, expected.values);
    EXPECT_NE(outcome.message.find("新存入7期"), std::string::npos) << outcome.message;
}

TEST_F(HistoryUpdateTest, WhereTheUpdateStarts) {
    struct Case {
        const char* what;
        std::optional<std::int32_t> first; // the first stored period, consecutive up to last
        std::optional<std::int32_t> last;
        int years;
        int now;
        HistoryUpdatePlan plan;
    };
    // With 3 years and now 2026, the earliest year read is 2023. A history whose oldest draw is
    // older than that is replaced. A latest draw before 2003 starts at 2003, and a latest draw
    // after now starts at its own year.
    const std::vector<Case> cases = {
        {"empty history: years before now", std::nullopt, std::nullopt, 3, kNow, {false, 2023, kNow}},
        {"latest of last year", 2025001, 2025010, 3, kNow, {false, 2025, kNow}},
        {"oldest just within the years", 2023001, 2023003, 3, kNow, {false, 2023, kNow}},
        {"oldest beyond the years", 2022358, 2022360, 3, kNow, {true, 2023, kNow}},
        {"latest before 2003", 2001001, 2001003, 10, 2005, {false, 2003, 2005}},
        {"latest after now", 2027001, 2027002, 3, kNow, {false, 2027, kNow}},
    };
    for (const Case& c : cases) {
        // Builds consecutive periods first..last, or an empty history, and plans without the
        // network.
        const HistoryUpdatePlan plan =
            planHistoryUpdate(c.first ? test::HistoryBuilder(*c.first).addRandom(*c.last - *c.first + 1, 1).records()
                                      : std::vector<DrawRecord>{},
                              c.years, c.now);
        EXPECT_EQ(plan.replace, c.plan.replace) << c.what;
        EXPECT_EQ(plan.firstYear, c.plan.firstYear) << c.what;
        EXPECT_EQ(plan.lastYear, c.plan.lastYear) << c.what;
    }
}

TEST_F(HistoryUpdateTest, AnOldHistoryIsReadAgainWholeAndReplacedOnlyWhenEveryPageWasRead) {
    // With two years the update reads 2024..2026. The oldest stored year lies outside that range,
    // so the whole history is read again and replaced.
    storeHistory((kNow - 3) * 1000 + 200, 20); // three years back with N = 2
    const std::vector<std::int32_t> old = periods();
    for (int year = kNow - 2; year <= kNow; ++year)
        server.answer(target(year), Response{200, pageOf(year, range(1, 5))});
    // Overrides the 200 answer for 2025, so one of the three pages fails.
    server.answer(target(kNow - 1), Response{500, "busy"});

    HistoryUpdateOutcome outcome = update(2);
    EXPECT_FALSE(outcome.complete);
    EXPECT_EQ(periods(), old) << "a failed update keeps the old history";
    // rfind at position 0 checks that the message starts with this text followed by the old latest
    // period.
    EXPECT_EQ(outcome.message.rfind("无法连接开奖数据服务器，已更新到" + std::to_string(old.back()), 0), 0u)
        << outcome.message;

    server.answer(target(kNow - 1), Response{200, pageOf(kNow - 1, range(1, 5))});
    outcome = update(2);
    EXPECT_TRUE(outcome.complete);
    EXPECT_TRUE(outcome.replaced);
    const std::vector<std::string> asked = server.requests();
    // Only the last three requests are checked, since the failed run asked for pages too.
    EXPECT_EQ(std::vector<std::string>(asked.end() - 3, asked.end()), requested({kNow - 2, kNow - 1, kNow}));
    std::vector<std::int32_t> expected;
    for (int year = kNow - 2; year <= kNow; ++year)
        for (int j = 1; j <= 5; ++j)
            expected.push_back(year * 1000 + j);
    EXPECT_EQ(periods(), expected);
    // The first draw of the new history has no previous draw.
    EXPECT_EQ(
        workbench.history().front().values,
        buildDrawRecord(drawOf(kNow - 2, 1), std::nullopt, (kNow - 2) * 1000 + 1, PeriodRule::Online, {kNow - 2, 1, 1})
            .values);
}

TEST_F(HistoryUpdateTest, AReplacementThatReadsNoDrawKeepsTheOldHistory) {
    // The oldest period lies five years back, so reading three years means a replacement, and all
    // four pages list nothing.
    storeHistory((kNow - 5) * 1000 + 1, 3);
    const std::vector<std::int32_t> old = periods();
    for (int year = kNow - 3; year <= kNow; ++year)
        server.answer(target(year), Response{200, pageOf(year, {})});
    const HistoryUpdateOutcome outcome = update(3);
    EXPECT_FALSE(outcome.complete);
    EXPECT_EQ(periods(), old);
}

TEST_F(HistoryUpdateTest, AFailedYearKeepsTheYearsStoredBeforeIt) {
    // The latest draw is from last year, so the update reads 2025 and then 2026. 2025 adds
    // 004..006 before 2026 fails.
    storeHistory((kNow - 1) * 1000 + 1, 3);
    server.answer(target(kNow - 1), Response{200, pageOf(kNow - 1, range(1, 6))});
    server.answer(target(kNow), Response{503, "down"});
    const HistoryUpdateOutcome outcome = update();
    EXPECT_FALSE(outcome.complete);
    // The three draws of 2025 stay stored, although the run as a whole is incomplete.
    EXPECT_EQ(outcome.stored, 3);
    EXPECT_EQ(periods().back(), (kNow - 1) * 1000 + 6);
    EXPECT_NE(outcome.message.find(std::to_string((kNow - 1) * 1000 + 6)), std::string::npos) << outcome.message;
    EXPECT_NE(outcome.message.find("HTTP 503"), std::string::npos) << outcome.message;
}

TEST_F(HistoryUpdateTest, APageWithoutTableBodyIsAskedForAgainABoundedNumberOfTimes) {
    storeHistory(kNow * 1000 + 1, 2);
    const Response empty{200, "<html><body>系统维护中</body></html>"};
    // Two maintenance pages come first, then a real one; the third request reads it and stores 003
    // and 004.
    server.answerInTurn(target(kNow), {empty, empty, Response{200, pageOf(kNow, range(1, 4))}});
    HistoryUpdateOutcome outcome = update();
    EXPECT_EQ(server.requests().size(), 3u);
    EXPECT_EQ(outcome.stored, 2);

    server.answer(target(kNow), empty);
    const std::string before = databaseBytes();
    outcome = update();
    // The 3 earlier requests, one first try and kPageRetries further tries.
    EXPECT_EQ(server.requests().size(), 3u + 1 + kPageRetries);
    EXPECT_FALSE(outcome.complete) << "a page that never showed its table is no empty year";
    EXPECT_EQ(outcome.stored, 0);
    EXPECT_EQ(databaseBytes(), before);
}

// Only a results table that lists no draw, or only draws already stored, is "nothing new"; a
// page the reader cannot make out is a failure that names its year and changes nothing.
TEST_F(HistoryUpdateTest, APageWithoutReadableDrawsIsAFailureNotNothingNew) {
    storeHistory(kNow * 1000 + 1, 3);
    const std::string valid = pageOf(kNow, range(1, 5));
    // Every byte of the valid page is followed by a zero byte.
    std::string utf16;
    for (char c : valid)
        utf16 += std::string{c, '\0'};
    // Bytes from a fixed formula rather than text.
    std::string binary(50000, '\0');
    for (std::size_t i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<char>((i * 7919) >> 3);
    // The first row has 01 twice and the second a number cell 1x, so neither may be stored.
    const std::string badRows = "<table><tbody><tr><td>2026-01-04</td><td>2026004</td><td>01</td><td>01</td>"
                                "<td>02</td><td>03</td><td>04</td></tr>\n<tr><td>2026-01-05</td><td>2026005</td>"
                                "<td>1x</td><td>02</td><td>03</td><td>04</td><td>05</td></tr></tbody></table>";
    struct Case {
        const char* what;
        std::string page;
        bool complete;
    };
    // The first four cases must fail. Only the last two count as nothing new and complete: a table
    // with no draws, or only draws 001..003 that are already stored.
    const Case cases[] = {
        {"binary", binary, false},
        {"UTF-16 text", utf16, false},
        {"only rows that fail the checks", badRows, false},
        {"only rows of another year", pageOf(kNow - 1, range(1, 9)), false},
        {"a table that lists no draw yet", pageOf(kNow, {}), true},
        {"only draws already stored", pageOf(kNow, range(1, 3)), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.answer(target(kNow), Response{200, c.page});
        const std::string before = databaseBytes();
        const HistoryUpdateOutcome outcome = update();
        EXPECT_EQ(outcome.complete, c.complete) << outcome.message;
        EXPECT_EQ(outcome.stored, 0);
        EXPECT_EQ(databaseBytes(), before);
        const bool nothingNew = outcome.message.find("没有新的开奖号码") != std::string::npos;
        EXPECT_EQ(nothingNew, c.complete) << outcome.message;
        if (!c.complete) {
            EXPECT_NE(outcome.message.find(std::to_string(kNow) + "年的开奖数据网页中没有读到开奖号码"),
                      std::string::npos)
                << outcome.message;
        }
    }
}

// Rows that do not read are skipped, but a draw missing in the run of periods stops the update
// there: the draws before it stay, and the message names the period after the gap.
TEST_F(HistoryUpdateTest, AMissingDrawStopsTheAppendAtTheGap) {
    storeHistory((kNow - 1) * 1000 + 1, 1);
    server.answer(target(kNow - 1), Response{200, pageOf(kNow - 1, range(2, 6))});
    // These rows come first on the page: 009 with a repeated number and 366. Both are skipped as
    // unreadable.
    const std::string bad = "<tr><td>2026-01-09</td><td>2026009</td><td>01</td><td>01</td><td>02</td><td>03</td>"
                            "<td>04</td></tr>\n" // a number twice
                            "<tr><td>2026-12-30</td><td>2026366</td><td>01</td><td>05</td><td>02</td><td>03</td>"
                            "<td>04</td></tr>\n"; // above 365
    // 004 is missing, so after 001..003 the append stops at the gap, and 005 is the period named.
    server.answer(target(kNow), Response{200, pageOf(kNow, {1, 2, 3, 5, 6, 7, 8, 12}, bad)});
    HistoryUpdateOutcome outcome = update();
    EXPECT_FALSE(outcome.complete);
    // Five draws of 2025 (002..006) and three of 2026.
    EXPECT_EQ(outcome.stored, 8);
    EXPECT_EQ(outcome.message, "第2026005期之前的开奖号码缺失，已更新到2026003期");
    std::vector<std::int32_t> expected;
    for (int j = 1; j <= 6; ++j)
        expected.push_back((kNow - 1) * 1000 + j);
    for (int j = 1; j <= 3; ++j)
        expected.push_back(kNow * 1000 + j);
    EXPECT_EQ(periods(), expected);

    // Once the page lists the missing draw, the update goes on from there.
    server.answer(target(kNow), Response{200, pageOf(kNow, range(1, 8))});
    outcome = update();
    EXPECT_TRUE(outcome.complete) << outcome.message;
    EXPECT_EQ(periods().back(), kNow * 1000 + 8);
}

// A page cut off in transfer loses its oldest rows (the list is newest first): nothing after the
// latest stored draw follows on, so nothing is stored.
TEST_F(HistoryUpdateTest, APageCutOffInTransferStoresNothingAfterTheGap) {
    storeHistory(kNow * 1000 + 1, 3);
    const std::string page = pageOf(kNow, range(1, 40));
    // Keeps the first 60 percent of the bytes. Rows run newest first, so the rows right after
    // 2026003 are among those lost.
    server.answer(target(kNow), Response{200, page.substr(0, page.size() * 6 / 10)});
    const std::string before = databaseBytes();
    const HistoryUpdateOutcome outcome = update();
    EXPECT_FALSE(outcome.complete);
    EXPECT_EQ(outcome.stored, 0);
    EXPECT_NE(outcome.message.find("期之前的开奖号码缺失，已更新到2026003期"), std::string::npos) << outcome.message;
    EXPECT_EQ(databaseBytes(), before);
}

// A year whose page lists no draw between two years that have draws is a gap as well: the next
// year's 001 follows only the year before it.
TEST_F(HistoryUpdateTest, AYearWithoutDrawsBetweenTwoWithDrawsIsAGap) {
    // 2024 adds 003 and 004. 2025 lists nothing, so 2026001 does not follow 2024004, and nothing
    // of 2026 is stored.
    storeHistory((kNow - 2) * 1000 + 1, 2);
    server.answer(target(kNow - 2), Response{200, pageOf(kNow - 2, range(1, 4))});
    server.answer(target(kNow - 1), Response{200, pageOf(kNow - 1, {})});
    server.answer(target(kNow), Response{200, pageOf(kNow, range(1, 3))});
    const HistoryUpdateOutcome outcome = update();
    EXPECT_FALSE(outcome.complete);
    EXPECT_EQ(outcome.message, "第2026001期之前的开奖号码缺失，已更新到2024004期");
    EXPECT_EQ(periods().back(), (kNow - 2) * 1000 + 4);
}

// The re-read of the kept years may add and correct draws, never thin them out: a page cut
// short, a year without its draws or a gap fails it, and the history stays byte for byte.
TEST_F(HistoryUpdateTest, AReReadThatWouldLoseDrawsKeepsTheHistory) {
    // Five years, 2022..2026. Reading three years starts at 2023, so the replacement must rebuild
    // 2023..2026 from the pages.
    storeYears({{kNow - 4, 6}, {kNow - 3, 6}, {kNow - 2, 6}, {kNow - 1, 6}, {kNow, 5}});
    // Resets every page to its full listing, since each case below overrides one year.
    const auto complete = [&] {
        for (int year = kNow - 3; year < kNow; ++year)
            server.answer(target(year), Response{200, pageOf(year, range(1, 6))});
        server.answer(target(kNow), Response{200, pageOf(kNow, range(1, 5))});
    };
    struct Case {
        const char* what;
        int year;
        std::string page;
        std::string message;
    };
    // Each case breaks one year in its own way. Its message names the cause and the unchanged
    // latest period 2026005.
    const Case cases[] = {
        {"a maintenance page", kNow, "<html><body>维护中</body></html>",
         "2026年的开奖数据网页中没有读到开奖号码，可能是开奖数据网址有误或者网页格式已经改变，历史号码没有改变，最"
         "新一期为2026005期"},
        {"a page cut short", kNow, pageOf(kNow, range(1, 3)),
         "2026年的开奖号码没有读全（网页上读到3期，已存5期），历史号码没有改变，最新一期为2026005期"},
        {"a year that lists no draw", kNow - 1, pageOf(kNow - 1, {}),
         "第2026001期之前的开奖号码缺失，历史号码没有改变，最新一期为2026005期"},
        {"a draw missing in the middle", kNow - 2, pageOf(kNow - 2, {1, 2, 4, 5, 6}),
         "第2024004期之前的开奖号码缺失，历史号码没有改变，最新一期为2026005期"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        complete();
        server.answer(target(c.year), Response{200, c.page});
        const std::string before = databaseBytes();
        const std::vector<std::int32_t> old = periods();
        const HistoryUpdateOutcome outcome = update(3);
        EXPECT_FALSE(outcome.complete);
        EXPECT_EQ(outcome.message, c.message);
        EXPECT_EQ(periods(), old);
        EXPECT_EQ(databaseBytes(), before);
    }

    // Complete pages with one draw more: the oldest year goes, the rest is read again and added to.
    complete();
    server.answer(target(kNow), Response{200, pageOf(kNow, range(1, 6))});
    const HistoryUpdateOutcome outcome = update(3);
    EXPECT_TRUE(outcome.replaced) << outcome.message;
    // 18 draws of 2023..2025 plus six of 2026.
    EXPECT_EQ(outcome.stored, 24);
    EXPECT_EQ(periods().front(), (kNow - 3) * 1000 + 1);
    EXPECT_EQ(periods().back(), kNow * 1000 + 6);
}

// Another program (a second window, kestrel-cli) stored a draw while the update ran: the update
// says the period is stored already and where the history truly stands.
TEST_F(HistoryUpdateTest, APeriodAnotherProgramStoredEndsTheUpdateTruthfully) {
    storeHistory(kNow * 1000 + 1, 5);
    server.answer(target(kNow), Response{200, pageOf(kNow, range(1, 9))});
    struct SecondProgram : PageFetcher {
        LoopbackFetcher inner;
        std::filesystem::path dir;
        // Before each fetch, a second store opened on the same directory appends 2026006 on its
        // own latest draw. The real fetch then runs, so the page read afterwards lists a period
        // that is already stored.
        void fetch(const std::string& url, const FetchLimits& limits, Done done) override {
            Store other = Store::open(dir);
            other.appendDraw(buildDrawRecord(drawOf(kNow, 6), other.history().back().numbers(), kNow * 1000 + 6,
                                             PeriodRule::Online, {kNow, 3, 1}));
            inner.fetch(url, limits, std::move(done));
        }
        void cancel() override {}
    } second;
    second.dir = dir.path();
    std::optional<HistoryUpdateOutcome> outcome;
    HistoryUpdateEvents events;
    events.finished = [&](const HistoryUpdateOutcome& o) { outcome = o; };
    ASSERT_TRUE(workbench.online().startHistoryUpdate(second, {server.address() + kPath, 3, kNow}, std::move(events)));
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->complete);
    // The history changed, since 2026006 is now stored.
    EXPECT_TRUE(outcome->historyChanged());
    EXPECT_EQ(outcome->message, "第2026006期已经存入（可能是另一个程序存入的），已更新到2026006期");
    EXPECT_EQ(periods().back(), kNow * 1000 + 6);
}

// Every page and the formula file are fetched within their limits; a page over its size is not
// asked for again.
TEST_F(HistoryUpdateTest, PagesAreFetchedWithinTheirLimitsAndAnOversizedOneIsNotRetried) {
    storeHistory(kNow * 1000 + 1, 2);
    // 1 MiB of spaces with repeat 9; the expectations below require this to exceed the 8 MiB page
    // limit.
    Response huge{200, std::string(1u << 20, ' ')};
    huge.repeat = 9;
    server.answer(target(kNow), huge);
    const std::string before = databaseBytes();
    const HistoryUpdateOutcome outcome = update();
    EXPECT_FALSE(outcome.complete);
    EXPECT_NE(outcome.message.find("文件超过"), std::string::npos) << outcome.message;
    // A size failure is asked for once only, unlike a page without its table.
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(databaseBytes(), before);
    ASSERT_EQ(fetcher.limitsAsked.size(), 1u);
    // 8 MiB and a 60 second deadline.
    EXPECT_EQ(fetcher.limitsAsked[0].maxBytes, 8u << 20);
    EXPECT_EQ(fetcher.limitsAsked[0].deadline, std::chrono::seconds(60));
}

TEST_F(HistoryUpdateTest, WithoutAnAddressNothingIsAskedFor) {
    // An empty base overrides the server address, leaving no address at all.
    const HistoryUpdateOutcome outcome = update(3, std::string());
    EXPECT_EQ(outcome.message, kNoHistoryUrlMessage);
    EXPECT_FALSE(outcome.complete);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(HistoryUpdateTest, StoredDrawsListTheFormulasAgainAndReopeningStopsAnUpdate) {
    // update(1) reads 2025 and 2026. An empty 2025 with nothing stored before it is no gap, unlike
    // an empty year between two years that have draws.
    server.answer(target(kNow - 1), Response{200, pageOf(kNow - 1, {})});
    server.answer(target(kNow), Response{200, pageOf(kNow, range(1, 3))});
    const std::uint64_t version = workbench.store()->historyVersion();
    EXPECT_EQ(update(1).stored, 3);
    // Storing draws raises the history version.
    EXPECT_GT(workbench.store()->historyVersion(), version);

    // A fetcher that never answers leaves the update running until the store is opened again.
    struct Silent : PageFetcher {
        Done pending;
        // Keeps the callback and never calls it; cancel drops it.
        void fetch(const std::string&, const FetchLimits&, Done done) override { pending = std::move(done); }
        void cancel() override { pending = nullptr; }
    } silent;
    bool finished = false;
    HistoryUpdateEvents events;
    events.finished = [&](const HistoryUpdateOutcome&) { finished = true; };
    ASSERT_TRUE(workbench.online().startHistoryUpdate(silent, {server.address() + kPath, 3, kNow}, std::move(events)));
    EXPECT_TRUE(workbench.online().updatingHistory());
    // A second start is refused while one update runs.
    EXPECT_FALSE(workbench.online().startHistoryUpdate(fetcher, {server.address() + kPath, 3, kNow}, {}));
    // Reopening ends the running update without firing its finished event.
    workbench.open(dir.path());
    EXPECT_FALSE(workbench.online().updatingHistory());
    EXPECT_FALSE(finished);
}

TEST_F(HistoryUpdateTest, OneOnlineUpdateRunsAtATimeSinceTheyShareTheFetcher) {
    struct Silent : PageFetcher {
        void fetch(const std::string&, const FetchLimits&, Done) override {}
        void cancel() override {}
    } silent;
    // The history update and the formula update exclude each other in either order, until
    // reopening stops the running one.
    ASSERT_TRUE(workbench.online().startHistoryUpdate(silent, {server.address() + kPath, 3, kNow}, {}));
    EXPECT_FALSE(workbench.online().startFormulaUpdate(
        silent, [](const FormulaUpdateOutcome&) {}, server.address() + "/f"));
    workbench.open(dir.path());
    ASSERT_TRUE(workbench.online().startFormulaUpdate(
        silent, [](const FormulaUpdateOutcome&) {}, server.address() + "/f"));
    EXPECT_FALSE(workbench.online().startHistoryUpdate(silent, {server.address() + kPath, 3, kNow}, {}));
    EXPECT_TRUE(workbench.updatingOnline());
    // silent is destroyed at the end of this body, before the fixture's workbench, so the update
    // using it has to stop first.
    workbench.open(dir.path()); // stops it while the fetcher still lives
}

} // namespace
} // namespace kestrel
