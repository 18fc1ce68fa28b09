// The loads' background threads held busy, as by long sound conversions.
#pragma once

#include <condition_variable>
#include <mutex>

// ThreadSanitizer's runtime brings its own operator new, which a suite cannot
// replace beside it: there the tests of failing allocations are skipped.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QV_THREAD_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_THREAD__) && !defined(QV_THREAD_SANITIZER)
#define QV_THREAD_SANITIZER 1
#endif

namespace testthreads {

// Every background thread kept busy until released, with `queued` more such
// jobs waiting behind them, so that what is handed over meanwhile stays queued
// (or, where the queue cannot grow, runs at once on the caller's thread).
// Nothing is held where there are no background threads.
class BusyThreads {
public:
    explicit BusyThreads(int queued = 0);
    ~BusyThreads() { Release(); }
    BusyThreads(const BusyThreads&) = delete;
    BusyThreads& operator=(const BusyThreads&) = delete;

    // Lets them go, and completes every job handed over so far.
    void Release();
    int Threads() const { return threads_; }
    int Began();  // of the holding jobs, the ones that have begun

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    int threads_ = 0;
    int began_ = 0;
    bool released_ = false;
};

}  // namespace testthreads
