// What the benchmarks over the game's data share: the placeholder data set made
// once in a temporary folder, the game's start-up calls on the headless backend,
// the build's own programs, and small statistics.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/headless.h"
#include "platform/platform.h"
#include "runtime/globals.h"
#include "tests/support/test_files.h"
#include "tools/mkdata/mkdata.h"

namespace benchsupport {

namespace fs = std::filesystem;

// The placeholder data set with a save file whose first-run flag is set (the
// game then boots into the opening, which confirm skips to the title), in a
// temporary folder that goes when the program ends. Made on first use; empty,
// with *error set, when it cannot be made.
inline std::string& DataDirSlot() {
    static std::string dir;
    return dir;
}
inline const std::string& DataDir(std::string* error) {
    static std::string failure;
    static bool made = false;
    std::string& dir = DataDirSlot();
    if (!made) {
        made = true;
        const std::string tmpl = testfiles::MakeTempDir();
        if (!mkdata::Generate(tmpl, &failure)) {
            fs::remove_all(tmpl);
        } else {
            dir = tmpl;
            std::string save(44, '\0');
            save[0] = 1;  // the first run is done
            std::ofstream(dir + "/save0", std::ios::binary) << save;
        }
    }
    if (error) *error = failure;
    return dir;
}
inline void RemoveDataDir() {
    std::string& dir = DataDirSlot();
    if (!dir.empty()) fs::remove_all(dir);
    dir.clear();
}

// A program of the build (quorvane-replay, ...), looked for from this
// executable's folder up to the build's top; empty when not found.
inline std::string FindBuiltProgram(const std::string& name) {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return "";
    for (fs::path dir = self.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
        if (fs::exists(dir / name)) return (dir / name).string();
        if (fs::exists(dir / "CMakeCache.txt")) break;
    }
    return "";
}

// The headless backend in the data set, from the program-start state, after
// the start-up calls GameMain makes before its loop; nothing recorded.
inline bool StartGameIn(const std::string& dir, const headless::Options& options = {}) {
    if (chdir(dir.c_str()) != 0) return false;
    RestoreProgramStartState();
    headless::Install(options);
    if (InitPlatform() != 0) return false;
    SelectDrawTarget(-2);
    g_padInUse = GetPadCount();
    SetColorKey(255, 0, 255);
    headless::TakeCalls();
    return true;
}

inline double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The q-quantile (0..1) by the nearest rank.
inline double Quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    std::size_t i = static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

// Runs argv to its end with standard output into *out (or, without out, to
// /dev/null) and standard input and error as they are; its exit status (-1:
// could not run), and its peak resident set in KiB.
inline int RunProgram(const std::vector<std::string>& argv, std::string* out, long* maxRssKiB) {
    int pipeFds[2] = {-1, -1};
    if (out && pipe(pipeFds) != 0) return -1;
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (out) {
            dup2(pipeFds[1], 1);
            close(pipeFds[0]);
            close(pipeFds[1]);
        } else {
            const int null = open("/dev/null", O_WRONLY);
            if (null >= 0) dup2(null, 1);
        }
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    if (out) {
        close(pipeFds[1]);
        char buf[4096];
        ssize_t n;
        while ((n = read(pipeFds[0], buf, sizeof buf)) > 0) out->append(buf, static_cast<std::size_t>(n));
        close(pipeFds[0]);
    }
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid) return -1;
    if (maxRssKiB) *maxRssKiB = usage.ru_maxrss;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the registered benchmarks, then the file's own summary of its pairs,
// then removes the data set.
inline int RunBenchmarks(int argc, char** argv, void (*summary)()) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    summary();
    RemoveDataDir();
    return 0;
}

}  // namespace benchsupport
