// Masked image files, and the correction's message on a failure.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/platform.h"
#include "runtime/globals.h"
#include "runtime/runtime.h"
#include "tests/support/game_fixture.h"
#include "tests/support/test_files.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Exercises LoadMaskedImage on small bitmaps whose two signature bytes are blanked out on disk.
// The loader writes the signature into the file, asks the platform to load it, then writes the
// blanks back, so the tests compare the file's bytes before and after as well as the result. They
// also count the platform's load calls, which tells a file that could not be opened for writing
// from one that could not be decoded. Failures must give -1, set qv_imageLoadFailed and print one
// line.
class MaskedImageTest : public GameTest {
protected:
    // The last argument asks for the blanked signature; with false the file starts with BM.
    Bytes Masked(int w = 3, int h = 2) { return testfiles::MakeSolidBmp(w, h, 0x123456, true); }
};

TEST_F(MaskedImageTest, AMaskedFileLoadsAndIsByteForByteUnchanged) {
    // Width and height differ, so a mix-up of the two would show.
    const Bytes before = Masked(5, 4);
    testfiles::WriteFile("GDF/bg01", before);
    const int32_t h = LoadMaskedImage(".\\GDF\\bg01");
    ASSERT_GT(h, 0) << "the signature was put back before the load";
    int w = 0, ht = 0;
    ASSERT_TRUE(headless::ImageSize(h, &w, &ht));
    EXPECT_EQ(w, 5);
    EXPECT_EQ(ht, 4);
    EXPECT_EQ(testfiles::ReadFile("GDF/bg01"), before);
    EXPECT_FALSE(qv_imageLoadFailed);
}

TEST_F(MaskedImageTest, TheLoadIsAskedWithThePathAsGiven) {
    testfiles::WriteFile("GDF/01-02", Masked());
    LoadMaskedImage(".\\GDF\\01-02");
    EXPECT_EQ(gametest::DescribeCalls({"LoadGraphFromFile"}),
              (std::vector<std::string>{"LoadGraphFromFile(\".\\GDF\\01-02\")"}));
}

TEST_F(MaskedImageTest, EachLoadGivesANewHandle) {
    testfiles::WriteFile("GDF/a", Masked());
    const int32_t first = LoadMaskedImage(".\\GDF\\a");
    const int32_t second = LoadMaskedImage(".\\GDF\\a");
    EXPECT_GT(first, 0);
    // Loading the same path again makes a new image rather than returning the first handle.
    EXPECT_GT(second, first);
}

TEST_F(MaskedImageTest, AFileAlreadyStartingWithBMLoadsAndIsBlankedAfterwards) {
    const Bytes plain = testfiles::MakeSolidBmp(3, 2, 0x123456, false);
    testfiles::WriteFile("GDF/x", plain);
    EXPECT_GT(LoadMaskedImage(".\\GDF\\x"), 0);
    Bytes expected = plain;
    // The blanks go in whatever the file held before, so a plain bitmap comes out masked after one
    // load.
    expected[0] = expected[1] = ' ';
    EXPECT_EQ(testfiles::ReadFile("GDF/x"), expected);
}

TEST_F(MaskedImageTest, AnEmptyFileEndsAsTwoBlanksAndFails) {
    testfiles::WriteFile("GDF/empty", {});
    EXPECT_EQ(LoadMaskedImage(".\\GDF\\empty"), -1);
    // Writing the signature makes the empty file two bytes long, and the blanks then replace those
    // two. The load in between is still tried, and fails.
    EXPECT_EQ(testfiles::ReadFile("GDF/empty"), (Bytes{' ', ' '}));
    EXPECT_EQ(gametest::CountCalls("LoadGraphFromFile"), 1);
}

TEST_F(MaskedImageTest, AnUndecodableFileIsUnchangedAfterTheFailedLoad) {
    // Starts with two blanks, so the file comes back unchanged although its first bytes were
    // overwritten for the load.
    const Bytes junk = {' ', ' ', 'n', 'o', 't', ' ', 'a', ' ', 'b', 'm', 'p'};
    testfiles::WriteFile("GDF/junk", junk);
    EXPECT_EQ(LoadMaskedImage(".\\GDF\\junk"), -1);
    EXPECT_EQ(testfiles::ReadFile("GDF/junk"), junk);
}

