// WAV files with damaged or unusual contents: declared sizes larger than the
// file (allowed to cost no more than the file holds, and to play the bytes that
// are there), and float samples that are not numbers or infinite.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/core.h"
#include "tests/support/wav_files.h"

namespace {

using testfiles::WavChunk;
using testfiles::WavShape;

// For its lifetime, SDL's allocations above the limit are refused and the
// largest request is noted, so a declared size cannot cost its gigabytes here.
class SdlAllocationLimit {
public:
    explicit SdlAllocationLimit(std::size_t limit) {
        SDL_GetMemoryFunctions(&malloc_, &calloc_, &realloc_, &free_);
        limit_ = limit;
        largest_ = 0;
        SDL_SetMemoryFunctions(Malloc, Calloc, Realloc, free_);
    }
    ~SdlAllocationLimit() { SDL_SetMemoryFunctions(malloc_, calloc_, realloc_, free_); }
    SdlAllocationLimit(const SdlAllocationLimit&) = delete;
    SdlAllocationLimit& operator=(const SdlAllocationLimit&) = delete;

    static std::size_t Largest() { return largest_; }

private:
    static bool Allowed(std::size_t n) {
        if (n > largest_) largest_ = n;
        return n <= limit_;
    }
    static void* Malloc(std::size_t n) { return Allowed(n) ? malloc_(n) : nullptr; }
    static void* Calloc(std::size_t count, std::size_t each) {
        std::size_t n;
        if (__builtin_mul_overflow(count, each, &n)) n = std::numeric_limits<std::size_t>::max();
        return Allowed(n) ? calloc_(count, each) : nullptr;
    }
    static void* Realloc(void* p, std::size_t n) { return Allowed(n) ? realloc_(p, n) : nullptr; }

    static inline SDL_malloc_func malloc_ = nullptr;
    static inline SDL_calloc_func calloc_ = nullptr;
    static inline SDL_realloc_func realloc_ = nullptr;
    static inline SDL_free_func free_ = nullptr;
    static inline std::size_t limit_ = 0;
    static inline std::size_t largest_ = 0;
};

// Far above what converting a few kilobytes of sound takes, far below what
// the damaged sizes ask for.
constexpr std::size_t kAllocationLimit = 16u << 20;

std::vector<std::uint8_t> Ramp8(int n) {
    std::vector<std::uint8_t> out;
    for (int i = 0; i < n; ++i) out.push_back(static_cast<std::uint8_t>(0x40 + (i * 7) % 128));
    return out;
}

std::vector<std::uint8_t> Ramp16(int n) {
    std::vector<std::int16_t> s;
    for (int i = 0; i < n; ++i) s.push_back(static_cast<std::int16_t>((i * 331) % 20000 - 10000));
    return testfiles::S16SampleBytes(s);
}

TEST(WavSizeTest, DeclaredSizesPastTheFileCostNoMoreThanItHoldsAndPlayWhatIsThere) {
    // The damaged file found by fuzzing: 8000 Hz mono 8-bit, 240 bytes of
    // samples in a data chunk declaring 0xcbcbcb2c (3.4 GB).
    WavShape fuzzed;
    fuzzed.rate = 8000;
    fuzzed.bits = 8;
    fuzzed.data = Ramp8(240);
    WavShape pcm16;
    pcm16.data = Ramp16(1000);
    WavShape oddChunk = pcm16;  // the walk must skip the pad byte after it
    oddChunk.beforeData = {{"abcd", std::vector<std::uint8_t>(3, 7), std::nullopt}};

    struct Case {
        const char* what;
        WavShape truthful;
        WavShape declared;  // the same file with sizes past its end
        bool plays;
    };
    std::vector<Case> cases;
    auto add = [&](const char* what, const WavShape& base, auto damage, bool plays) {
        WavShape d = base;
        damage(d);
        cases.push_back({what, base, d, plays});
    };
    add("data chunk declaring 3.4 GB", fuzzed, [](WavShape& s) { s.dataSize = 0xcbcbcb2cu; }, true);
    add("data chunk declaring 4 GB - 1", pcm16, [](WavShape& s) { s.dataSize = 0xffffffffu; }, true);
    add("data chunk a little past the end", pcm16, [](WavShape& s) { s.dataSize = 2100; }, true);
    add("an odd chunk, then data declaring 3.4 GB", oddChunk, [](WavShape& s) { s.dataSize = 0xcbcbcb2cu; }, true);
    add("RIFF chunk declaring 3.4 GB", pcm16, [](WavShape& s) { s.riffSize = 0xcccccccc; }, true);
    add("every size 4 GB - 1", pcm16, [](WavShape& s) { s.riffSize = s.dataSize = 0xffffffffu; }, true);
    add("a chunk after the data declaring 3.4 GB", pcm16,
        [](WavShape& s) { s.afterData = {{"LIST", std::vector<std::uint8_t>(10, 1), 0xccccccccu}}; }, true);
    // A chunk that swallows the rest of the file hides the data: refused, as
    // it always was, without reading what it declares.
    add("a chunk before the data declaring 3.4 GB", pcm16,
        [](WavShape& s) { s.beforeData = {{"LIST", std::vector<std::uint8_t>(10, 1), 0xccccccccu}}; }, false);
    add("format chunk declaring 3.4 GB", pcm16, [](WavShape& s) { s.fmtSize = 0xccccccccu; }, false);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::uint8_t> truthful = testfiles::MakeWav(c.truthful);
        const auto want = platform::DecodeWav(truthful.data(), truthful.size());
        ASSERT_NE(want, nullptr);
        const std::vector<std::uint8_t> file = testfiles::MakeWav(c.declared);
        std::shared_ptr<const platform::SoundData> got;
        {
            SdlAllocationLimit limit(kAllocationLimit);
            got = platform::DecodeWav(file.data(), file.size());
            EXPECT_LE(SdlAllocationLimit::Largest(), kAllocationLimit) << "largest request for a " << file.size()
                                                                      << "-byte file";
        }
        if (!c.plays) {
            EXPECT_EQ(got, nullptr);
            continue;
        }
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got->samples, want->samples);
    }
}

