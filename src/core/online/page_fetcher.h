#pragma once
// Fetching a page or a file from the network, behind an interface: the program's adapter runs on
// the platform's network library, tests answer from a server of their own on the loopback.

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

namespace kestrel {

// What one download may take: a server that trickles or never stops sending is cut off, not
// waited for or held in memory. Both limits are far above any real page or formula file.
struct FetchLimits {
    std::size_t maxBytes = 0;            // a longer body is cancelled as soon as it passes this
    std::chrono::milliseconds deadline{}; // from the request to the last byte
};

inline constexpr FetchLimits kResultsPageLimits{8u << 20, std::chrono::seconds(60)};
inline constexpr FetchLimits kFormulaFileLimits{16u << 20, std::chrono::seconds(60)};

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
    // the adapter's idle timeout; one that passes a limit ends as a failure at once.
    virtual void fetch(const std::string& url, const FetchLimits& limits, Done done) = 0;
    // Drops every request still waiting; their done is not called.
    virtual void cancel() = 0;
};

} // namespace kestrel
