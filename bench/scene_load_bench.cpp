// Loading a stage, LoadScene(51), against reading the bytes of the same files,
// on the placeholder data set, for each of the five stages, side by side:
//
//   BM_ReadStageFiles/N   every file the load reads (its images and sounds),
//                         read as cat reads them: 128 KiB at a time into one
//                         buffer. The floor.
//   BM_CatStageFiles/N    the same files through /bin/cat to /dev/null, as a
//                         process of its own (start-up included).
//   BM_StageFirstEntry/N  the load in a fresh process that has come the game's
//                         way to it: the opening, the title, the stage select
//                         (every run of the game passes the opening). A child
//                         of this program for each iteration. The stage starts
//                         while its new sounds are still being converted in the
//                         background; the summary also gives the time until
//                         they are all done ("sounds ready").
//   BM_StageColdLoad/N    the load in a fresh process that has loaded nothing
//                         before: every page of it new.
//   BM_StageReentry/N     the load again, after the stage select, in a process
//                         that has been in the stage before: what leaving and
//                         re-entering a stage costs.
//
// Goals: re-entry at most 2 times reading the files, first entry at most 3
// times. After the run the medians and the ratios to both anchors are printed.
#include <malloc.h>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "bench/bench_support.h"
#include "platform/core.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "runtime/globals.h"
#include "runtime/runtime.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kStages = 5;
constexpr const char kChildFlag[] = "--load-in-child";

// Seconds of every iteration, by what was timed and the stage, for the summary.
std::map<std::pair<std::string, int>, std::vector<double>> g_times;

double Since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// As the stage select's confirm enters stage `stage` (its locks, then the load).
void EnterStage(int stage) {
    g_stage = stage;
    g_lockDirs = 1;
    g_lockConfirm = 0;
    g_lockCancel = 1;
    LoadScene(51);
    g_state = 51;
}

void EnterScene(int scene) {
    LoadScene(scene);
    g_state = scene == 0 ? 1 : scene;
}

// The files LoadScene(51) reads for a stage, as paths on disk.
std::vector<std::string> StageFiles(const std::string& dir, int stage) {
    std::vector<std::string> files;
    if (!benchsupport::StartGameIn(dir)) return files;
    EnterStage(stage);
    for (const headless::Call& c : headless::TakeCalls()) {
        if (c.name == "LoadGraphFromFile" || c.name == "LoadSoundFromFile")
            files.push_back(dir + "/" + platform::TranslatePath(std::get<std::string>(c.args[0]).c_str()));
    }
    headless::Uninstall();
    return files;
}

bool ReadAsCatDoes(const std::vector<std::string>& files, std::size_t* bytes) {
    static std::vector<char> buffer(128 * 1024);
    *bytes = 0;
    for (const std::string& f : files) {
        const int fd = open(f.c_str(), O_RDONLY);
        if (fd < 0) return false;
        ssize_t n;
        while ((n = read(fd, buffer.data(), buffer.size())) > 0) *bytes += static_cast<std::size_t>(n);
        close(fd);
        if (n < 0) return false;
    }
    return true;
}

void ReadStageFiles(benchmark::State& state, int stage) {
    std::string error;
    const std::string& dir = benchsupport::DataDir(&error);
    if (dir.empty()) return state.SkipWithError(error.c_str());
    const std::vector<std::string> files = StageFiles(dir, stage);
    if (files.empty()) return state.SkipWithError("the stage loads no file");
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (!ReadAsCatDoes(files, &bytes)) return state.SkipWithError("a file of the stage cannot be read");
        const double s = Since(t0);
        state.SetIterationTime(s);
        g_times[{"read", stage}].push_back(s);
    }
    state.counters["files"] = static_cast<double>(files.size());
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

void CatStageFiles(benchmark::State& state, int stage) {
    std::string error;
    const std::string& dir = benchsupport::DataDir(&error);
    if (dir.empty()) return state.SkipWithError(error.c_str());
    std::vector<std::string> argv = StageFiles(dir, stage);
    if (argv.empty()) return state.SkipWithError("the stage loads no file");
    argv.insert(argv.begin(), "/bin/cat");
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (benchsupport::RunProgram(argv, nullptr, nullptr) != 0) return state.SkipWithError("cat failed");
        const double s = Since(t0);
        state.SetIterationTime(s);
        g_times[{"cat", stage}].push_back(s);
    }
}

// The child's side: the scenes before (the game's way, or none), then the
// stage, timed. Prints the seconds of the stage's load.
int LoadInChild(int stage, bool gamesWay, const char* dir) {
    if (!benchsupport::StartGameIn(dir)) return 1;
    if (gamesWay) {
        EnterScene(90);
        EnterScene(0);
        EnterScene(50);
    }
    const auto t0 = Clock::now();
    EnterStage(stage);
    const double s = Since(t0);
    platform::FinishBackgroundJobs();
    const double ready = Since(t0);
    if (g_quit != 0) return 1;
    std::printf("%.9f %.9f\n", s, ready);
    return 0;
}

