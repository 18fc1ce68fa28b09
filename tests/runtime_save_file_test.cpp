// The save file, with the corrections (atomic replacement, saves behind
// symbolic links, short files, the frame delay's bounds, unreadable saves,
// writes that fail said on standard error).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <linux/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "runtime/globals.h"
#include "runtime/runtime.h"
#include "runtime/save_file.h"
#include "tests/oom/failing_new.h"
#include "tests/support/game_fixture.h"
#include "tests/support/screens_data.h"
#include "tests/support/test_files.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The 44 values in the file's order, as pointers (written independently of
// the code under test, from the file format's table).
std::vector<int32_t*> Values() {
    std::vector<int32_t*> v = {&g_firstRunDone, &g_saveSpare2,     &g_saveSpare3,
                               &g_titleAltMenu, &g_frameDelay,     &g_musicOn,
                               &g_bonusUnlocked, &g_bonusMarker,   &g_extraOptionAvail,
                               &g_bonusEnemyMarker, &g_saveSpare11};
    for (int32_t& x : g_stageCleared) v.push_back(&x);
    for (int32_t& x : g_saveSpareB) v.push_back(&x);
    for (int32_t& x : g_saveSpareA) v.push_back(&x);
    for (int32_t& x : g_saveSpareC) v.push_back(&x);
    return v;
}

std::vector<int32_t> Read44() {
    std::vector<int32_t> out;
    for (int32_t* p : Values()) out.push_back(*p);
    return out;
}

Bytes SaveBytes() { return testfiles::ReadFile("save0"); }

class SaveFileTest : public GameTest {};

TEST_F(SaveFileTest, ThereAreFortyFourValues) { EXPECT_EQ(Values().size(), 44u); }

TEST_F(SaveFileTest, WritesOneBytePerValueInTheTablesOrder) {
    const std::vector<int32_t*> v = Values();
    for (size_t i = 0; i < v.size(); ++i) *v[i] = static_cast<int32_t>(i + 100);  // no 10s, no 13s
    WriteSaveFile();
    const Bytes b = SaveBytes();
    ASSERT_EQ(b.size(), 44u);
    for (size_t i = 0; i < 44; ++i) EXPECT_EQ(b[i], i + 100) << "value " << i + 1;
}

TEST_F(SaveFileTest, StoresTheLowByte) {
    g_firstRunDone = 257;
    g_frameDelay = -1;
    g_saveSpareA[14] = 0x12345678;
    WriteSaveFile();
    const Bytes b = SaveBytes();
    ASSERT_EQ(b.size(), 44u);
    EXPECT_EQ(b[0], 1);
    EXPECT_EQ(b[4], 255);
    EXPECT_EQ(b[40], 0x78);
}

TEST_F(SaveFileTest, RoundTripOfEveryReadValue) {
    const std::vector<int32_t*> v = Values();
    for (size_t i = 0; i < 41; ++i) *v[i] = static_cast<int32_t>((i * 37 + 3) % 256);
    g_frameDelay = 33;
    const std::vector<int32_t> written = Read44();
    WriteSaveFile();
    RestoreProgramStartState();
    ReadSaveFile();
    std::vector<int32_t> expected = written;
    expected[41] = expected[42] = expected[43] = 0;
    EXPECT_EQ(Read44(), expected);
}

TEST_F(SaveFileTest, TenIsStoredAs13And10AndReadsBack) {
    g_frameDelay = 10;
    g_musicOn = 1;
    g_bonusUnlocked = 1;
    WriteSaveFile();
    const Bytes b = SaveBytes();
    ASSERT_EQ(b.size(), 45u);
    EXPECT_EQ(b[4], 13);
    EXPECT_EQ(b[5], 10);
    EXPECT_EQ(b[6], 1);  // the music option follows
    RestoreProgramStartState();
    ReadSaveFile();
    EXPECT_EQ(g_frameDelay, 10);
    EXPECT_EQ(g_musicOn, 1);
    EXPECT_EQ(g_bonusUnlocked, 1);
}

TEST_F(SaveFileTest, ManyTensRoundTrip) {
    const std::vector<int32_t*> v = Values();
    for (size_t i = 0; i < 44; ++i) *v[i] = 10;
    WriteSaveFile();
    EXPECT_EQ(SaveBytes().size(), 88u);
    RestoreProgramStartState();
    ReadSaveFile();
    for (size_t i = 0; i < 41; ++i) EXPECT_EQ(*v[i], 10) << "value " << i + 1;
}

TEST_F(SaveFileTest, TwentySixReadsBackAndSoDoTheValuesAfterIt) {
    g_frameDelay = 26;
    g_musicOn = 0;
    g_stageCleared[4] = 1;
    g_saveSpareA[14] = 200;
    WriteSaveFile();
    const Bytes b = SaveBytes();
    ASSERT_EQ(b.size(), 44u);
    EXPECT_EQ(b[4], 26);
    RestoreProgramStartState();
    ReadSaveFile();
    EXPECT_EQ(g_frameDelay, 26);
    EXPECT_EQ(g_musicOn, 0);
    EXPECT_EQ(g_stageCleared[4], 1);
    EXPECT_EQ(g_saveSpareA[14], 200);
}

TEST_F(SaveFileTest, ThirteenAloneReadsBackAsThirteen) {
    for (int32_t music : {0, 1}) {
        g_frameDelay = 13;
        g_musicOn = music;
        WriteSaveFile();
        const Bytes b = SaveBytes();
        ASSERT_EQ(b.size(), 44u);
        EXPECT_EQ(b[4], 13);
        EXPECT_EQ(b[5], music);
        RestoreProgramStartState();
        ReadSaveFile();
        EXPECT_EQ(g_frameDelay, 13);
        EXPECT_EQ(g_musicOn, music);
    }
}

