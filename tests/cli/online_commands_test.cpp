/*
 * Tests update-history against a local HTTP server that answers one list page per year, each page
 * built by pageOf. It checks how many new draws are stored and what is printed, and that a second
 * run stores nothing. It also checks that a missing URL, unanswered pages or a gap in the periods
 * end with exit 1, while the draws before a gap are kept.
 */
#include "cli_test_support.h"
#include "support/loopback_server.h"

namespace kestrel::test {
namespace {

using OnlineCommands = CliTest;

// Builds count rows dated year-02-0j, with period year*1000+j, first number 0j and the rest 11 to
// 14; pageOf(2024, 3) gives periods 2024001 to 2024003.
std::string pageOf(int year, int count) {
    std::string html = "<table><tbody>";
    for (int j = 1; j <= count; ++j)
        html += "<tr><td>" + std::to_string(year) + "-02-0" + std::to_string(j) + "</td><td>" +
                std::to_string(year * 1000 + j) + "</td><td>0" + std::to_string(j) +
                "</td><td>11</td><td>12</td><td>13</td><td>14</td></tr>";
    return html + "</tbody></table>";
}

TEST_F(OnlineCommands, UpdateHistoryReadsTheYearsAndSaysWhatItStored) {
    LoopbackServer server;
    server.answer("/lottery/draw/list/55?d=2024-01-01", Response{200, pageOf(2024, 3)});
    server.answer("/lottery/draw/list/55?d=2025-01-01", Response{200, pageOf(2025, 2)});
    server.answer("/lottery/draw/list/55?d=2026-01-01", Response{200, pageOf(2026, 4)});

    // --years 2 with --now in 2026 fetches the pages for 2024, 2025 and 2026: 3 + 2 + 4 = 9 draws.
    CliResult r = run({"update-history", "--url", server.address(), "--years", "2", "--now", "2026-03-01"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "在线更新完成，新存入9期开奖号码，最新一期为2026004期\n");
    EXPECT_EQ(run({"history", "next"}).out, "next,last\n2026005,2026004\n");

    r = run({"update-history", "--url", server.address(), "--now", "2026-03-01"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "在线更新完成，没有新的开奖号码，最新一期为2026004期\n");
}

TEST_F(OnlineCommands, UpdateHistoryFailuresEndWithCodeOne) {
    LoopbackServer server;
    CliResult r = run({"update-history"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("请先在软件设置中填写开奖数据网址"), std::string::npos) << r.err;

    r = run({"update-history", "--url", server.address(), "--now", "2026-03-01"}); // every page 404
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("无法连接开奖数据服务器"), std::string::npos) << r.err;

    // A page with a draw missing stores what comes before the gap and fails.
    server.answer("/lottery/draw/list/55?d=2024-01-01", Response{200, pageOf(2024, 3)});
    server.answer("/lottery/draw/list/55?d=2025-01-01", Response{200, pageOf(2025, 2)});
    std::string gap = pageOf(2026, 4);
    // Removes the row of period 2026002, from the start of its row to the start of the next one.
    gap.erase(gap.find("<tr><td>2026-02-02"), gap.find("<tr><td>2026-02-03") - gap.find("<tr><td>2026-02-02"));
    server.answer("/lottery/draw/list/55?d=2026-01-01", Response{200, gap});
    r = run({"update-history", "--url", server.address(), "--years", "2", "--now", "2026-03-01"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("第2026003期之前的开奖号码缺失，已更新到2026001期"), std::string::npos) << r.err;
    EXPECT_EQ(run({"history", "next"}).out, "next,last\n2026002,2026001\n") << "the draws before the gap stay";

    // A non-HTTP URL and eleven years are both usage errors, exit 2.
    EXPECT_EQ(run({"update-history", "--url", "ftp://x"}).exitCode, 2);
    EXPECT_EQ(run({"update-history", "--years", "11"}).exitCode, 2);
}

} // namespace
} // namespace kestrel::test
