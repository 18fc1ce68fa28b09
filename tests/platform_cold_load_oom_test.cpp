// The first load of a process running out of memory: each of its allocations
// in turn fails in a fresh process, where nothing of the platform has grown
// yet (the pool's list of kept blocks, the handle tables, the sound cache,
// the background threads). There a failure meets code that a warm process
// never reaches, releases in destructors among it, which must not end the
// program: the process lives, the load gives -1 (or a handle where a fallback
// absorbs the failure), nothing of it is held, and a failed sound load leaves
// nothing of its file converting.
//
// Each allocation fails in a child forked from this process, which itself
// never loads anything: every child starts cold.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "tests/oom/failing_new.h"
#include "tests/oom/loads.h"
#include "tests/support/test_files.h"

namespace {

using oomloads::LoadKind;

// In the child: the sweep's load, cold, its outcome the exit status.
int LoadCold(const LoadKind& kind, const std::string& file, bool loads, long n) {
    headless::Install();
    platform::g_record.recording = false;  // the record's own allocations are not the load's
    SDL_ClearError();                      // SDL's message buffer for this thread stays for good
    const oomloads::Swept swept = oomloads::LoadFailing(kind, file, loads, kind.issuesHandles ? 1 : 0, n);
    if (swept.outcome == oomloads::Swept::kFault) std::fprintf(stderr, "%s\n", swept.fault.c_str());
    return swept.outcome;
}

class ColdLoadOomTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!failing_new::kAvailable) GTEST_SKIP() << "allocations cannot be made to fail under ThreadSanitizer";
        // Forked children, not new programs: this process stays cold, so they do too.
        GTEST_FLAG_SET(death_test_style, "fast");
        dir_ = testfiles::MakeTempDir();
    }

    std::string Write(const char* name, const std::vector<std::uint8_t>& bytes) const {
        const std::string path = dir_ + "/" + name;
        testfiles::WriteFile(path, bytes);
        return path;
    }

    // Fails each allocation of kind.load(file) in turn, each in a new child.
    static void Sweep(const LoadKind& kind, const std::string& file, bool loads = true) {
        long n = 1;
        for (;; ++n) {
            ASSERT_LT(n, 10000) << "the load never ran without failing";
            SCOPED_TRACE(std::string(kind.name) + " " + file + ", allocation " + std::to_string(n) + " failing");
            int status = -1;
            const auto judged = [&status](int s) {
                status = s;
                return WIFEXITED(s) && WEXITSTATUS(s) != oomloads::Swept::kFault;
            };
            EXPECT_EXIT(std::_Exit(LoadCold(kind, file, loads, n)), judged, "");
            if (WIFEXITED(status) && WEXITSTATUS(status) == oomloads::Swept::kNotReached) break;
        }
        EXPECT_GT(n, 3) << "the load allocated next to nothing: the sweep shows nothing";
    }

    std::string dir_;
};

// 5.5 MiB of file, read in slices, and 1.9 Mpx, unpacked in slices.
std::vector<std::uint8_t> LargeBmp() { return testfiles::MakeSolidBmp(1600, 1200, 0x336699, false); }

TEST_F(ColdLoadOomTest, ALargeImageFailsWhole) {
    Sweep(oomloads::kImage, Write("large.bmp", LargeBmp()));
}

// Its block, released when SDL refuses the bytes, is the first the pool keeps.
TEST_F(ColdLoadOomTest, ALargeFileThatIsNoImageFailsWhole) {
    std::vector<std::uint8_t> bytes = LargeBmp();
    bytes[0] = 'X';
    bytes[1] = 'X';
    Sweep(oomloads::kImage, Write("not-an-image.bmp", bytes), false);
}

// 30 s of stereo at 22050 Hz, 2.5 MiB: its file's block is a pooled one.
std::vector<std::uint8_t> LongTune() { return oomloads::Tune(30 * 22050, 3, 2); }

TEST_F(ColdLoadOomTest, ASoundFailsWhole) {
    Sweep(oomloads::kSound, Write("a-tune-with-a-longer-name.wav", LongTune()));
}

TEST_F(ColdLoadOomTest, AFileSoundFailsWhole) {
    Sweep(oomloads::kFileSound, Write("a-tune-with-a-longer-name.wav", LongTune()));
}

}  // namespace
