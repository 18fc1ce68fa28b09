/*
 * Occupies the background threads with jobs that block on one condition variable, which also tells
 * the constructor when enough have begun.
 */
#include "tests/support/busy_threads.h"

#include "platform/core.h"

namespace testthreads {

BusyThreads::BusyThreads(int queued) : threads_(static_cast<int>(platform::BackgroundThreads())) {
    if (threads_ == 0) return;  // a job handed over would run, and wait, here
    for (int i = 0; i < threads_ + queued; ++i) {
        platform::RunInBackground([this] {
            std::unique_lock<std::mutex> lock(mutex_);
            ++began_;
            cv_.notify_all();
            // Waiting gives up the mutex, so further jobs can begin while this one is held.
            cv_.wait(lock, [this] { return released_; });
        });
    }
    std::unique_lock<std::mutex> lock(mutex_);
    cv_.wait(lock, [this] { return began_ >= threads_; });
}

void BusyThreads::Release() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        released_ = true;
    }
    cv_.notify_all();
    // Called with the mutex free, since woken jobs must retake it to end.
    platform::FinishBackgroundJobs();
}

int BusyThreads::Began() {
    std::lock_guard<std::mutex> lock(mutex_);
    return began_;
}

}  // namespace testthreads
