#include "platform/qt_page_fetcher.h"
#include "support/loopback_server.h"

#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace kestrel::platform {
namespace {

using test::LoopbackServer;
using test::Response;

// Fetches url and runs the event loop until the reply came (or the test gives up).
std::optional<FetchReply> fetchAndWait(QtPageFetcher& fetcher, const std::string& url) {
    std::optional<FetchReply> reply;
    fetcher.fetch(url, [&](FetchReply r) { reply = std::move(r); });
    (void)QTest::qWaitFor([&] { return reply.has_value(); }, 10000);
    return reply;
}

TEST(QtPageFetcher, GivesTheBodyOrSaysWhyNot) {
    LoopbackServer server;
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

    auto invalid = fetchAndWait(fetcher, "file:///etc/passwd");
    ASSERT_TRUE(invalid);
    EXPECT_FALSE(invalid->ok);
}

TEST(QtPageFetcher, AServerThatDoesNotAnswerInTimeIsAFailure) {
    LoopbackServer server;
    server.answer("/slow", Response{200, "late", "text/plain", std::chrono::milliseconds(700)});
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
    fetcher.fetch(server.address() + "/slow", [&](FetchReply) { answered = true; });
    fetcher.cancel();
    QTest::qWait(600);
    EXPECT_FALSE(answered);
}

} // namespace
} // namespace kestrel::platform
