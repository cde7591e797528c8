/*
 * Tests the Qt page fetcher against a local server. Each fetch reports its FetchReply through a
 * callback from the event loop, so fetchAndWait pumps events until the callback has run. The cases
 * are a body with an embedded NUL, an HTTP error, a file URL, a timeout, a cancelled request, and
 * a download cut off by its deadline or its size limit.
 */
#include "platform/qt_page_fetcher.h"
#include "support/loopback_server.h"

#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace kestrel::platform {
namespace {

using test::LoopbackServer;
using test::Response;

// Fetches url and runs the event loop until the reply came (or the test gives up).
std::optional<FetchReply> fetchAndWait(QtPageFetcher& fetcher, const std::string& url,
                                       const FetchLimits& limits = kResultsPageLimits) {
    std::optional<FetchReply> reply;
    fetcher.fetch(url, limits, [&](FetchReply r) { reply = std::move(r); });
    (void)QTest::qWaitFor([&] { return reply.has_value(); }, 10000);
    return reply;
}

TEST(QtPageFetcher, GivesTheBodyOrSaysWhyNot) {
    LoopbackServer server;
    // The explicit length 17 keeps the NUL after <table>: 7 + 1 + 1 + 8 bytes.
    server.answer("/page?d=2024-01-01", Response{200, std::string("<table>\0x</table>", 17)});
    server.answer("/missing", Response{404, "gone"});
    QtPageFetcher fetcher;

    auto page = fetchAndWait(fetcher, server.address() + "/page?d=2024-01-01");
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->ok);
    EXPECT_EQ(page->body, std::string("<table>\0x</table>", 17)); // bytes as they came

    auto missing = fetchAndWait(fetcher, server.address() + "/missing");
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->ok);
    EXPECT_EQ(missing->error, "HTTP 404");

    // A file URL must come back as a failed reply.
    auto invalid = fetchAndWait(fetcher, "file:///etc/passwd");
    ASSERT_TRUE(invalid);
    EXPECT_FALSE(invalid->ok);
}

TEST(QtPageFetcher, AServerThatDoesNotAnswerInTimeIsAFailure) {
    LoopbackServer server;
    server.answer("/slow", Response{200, "late", "text/plain", std::chrono::milliseconds(700)});
    // The fetcher's 200 ms limit is far below the server's 700 ms delay.
    QtPageFetcher fetcher(std::chrono::milliseconds(200));
    auto reply = fetchAndWait(fetcher, server.address() + "/slow");
    ASSERT_TRUE(reply);
    EXPECT_FALSE(reply->ok);
    EXPECT_FALSE(reply->error.empty());
}

TEST(QtPageFetcher, ACancelledRequestIsNeverAnswered) {
    LoopbackServer server;
    server.answer("/slow", Response{200, "late", "text/plain", std::chrono::milliseconds(300)});
    QtPageFetcher fetcher;
    bool answered = false;
    fetcher.fetch(server.address() + "/slow", kResultsPageLimits, [&](FetchReply) { answered = true; });
    // Cancelled at once; waiting 600 ms, twice the server's delay, shows the callback never runs.
    fetcher.cancel();
    QTest::qWait(600);
    EXPECT_FALSE(answered);
}

// A server that trickles, never stops or sends too much is cut off at once by the deadline or the
// size limit, whatever the idle timeout; nothing is kept of the body.
TEST(QtPageFetcher, ADownloadPastItsDeadlineOrSizeIsCutOff) {
    LoopbackServer server;
    using std::chrono::milliseconds;
    Response trickle{200, "x", "text/html", milliseconds(0), 1000, 1, milliseconds(100)};
    server.answer("/trickle", trickle);
    // The 4096-byte body repeated 1u<<30 times is far past any limit used here.
    Response endless{200, std::string(4096, 'y'), "text/html", milliseconds(0), 1u << 30};
    server.answer("/endless", endless);
    Response announced = endless;
    // 1000 × 4096 = 4,096,000 bytes, about four times the 1,048,576-byte limit.
    announced.repeat = 1000; // 4 MB, its length announced
    announced.announceLength = true;
    server.answer("/announced", announced);
    QtPageFetcher fetcher;
    struct Case {
        const char* target;
        FetchLimits limits;
        const char* reason;
    };
    // Each limit pair is a size in bytes and a deadline; 1u<<20 is 1 MB.
    const Case cases[] = {
        {"/trickle", {1u << 20, milliseconds(600)}, "秒仍未完成"},
        {"/endless", {1u << 20, std::chrono::seconds(20)}, "文件超过1 MB"},
        {"/announced", {1u << 20, std::chrono::seconds(20)}, "文件超过1 MB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        QElapsedTimer clock;
        clock.start();
        const auto reply = fetchAndWait(fetcher, server.address() + c.target, c.limits);
        ASSERT_TRUE(reply);
        EXPECT_FALSE(reply->ok);
        EXPECT_TRUE(reply->body.empty());
        EXPECT_NE(reply->error.find(c.reason), std::string::npos) << reply->error;
        // Finishing well under 5 s shows the limit cut the download off, not the 20 s deadline.
        EXPECT_LT(clock.elapsed(), 5000);
    }
    // Within its limits the same server's answer arrives whole.
    const auto whole = fetchAndWait(fetcher, server.address() + "/announced", {8u << 20, std::chrono::seconds(20)});
    ASSERT_TRUE(whole);
    EXPECT_TRUE(whole->ok) << whole->error;
    EXPECT_EQ(whole->body.size(), 4096u * 1000);
}

} // namespace
} // namespace kestrel::platform