TEST(WavSizeTest, AFileWithoutItsRiffHeaderIsBoundedToo) {
    // SDL also reads a file that starts at "WAVE" without the RIFF header.
    WavShape shape;
    shape.data = Ramp16(1000);
    std::vector<std::uint8_t> truthful = testfiles::MakeWav(shape);
    shape.dataSize = 0xccccccccu;
    std::vector<std::uint8_t> file = testfiles::MakeWav(shape);
    truthful.erase(truthful.begin(), truthful.begin() + 8);
    file.erase(file.begin(), file.begin() + 8);
    const auto want = platform::DecodeWav(truthful.data(), truthful.size());
    ASSERT_NE(want, nullptr);
    SdlAllocationLimit limit(kAllocationLimit);
    const auto got = platform::DecodeWav(file.data(), file.size());
    EXPECT_LE(SdlAllocationLimit::Largest(), kAllocationLimit);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->samples, want->samples);
}

// Float samples that are not numbers become silence and infinities full scale
// before SDL resamples and converts them; the finite ones are left alone.
TEST(WavFloatTest, NonFiniteSamplesBecomeSilenceOrFullScale) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        float sample;
        int channels, rate;
        int low, high;  // the converted samples away from the ends
    };
    const Case cases[] = {
        {"NaN, stereo 22050 Hz (the damaged file's shape)", nan, 2, 22050, 0, 0},
        {"NaN, mono 44100 Hz (no resampling)", nan, 1, 44100, 0, 0},
        {"negative NaN, mono 11025 Hz", -nan, 1, 11025, 0, 0},
        {"+infinity, mono 22050 Hz", inf, 1, 22050, 32000, 32767},
        {"-infinity, stereo 22050 Hz", -inf, 2, 22050, -32768, -32000},
        {"+infinity, stereo 44100 Hz", inf, 2, 44100, 32767, 32767},
        {"one half, mono 22050 Hz", 0.5f, 1, 22050, 16300, 16400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WavShape shape;
        shape.format = 3;
        shape.bits = 32;
        shape.channels = c.channels;
        shape.rate = c.rate;
        shape.data = testfiles::FloatSampleBytes(std::vector<float>(static_cast<std::size_t>(c.channels) * 400, c.sample));
        const std::vector<std::uint8_t> file = testfiles::MakeWav(shape);
        const auto got = platform::DecodeWav(file.data(), file.size());
        ASSERT_NE(got, nullptr);
        const std::size_t frames = got->frames();
        ASSERT_GT(frames, 200u);
        for (std::size_t i = frames / 4 * 2; i < frames * 3 / 4 * 2; ++i) {
            ASSERT_GE(got->samples[i], c.low) << "sample " << i;
            ASSERT_LE(got->samples[i], c.high) << "sample " << i;
        }
    }
}

}  // namespace