TEST_F(SaveFileTest, ThirteenThenTenIsStoredAs13_13_10) {
    g_frameDelay = 13;
    g_musicOn = 10;
    g_bonusUnlocked = 13;
    g_bonusMarker = 1;
    WriteSaveFile();
    const Bytes b = SaveBytes();
    ASSERT_EQ(b.size(), 45u);
    EXPECT_EQ(Bytes(b.begin() + 4, b.begin() + 9), (Bytes{13, 13, 10, 13, 1}));
    RestoreProgramStartState();
    ReadSaveFile();
    EXPECT_EQ(g_frameDelay, 13);
    EXPECT_EQ(g_musicOn, 10);
    EXPECT_EQ(g_bonusUnlocked, 13);
    EXPECT_EQ(g_bonusMarker, 1);
}

TEST_F(SaveFileTest, AFileWithAllFiveStagesCleared) {
    Bytes file(44, 0);
    file[0] = 1;
    file[5] = 1;
    for (int i = 11; i < 16; ++i) file[i] = 1;
    testfiles::WriteFile("save0", file);
    ReadSaveFile();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(g_stageCleared[i], 1);
    EXPECT_EQ(g_firstRunDone, 1);
}

TEST_F(SaveFileTest, ValuesFortyTwoToFortyFourAreIgnored) {
    Bytes file(44, 1);
    file[41] = 7;
    file[42] = 8;
    file[43] = 9;
    testfiles::WriteFile("save0", file);
    g_saveSpareC[0] = g_saveSpareC[1] = g_saveSpareC[2] = 5;
    ReadSaveFile();
    EXPECT_EQ(g_saveSpareC[0], 0);
    EXPECT_EQ(g_saveSpareC[1], 0);
    EXPECT_EQ(g_saveSpareC[2], 0);
    EXPECT_EQ(g_saveSpareA[14], 1);
    WriteSaveFile();
    const Bytes b = SaveBytes();
    ASSERT_EQ(b.size(), 44u);
    EXPECT_EQ(Bytes(b.begin() + 41, b.end()), (Bytes{0, 0, 0}));
}

TEST_F(SaveFileTest, NoFileGivesTheDefaults) {
    const std::vector<int32_t*> v = Values();
    for (int32_t* p : v) *p = 9;
    ReadSaveFile();
    for (size_t i = 0; i < v.size(); ++i) EXPECT_EQ(*v[i], i == 5 ? 1 : 0) << "value " << i + 1;
}

TEST_F(SaveFileTest, ReadingTouchesNothingButTheFortyFourValues) {
    g_state = 7;
    g_stage = 3;
    g_fullScreen = 1;
    g_padInUse = 2;
    testfiles::WriteFile("save0", Bytes(44, 1));
    ReadSaveFile();
    EXPECT_EQ(g_state, 7);
    EXPECT_EQ(g_stage, 3);
    EXPECT_EQ(g_fullScreen, 1);
    EXPECT_EQ(g_padInUse, 2);
}

// Correction: the values a short file lacks keep their defaults.
TEST_F(SaveFileTest, AShortFileLeavesTheMissingValuesAtTheirDefaults) {
    struct Case {
        Bytes file;
        int32_t firstRun, delay, music, cleared0;
    };
    const std::vector<Case> cases = {
        {{}, 0, 0, 1, 0},
        {{1}, 1, 0, 1, 0},
        {{1, 2, 3, 0, 30}, 1, 30, 1, 0},
        {{1, 0, 0, 0, 13}, 1, 13, 1, 0},  // a 13 at the end of the file
        {{1, 0, 0, 0, 5, 0}, 1, 5, 0, 0},
        {Bytes(12, 1), 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        testfiles::WriteFile("save0", c.file);
        for (int32_t* p : Values()) *p = 77;
        ReadSaveFile();
        EXPECT_EQ(g_firstRunDone, c.firstRun) << c.file.size() << " bytes";
        EXPECT_EQ(g_frameDelay, c.delay) << c.file.size() << " bytes";
        EXPECT_EQ(g_musicOn, c.music) << c.file.size() << " bytes";
        EXPECT_EQ(g_stageCleared[0], c.cleared0) << c.file.size() << " bytes";
        EXPECT_EQ(g_saveSpareA[14], 0) << c.file.size() << " bytes";
    }
}

// Correction: a frame delay read outside 0..59 is brought to the nearer bound.
TEST_F(SaveFileTest, FrameDelayIsBroughtIntoItsRange) {
    for (const auto& [stored, expected] : std::vector<std::pair<int, int>>{
             {0, 0}, {59, 59}, {60, 59}, {200, 59}, {255, 59}}) {
        Bytes file(44, 0);
        file[4] = static_cast<std::uint8_t>(stored);
        testfiles::WriteFile("save0", file);
        ReadSaveFile();
        EXPECT_EQ(g_frameDelay, expected) << "stored " << stored;
    }
}

// Correction: the file is replaced atomically.
TEST_F(SaveFileTest, WritingLeavesNoTemporaryFile) {
    WriteSaveFile();
    EXPECT_TRUE(std::filesystem::exists("save0"));
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "save0" || name == "GDF" || name == "SE") << name;
    }
}

