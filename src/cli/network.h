#pragma once
// The network for the verbs that fetch pages or files: Qt Network needs an application object
// and its event loop, which the other verbs do without.

#include "core/online/page_fetcher.h"

#include <functional>
#include <memory>

namespace kestrel::cli {

class Network {
public:
    Network();
    ~Network();
    Network(const Network&) = delete;
    Network& operator=(const Network&) = delete;

    PageFetcher& fetcher();
    // Runs the event loop until ended() says the operation is over.
    void waitUntil(const std::function<bool()>& ended);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace kestrel::cli
