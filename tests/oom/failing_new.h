// An operator new that fails the n-th allocation from when it is armed, for
// the suites of loads that run out of memory. Linked only into them: it
// replaces the program's operator new.
//
// Every thread's allocations count, in the order they reach the counter: a
// sound's conversion allocates on a background thread, and where it does so
// while the loading thread still allocates, which of the two meets the n-th
// can differ from run to run. Only one allocation fails; those after it are
// made.
#pragma once

#include <atomic>

#include "tests/support/busy_threads.h"  // QV_THREAD_SANITIZER

namespace failing_new {

// ThreadSanitizer brings its own operator new: there nothing fails, and the
// suites skip.
#if QV_THREAD_SANITIZER
constexpr bool kAvailable = false;
#else
constexpr bool kAvailable = true;
#endif

extern std::atomic<long> g_untilFailure;  // 0: none fails
extern std::atomic<bool> g_failed;        // the armed allocation has failed

inline void Arm(long n) {
    g_failed = false;
    g_untilFailure = n;
}
inline void Disarm() { g_untilFailure = 0; }

}  // namespace failing_new