TEST_F(SaveFileTest, AWriteLandsWhateverFileIsAlreadyThere) {
    // An older, longer save; a stray temporary file in other case, which the
    // lookup without regard to case must not write into.
    for (const char* existing : {"save0", "SAVE0.TMP"}) {
        SCOPED_TRACE(existing);
        std::filesystem::remove("save0");
        testfiles::WriteFile(existing, Bytes(90, 10));
        g_firstRunDone = 1;
        WriteSaveFile();
        const Bytes b = SaveBytes();
        ASSERT_EQ(b.size(), 44u);
        EXPECT_EQ(b[0], 1);
    }
}

TEST_F(SaveFileTest, AFileThatCannotBeCreatedKeepsTheOldSave) {
    const Bytes old(44, 3);
    testfiles::WriteFile("save0", old);
    std::filesystem::create_directory("save0.tmp");  // the temporary file cannot be opened
    g_firstRunDone = 1;
    WriteSaveFile();
    EXPECT_EQ(SaveBytes(), old);
    std::filesystem::remove("save0.tmp");
}

// For its lifetime no file may grow past `bytes`: a write beyond fails
// (EFBIG) as it would on a full disk, rather than raising SIGXFSZ. Kept around
// one call only, so the test's own output is not cut short.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        set_ = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool Set() const { return set_; }

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = SIG_DFL;
    bool set_ = false;
};

bool Exists(const std::string& path) {
    return std::filesystem::symlink_status(path).type() != std::filesystem::file_type::not_found;
}

TEST_F(SaveFileTest, AWriteThatFailsOnTheWayKeepsTheOldSave) {
    const Bytes old(44, 3);
    testfiles::WriteFile("save0", old);
    g_firstRunDone = 1;
    {
        FileSizeLimit limit(20);  // the temporary file fills up after 20 bytes
        ASSERT_TRUE(limit.Set());
        WriteSaveFile();
    }
    EXPECT_EQ(SaveBytes(), old);
    EXPECT_FALSE(Exists("save0.tmp")) << "the failed temporary is removed";
}

// Correction: a save0 that is a symbolic link stays one; the file at the end
// of its chain is replaced, atomically, through a temporary file beside it.
bool NoTemporaryFileLeft() {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(".")) {
        if (entry.path().extension() == ".tmp") return false;
    }
    return true;
}

TEST_F(SaveFileTest, ASaveBehindLinksIsWrittenWhereTheLinksLead) {
    const std::string here = std::filesystem::current_path().string();
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links;  // name, what it points to
        std::string target;
        bool targetExists;
    };
    const std::vector<Case> cases = {
        {"a relative link into another folder", {{"save0", "sync/quorvane.sav"}}, "sync/quorvane.sav", true},
        {"an absolute link", {{"save0", here + "/sync/quorvane.sav"}}, "sync/quorvane.sav", true},
        {"a chain, each link relative to its own folder",
         {{"save0", "l1"}, {"l1", "sync/l2"}, {"sync/l2", "deep/real"}}, "sync/deep/real", true},
        {"a chain through a linked folder", {{"save0", "box/quorvane.sav"}, {"box", "sync"}}, "sync/quorvane.sav", true},
        {"a dangling link: its target is created", {{"save0", "sync/new.sav"}}, "sync/new.sav", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all("sync");
        for (const char* name : {"save0", "l1", "box"}) std::filesystem::remove(name);
        std::filesystem::create_directories("sync/deep");
        if (c.targetExists) testfiles::WriteFile(c.target, Bytes(50, 3));
        for (const auto& [name, to] : c.links) ASSERT_EQ(symlink(to.c_str(), name.c_str()), 0) << name;

        RestoreProgramStartState();
        g_firstRunDone = 1;
        g_frameDelay = 10;
        WriteSaveFile();
        for (const auto& [name, to] : c.links) {
            ASSERT_TRUE(std::filesystem::is_symlink(name)) << name << " is no longer a link";
            EXPECT_EQ(std::filesystem::read_symlink(name).string(), to) << name;
        }
        const Bytes b = testfiles::ReadFile(c.target);
        ASSERT_EQ(b.size(), 45u);
        EXPECT_EQ(b[0], 1);
        EXPECT_EQ(Bytes(b.begin() + 4, b.begin() + 6), (Bytes{13, 10}));
        EXPECT_TRUE(NoTemporaryFileLeft());
        RestoreProgramStartState();
        ReadSaveFile();
        EXPECT_EQ(g_frameDelay, 10);
    }
}

