// Sound conversions and the end of the platform: ending it stops every
// conversion and frees what of SDL they hold (with SDL's libsamplerate in use
// too, which SDL unloads as it ends), a start that waits on a conversion gives
// up once the window is closed, and a conversion that failed is not handed to
// a later load of its file.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/core.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "tests/support/busy_threads.h"
#include "tests/support/test_files.h"

namespace {

using testthreads::BusyThreads;

// A tune of `seconds` at 22050 Hz, a few hundred milliseconds of resampling a minute.
std::string WriteTune(const std::string& dir, int number, int seconds) {
    std::vector<std::int16_t> mono(static_cast<std::size_t>(seconds) * 22050);
    for (std::size_t f = 0; f < mono.size(); ++f)
        mono[f] = static_cast<std::int16_t>((static_cast<int>(f) * (number + 3) % 4000 - 2000) * 8);
    const std::string path = dir + "/tune" + std::to_string(number) + ".wav";
    testfiles::WriteFile(path, testfiles::MakeWav(mono, 1, 22050));
    return path;
}

// SDL's allocations through counting functions: the large ones still held (a
// file's samples, a converter's buffers; not the small buffers SDL keeps for
// each thread), on request the large ones failing (not the small ones: SDL
// recurses when it cannot allocate a thread's error message), and on request
// the large ones of the other threads waiting, so that a background
// conversion stays running inside SDL's converter until let go.
class SdlMemory {
public:
    SdlMemory() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            held_.clear();
        }
        SDL_GetMemoryFunctions(&malloc_, &calloc_, &realloc_, &free_);
        SDL_SetMemoryFunctions(Malloc, Calloc, Realloc, Free);
    }
    ~SdlMemory() {
        HoldOtherThreads(false);  // also when the test failed midway
        SDL_SetMemoryFunctions(malloc_, calloc_, realloc_, free_);
    }
    SdlMemory(const SdlMemory&) = delete;
    SdlMemory& operator=(const SdlMemory&) = delete;

    static std::size_t LargeBytesHeld() {
        std::lock_guard<std::mutex> lock(mutex_);
        std::size_t total = 0;
        for (const auto& [p, n] : held_) total += n;
        return total;
    }
    static void Fail(bool fail) {
        std::lock_guard<std::mutex> lock(mutex_);
        failing_ = fail;
    }
    // Held, the other threads' large allocations wait until the hold ends.
    static void HoldOtherThreads(bool hold) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            holding_ = hold;
            holder_ = std::this_thread::get_id();
        }
        changed_.notify_all();
    }
    // Whether another thread has come to wait (false after a minute without one).
    static bool WaitForAHeldThread() {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::minutes(1), [] { return waiting_ > 0; });
    }

private:
    static constexpr std::size_t kLarge = 64u << 10;

    static void* Note(void* p, std::size_t n) {
        if (p && n >= kLarge) held_[p] = n;
        return p;
    }
    static void WaitWhileHeld(std::unique_lock<std::mutex>& lock, std::size_t n) {
        if (!holding_ || n < kLarge || std::this_thread::get_id() == holder_) return;
        ++waiting_;
        changed_.notify_all();
        changed_.wait(lock, [] { return !holding_; });
        --waiting_;
    }
    static void* Malloc(std::size_t n) {
        std::unique_lock<std::mutex> lock(mutex_);
        WaitWhileHeld(lock, n);
        return failing_ && n >= kLarge ? nullptr : Note(malloc_(n), n);
    }
    static void* Calloc(std::size_t k, std::size_t n) {
        std::unique_lock<std::mutex> lock(mutex_);
        WaitWhileHeld(lock, k * n);
        return failing_ && k * n >= kLarge ? nullptr : Note(calloc_(k, n), k * n);
    }
    static void* Realloc(void* p, std::size_t n) {
        std::unique_lock<std::mutex> lock(mutex_);
        WaitWhileHeld(lock, n);
        if (failing_ && n >= kLarge) return nullptr;
        void* q = realloc_(p, n);
        if (q || n == 0) held_.erase(p);
        return Note(q, n);
    }
    static void Free(void* p) {
        std::lock_guard<std::mutex> lock(mutex_);
        held_.erase(p);
        free_(p);
    }

    static inline SDL_malloc_func malloc_ = nullptr;
    static inline SDL_calloc_func calloc_ = nullptr;
    static inline SDL_realloc_func realloc_ = nullptr;
    static inline SDL_free_func free_ = nullptr;
    static inline std::mutex mutex_;
    static inline std::unordered_map<void*, std::size_t> held_;
    static inline bool failing_ = false;
    static inline std::condition_variable changed_;
    static inline bool holding_ = false;
    static inline std::thread::id holder_;
    static inline int waiting_ = 0;
};

class SoundEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = testfiles::MakeTempDir();
        headless::Install();
    }
    void TearDown() override { headless::Uninstall(); }

    // Whether handle, started now, plays exactly what DecodeWav makes of the file.
    testing::AssertionResult PlaysWhole(int handle, const std::string& path) {
        const std::vector<std::uint8_t> bytes = testfiles::ReadFile(path);
        const auto want = platform::DecodeWav(bytes.data(), bytes.size());
        if (!want) return testing::AssertionFailure() << "DecodeWav refused " << path;
        if (StartSoundHandle(handle, 1, 1) != 0) return testing::AssertionFailure() << "not started";
        std::vector<float> out(want->samples.size(), 0.0f);
        platform::MixFrames(out.data(), static_cast<int>(want->frames()));
        HaltSoundHandle(handle);
        for (std::size_t k = 0; k < out.size(); ++k) {
            if (out[k] != static_cast<float>(want->samples[k]) * (1.0f / 32768.0f))
                return testing::AssertionFailure() << "sample " << k << " of " << out.size();
        }
        return testing::AssertionSuccess();
    }
    // Mixes a frame; whether the handle still plays after it.
    static bool PlaysOn(int handle) {
        float out[2] = {0.0f, 0.0f};
        platform::MixFrames(out, 1);
        return headless::IsSoundPlaying(handle);
    }

    std::string dir_;
};

