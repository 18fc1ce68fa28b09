// The loads' background threads: slices cover their range exactly once however
// the count and the threads fall, a caller never waits on threads that are busy
// elsewhere, and finishing completes every job handed over.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core.h"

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
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    std::atomic<int> held{0};
    const int threads = static_cast<int>(platform::BackgroundThreads());
    ASSERT_GT(threads, 0);
    for (int i = 0; i < threads + 2; ++i) {
        platform::RunInBackground([&] {
            ++held;
            std::unique_lock<std::mutex> lock(m);
            cv.wait(lock, [&] { return release; });
        });
    }
    while (held.load() < threads) std::this_thread::yield();
    const auto self = std::this_thread::get_id();
    std::atomic<int> elsewhere{0};
    std::atomic<std::size_t> covered{0};
    platform::RunInSlices(64, 8, [&](std::size_t begin, std::size_t end) {
        if (std::this_thread::get_id() != self) ++elsewhere;
        covered += end - begin;
    });
    EXPECT_EQ(covered.load(), 64u);
    EXPECT_EQ(elsewhere.load(), 0);
    {
        std::lock_guard<std::mutex> lock(m);
        release = true;
    }
    cv.notify_all();
    platform::FinishBackgroundJobs();
    EXPECT_EQ(held.load(), threads + 2);  // the two still queued ran in the finish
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

}  // namespace