TEST_F(SaveFileTest, LinksThatLeadNowhereWritableGetNothingWritten) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links;
    };
    const std::vector<Case> cases = {
        {"a link to itself", {{"save0", "save0"}}},
        {"a loop of two", {{"save0", "l1"}, {"l1", "save0"}}},
        {"a dangling link into a missing folder", {{"save0", "gone/quorvane.sav"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* name : {"save0", "l1"}) std::filesystem::remove(name);
        for (const auto& [name, to] : c.links) ASSERT_EQ(symlink(to.c_str(), name.c_str()), 0) << name;
        g_firstRunDone = 1;
        WriteSaveFile();
        for (const auto& [name, to] : c.links) {
            ASSERT_TRUE(std::filesystem::is_symlink(name)) << name << " is no longer a link";
            EXPECT_EQ(std::filesystem::read_symlink(name).string(), to) << name;
        }
        EXPECT_FALSE(std::filesystem::exists("gone"));
        EXPECT_TRUE(NoTemporaryFileLeft());
    }
}

TEST_F(SaveFileTest, AFailedWriteBehindALinkKeepsTheOldTarget) {
    std::filesystem::create_directory("sync");
    const Bytes old(44, 3);
    testfiles::WriteFile("sync/quorvane.sav", old);
    ASSERT_EQ(symlink("sync/quorvane.sav", "save0"), 0);
    g_firstRunDone = 1;
    {
        FileSizeLimit limit(20);  // the temporary beside the target fills up after 20 bytes
        ASSERT_TRUE(limit.Set());
        WriteSaveFile();
    }
    EXPECT_TRUE(std::filesystem::is_symlink("save0"));
    EXPECT_EQ(testfiles::ReadFile("sync/quorvane.sav"), old);
    EXPECT_FALSE(Exists("sync/quorvane.sav.tmp")) << "the failed temporary is removed";
}

// A fresh start for one case of the tables below: no save, no temporary, no
// sync/ folder but an empty one; with linkedSave, save0 a link to
// sync/quorvane.sav. Returns the file a write lands in.
std::string FreshSaveTarget(bool linkedSave) {
    std::filesystem::remove_all("sync");
    std::filesystem::remove_all("save0.tmp");
    for (const char* name : {"save0", "victim"}) std::filesystem::remove_all(name);
    std::filesystem::create_directory("sync");
    if (linkedSave) {
        EXPECT_EQ(symlink("sync/quorvane.sav", "save0"), 0);
    }
    return linkedSave ? "sync/quorvane.sav" : "save0";
}

// A link planted at the temporary name is removed, never written through:
// neither the file it points to nor a file at the end of a dangling one, nor
// the file a hard link there shares.
TEST_F(SaveFileTest, ALinkAtTheTemporaryNameIsNotFollowed) {
    enum Plant { kLinkToAFile, kDanglingLink, kHardLink };
    struct Case {
        const char* what;
        bool linkedSave;  // save0 a link to sync/quorvane.sav
        Plant plant;
    };
    const Case cases[] = {
        {"plain save, link to a file", false, kLinkToAFile},
        {"plain save, dangling link", false, kDanglingLink},
        {"plain save, hard link", false, kHardLink},
        {"linked save, link to a file", true, kLinkToAFile},
        {"linked save, dangling link", true, kDanglingLink},
        {"linked save, hard link", true, kHardLink},
    };
    const Bytes victim = {'k', 'e', 'e', 'p', 10, 0};
    const std::string here = std::filesystem::current_path().string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string target = FreshSaveTarget(c.linkedSave);
        testfiles::WriteFile(target, Bytes(44, 3));
        const bool victimExists = c.plant != kDanglingLink;
        if (victimExists) testfiles::WriteFile("victim", victim);
        const std::string planted = target + ".tmp";
        if (c.plant == kHardLink) {
            ASSERT_EQ(link("victim", planted.c_str()), 0);
        } else {
            ASSERT_EQ(symlink((here + "/victim").c_str(), planted.c_str()), 0);
        }

        RestoreProgramStartState();
        g_firstRunDone = 1;
        g_frameDelay = 10;
        WriteSaveFile();
        if (victimExists) {
            EXPECT_EQ(testfiles::ReadFile("victim"), victim);
        } else {
            EXPECT_FALSE(Exists("victim")) << "the dangling link's target was created";
        }
        EXPECT_EQ(std::filesystem::is_symlink("save0"), c.linkedSave);
        EXPECT_EQ(std::filesystem::symlink_status(target).type(), std::filesystem::file_type::regular);
        Bytes expected(45, 0);
        expected[0] = 1;
        expected[4] = 13;
        expected[5] = 10;
        expected[6] = 1;  // the music option's default
        EXPECT_EQ(testfiles::ReadFile(target), expected);
        EXPECT_TRUE(NoTemporaryFileLeft());
    }
}

// A folder at the temporary name is not the game's to remove, empty or not:
// the write gives up, and the old save and the folder are both kept whole.
TEST_F(SaveFileTest, AFolderAtTheTemporaryNameIsKeptAndSoIsTheOldSave) {
    struct Case {
        const char* what;
        bool linkedSave;
        bool folderHoldsAFile;
    };
    const Case cases[] = {
        {"plain save, empty folder", false, false},
        {"plain save, a file in the folder", false, true},
        {"linked save, empty folder", true, false},
        {"linked save, a file in the folder", true, true},
    };
    const Bytes old(44, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string target = FreshSaveTarget(c.linkedSave);
        testfiles::WriteFile(target, old);
        const std::string folder = target + ".tmp";
        std::filesystem::create_directory(folder);
        if (c.folderHoldsAFile) testfiles::WriteFile(folder + "/inside", {7});

        g_firstRunDone = 1;
        WriteSaveFile();
        EXPECT_EQ(std::filesystem::is_symlink("save0"), c.linkedSave);
        EXPECT_EQ(testfiles::ReadFile(target), old);
        ASSERT_TRUE(std::filesystem::is_directory(folder));
        if (c.folderHoldsAFile) {
            EXPECT_EQ(testfiles::ReadFile(folder + "/inside"), Bytes{7});
        }
    }
}

