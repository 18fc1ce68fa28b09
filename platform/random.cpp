// GetRandomUpTo's generator: one seeded std::mt19937_64 (its output is fixed by
// the standard) with our own uniform reduction, so results match everywhere.
#include <cstdint>
#include <limits>
#include <random>

#include "platform/core.h"

namespace platform {
namespace {

std::mt19937_64 g_rng(1);

}  // namespace

void SeedRandom(std::uint64_t seed) { g_rng.seed(seed); }

int RandomUpTo(int n) {
    if (n <= 0) return 0;
    const std::uint64_t range = static_cast<std::uint64_t>(n) + 1;
    const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t limit = max - (max % range + 1) % range;  // values 0..limit are unbiased
    std::uint64_t x;
    do {
        x = g_rng();
    } while (x > limit);
    return static_cast<int>(x % range);
}

}  // namespace platform
