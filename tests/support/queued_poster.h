#pragma once
// A workbench poster for tests: what the pool hands back is collected and run on the test's thread
// when the test says so.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace kestrel::test {

class QueuedPoster {
public:
    void post(std::function<void()> fn);
    // Waits until count calls have arrived in all.
    void waitFor(std::size_t count);
    void runAll();

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<std::function<void()>> queue_;
    std::size_t run_ = 0;
};

// Runs what the pool hands back until done() holds.
void runUntil(QueuedPoster& poster, const std::function<bool()>& done);

} // namespace kestrel::test