TEST_F(SoundEndTest, EndingThePlatformStopsTheConversionsAndFreesWhatOfSdlTheyHold) {
    std::vector<std::string> tunes;
    for (int i = 0; i < 4; ++i) tunes.push_back(WriteTune(dir_, i, 60));
    ASSERT_EQ(InitPlatform(), 0);
    {
        SdlMemory sdl;
        for (const std::string& t : tunes) ASSERT_GT(LoadSoundFromFile(t.c_str()), 0);
        EXPECT_GT(SdlMemory::LargeBytesHeld(), 0u) << "the loads hold nothing of SDL: nothing is being converted";
        FreeAllSoundHandles(0);
        EndPlatform();  // at once: the conversions are queued or running
        EXPECT_EQ(SdlMemory::LargeBytesHeld(), 0u) << "SDL memory is still held by conversions after the end";
    }
    // The stopped conversions are not kept: the tunes load whole again.
    ASSERT_EQ(InitPlatform(), 0);
    for (const std::string& t : tunes) {
        const int h = LoadSoundFromFile(t.c_str());
        ASSERT_GT(h, 0);
        EXPECT_TRUE(PlaysWhole(h, t)) << t;
    }
    EndPlatform();
}

TEST_F(SoundEndTest, AFailedConversionIsNotHandedToALaterLoad) {
    const std::string tune = WriteTune(dir_, 0, 5);
    int failed = 0;
    {
        BusyThreads busy;
        failed = LoadSoundFromFile(tune.c_str());
        ASSERT_GT(failed, 0);
        SdlMemory sdl;
        SdlMemory::Fail(true);  // the conversion, run by the start, runs out of memory
        StartSoundHandle(failed, 1, 1);
        SdlMemory::Fail(false);
        EXPECT_FALSE(PlaysOn(failed)) << "the conversion did not fail: the test shows nothing";
    }
    const int again = LoadSoundFromFile(tune.c_str());
    ASSERT_GT(again, failed);
    EXPECT_TRUE(PlaysWhole(again, tune));
    EXPECT_FALSE(PlaysOn(failed));  // the failed one stays silent
}

// The player closes the window while a start waits on a tune's conversion:
// the start gives up (-1) and the sound stays off, whether the start runs the
// conversion on the game's thread (it stops at its next piece, so that the game
// reaches its end without converting the rest) or a background thread runs it.
// What the stopped conversion left is no sound: the next start gives up too.
TEST_F(SoundEndTest, AStartGivesUpOnceTheWindowIsClosed) {
    const std::string tune = WriteTune(dir_, 1, 5);
    const auto givesUp = [](int handle) {
        for (int start = 1; start <= 2; ++start) {
            if (StartSoundHandle(handle, 3, 1) != -1)
                return testing::AssertionFailure() << "start " << start << " gave 0";
            if (headless::IsSoundPlaying(handle)) return testing::AssertionFailure() << "playing after start " << start;
        }
        return testing::AssertionSuccess();
    };
    {
        SCOPED_TRACE("converted by the start, on the game's thread");
        BusyThreads busy;
        const int h = LoadSoundFromFile(tune.c_str());
        ASSERT_GT(h, 0);
        headless::CloseWindow();
        EXPECT_TRUE(givesUp(h));
        EXPECT_EQ(StartFileSound(tune.c_str(), 3), -1);
        EXPECT_FALSE(headless::IsSoundPlaying(0));
    }
    {
        SCOPED_TRACE("converted by a background thread");
        headless::Install();  // the window open again, nothing loaded
        SdlMemory sdl;
        SdlMemory::HoldOtherThreads(true);
        const int h = LoadSoundFromFile(tune.c_str());
        ASSERT_GT(h, 0);
        ASSERT_TRUE(SdlMemory::WaitForAHeldThread()) << "no background thread converts the tune";
        headless::CloseWindow();
        EXPECT_TRUE(givesUp(h));
        SdlMemory::HoldOtherThreads(false);
        platform::FinishBackgroundJobs();
    }
}

// The real backend: the platform ended at once after long tunes were loaded,
// with SDL resampling through libsamplerate (which SDL unloads as it ends) and
// through its own resampler, then the program's own end (static destructors
// and all). Each in a child process, where a fault would show as its status.
class SoundEndSdlTest : public ::testing::TestWithParam<const char*> {};

TEST_P(SoundEndSdlTest, TheProgramEndsInOrderWhileLongTunesConvert) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (*GetParam()) {
        setenv("SDL_AUDIO_RESAMPLING_MODE", GetParam(), 1);
    } else {
        unsetenv("SDL_AUDIO_RESAMPLING_MODE");
    }
    if (InitPlatform() != 0) GTEST_SKIP() << "SDL's offscreen video driver is not available here";
    EndPlatform();
    const std::string dir = testfiles::MakeTempDir();
    const std::string tunes[] = {WriteTune(dir, 0, 120), WriteTune(dir, 1, 120)};
    EXPECT_EXIT(
        {
            if (InitPlatform() != 0) std::exit(3);
            for (const std::string& t : tunes) {
                if (LoadSoundFromFile(t.c_str()) <= 0) std::exit(4);
            }
            FreeAllGraphHandles(0);
            FreeAllSoundHandles(0);
            EndPlatform();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Resamplers, SoundEndSdlTest, testing::Values("medium", ""),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(*info.param ? info.param : "builtin");
                         });

}  // namespace
