// Loads that run out of memory: every allocation of one load is made to fail
// in turn, for a large image (read and unpacked in slices), a small one, a
// sound (its conversion included) and the file sound. Each ends as a failed
// load does, with no exception: nothing of it is left open or held (file
// descriptors, blocks of image memory, SDL's allocations), and it issues no
// handle, so a later load of the same file gets the next one.
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "tests/support/busy_threads.h"
#include "tests/support/test_files.h"

namespace {

// The n-th allocation from when it is armed fails. Every thread's allocations
// count, in the order they reach the counter: a sound's conversion allocates
// on a background thread, and where it does so while the loading thread still
// allocates, which of the two meets the n-th can differ from run to run. Each
// n is judged by what the load left, whichever allocation failed; a sweep ends
// at the first n that no allocation reached.
std::atomic<long> g_untilFailure{0};  // 0: none fails
std::atomic<bool> g_failed{false};

}  // namespace

#if !QV_THREAD_SANITIZER
namespace {
void* Allocate(std::size_t n) {
    if (g_untilFailure.load(std::memory_order_relaxed) > 0 && g_untilFailure.fetch_sub(1) == 1) {
        g_failed = true;
        throw std::bad_alloc();
    }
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

namespace {

// What a load could leave behind.
struct Held {
    int descriptors;     // entries of /proc/self/fd
    std::size_t blocks;  // blocks of image memory handed out
    int sdl;             // SDL's allocations not yet freed
    bool operator==(const Held&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Held& h) {
    return os << h.descriptors << " descriptors, " << h.blocks << " blocks, " << h.sdl << " SDL allocations";
}

Held HeldNow() {
    int descriptors = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++descriptors;
    return {descriptors, platform::LiveBlocks(), SDL_GetNumAllocations()};
}

struct LoadKind {
    const char* name;
    int (*load)(const char* path);
    bool issuesHandles;  // false: the file sound, 0 when it plays
    bool isImage;
};

int StartLoopingFileSound(const char* path) { return StartFileSound(path, 3); }

const LoadKind kImage{"image", LoadGraphFromFile, true, true};
const LoadKind kSound{"sound", LoadSoundFromFile, true, false};
const LoadKind kFileSound{"file sound", StartLoopingFileSound, false, false};

class LoadOomTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = testfiles::MakeTempDir();
        // 4.5 MiB of file, read in slices, and 1.5 Mpx, unpacked in slices.
        testfiles::WriteFile(Path("large.bmp"), testfiles::MakeSolidBmp(1536, 1024, 0x336699, false));
        testfiles::WriteFile(Path("small.bmp"), testfiles::MakeSolidBmp(40, 30, 0x996633, false));
        testfiles::WriteFile(Path("first.bmp"), testfiles::MakeSolidBmp(8, 8, 0x123456, false));
        // Named longer than the first, so that the file sound's path must grow.
        testfiles::WriteFile(Path("a-tune-with-a-longer-name.wav"), Tune(11025, 3));
        testfiles::WriteFile(Path("first.wav"), Tune(2205, 5));
        headless::Install();
        // What stays for good once there: the background threads, and SDL's
        // message buffer for this thread.
        ASSERT_GT(platform::BackgroundThreads(), 0u);
        SDL_ClearError();
    }
    void TearDown() override {
        g_untilFailure = 0;
        headless::Uninstall();
    }

    std::string Path(const char* name) const { return dir_ + "/" + name; }

    // `frames` at 22050 Hz: resampled for the mixer.
    static std::vector<std::uint8_t> Tune(std::size_t frames, int step) {
        std::vector<std::int16_t> mono(frames);
        for (std::size_t f = 0; f < mono.size(); ++f)
            mono[f] = static_cast<std::int16_t>((static_cast<int>(f) * step % 400 - 200) * 80);
        return testfiles::MakeWav(mono, 1, 22050);
    }

    // Fails each allocation of kind.load(file) in turn, first loading `first`
    // so that a handle a failed load used up would show.
    void Sweep(const LoadKind& kind, const std::string& file, const std::string& first) {
#if QV_THREAD_SANITIZER
        GTEST_SKIP() << "allocations cannot be made to fail under ThreadSanitizer";
#endif
        int n = 1;
        for (;; ++n) {
            SCOPED_TRACE(std::string(kind.name) + " " + file + ", allocation " + std::to_string(n) + " failing");
            ASSERT_LT(n, 10000) << "the load never ran without failing";
            headless::Install();
            platform::g_record.recording = false;  // the record's own allocations are not the load's
            const int earlier = kind.load(first.c_str());
            ASSERT_GE(earlier, 0);
            const int next = kind.issuesHandles ? earlier + 1 : 0;
            platform::FinishBackgroundJobs();
            const Held before = HeldNow();

            g_failed = false;
            g_untilFailure = n;
            int got = -2;
            try {
                got = kind.load(file.c_str());
            } catch (...) {
                ADD_FAILURE() << "an exception left the load";
            }
            platform::FinishBackgroundJobs();  // a conversion's allocations are the load's
            g_untilFailure = 0;
            if (!g_failed) {
                EXPECT_EQ(got, next) << "the load failed with every allocation made";
                break;
            }

            // Where the failure was absorbed (a slice done here instead of on a
            // thread; a conversion failing leaves its sound silent) the load
            // succeeds; otherwise it fails as any load does.
            ASSERT_TRUE(got == -1 || got == next) << "the load returned " << got;
            if (kind.isImage && got > 0) FreeGraphHandle(got);
            if (!kind.issuesHandles) {
                EXPECT_EQ(headless::IsSoundPlaying(0), got == 0) << "the previous file sound was not stopped";
                const std::string path = headless::FileSoundPath();
                EXPECT_TRUE(path == file || path.empty()) << "the file sound's path is " << path;
            }
            EXPECT_EQ(HeldNow(), before) << "what the load held is still held";

            const int again = kind.load(file.c_str());
            EXPECT_EQ(again, kind.issuesHandles && got > 0 ? next + 1 : next)
                << "a later load of the file did not get the next handle";
            if (kind.isImage) {
                EXPECT_TRUE(headless::ImageSize(again, nullptr, nullptr));
            } else {
                if (kind.issuesHandles) StartSoundHandle(again, 1, 1);
                float out[2] = {0.0f, 0.0f};
                platform::MixFrames(out, 1);
                EXPECT_TRUE(headless::IsSoundPlaying(kind.issuesHandles ? again : 0))
                    << "the later load's sound is silent";
            }
        }
        EXPECT_GT(n, 3) << "the load allocated next to nothing: the sweep shows nothing";
    }

    std::string dir_;
};

TEST_F(LoadOomTest, ALargeImageRunningOutOfMemoryFailsWhole) {
    Sweep(kImage, Path("large.bmp"), Path("first.bmp"));
}

TEST_F(LoadOomTest, ASmallImageRunningOutOfMemoryFailsWhole) {
    Sweep(kImage, Path("small.bmp"), Path("first.bmp"));
}

TEST_F(LoadOomTest, ASoundRunningOutOfMemoryFailsWhole) {
    Sweep(kSound, Path("a-tune-with-a-longer-name.wav"), Path("first.wav"));
}

// Found without regard to case, as data copied from other systems is: the
// folder's search holds a descriptor while it keeps the long name it found.
TEST_F(LoadOomTest, ASoundFoundWithoutRegardToCaseRunningOutOfMemoryFailsWhole) {
    Sweep(kSound, Path("A-TUNE-WITH-A-LONGER-NAME.WAV"), Path("first.wav"));
}

TEST_F(LoadOomTest, AFileSoundRunningOutOfMemoryFailsWhole) {
    Sweep(kFileSound, Path("a-tune-with-a-longer-name.wav"), Path("first.wav"));
}

}  // namespace