// The process's umask for its lifetime.
class Umask {
public:
    explicit Umask(mode_t mask) : saved_(umask(mask)) {}
    ~Umask() { umask(saved_); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    mode_t saved_;
};

mode_t ModeOf(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 07777;
}

// A save the player made private (or read-only) stays so after a write,
// whatever the umask; a new one gets the umask's bits as any new file does.
TEST_F(SaveFileTest, AWriteKeepsTheSavesPermissions) {
    struct Case {
        bool linkedSave;  // save0 a link to sync/quorvane.sav: its target's bits count
        mode_t mode;      // the existing save's; 0: there is none
        mode_t mask;
        mode_t expected;
    };
    const Case cases[] = {
        {false, 0600, 022, 0600}, {false, 0640, 077, 0640}, {false, 0400, 022, 0400},
        {true, 0600, 022, 0600},  {true, 0640, 0, 0640},    {true, 0660, 027, 0660},
        {false, 0, 027, 0640},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.linkedSave ? "linked" : "plain") << " save, mode 0" << std::oct
                                          << c.mode << ", umask 0" << c.mask);
        const std::string target = FreshSaveTarget(c.linkedSave);
        if (c.mode != 0) {
            testfiles::WriteFile(target, Bytes(44, 3));
            ASSERT_EQ(chmod(target.c_str(), c.mode), 0);
        }
        RestoreProgramStartState();
        g_firstRunDone = 1;
        {
            Umask mask(c.mask);
            WriteSaveFile();
        }
        EXPECT_EQ(ModeOf(target), c.expected) << std::oct << ModeOf(target);
        chmod(target.c_str(), 0600);  // readable here even when not root
        const Bytes b = testfiles::ReadFile(target);
        ASSERT_EQ(b.size(), 44u);
        EXPECT_EQ(b[0], 1) << "the write landed";
        EXPECT_TRUE(NoTemporaryFileLeft());
    }
}

TEST_F(SaveFileTest, ASaveThatCannotBeReplacedStaysAndTheGameGoesOn) {
    std::filesystem::create_directory("save0");  // rename over it fails
    g_firstRunDone = 1;
    WriteSaveFile();
    EXPECT_TRUE(std::filesystem::is_directory("save0"));
    EXPECT_FALSE(std::filesystem::exists("save0.tmp"));
    ReadSaveFile();  // cannot be read as a file of values: the defaults stand
    EXPECT_EQ(g_firstRunDone, 0);
    EXPECT_EQ(g_musicOn, 1);
}

