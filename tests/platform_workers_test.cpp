// The loads' background threads: slices cover their range exactly once however
// the count and the threads fall, a caller never waits on threads that are busy
// elsewhere, finishing completes every job handed over, and neither a job that
// throws nor memory running out while slices are handed over ends the program
// or leaves a slice to run after its caller has returned.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/core.h"
#include "tests/support/busy_threads.h"

namespace {
// The n-th allocation from now on this thread throws (0: none does).
thread_local int t_failAllocation = 0;
}  // namespace

#if !QV_THREAD_SANITIZER
void* operator new(std::size_t n) {
    if (t_failAllocation > 0 && --t_failAllocation == 0) throw std::bad_alloc();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace {

TEST(WorkersTest, SlicesCoverTheRangeExactlyOnce) {
    struct Case {
        std::size_t count, slices;
    };
    const Case cases[] = {{0, 4}, {1, 4}, {3, 8}, {7, 1}, {7, 0}, {10, 3}, {1031, 5}, {100000, 64}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " in " + std::to_string(c.slices));
        std::vector<std::atomic<int>> seen(c.count);
        std::atomic<int> calls{0};
        platform::RunInSlices(c.count, c.slices, [&](std::size_t begin, std::size_t end) {
            ASSERT_LT(begin, end);
            ASSERT_LE(end, c.count);
            ++calls;
            for (std::size_t i = begin; i < end; ++i) ++seen[i];
        });
        for (std::size_t i = 0; i < c.count; ++i) ASSERT_EQ(seen[i].load(), 1) << "index " << i;
        EXPECT_LE(calls.load(), static_cast<int>(std::max<std::size_t>(c.slices, 1)));
    }
}

// Every background thread held up (as by long sound conversions): the caller
// does all the slices itself rather than wait for them.
TEST(WorkersTest, SlicesDoNotWaitForBusyThreads) {
    testthreads::BusyThreads busy(2);  // and two more queued behind them
    ASSERT_GT(busy.Threads(), 0);
    const auto self = std::this_thread::get_id();
    std::atomic<int> elsewhere{0};
    std::atomic<std::size_t> covered{0};
    platform::RunInSlices(64, 8, [&](std::size_t begin, std::size_t end) {
        if (std::this_thread::get_id() != self) ++elsewhere;
        covered += end - begin;
    });
    EXPECT_EQ(covered.load(), 64u);
    EXPECT_EQ(elsewhere.load(), 0);
    busy.Release();
    EXPECT_EQ(busy.Began(), busy.Threads() + 2);  // the two still queued ran in the finish
}

TEST(WorkersTest, FinishingCompletesEveryJobHandedOver) {
    std::atomic<int> done{0};
    for (int i = 0; i < 50; ++i) {
        platform::RunInBackground([&done] {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            ++done;
        });
    }
    platform::FinishBackgroundJobs();
    EXPECT_EQ(done.load(), 50);
}

TEST(WorkersTest, AJobThatThrowsEndsAloneAndTheThreadsWorkOn) {
    for (int i = 0; i < 8; ++i) {
        platform::RunInBackground([] { throw std::runtime_error("a job's own failure"); });
        platform::RunInBackground([] { throw std::bad_alloc(); });
    }
    platform::FinishBackgroundJobs();
    std::atomic<int> done{0};
    for (int i = 0; i < 8; ++i) platform::RunInBackground([&done] { ++done; });
    platform::FinishBackgroundJobs();
    EXPECT_EQ(done.load(), 8);
}

// A job the queue has no memory to take runs at once on the caller's thread;
// what it throws ends there too, as a queued job's does.
TEST(WorkersTest, AJobRunAtOnceForWantOfMemoryEndsAloneToo) {
#if QV_THREAD_SANITIZER
    GTEST_SKIP() << "allocations cannot be made to fail under ThreadSanitizer";
#endif
    // Every thread held up, so that the jobs stay queued and the queue grows.
    testthreads::BusyThreads busy;
    ASSERT_GT(busy.Threads(), 0);
    const auto self = std::this_thread::get_id();
    std::atomic<int> ran{0};
    std::atomic<int> here{0};
    for (int i = 0; i < 64; ++i) {
        std::function<void()> job = [&ran, &here, &self] {
            ++ran;
            if (std::this_thread::get_id() == self) ++here;
            throw std::runtime_error("a job's own failure");
        };
        t_failAllocation = 1;  // the queue's next growth, if this job needs one
        EXPECT_NO_THROW(platform::RunInBackground(std::move(job)));
        t_failAllocation = 0;
    }
    busy.Release();
    EXPECT_EQ(ran.load(), 64);
    EXPECT_GT(here.load(), 0) << "the queue never ran out of room: the test shows nothing";
}

// A slice that throws, wherever it runs, fails the whole; every other slice
// still runs once, and the exception goes no further.
TEST(WorkersTest, ASliceThatThrowsFailsTheWholeAndNothingElse) {
    for (const std::size_t bad : {std::size_t{0}, std::size_t{37}, std::size_t{99}}) {
        SCOPED_TRACE("throwing at " + std::to_string(bad));
        std::vector<std::atomic<int>> seen(100);
        bool ok = true;
        EXPECT_NO_THROW(ok = platform::RunInSlices(100, 8, [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) ++seen[i];
            if (begin <= bad && bad < end) throw std::runtime_error("a slice's failure");
        }));
        EXPECT_FALSE(ok);
        for (std::size_t i = 0; i < seen.size(); ++i) ASSERT_EQ(seen[i].load(), 1) << "index " << i;
    }
    EXPECT_TRUE(platform::RunInSlices(100, 8, [](std::size_t, std::size_t) {}));
}

// Memory running out at each allocation in turn while the slices are handed
// over: the caller does what no thread took, nothing escapes, and no slice
// runs after it has returned (the slices reach the caller's own state).
TEST(WorkersTest, MemoryRunningOutWhileSlicesAreHandedOverLeavesNoneBehind) {
#if QV_THREAD_SANITIZER
    GTEST_SKIP() << "allocations cannot be made to fail under ThreadSanitizer";
#endif
    ASSERT_GT(platform::BackgroundThreads(), 0u);
    for (int n = 1; n <= 24; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n) + " fails");
        std::vector<std::atomic<int>> seen(64);
        std::atomic<bool> returned{false};
        std::atomic<int> late{0};
        bool ok = false;
        const std::function<void(std::size_t, std::size_t)> part = [&](std::size_t begin, std::size_t end) {
            if (returned) ++late;
            for (std::size_t i = begin; i < end; ++i) ++seen[i];
        };
        t_failAllocation = n;
        try {
            ok = platform::RunInSlices(64, 8, part);
        } catch (const std::bad_alloc&) {
            ADD_FAILURE() << "running out of memory left RunInSlices";
        }
        t_failAllocation = 0;
        returned = true;
        platform::FinishBackgroundJobs();  // whatever was still queued
        EXPECT_EQ(late.load(), 0) << "a slice ran after RunInSlices returned";
        EXPECT_TRUE(ok);
        for (std::size_t i = 0; i < seen.size(); ++i) ASSERT_EQ(seen[i].load(), 1) << "index " << i;
    }
}

}  // namespace
