/*
 * Replaces the program's global operator new and delete so that one chosen allocation throws. The
 * forms of new replaced here go through Allocate, which counts the armed number down and otherwise
 * calls malloc.
 */
#include "tests/oom/failing_new.h"

#include <cstdlib>
#include <new>

namespace failing_new {

std::atomic<long> g_untilFailure{0};
std::atomic<bool> g_failed{false};

}  // namespace failing_new

#if !QV_THREAD_SANITIZER
namespace {
void* Allocate(std::size_t n) {
    using failing_new::g_untilFailure;
    // With 3 armed, two calls bring it to 1 and the next, getting 1 back, throws. Only one thread
    // can get that 1; another already past the check leaves the counter negative, which counts as
    // disarmed.
    if (g_untilFailure.load(std::memory_order_relaxed) > 0 && g_untilFailure.fetch_sub(1) == 1) {
        failing_new::g_failed = true;
        throw std::bad_alloc();
    }
    // malloc(0) may return null, which would pass for a failure.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

// The replacements pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return Allocate(n);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return ::operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#endif
