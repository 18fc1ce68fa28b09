// A few background threads for the loads: sound conversions handed off whole,
// and large images read and unpacked in slices alongside the loading thread.
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/core.h"

namespace platform {
namespace {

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

    // False when no thread runs: the caller does the work itself.
    bool Add(std::function<void()> job, bool first) {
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

    // One job at a time, so that the threads take their share of what is left.
    void Drain() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!queue_.empty()) {
            std::function<void()> job = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            job();
            job = nullptr;
            lock.lock();
        }
        idle_.wait(lock, [this] { return running_ == 0; });
    }

private:
    void Start() {
        // The threads allocate from the heaps there are already: glibc would
        // give each a heap of its own, which keeps the temporaries of its
        // largest conversion (several MB) for good.
        mallopt(M_ARENA_MAX, 1);
        // A load hands over a few jobs at a time; more threads would idle.
        const unsigned n = std::clamp(std::thread::hardware_concurrency(), 2u, 4u) - 1;
        try {
            for (unsigned i = 0; i < n; ++i) threads_.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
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
            job();
            job = nullptr;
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
    if (!Pool().Add(job, false)) job();
}

void FinishBackgroundJobs() { Pool().Drain(); }

std::size_t BackgroundThreads() { return Pool().Count(); }

void RunInSlices(std::size_t count, std::size_t slices, const std::function<void(std::size_t, std::size_t)>& part) {
    if (count == 0) return;
    if (slices > 1) slices = std::min({slices, count, BackgroundThreads() + 1});
    if (slices <= 1) return part(0, count);
    // Whoever comes first takes the next slice, this thread too: slices that no
    // background thread reaches in time (all busy converting sounds, say) are
    // done here, so this is never much slower than one pass.
    struct Shared {
        std::atomic<std::size_t> next{0};
        std::mutex mutex;
        std::condition_variable doneCv;
        std::size_t done = 0;
    };
    auto shared = std::make_shared<Shared>();
    const std::size_t step = (count + slices - 1) / slices;
    const std::size_t total = (count + step - 1) / step;
    auto take = [shared, step, total, count, &part] {
        for (std::size_t i; (i = shared->next.fetch_add(1)) < total;) {
            part(i * step, std::min(count, (i + 1) * step));
            std::lock_guard<std::mutex> lock(shared->mutex);
            if (++shared->done == total) shared->doneCv.notify_all();
        }
    };
    // The helpers hold `part` by reference: they may only touch it while a
    // slice is left, and this thread waits below until every slice is done.
    for (std::size_t i = 1; i < total; ++i) Pool().Add(take, true);
    take();
    std::unique_lock<std::mutex> lock(shared->mutex);
    shared->doneCv.wait(lock, [&] { return shared->done == total; });
}

}  // namespace platform
