// A few background threads for the loads: sound conversions handed off whole,
// and large images read and unpacked in slices alongside the loading thread.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core.h"

namespace platform {
namespace {

// Jobs report their own failures: one that throws anyway ends there, wherever
// it runs, and must not end the program from a thread nobody waits on.
void RunJob(std::function<void()>& job) {
    try {
        job();
    } catch (...) {
    }
    job = nullptr;
}

class Workers {
public:
    Workers() = default;
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;
    ~Workers() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
            queue_.clear();  // nobody is left to want them
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

    // False when no thread runs: the caller does the work itself. Takes the
    // job only when it returns true; a queue that cannot grow throws and
    // leaves the job with the caller.
    bool Add(std::function<void()>& job, bool first) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (threads_.empty() && !startFailed_) Start();
        if (threads_.empty()) return false;
        if (first) {
            queue_.push_front(std::move(job));
        } else {
            queue_.push_back(std::move(job));
        }
        wake_.notify_one();
        return true;
    }

    std::size_t Count() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (threads_.empty() && !startFailed_) Start();
        return threads_.size();
    }

    // Runs the queued jobs here, one at a time so that the threads take their
    // share of what is left, then waits for the ones already running.
    void RunQueuedAndWait() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!queue_.empty()) {
            std::function<void()> job = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            RunJob(job);
            lock.lock();
        }
        idle_.wait(lock, [this] { return running_ == 0; });
    }

private:
    void Start() {
        // A load hands over a few jobs at a time; more threads would idle.
        const unsigned n = std::clamp(std::thread::hardware_concurrency(), 2u, 4u) - 1;
        try {
            threads_.reserve(n);
            for (unsigned i = 0; i < n; ++i) threads_.emplace_back([this] { Work(); });
        } catch (const std::exception&) {
            startFailed_ = threads_.empty();
        }
    }

    void Work() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            std::function<void()> job = std::move(queue_.front());
            queue_.pop_front();
            ++running_;
            lock.unlock();
            RunJob(job);
            lock.lock();
            if (--running_ == 0) idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> queue_;
    std::vector<std::thread> threads_;
    int running_ = 0;
    bool stopping_ = false;
    bool startFailed_ = false;
};

Workers& Pool() {
    static Workers workers;
    return workers;
}

}  // namespace

void RunInBackground(std::function<void()> job) {
    bool queued = false;
    try {
        queued = Pool().Add(job, false);
    } catch (const std::exception&) {
        // No room to queue it: done here, as with no thread.
    }
    if (!queued) RunJob(job);
}

void FinishBackgroundJobs() { Pool().RunQueuedAndWait(); }

std::size_t BackgroundThreads() { return Pool().Count(); }

bool RunInSlices(std::size_t count, std::size_t slices, const std::function<void(std::size_t, std::size_t)>& part) {
    if (count == 0) return true;
    auto alone = [&] {
        try {
            part(0, count);
            return true;
        } catch (...) {
            return false;
        }
    };
    if (slices > 1) slices = std::min({slices, count, BackgroundThreads() + 1});
    if (slices <= 1) return alone();
    // Whoever comes first takes the next slice, this thread too: slices that no
    // background thread reaches in time (all busy converting sounds, say) are
    // done here, so this is never much slower than one pass.
    struct Shared {
        std::atomic<std::size_t> next{0};
        std::atomic<bool> failed{false};
        std::mutex mutex;
        std::condition_variable doneCv;
        std::size_t done = 0;
    };
    std::shared_ptr<Shared> shared;
    try {
        shared = std::make_shared<Shared>();
    } catch (const std::exception&) {
        return alone();
    }
    const std::size_t step = (count + slices - 1) / slices;
    const std::size_t total = (count + step - 1) / step;
    // A slice that throws fails the whole; the others still run, so that the
    // count of done slices reaches the total and the wait below ends.
    auto take = [shared, step, total, count, &part] {
        for (std::size_t i; (i = shared->next.fetch_add(1)) < total;) {
            try {
                part(i * step, std::min(count, (i + 1) * step));
            } catch (...) {
                shared->failed = true;
            }
            std::lock_guard<std::mutex> lock(shared->mutex);
            if (++shared->done == total) shared->doneCv.notify_all();
        }
    };
    // The helpers hold `part` by reference: they may only touch it while a
    // slice is left, and this thread waits below until every slice is done.
    // A helper that cannot be queued (no memory) leaves its slices to this
    // thread.
    for (std::size_t i = 1; i < total; ++i) {
        try {
            std::function<void()> helper = take;
            if (!Pool().Add(helper, true)) break;
        } catch (const std::exception&) {
            break;
        }
    }
    take();
    std::unique_lock<std::mutex> lock(shared->mutex);
    shared->doneCv.wait(lock, [&] { return shared->done == total; });
    return !shared->failed;
}

}  // namespace platform
