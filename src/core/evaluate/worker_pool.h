#pragma once
// The threads of a run, created once and shared by every piece of long work, and the slot that
// keeps only the latest job of one kind alive.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace kestrel {

class WorkerPool {
public:
    // threads <= 0 means defaultThreadCount().
    explicit WorkerPool(int threads = 0);
    // Asks nothing to stop by itself: runs the tasks already posted, then joins. Not to be called from a task.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // std::thread::hardware_concurrency(), at least 1.
    static int defaultThreadCount();
    int threadCount() const { return static_cast<int>(threads_.size()); }

    // Runs task on one of the pool's threads; tasks start in the order posted. An exception thrown by a
    // task is a programming error: it is swallowed so that the thread survives.
    void post(std::function<void()> task);

    // Calls body(k) for every k in [0, count), spread over the pool's threads and the calling thread, and
    // returns when every call that started has returned. The caller claims indices itself, so it never
    // waits for an index no thread has claimed: safe from inside a task of this pool, nested, with any
    // number of threads. Once stop is requested or a body has thrown no further index is claimed; the
    // first exception thrown by a body is rethrown after all started calls have returned.
    void parallelFor(std::size_t count, const std::function<void(std::size_t)>& body, std::stop_token stop = {});

private:
    void serve(std::stop_token closing);

    std::mutex mutex_;
    std::condition_variable_any queued_;
    std::deque<std::function<void()>> tasks_;
    // Last member: its threads stop and join before the queue they serve is destroyed.
    std::vector<std::jthread> threads_;
};

// The latest job of one kind (say, "evaluate the current formula table"): starting a new one asks the
// previous one to stop and makes its result stale, so a result that arrives late is dropped instead of shown.
// Used from one owning thread; the stop tokens it hands out may be read on any thread.
class JobSlot {
public:
    struct Ticket {
        std::uint64_t generation = 0;
        std::stop_token stop;
    };

    // Requests stop of the current job.
    ~JobSlot();

    // Requests stop of the current job, opens generation + 1 and returns its ticket.
    Ticket begin();
    // Requests stop of the current job; afterwards no generation is current.
    void cancel();
    // Requests stop of the current job but leaves it current, so that what it still hands back
    // (its last results, its end) is applied.
    void requestStop() { source_.request_stop(); }
    bool isCurrent(std::uint64_t generation) const { return current_ && generation == generation_; }
    // The latest generation handed out (0 before the first begin).
    std::uint64_t generation() const { return generation_; }

private:
    std::stop_source source_{std::nostopstate};
    std::uint64_t generation_ = 0;
    bool current_ = false;
};

} // namespace kestrel
