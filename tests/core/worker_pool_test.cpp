/*
 * Exercises WorkerPool and JobSlot through what callers can observe. The parallelFor tests check
 * that each index is visited exactly once, that the caller works alongside the pool threads, and
 * that nested or in-task calls finish even when every pool thread is busy. Other tests check that
 * a stop token or a thrown body ends new claims only after the calls already running return, and
 * that destruction runs every queued post. The JobSlot tests check that each begin raises the
 * generation by one and stops the previous ticket's token, and that cancel and destruction stop
 * the current one. Latches force calls to overlap so that timing faults show up.
 */
#include "core/evaluate/worker_pool.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <latch>
#include <mutex>
#include <numeric>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrel {
namespace {

// Gives up the processor a while: widens the window in which a pool that returned too early would be caught.
void linger() {
    for (int i = 0; i < 1000; ++i)
        std::this_thread::yield();
}

// std::atomic cannot be copied, so the current values are copied into plain ints, letting whole
// visit tables be compared with one EXPECT_EQ.
std::vector<int> loaded(const std::vector<std::atomic<int>>& visits) {
    std::vector<int> values;
    for (const std::atomic<int>& v : visits)
        values.push_back(v.load());
    return values;
}

TEST(WorkerPool, ThreadCountDefaultsToTheHardware) {
    EXPECT_GE(WorkerPool::defaultThreadCount(), 1);
    for (int asked : {0, -1})
        EXPECT_EQ(WorkerPool(asked).threadCount(), WorkerPool::defaultThreadCount()) << asked;
    EXPECT_EQ(WorkerPool(3).threadCount(), 3);
}

TEST(WorkerPool, ParallelForVisitsEveryIndexOnce) {
    for (int threads : {1, 3}) {
        WorkerPool pool(threads);
        // Count 0 checks that an empty range returns without calling the body, and 2 is fewer
        // indices than the three-thread pool has threads.
        for (std::size_t count : {0, 1, 2, 1000}) {
            std::vector<std::atomic<int>> visits(count);
            pool.parallelFor(count, [&](std::size_t k) { visits[k].fetch_add(1); });
            EXPECT_EQ(loaded(visits), std::vector<int>(count, 1)) << threads << " threads, count " << count;
        }
    }
}

TEST(WorkerPool, ParallelForRunsOnEveryPoolThreadAndTheCaller) {
    WorkerPool pool(2);
    std::latch together(3); // returns only if three calls run at once
    std::mutex mutex;
    std::set<std::thread::id> threads;
    pool.parallelFor(3, [&](std::size_t) {
        {
            std::lock_guard lock(mutex);
            threads.insert(std::this_thread::get_id());
        }
        together.arrive_and_wait();
    });
    // Three distinct ids with the latch released mean the two pool threads and the caller each ran
    // one index at the same time.
    EXPECT_EQ(threads.size(), 3u);
    EXPECT_TRUE(threads.contains(std::this_thread::get_id()));
}

TEST(WorkerPool, ParallelForInsideTasksWhileEveryThreadIsBusy) {
    for (int threads : {1, 2}) {
        // Sized to the thread count, so no posted task goes on until every pool thread is inside
        // one.
        std::latch allBusy(threads);
        std::vector<std::promise<std::size_t>> sums(static_cast<std::size_t>(threads));
        std::vector<std::future<std::size_t>> results;
        for (auto& sum : sums)
            results.push_back(sum.get_future());
        WorkerPool pool(threads);
        for (auto& sum : sums)
            pool.post([&] {
                // Every pool thread is inside a task: no thread is left to run a helper of this loop.
                allBusy.arrive_and_wait();
                std::atomic<std::size_t> total{0};
                // No pool thread is free, so this can only finish if the calling task works
                // through the indices itself. Summing 0 through 99 gives 4950.
                pool.parallelFor(100, [&](std::size_t k) { total.fetch_add(k); });
                sum.set_value(total.load());
            });
        for (auto& result : results)
            EXPECT_EQ(result.get(), 4950u) << threads << " threads";
    }
}

TEST(WorkerPool, NestedParallelForVisitsEveryPairOnce) {
    constexpr std::size_t outer = 6;
    constexpr std::size_t inner = 40;
    for (int threads : {1, 2}) {
        WorkerPool pool(threads);
        std::vector<std::atomic<int>> visits(outer * inner);
        pool.parallelFor(outer, [&](std::size_t i) {
            // Each inner call is made from inside an outer body; every one of the 6 * 40 = 240
            // cells must end at exactly 1.
            pool.parallelFor(inner, [&](std::size_t j) { visits[i * inner + j].fetch_add(1); });
        });
        EXPECT_EQ(loaded(visits), std::vector<int>(outer * inner, 1)) << threads << " threads";
    }
}

TEST(WorkerPool, StopEndsClaimsOnceRunningCallsFinish) {
    WorkerPool pool(2);
    // With early set, the token is already stopped, so no index may be visited. Otherwise exactly
    // the three indices held before the stop are visited.
    for (bool early : {true, false}) {
        std::stop_source source;
        if (early)
            source.request_stop();
        std::latch allStarted(3);
        std::atomic<int> visited{0};
        std::atomic<int> returned{0};
        // The caller and both helpers hold one index each before index 0 requests stop; the other two are
        // still running when the stop is seen, and each participant finds it before its next claim.
        pool.parallelFor(
            1000,
            [&](std::size_t k) {
                visited.fetch_add(1);
                if (k < 3)
                    allStarted.arrive_and_wait();
                if (k == 0) {
                    source.request_stop();
                } else {
                    while (!source.stop_requested())
                        std::this_thread::yield();
                    // Keeps these calls running after the stop, so a parallelFor that returned
                    // before them would leave returned below visited.
                    linger();
                }
                returned.fetch_add(1);
            },
            source.get_token());
        EXPECT_EQ(visited.load(), early ? 0 : 3) << early;
        EXPECT_EQ(returned.load(), visited.load()) << early;
    }
}

TEST(WorkerPool, BodyExceptionIsRethrownAfterStartedCallsReturn) {
    WorkerPool pool(2);
    std::latch allStarted(3);
    std::atomic<bool> thrown{false};
    std::atomic<int> visited{0};
    std::atomic<int> returned{0};
    // One index for each of the three participants; index 0 throws first, the others only afterwards and
    // so still run while the first exception travels. Every call throws, so nobody claims a second index.
    const auto body = [&](std::size_t k) {
        visited.fetch_add(1);
        if (k < 3)
            allStarted.arrive_and_wait();
        if (k == 0) {
            thrown.store(true);
            thrown.notify_all();
        } else {
            // Blocks until index 0 has set the flag, so these throws come only after the first
            // exception is already on its way.
            thrown.wait(false);
            linger();
        }
        returned.fetch_add(1);
        throw std::runtime_error("index " + std::to_string(k));
    };
    // Three bodies throw, but only one runtime_error is expected to escape. Which index's message
    // it carries is not checked.
    EXPECT_THROW(pool.parallelFor(1000, body), std::runtime_error);
    EXPECT_EQ(visited.load(), 3);
    EXPECT_EQ(returned.load(), 3);

    // A second call on the same pool must still visit all 100 indices once after the failed one.
    std::vector<std::atomic<int>> visits(100);
    pool.parallelFor(visits.size(), [&](std::size_t k) { visits[k].fetch_add(1); });
    EXPECT_EQ(loaded(visits), std::vector<int>(visits.size(), 1));
}

TEST(WorkerPool, ThrowingTaskLeavesItsThreadServing) {
    WorkerPool pool(1);
    std::promise<void> served;
    pool.post([] { throw std::runtime_error("task fault"); });
    // With one thread, this can only run if that thread outlived the first task's exception;
    // otherwise get below would block forever.
    pool.post([&] { served.set_value(); });
    served.get_future().get();
}

TEST(WorkerPool, DestructorRunsEveryPostedTask) {
    for (int threads : {1, 3}) {
        std::mutex mutex;
        std::vector<int> started;
        std::latch open(1);
        {
            WorkerPool pool(threads);
            // Every thread waits, so the tasks below are still queued when destruction begins.
            for (int t = 0; t < threads; ++t)
                pool.post([&] { open.wait(); });
            for (int i = 0; i < 100; ++i)
                pool.post([&, i] {
                    std::lock_guard lock(mutex);
                    started.push_back(i);
                });
            // Released just before the pool's destructor runs, while the 100 tasks may still be
            // queued; started must still hold all of them after the block.
            open.count_down();
        }
        // One thread starts them in the order posted; with several only the set is certain.
        if (threads > 1)
            std::ranges::sort(started);
        std::vector<int> posted(100);
        std::iota(posted.begin(), posted.end(), 0);
        EXPECT_EQ(started, posted) << threads << " threads";
    }
}

TEST(JobSlot, BeginStopsThePreviousJobAndMakesItStale) {
    JobSlot slot;
    EXPECT_EQ(slot.generation(), 0u);
    // A fresh slot has handed out no ticket, so even generation 0 is not current.
    EXPECT_FALSE(slot.isCurrent(0));

    const JobSlot::Ticket first = slot.begin();
    EXPECT_EQ(first.generation, 1u);
    EXPECT_TRUE(slot.isCurrent(first.generation));
    EXPECT_FALSE(first.stop.stop_requested());

    const JobSlot::Ticket second = slot.begin();
    EXPECT_EQ(second.generation, 2u);
    EXPECT_EQ(slot.generation(), 2u);
    // Beginning a new job requests stop on the previous ticket's token.
    EXPECT_TRUE(first.stop.stop_requested());
    EXPECT_FALSE(second.stop.stop_requested());
    EXPECT_FALSE(slot.isCurrent(first.generation));
    EXPECT_TRUE(slot.isCurrent(second.generation));
}

TEST(JobSlot, CancelAndDestructionStopTheCurrentJob) {
    std::stop_token last;
    {
        JobSlot slot;
        const JobSlot::Ticket cancelled = slot.begin();
        slot.cancel();
        EXPECT_TRUE(cancelled.stop.stop_requested());
        EXPECT_FALSE(slot.isCurrent(cancelled.generation));
        // Cancel stops the job and makes it stale without advancing the generation; the next begin
        // still takes generation + 1.
        EXPECT_EQ(slot.generation(), cancelled.generation);

        const JobSlot::Ticket next = slot.begin();
        EXPECT_EQ(next.generation, cancelled.generation + 1);
        EXPECT_TRUE(slot.isCurrent(next.generation));
        // Copied out so the token outlives the slot, letting the check after the block see what
        // destruction did.
        last = next.stop;
        EXPECT_FALSE(last.stop_requested());
    }
    EXPECT_TRUE(last.stop_requested());
}

} // namespace
} // namespace kestrel
