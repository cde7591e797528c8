/*
 * Collects callbacks posted from other threads and runs them on the test's thread when asked. run_
 * counts the callbacks already run, so waitFor counts every arrival whether it has run or not.
 */
#include "support/queued_poster.h"

namespace kestrel::test {

void QueuedPoster::post(std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(fn));
    arrived_.notify_all();
}

void QueuedPoster::waitFor(std::size_t count) {
    std::unique_lock lock(mutex_);
    // With 2 run and 1 queued, a wait for count 3 returns at once.
    arrived_.wait(lock, [&] { return queue_.size() + run_ >= count; });
}

void QueuedPoster::runAll() {
    std::deque<std::function<void()>> ready;
    {
        std::lock_guard lock(mutex_);
        // The queue is swapped out under the lock, so the callbacks run unlocked and may post
        // again.
        ready.swap(queue_);
        run_ += ready.size();
    }
    for (auto& fn : ready)
        fn();
}

void runUntil(QueuedPoster& poster, const std::function<bool()>& done) {
    // Round n waits for n arrivals in all. When runAll runs several callbacks at once, later waits
    // may already be met.
    for (std::size_t arrived = 1; !done(); ++arrived) {
        poster.waitFor(arrived);
        poster.runAll();
    }
}

} // namespace kestrel::test
