#pragma once
// Fetching a page or a file from the network, behind an interface: the program's adapter runs on
// the platform's network library, tests answer from a server of their own on the loopback.

#include <functional>
#include <string>

namespace kestrel {

// What one request gave: the body, or why there is none.
struct FetchReply {
    bool ok = false;
    std::string body;  // the bytes as they came
    std::string error; // when not ok: why, for the user (a network error or the HTTP status)
};

class PageFetcher {
public:
    using Done = std::function<void(FetchReply)>;

    virtual ~PageFetcher() = default;
    // Asks for url (GET) and calls done exactly once with the reply, on the caller's thread: at
    // once or later from its event loop. A request that gets no answer ends as a failure after
    // the adapter's timeout.
    virtual void fetch(const std::string& url, Done done) = 0;
    // Drops every request still waiting; their done is not called.
    virtual void cancel() = 0;
};

} // namespace kestrel
