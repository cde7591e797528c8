#pragma once
// A web server on 127.0.0.1 and a free port for the tests of the online updates, started by the
// test and stopped with it, and a PageFetcher for the core's tests that asks it directly.

#include "core/online/page_fetcher.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kestrel::test {

// What the server answers to one path (with its query): a status and a body.
struct Response {
    int status = 200;
    std::string body;
    std::string contentType = "text/html; charset=utf-8";
    std::chrono::milliseconds delay{0}; // before the answer is sent
    // The body sent repeat times over, in pieces of pieceBytes (0: 64 KiB) with pieceDelay after
    // each: a trickling, oversized or (with a huge repeat) endless answer. Sent without a length
    // unless announceLength; the server stops sending when the client goes away.
    std::uint64_t repeat = 1;
    std::size_t pieceBytes = 0;
    std::chrono::milliseconds pieceDelay{0};
    bool announceLength = false;
};

class LoopbackServer {
public:
    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // "http://127.0.0.1:<port>"
    std::string address() const;
    // Answers target (path and query, e.g. "/lottery/draw/list/55?d=2024-01-01") with response;
    // a target without an answer gets 404.
    void answer(const std::string& target, Response response);
    // Answers target with each response in turn, the last one from then on.
    void answerInTurn(const std::string& target, std::vector<Response> responses);
    // Every target asked for so far, in order.
    std::vector<std::string> requests() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Asks the server synchronously (done is called before fetch returns); a body longer than the
// limits' maxBytes is cut off and fails as the program's fetcher does. Every limit asked for is
// kept, newest last.
class LoopbackFetcher : public PageFetcher {
public:
    void fetch(const std::string& url, const FetchLimits& limits, Done done) override;
    std::vector<FetchLimits> limitsAsked;
    void cancel() override {}
};

} // namespace kestrel::test