TEST_F(MaskedImageTest, AMissingFileFailsWithoutALoadAndCreatesNothing) {
    EXPECT_EQ(LoadMaskedImage(".\\GDF\\nothere"), -1);
    EXPECT_EQ(gametest::CountCalls("LoadGraphFromFile"), 0);
    // The loader must open the file without creating it, or a stray file would be left behind
    // here.
    EXPECT_TRUE(std::filesystem::is_empty("GDF"));
}

// Root may write any file, so where the tests run as root the load is made
// in a child process that has given up its privileges.
TEST_F(MaskedImageTest, AReadOnlyFileFailsWithoutALoadAndKeepsItsBlanks) {
    const Bytes before = Masked();
    testfiles::WriteFile("GDF/ro", before);
    ASSERT_EQ(chmod("GDF/ro", 0444), 0);
    int outcome = 0;  // bit 0: the result was -1; bit 1: no load was tried
    if (geteuid() == 0) {
        // The child reaches the file by a relative path, so both folders must be searchable by an
        // unprivileged user.
        ASSERT_EQ(chmod(".", 0755), 0);
        ASSERT_EQ(chmod("GDF", 0755), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The group goes first, because setgid is no longer permitted once the user id has
            // been given up. Status 100 lies outside the outcomes 0 to 3.
            if (setgid(65534) != 0 || setuid(65534) != 0) _exit(100);
            // The child inherits a copy of the call log, which is emptied so that only its own
            // load is counted.
            headless::TakeCalls();
            const int32_t h = LoadMaskedImage(".\\GDF\\ro");
            // The result travels in the exit status, since assertions made in the child would not
            // reach the parent. _exit also leaves the output buffers copied from the parent
            // unflushed.
            _exit((h == -1 ? 1 : 0) | (gametest::CountCalls("LoadGraphFromFile") == 0 ? 2 : 0));
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_NE(WEXITSTATUS(status), 100) << "could not drop the privileges";
        outcome = WEXITSTATUS(status);
    } else {
        const int32_t h = LoadMaskedImage(".\\GDF\\ro");
        outcome = (h == -1 ? 1 : 0) | (gametest::CountCalls("LoadGraphFromFile") == 0 ? 2 : 0);
    }
    // 3 is both bits set: the load returned -1 and the platform was never asked.
    EXPECT_EQ(outcome, 3);
    EXPECT_EQ(testfiles::ReadFile("GDF/ro"), before);
}

TEST_F(MaskedImageTest, TheColourKeyOfStartUpAppliesToTheImage) {
    // The first pixel has the key colour that start-up sets, so it must leave the black target
    // showing, while the green one beside it is drawn.
    std::vector<std::uint32_t> px = {0xff00ff, 0x00ff00};
    gametest::WriteImage("k", 2, 1, px);
    const int32_t h = LoadMaskedImage(".\\GDF\\k");
    ASSERT_GT(h, 0);
    DrawGraphPart(10, 10, 0, 0, 2, 1, h, 1, 0);
    EXPECT_EQ(gametest::BackPixel(10, 10), 0u);
    EXPECT_EQ(gametest::BackPixel(11, 10), 0x00ff00u);
}

// Correction: one line on standard error naming the file and the reason.
TEST_F(MaskedImageTest, AMissingFileIsReportedOnOneLine) {
    testing::internal::CaptureStderr();
    LoadMaskedImage(".\\GDF\\bg01");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "quorvane: cannot load image .\\GDF\\bg01: No such file or directory\n");
    EXPECT_TRUE(qv_imageLoadFailed);
}

TEST_F(MaskedImageTest, AnUndecodableFileIsReportedOnOneLine) {
    testfiles::WriteFile("GDF/junk", {' ', ' ', 'x'});
    testing::internal::CaptureStderr();
    LoadMaskedImage(".\\GDF\\junk");
    const std::string err = testing::internal::GetCapturedStderr();
    // rfind from position 0 tests for a prefix, which leaves the wording of the reason open.
    EXPECT_EQ(err.rfind("quorvane: cannot load image .\\GDF\\junk: ", 0), 0u) << err;
    // The first newline must be the last character, so the message is exactly one line.
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
    EXPECT_TRUE(qv_imageLoadFailed);
}

TEST_F(MaskedImageTest, ASuccessfulLoadIsSilent) {
    testfiles::WriteFile("GDF/ok", Masked());
    testing::internal::CaptureStderr();
    LoadMaskedImage(".\\GDF\\ok");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(qv_imageLoadFailed);
}

}  // namespace