// Root reads a file of mode 000 all the same, through capabilities that
// override file permissions. For its lifetime this takes them out of the
// thread's effective set (they stay permitted, so they come back), so that
// permissions bind as they do for a player. Not root: nothing to do.
class PermissionsBind {
public:
    PermissionsBind() {
        if (geteuid() != 0) {
            binding_ = true;
            return;
        }
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        header_.pid = 0;
        if (syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct changed[2] = {saved_[0], saved_[1]};
        changed[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        if (syscall(SYS_capset, &header_, changed) != 0) return;
        dropped_ = binding_ = true;
    }
    ~PermissionsBind() {
        if (dropped_) syscall(SYS_capset, &header_, saved_);
    }
    PermissionsBind(const PermissionsBind&) = delete;
    PermissionsBind& operator=(const PermissionsBind&) = delete;
    bool Binding() const { return binding_; }

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool dropped_ = false;
    bool binding_ = false;
};

// Correction: a save0 that is there but cannot be read gives the defaults, as
// a missing one does; it is said once on standard error, naming the file and
// the reason, and no later write (one at every title load) replaces it.
TEST_F(SaveFileTest, AnUnreadableSaveGivesTheDefaultsAndIsNeverReplaced) {
    struct Case {
        const char* what;
        std::function<void()> make;
        int reason;  // errno of the failed read; 0: a save that is simply not there
        std::function<bool()> unchanged;
    };
    const Bytes old = {1, 0, 0, 1, 20, 0, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1};
    const auto holdsOld = [&old] {
        std::filesystem::permissions("save0", std::filesystem::perms::owner_read);
        return testfiles::ReadFile("save0") == old;
    };
    const std::vector<Case> cases = {
        {"no permission to read it",
         [&old] {
             testfiles::WriteFile("save0", old);
             ASSERT_EQ(chmod("save0", 0), 0);
         },
         EACCES, holdsOld},
        {"a folder named save0",
         [] {
             std::filesystem::create_directory("save0");
             testfiles::WriteFile("save0/inside", {7});
         },
         EISDIR, [] { return testfiles::ReadFile("save0/inside") == Bytes{7}; }},
        {"a link to itself", [] { ASSERT_EQ(symlink("save0", "save0"), 0); }, ELOOP,
         [] { return std::filesystem::is_symlink("save0") && std::filesystem::read_symlink("save0") == "save0"; }},
        {"no save at all", [] {}, 0, nullptr},
        {"a dangling link", [] { ASSERT_EQ(symlink("elsewhere", "save0"), 0); }, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all("save0");
        std::filesystem::remove("elsewhere");
        c.make();
        PermissionsBind permissions;
        if (!permissions.Binding()) {
            std::printf("skipped \"%s\": root here, and its capabilities cannot be set aside\n", c.what);
            continue;
        }
        RestoreProgramStartState();
        for (int32_t* p : Values()) *p = 77;
        testing::internal::CaptureStderr();
        ReadSaveFile();
        const std::string said = testing::internal::GetCapturedStderr();
        for (size_t i = 0; i < Values().size(); ++i) EXPECT_EQ(*Values()[i], i == 5 ? 1 : 0) << "value " << i + 1;

        g_firstRunDone = 1;
        testing::internal::CaptureStderr();
        WriteSaveFile();  // two title loads
        WriteSaveFile();
        const std::string saidLater = testing::internal::GetCapturedStderr();
        EXPECT_EQ(saidLater, "");
        EXPECT_TRUE(NoTemporaryFileLeft());
        if (c.reason == 0) {
            EXPECT_EQ(said, "");
            EXPECT_EQ(testfiles::ReadFile("save0").size(), 44u) << "a missing save is written as ever";
            continue;
        }
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find("save0"), std::string::npos) << said;
        EXPECT_NE(said.find(std::strerror(c.reason)), std::string::npos) << said;
        EXPECT_TRUE(c.unchanged()) << "the unreadable save was replaced";
    }
}

// ---- A write that fails says so -------------------------------------------

// Everything below the working directory, one line an entry: type and mode,
// and a file's size and bytes (a large file's size alone, which changes with
// any write that lands there) or a link's target.
std::string Tree() {
    std::vector<std::string> lines;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(".")) {
        const std::string path = entry.path().string();
        struct stat st {};
        ::lstat(path.c_str(), &st);
        std::ostringstream line;
        line << path << " mode " << std::oct << st.st_mode << std::dec;
        if (S_ISREG(st.st_mode)) {
            const Bytes bytes = testfiles::ReadFile(path);
            line << ' ' << bytes.size() << " bytes";
            if (bytes.size() <= 100) {
                for (const std::uint8_t b : bytes) line << ' ' << int{b};
            }
        } else if (S_ISLNK(st.st_mode)) {
            line << " -> " << std::filesystem::read_symlink(path).string();
        }
        lines.push_back(line.str());
    }
    std::sort(lines.begin(), lines.end());
    std::string all;
    for (const std::string& line : lines) all += line + '\n';
    return all;
}

// A write of changed values that fails, and what it must do: one line on
// standard error naming save0, and `at`, the file the failing call was at when
// that is another, and the reason; and nothing on disk changed.
void ExpectAFailedWriteSaysSo(const std::string& at, int reason) {
    const std::string before = Tree();
    g_firstRunDone = 1;
    g_frameDelay = 10;
    testing::internal::CaptureStderr();
    WriteSaveFile();
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string where = at == "save0" ? "" : " (at " + at + ")";
    EXPECT_EQ(said, "quorvane: cannot write the save file save0" + where + ": " + std::strerror(reason) +
                        "; the save on disk is left as it was\n");
    EXPECT_EQ(Tree(), before);
}

TEST_F(SaveFileTest, AWriteThatCannotBeMadeSaysSoAndChangesNothing) {
    struct Case {
        const char* what;
        bool linkedSave;  // save0 a link to sync/quorvane.sav, which holds the old save
        std::function<void()> make;
        std::string at;
        int reason;
    };
    const std::vector<Case> cases = {
        {"a folder at save0.tmp", false,
         [] {
             std::filesystem::create_directory("save0.tmp");
             testfiles::WriteFile("save0.tmp/inside", {7});
         },
         "save0.tmp", EISDIR},
        {"a folder at the linked save's temporary", true,
         [] { std::filesystem::create_directory("sync/quorvane.sav.tmp"); }, "sync/quorvane.sav.tmp", EISDIR},
        {"save0 a link into a folder that does not exist", false,
         [] {
             std::filesystem::remove("save0");
             ASSERT_EQ(symlink("gone/quorvane.sav", "save0"), 0);
         },
         "gone/quorvane.sav.tmp", ENOENT},
        {"a folder at save0: the rename fails", false,
         [] {
             std::filesystem::remove("save0");
             std::filesystem::create_directory("save0");
             testfiles::WriteFile("save0/inside", {7});
         },
         "save0", EISDIR},
        {"save0 a link to itself, not read first", false,
         [] {
             std::filesystem::remove("save0");
             ASSERT_EQ(symlink("save0", "save0"), 0);
         },
         "save0", ELOOP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string target = FreshSaveTarget(c.linkedSave);
        testfiles::WriteFile(target, Bytes(44, 3));
        c.make();
        RestoreProgramStartState();
        ExpectAFailedWriteSaysSo(c.at, c.reason);
    }
}

// The mode of a file or folder for its lifetime.
class ModeFor {
public:
    ModeFor(std::string path, mode_t mode) : path_(std::move(path)), saved_(ModeOf(path_)) {
        EXPECT_EQ(chmod(path_.c_str(), mode), 0) << path_;
    }
    ~ModeFor() { chmod(path_.c_str(), saved_); }
    ModeFor(const ModeFor&) = delete;
    ModeFor& operator=(const ModeFor&) = delete;

private:
    std::string path_;
    mode_t saved_;
};

TEST_F(SaveFileTest, AFolderTheGameMayNotWriteInSaysSo) {
    struct Case {
        bool linkedSave;
        const char* folder;  // made read and search only
        const char* at;
    };
    const Case cases[] = {
        {false, ".", "save0.tmp"},
        {true, "sync", "sync/quorvane.sav.tmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.linkedSave ? "linked save" : "plain save");
        const std::string target = FreshSaveTarget(c.linkedSave);
        testfiles::WriteFile(target, Bytes(44, 3));
        PermissionsBind permissions;
        if (!permissions.Binding()) GTEST_SKIP() << "root here, and its capabilities cannot be set aside";
        ModeFor readOnly(c.folder, 0555);
        RestoreProgramStartState();
        ExpectAFailedWriteSaysSo(c.at, EACCES);
    }
}

// A small file system of its own (tmpfs) as the working directory for its
// lifetime. Made by the mount calls that never attach it anywhere, so nothing
// stays mounted even when the test crashes; it is gone with its last handle.
// Needs CAP_SYS_ADMIN: Made() is false where mounting is refused.
class OwnDisk {
public:
    explicit OwnDisk(const char* size) : back_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        const int fs = static_cast<int>(syscall(SYS_fsopen, "tmpfs", FSOPEN_CLOEXEC));
        if (fs < 0) {
            why_ = errno;
            return;
        }
        if (syscall(SYS_fsconfig, fs, FSCONFIG_SET_STRING, "size", size, 0) == 0 &&
            syscall(SYS_fsconfig, fs, FSCONFIG_CMD_CREATE, nullptr, nullptr, 0) == 0) {
            disk_ = static_cast<int>(syscall(SYS_fsmount, fs, FSMOUNT_CLOEXEC, 0));
        }
        why_ = errno;
        ::close(fs);
        made_ = back_ >= 0 && disk_ >= 0 && ::fchdir(disk_) == 0;
    }
    ~OwnDisk() {
        if (made_ && ::fchdir(back_) != 0) ADD_FAILURE() << "cannot return to the test's folder";
        if (disk_ >= 0) ::close(disk_);
        if (back_ >= 0) ::close(back_);
    }
    OwnDisk(const OwnDisk&) = delete;
    OwnDisk& operator=(const OwnDisk&) = delete;
    bool Made() const { return made_; }
    const char* Why() const { return std::strerror(why_); }  // when not made

    // From now on nothing on it can be changed, by root either.
    bool MakeReadOnly() {
        mount_attr attr{};
        attr.attr_set = MOUNT_ATTR_RDONLY;
        return syscall(SYS_mount_setattr, disk_, "", AT_EMPTY_PATH, &attr, sizeof attr) == 0;
    }
    // Fills what room is left with one file, "filler"; true once it is full.
    static bool Fill() {
        const int fd = ::open("filler", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) return false;
        const char block[4096] = {};
        ssize_t n = 0;
        while ((n = ::write(fd, block, sizeof block)) > 0) {
        }
        const bool full = n < 0 && errno == ENOSPC;
        ::close(fd);
        return full;
    }

private:
    int back_ = -1;
    int disk_ = -1;
    int why_ = 0;
    bool made_ = false;
};

// What root cannot write in either: a folder on a read-only file system.
TEST_F(SaveFileTest, AReadOnlyFileSystemSaysSo) {
    OwnDisk disk("64k");
    if (!disk.Made()) GTEST_SKIP() << "no file system of our own here: " << disk.Why();
    testfiles::WriteFile("save0", Bytes(44, 3));
    ASSERT_TRUE(disk.MakeReadOnly()) << std::strerror(errno);
    ExpectAFailedWriteSaysSo("save0.tmp", EROFS);
}

TEST_F(SaveFileTest, AFullDiskSaysSo) {
    OwnDisk disk("8k");  // two pages: the old save's and one the filler takes
    if (!disk.Made()) GTEST_SKIP() << "no file system of our own here: " << disk.Why();
    testfiles::WriteFile("save0", Bytes(44, 3));
    ASSERT_TRUE(OwnDisk::Fill());
    ExpectAFailedWriteSaysSo("save0.tmp", ENOSPC);
}

// For its lifetime one step of the save's write fails with `err`.
class FailingStep {
public:
    FailingStep(SaveWriteStep step, int err) {
        SetSaveWriteFault([step, err](SaveWriteStep s) { return s == step ? err : 0; });
    }
    ~FailingStep() { SetSaveWriteFault({}); }
    FailingStep(const FailingStep&) = delete;
    FailingStep& operator=(const FailingStep&) = delete;
};

// The calls only a failing disk fails: each says so, and the temporary goes.
TEST_F(SaveFileTest, AFailingDiskSaysSoWhereverTheWriteFails) {
    struct Case {
        const char* what;
        SaveWriteStep step;
        int err;
        bool linkedSave;
        const char* at;
    };
    const Case cases[] = {
        {"the write, a full disk", SaveWriteStep::kWrite, ENOSPC, false, "save0.tmp"},
        {"the write, linked", SaveWriteStep::kWrite, EIO, true, "sync/quorvane.sav.tmp"},
        {"the sync, a full disk found late", SaveWriteStep::kSync, ENOSPC, false, "save0.tmp"},
        {"the sync, linked", SaveWriteStep::kSync, EIO, true, "sync/quorvane.sav.tmp"},
        {"the close", SaveWriteStep::kClose, EIO, false, "save0.tmp"},
        {"the rename", SaveWriteStep::kRename, EIO, false, "save0"},
        {"the rename, linked", SaveWriteStep::kRename, EIO, true, "sync/quorvane.sav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string target = FreshSaveTarget(c.linkedSave);
        testfiles::WriteFile(target, Bytes(44, 3));
        RestoreProgramStartState();
        FailingStep failing(c.step, c.err);
        ExpectAFailedWriteSaysSo(c.at, c.err);
    }
}

// After the rename the new save is in place: a folder sync that fails says
// that it may not outlast a power cut; one the file system does not offer
// (EINVAL) is nothing to tell.
TEST_F(SaveFileTest, AFolderSyncThatFailsSaysTheNewSaveMayNotLast) {
    struct Case {
        int err;
        bool linkedSave;
        std::string said;
    };
    const std::string tail = ": Input/output error; the new save is in place but may not survive a power cut\n";
    const Case cases[] = {
        {EIO, false, "quorvane: cannot sync the folder of the save file save0" + tail},
        {EIO, true, "quorvane: cannot sync the folder of the save file save0 (at sync)" + tail},
        {EINVAL, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::strerror(c.err) << (c.linkedSave ? ", linked" : ""));
        const std::string target = FreshSaveTarget(c.linkedSave);
        testfiles::WriteFile(target, Bytes(44, 3));
        RestoreProgramStartState();
        g_firstRunDone = 1;
        FailingStep failing(SaveWriteStep::kFolderSync, c.err);
        testing::internal::CaptureStderr();
        WriteSaveFile();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
        const Bytes b = testfiles::ReadFile(target);
        ASSERT_EQ(b.size(), 44u);
        EXPECT_EQ(b[0], 1) << "the new save is in place";
        EXPECT_TRUE(NoTemporaryFileLeft());
    }
}

// A folder the game may write in but not read cannot be opened to be synced.
TEST_F(SaveFileTest, AFolderThatCannotBeOpenedToBeSyncedSaysSo) {
    const std::string target = FreshSaveTarget(true);
    testfiles::WriteFile(target, Bytes(44, 3));
    g_firstRunDone = 1;
    std::string said;
    {
        PermissionsBind permissions;
        if (!permissions.Binding()) GTEST_SKIP() << "root here, and its capabilities cannot be set aside";
        ModeFor writeOnly("sync", 0300);
        testing::internal::CaptureStderr();
        WriteSaveFile();
        said = testing::internal::GetCapturedStderr();
    }
    EXPECT_EQ(said,
              "quorvane: cannot sync the folder of the save file save0 (at sync): Permission denied; the new save is "
              "in place but may not survive a power cut\n");
    const Bytes b = testfiles::ReadFile(target);
    ASSERT_EQ(b.size(), 44u);
    EXPECT_EQ(b[0], 1) << "the new save is in place";
    EXPECT_TRUE(NoTemporaryFileLeft());
}

// A write that runs out of memory, at each of its allocations in turn, fails
// as any write that cannot be made: it says so once, leaves no temporary and
// keeps the old save, and the game goes on (no exception leaves it). The save
// is behind a link, so that its names are long enough to be allocated
// wherever they are copied (save0's own fit in the string).
TEST_F(SaveFileTest, AWriteThatRunsOutOfMemorySaysSoAndChangesNothing) {
    if (!failing_new::kAvailable) GTEST_SKIP() << "allocations cannot be made to fail under ThreadSanitizer";
    long n = 1;
    for (;; ++n) {
        SCOPED_TRACE(::testing::Message() << "allocation " << n << " failing");
        ASSERT_LT(n, 1000) << "the write never ran without failing";
        const std::string target = FreshSaveTarget(true);
        testfiles::WriteFile(target, Bytes(44, 3));
        RestoreProgramStartState();
        g_firstRunDone = 1;
        const std::string before = Tree();
        testing::internal::CaptureStderr();
        failing_new::Arm(n);
        bool threw = false;
        try {
            WriteSaveFile();
        } catch (...) {
            threw = true;
        }
        failing_new::Disarm();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(threw) << "an exception left the write";
        if (!failing_new::g_failed) {
            EXPECT_EQ(said, "");
            const Bytes b = testfiles::ReadFile(target);
            ASSERT_EQ(b.size(), 44u);
            EXPECT_EQ(b[0], 1) << "the write was not made";
            break;
        }
        EXPECT_EQ(said, "quorvane: cannot write the save file save0: " + std::string(std::strerror(ENOMEM)) +
                            "; the save on disk is left as it was\n");
        EXPECT_EQ(Tree(), before);
    }
    EXPECT_GT(n, 1) << "the write allocated nothing: the sweep shows nothing";
}

// The title writes the save at each load; a write that fails says so each
// time, and the game goes on from the title as ever.
class SaveAtTheTitleTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        screensdata::WriteSave(screensdata::LaterStartSave());
    }
};

TEST_F(SaveAtTheTitleTest, AFailedWriteAtEachTitleLoadSaysSoAndTheGameGoesOn) {
    const Bytes old = testfiles::ReadFile("save0");
    std::filesystem::create_directory("save0.tmp");
    screensdata::ScriptBuilder script;
    const int title = screensdata::ScriptToTitle(script);
    script.Tap("a");  // the menu, down to the stage select, and back by cancel
    for (int i = 0; i < 4; ++i) script.Tap("down");
    const int select = script.Tap("a");
    const int back = script.Tap("s");
    script.Idle(10);
    testing::internal::CaptureStderr();
    const screensdata::Scenario run = screensdata::RunScenario(script.Text(), script.Next());
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string line = "quorvane: cannot write the save file save0 (at save0.tmp): Is a directory; "
                             "the save on disk is left as it was\n";
    EXPECT_EQ(said, line + line);
    ASSERT_EQ(run.result.error, "");
    EXPECT_EQ(run.result.framesRun, script.Next());
    EXPECT_EQ(run.At(title).g_state, 1);
    EXPECT_EQ(run.At(select).g_state, 50);
    EXPECT_EQ(run.At(back).g_state, 1);
    EXPECT_GT(run.At(script.Next()).g_seqCounter, run.At(back).g_seqCounter) << "the title runs on";
    EXPECT_EQ(run.At(script.Next()).g_quit, 0);
    EXPECT_EQ(testfiles::ReadFile("save0"), old);
    EXPECT_TRUE(std::filesystem::is_directory("save0.tmp"));
}

}  // namespace
