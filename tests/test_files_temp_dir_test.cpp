// MakeTempDir's folders go away with the process that made them, however it
// ends: a test run that fails or crashes must not leave them behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/test_files.h"

namespace {

namespace fs = std::filesystem;

// What a child that made a folder left when this process reaped it.
struct ChildEnd {
    std::string dir;
    int status = 0;
    bool reaped = false;
    bool dirLeft = false;               // the moment the child was reaped
    std::vector<std::string> outlived;  // names of its processes that ran on after it
};

// Runs `end` in a forked child after it made a folder (with a file, and a
// read-only folder holding another) and told the parent its name.
template <class End>
ChildEnd EndOfAChildThat(End end) {
    ChildEnd out;
    int fds[2];
    if (::pipe(fds) != 0) return out;
    // The child's orphans come here, so a clean-up that runs on after the
    // child shows even when it is quick enough to be done before we look.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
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
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') out.dir += c;
    ::close(fds[0]);
    if (pid > 0) {
        pid_t got;
        while ((got = ::waitpid(pid, &out.status, 0)) < 0 && errno == EINTR) {
        }
        out.reaped = got == pid;
        out.dirLeft = !out.dir.empty() && fs::exists(fs::symlink_status(out.dir));
    }
    // Whatever of the child ran on (a sanitizer's symbolizer does), once it ended.
    for (;;) {
        siginfo_t info{};
        if (::waitid(P_ALL, 0, &info, WEXITED | WNOWAIT) != 0) {
            if (errno == EINTR) continue;
            break;
        }
        std::string name;
        std::ifstream comm("/proc/" + std::to_string(info.si_pid) + "/comm");
        std::getline(comm, name);
        out.outlived.push_back(name);
        ::waitpid(info.si_pid, nullptr, 0);
    }
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
    return out;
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
        const ChildEnd child = EndOfAChildThat(e.end);
        ASSERT_FALSE(child.dir.empty()) << "the child that " << e.name << " made no folder";
        ASSERT_TRUE(child.reaped) << "the child that " << e.name << " was not waited for";
        EXPECT_FALSE(WIFEXITED(child.status) && WEXITSTATUS(child.status) == 98)
            << "the child that " << e.name << " went on";
        EXPECT_FALSE(child.dirLeft) << "left behind by a child that " << e.name << ": " << child.dir;
        // The clean-up is the only shell the child starts.
        EXPECT_EQ(std::count(child.outlived.begin(), child.outlived.end(), "sh"), 0)
            << "the clean-up ran on after a child that " << e.name;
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