void StageInChild(benchmark::State& state, int stage, bool gamesWay) {
    std::string error;
    const std::string& dir = benchsupport::DataDir(&error);
    if (dir.empty()) return state.SkipWithError(error.c_str());
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    for (auto _ : state) {
        std::string out;
        if (benchsupport::RunProgram({self, kChildFlag, std::to_string(stage), gamesWay ? "1" : "0", dir}, &out,
                                     nullptr) != 0)
            return state.SkipWithError("the child could not load the stage");
        char* rest = nullptr;
        const double s = std::strtod(out.c_str(), &rest);
        const double ready = std::strtod(rest, nullptr);
        state.SetIterationTime(s);
        g_times[{gamesWay ? "first" : "cold", stage}].push_back(s);
        g_times[{gamesWay ? "first-ready" : "cold-ready", stage}].push_back(ready);
    }
}

void StageReentry(benchmark::State& state, int stage) {
    std::string error;
    const std::string& dir = benchsupport::DataDir(&error);
    if (dir.empty()) return state.SkipWithError(error.c_str());
    if (!benchsupport::StartGameIn(dir)) return state.SkipWithError("the platform does not start");
    EnterScene(90);
    EnterScene(0);
    EnterScene(50);
    EnterStage(stage);
    for (auto _ : state) {
        EnterScene(50);  // leaving the stage
        headless::TakeCalls();
        const auto t0 = Clock::now();
        EnterStage(stage);
        const double s = Since(t0);
        if (g_quit != 0) return state.SkipWithError("the stage failed to load");
        headless::TakeCalls();
        state.SetIterationTime(s);
        g_times[{"again", stage}].push_back(s);
    }
    headless::Uninstall();
}

void PrintSummary() {
    auto median = [](const char* what, int stage) {
        auto it = g_times.find({what, stage});
        return it == g_times.end() ? 0.0 : benchsupport::Median(it->second) * 1e3;
    };
    std::printf("\nmedians in ms; in brackets: times the read floor / times cat\n");
    std::printf("stage  read    cat     first entry            sounds ready           re-entry               "
                "cold load\n");
    // Each goal against each anchor: {first entry <= 3x, re-entry <= 2x}.
    bool metRead[2] = {true, true}, metCat[2] = {true, true}, complete = true;
    for (int s = 0; s < kStages; ++s) {
        const double read = median("read", s), cat = median("cat", s), first = median("first", s);
        const double ready = median("first-ready", s), again = median("again", s), cold = median("cold", s);
        if (read <= 0 || cat <= 0 || first <= 0 || ready <= 0 || again <= 0 || cold <= 0) {
            complete = false;
            continue;
        }
        std::printf("%5d  %5.2f  %6.2f", s, read, cat);
        for (double t : {first, ready, again, cold}) std::printf("  %6.2f (%5.2fx %4.2fx)", t, t / read, t / cat);
        std::printf("\n");
        metRead[0] = metRead[0] && first <= 3 * read;
        metRead[1] = metRead[1] && again <= 2 * read;
        metCat[0] = metCat[0] && first <= 3 * cat;
        metCat[1] = metCat[1] && again <= 2 * cat;
    }
    if (complete) {
        auto said = [](bool met) { return met ? "met" : "NOT met"; };
        std::printf("first entry <= 3x, re-entry <= 2x: against the read floor %s, %s; against cat %s, %s\n",
                    said(metRead[0]), said(metRead[1]), said(metCat[0]), said(metCat[1]));
    }
}

std::string Named(const char* base, int stage) {
    std::string name = base;
    name += '/';
    name += std::to_string(stage);
    return name;
}

}  // namespace

int main(int argc, char** argv) {
    mallopt(M_ARENA_MAX, 1);  // one heap for every thread, as the game has it (runtime/main.cpp)
    if (argc == 5 && std::string(argv[1]) == kChildFlag)
        return LoadInChild(std::atoi(argv[2]), std::string(argv[3]) == "1", argv[4]);

    for (int s = 0; s < kStages; ++s) {
        benchmark::RegisterBenchmark(Named("BM_ReadStageFiles", s).c_str(), ReadStageFiles, s)
            ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
        benchmark::RegisterBenchmark(Named("BM_CatStageFiles", s).c_str(), CatStageFiles, s)
            ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
        benchmark::RegisterBenchmark(Named("BM_StageFirstEntry", s).c_str(), StageInChild, s, true)
            ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
        benchmark::RegisterBenchmark(Named("BM_StageColdLoad", s).c_str(), StageInChild, s, false)
            ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
        benchmark::RegisterBenchmark(Named("BM_StageReentry", s).c_str(), StageReentry, s)
            ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
    }
    return benchsupport::RunBenchmarks(argc, argv, PrintSummary);
}
