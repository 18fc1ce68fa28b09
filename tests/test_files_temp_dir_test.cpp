// MakeTempDir's folders go away with the process that made them, however it
// ends: a test run that fails or crashes must not leave them behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

#include "tests/support/test_files.h"

namespace {

namespace fs = std::filesystem;

// Runs `end` in a forked child after it made a folder (with a file, and a
// read-only folder holding another) and told the parent its name; returns
// that name, and the child's wait status in *status.
template <class End>
std::string FolderOfAChildThat(End end, int* status) {
    int fds[2];
    if (::pipe(fds) != 0) return "";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const int null = ::open("/dev/null", O_WRONLY);  // a sanitizer's report is expected noise
        if (null >= 0) ::dup2(null, 2);
        const std::string dir = testfiles::MakeTempDir();
        testfiles::WriteFile(dir + "/file", {1, 2, 3});
        fs::create_directories(dir + "/locked/inner");
        testfiles::WriteFile(dir + "/locked/inner/file", {4});
        ::chmod((dir + "/locked/inner").c_str(), 0);
        ::chmod((dir + "/locked").c_str(), 0500);
        const std::string line = dir + "\n";
        if (::write(fds[1], line.data(), line.size()) != static_cast<ssize_t>(line.size())) ::_exit(99);
        ::close(fds[1]);
        end();
        ::_exit(98);  // not reached
    }
    ::close(fds[1]);
    std::string dir;
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') dir += c;
    ::close(fds[0]);
    *status = 0;
    ::waitpid(pid, status, 0);
    return dir;
}

struct Ending {
    const char* name;
    void (*end)();
};

const Ending kEndings[] = {
    {"returns from main (a failed test's exit)", [] { std::exit(1); }},
    {"aborts", [] { std::abort(); }},
    {"lets an exception escape", [] { std::terminate(); }},
    {"faults", [] { ::raise(SIGSEGV); }},
};

TEST(MakeTempDirTest, TheFolderGoesWithItsProcessHoweverItEnds) {
    const std::string mine = testfiles::MakeTempDir();
    for (const Ending& e : kEndings) {
        int status = 0;
        const std::string dir = FolderOfAChildThat(e.end, &status);
        ASSERT_FALSE(dir.empty()) << "the child that " << e.name << " made no folder";
        EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 98) << "the child that " << e.name << " went on";
        EXPECT_FALSE(fs::exists(fs::symlink_status(dir))) << "left behind by a child that " << e.name << ": " << dir;
        // The child inherited the list of this process's folders; its end
        // must not take them along.
        EXPECT_TRUE(fs::is_directory(mine)) << "removed by a child that " << e.name;
    }
}

TEST(MakeTempDirTest, EachFolderIsNewEmptyAndUnderTmpdir) {
    const char* tmpdir = std::getenv("TMPDIR");
    const fs::path base = tmpdir && *tmpdir ? tmpdir : "/tmp";
    const std::string a = testfiles::MakeTempDir();
    const std::string b = testfiles::MakeTempDir();
    EXPECT_NE(a, b);
    for (const std::string& d : {a, b}) {
        EXPECT_TRUE(fs::is_empty(d)) << d;
        EXPECT_TRUE(fs::equivalent(fs::path(d).parent_path(), base)) << d;
        EXPECT_EQ(fs::path(d).filename().string().rfind("quorvane-test-", 0), 0u) << d;
    }
    // A test may remove its own folder before the end.
    fs::remove_all(a);
}

}  // namespace
