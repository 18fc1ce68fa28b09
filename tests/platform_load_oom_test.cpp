// Loads that run out of memory: every allocation of one load is made to fail
// in turn, for a large image (read and unpacked in slices), a small one, a
// sound (its conversion included) and the file sound. Each ends as a failed
// load does, with no exception: nothing of it is left open or held (file
// descriptors, blocks of image memory, SDL's allocations), and it issues no
// handle, so a later load of the same file gets the next one.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "tests/oom/failing_new.h"
#include "tests/oom/loads.h"
#include "tests/support/test_files.h"

namespace {

using oomloads::kFileSound;
using oomloads::kImage;
using oomloads::kSound;
using oomloads::LoadKind;

class LoadOomTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = testfiles::MakeTempDir();
        // 4.5 MiB of file, read in slices, and 1.5 Mpx, unpacked in slices.
        testfiles::WriteFile(Path("large.bmp"), testfiles::MakeSolidBmp(1536, 1024, 0x336699, false));
        testfiles::WriteFile(Path("small.bmp"), testfiles::MakeSolidBmp(40, 30, 0x996633, false));
        testfiles::WriteFile(Path("first.bmp"), testfiles::MakeSolidBmp(8, 8, 0x123456, false));
        // Named longer than the first, so that the file sound's path must grow.
        testfiles::WriteFile(Path("a-tune-with-a-longer-name.wav"), oomloads::Tune(11025, 3));
        testfiles::WriteFile(Path("first.wav"), oomloads::Tune(2205, 5));
        headless::Install();
        // What stays for good once there: the background threads, and SDL's
        // message buffer for this thread.
        ASSERT_GT(platform::BackgroundThreads(), 0u);
        SDL_ClearError();
    }
    void TearDown() override {
        failing_new::Disarm();
        headless::Uninstall();
    }

    std::string Path(const char* name) const { return dir_ + "/" + name; }

    // Fails each allocation of kind.load(file) in turn, first loading `first`
    // so that a handle a failed load used up would show.
    void Sweep(const LoadKind& kind, const std::string& file, const std::string& first) {
        if (!failing_new::kAvailable) GTEST_SKIP() << "allocations cannot be made to fail under ThreadSanitizer";
        int n = 1;
        for (;; ++n) {
            SCOPED_TRACE(std::string(kind.name) + " " + file + ", allocation " + std::to_string(n) + " failing");
            ASSERT_LT(n, 10000) << "the load never ran without failing";
            headless::Install();
            platform::g_record.recording = false;  // the record's own allocations are not the load's
            const int earlier = kind.load(first.c_str());
            ASSERT_GE(earlier, 0);
            platform::FinishBackgroundJobs();
            const int next = kind.issuesHandles ? earlier + 1 : 0;
            const oomloads::Swept swept = oomloads::LoadFailing(kind, file, true, next, n);
            EXPECT_NE(swept.outcome, oomloads::Swept::kFault) << swept.fault;
            if (swept.outcome == oomloads::Swept::kNotReached) break;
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
