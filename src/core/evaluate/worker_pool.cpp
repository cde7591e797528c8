#include "core/evaluate/worker_pool.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>

namespace kestrel {
namespace {

// One parallelFor call, shared by the caller and the helper tasks it posts; a helper may start long after
// the call has returned, so it owns the state and reaches the body only through a successful claim.
//
// Invariant that keeps the body alive for every call of it: a participant counts itself in active_ before
// it claims, and a claim fails once the closed bit of next_ is set. The caller returns only after seeing
// the bit and then active_ == 0, so any later participant claims after the bit was set and fails.
class SharedLoop {
public:
    SharedLoop(std::size_t count, const std::function<void(std::size_t)>& body, std::stop_token stop)
        : count_(count), body_(&body), stop_(std::move(stop)) {}

    // Claims and runs indices until none is left, stop is requested or a body has thrown.
    void participate() {
        while (step()) {
        }
    }

    // Waits until no call is running; only after participate(), which returns with the loop closed.
    void finish() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return closed() && active_.load() == 0; });
        if (failure_)
            std::rethrow_exception(failure_);
    }

private:
    static constexpr std::size_t kClosed = std::size_t{1} << (sizeof(std::size_t) * 8 - 1);

    bool closed() const { return (next_.load() & kClosed) != 0; }

    // Runs one claimed index; false when the loop is, or has just been, closed.
    bool step() {
        active_.fetch_add(1);
        const bool ran = runOne();
        if (!ran)
            next_.fetch_or(kClosed);
        leave();
        return ran;
    }

    bool runOne() {
        if (stop_.stop_requested())
            return false;
        // A closed loop keeps the bit through any number of further increments: every later claim fails.
        const std::size_t k = next_.fetch_add(1);
        if (k >= count_)
            return false;
        try {
            (*body_)(k);
            return true;
        } catch (...) {
            std::lock_guard lock(mutex_);
            if (!failure_)
                failure_ = std::current_exception();
            return false;
        }
    }

    // Whoever closes is still counted in active_, so the last one out of a closed loop wakes the caller.
    void leave() {
        if (active_.fetch_sub(1) == 1 && closed()) {
            std::lock_guard lock(mutex_);
            idle_.notify_all();
        }
    }

    const std::size_t count_;
    const std::function<void(std::size_t)>* body_;
    const std::stop_token stop_;
    std::atomic<std::size_t> next_{0}; // next index to claim, with kClosed once no claim may succeed
    std::atomic<std::size_t> active_{0};
    std::mutex mutex_;
    std::condition_variable idle_;
    std::exception_ptr failure_; // the first exception of a body, under mutex_
};

} // namespace

WorkerPool::WorkerPool(int threads) {
    const int count = threads > 0 ? threads : defaultThreadCount();
    threads_.reserve(static_cast<std::size_t>(count));
    for (int t = 0; t < count; ++t)
        threads_.emplace_back([this](std::stop_token closing) { serve(std::move(closing)); });
}

WorkerPool::~WorkerPool() {
    // Each thread leaves only once the queue is empty; asking all of them first lets them drain it together.
    for (std::jthread& thread : threads_)
        thread.request_stop();
}

int WorkerPool::defaultThreadCount() {
    return static_cast<int>(std::max(std::thread::hardware_concurrency(), 1u));
}

void WorkerPool::post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    queued_.notify_one();
}

void WorkerPool::serve(std::stop_token closing) {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            // Once closing, the wait no longer blocks but still hands out what is queued.
            if (!queued_.wait(lock, closing, [this] { return !tasks_.empty(); }))
                return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        try {
            task();
        } catch (...) {
            // A task must not throw; the thread outlives the fault to serve the tasks after it.
        }
    }
}

void WorkerPool::parallelFor(std::size_t count, const std::function<void(std::size_t)>& body, std::stop_token stop) {
    if (count == 0)
        return;
    const auto loop = std::make_shared<SharedLoop>(count, body, std::move(stop));
    // The caller takes a share itself, so more helpers than indices left over would only wake up to leave.
    const std::size_t helpers = std::min(threads_.size(), count - 1);
    try {
        for (std::size_t h = 0; h < helpers; ++h)
            post([loop] { loop->participate(); });
    } catch (...) {
        // Fewer helpers than wished: the caller covers their share. Leaving now instead would let the
        // helpers already posted reach body after it is gone.
    }
    loop->participate();
    loop->finish();
}

JobSlot::~JobSlot() {
    source_.request_stop();
}

JobSlot::Ticket JobSlot::begin() {
    source_.request_stop();
    source_ = std::stop_source();
    current_ = true;
    return {++generation_, source_.get_token()};
}

void JobSlot::cancel() {
    source_.request_stop();
    current_ = false;
}

} // namespace kestrel
