// Loading a stage, LoadScene(51), against reading the bytes of the same files,
// on the placeholder data set, for each of the five stages, side by side:
//
//   BM_ReadStageFiles/N   every file the load reads (its images and sounds),
//                         read as cat reads them: 128 KiB at a time into one
//                         buffer. The floor.
//   BM_StageFirstEntry/N  the load in a fresh process that has come the game's
//                         way to it (the title, then the stage select), run as
//                         a child of this program for each iteration.
//   BM_StageReentry/N     the load again, after the stage select, in a process
//                         that has been in the stage before: what leaving and
//                         re-entering a stage costs.
//
// Goals: re-entry at most 2 times the read, first entry at most 3 times. After
// the run the medians and the ratios are printed for every stage.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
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
constexpr const char kChildFlag[] = "--first-entry-child";

// Seconds of every iteration, by what was timed and the stage, for the summary.
std::map<std::pair<std::string, int>, std::vector<double>> g_times;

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
            files.push_back(platform::TranslatePath(std::get<std::string>(c.args[0]).c_str()));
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

// Each file in one read at its known size, into one buffer kept from file to
// file: the bytes in memory, as a loader must first have them.
bool ReadWhole(const std::vector<std::string>& files, std::size_t* bytes) {
    static std::vector<char> buffer;
    *bytes = 0;
    for (const std::string& f : files) {
        const int fd = open(f.c_str(), O_RDONLY);
        if (fd < 0) return false;
        struct stat st {};
        if (fstat(fd, &st) != 0) {
            close(fd);
            return false;
        }
        const std::size_t size = static_cast<std::size_t>(st.st_size);
        if (buffer.size() < size) buffer.resize(size);
        const ssize_t n = read(fd, buffer.data(), size);
        close(fd);
        if (n != static_cast<ssize_t>(size)) return false;
        *bytes += size;
    }
    return true;
}

void ReadStageFiles(benchmark::State& state, int stage, bool whole) {
    std::string error;
    const std::string& dir = benchsupport::DataDir(&error);
    if (dir.empty()) return state.SkipWithError(error.c_str());
    const std::vector<std::string> files = StageFiles(dir, stage);
    if (files.empty()) return state.SkipWithError("the stage loads no file");
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (!(whole ? ReadWhole(files, &bytes) : ReadAsCatDoes(files, &bytes)))
            return state.SkipWithError("a file of the stage cannot be read");
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(s);
        g_times[{whole ? "whole" : "read", stage}].push_back(s);
    }
    state.counters["files"] = static_cast<double>(files.size());
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

// The child's side of a first entry: the title, the stage select, then the
// stage, timed. Prints the seconds of the stage's load.
int FirstEntryChild(int stage, const char* dir) {
    if (!benchsupport::StartGameIn(dir)) return 1;
    EnterScene(0);
    EnterScene(50);
    const auto t0 = Clock::now();
    EnterStage(stage);
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    if (g_quit != 0) return 1;
    std::printf("%.9f\n", s);
    return 0;
}

void StageFirstEntry(benchmark::State& state, int stage) {
    std::string error;
    const std::string& dir = benchsupport::DataDir(&error);
    if (dir.empty()) return state.SkipWithError(error.c_str());
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    for (auto _ : state) {
        std::string out;
        if (benchsupport::RunProgram({self, kChildFlag, std::to_string(stage), dir}, &out, nullptr) != 0)
            return state.SkipWithError("the child could not load the stage");
        const double s = std::strtod(out.c_str(), nullptr);
        state.SetIterationTime(s);
        g_times[{"first", stage}].push_back(s);
    }
}

void StageReentry(benchmark::State& state, int stage) {
    std::string error;
    const std::string& dir = benchsupport::DataDir(&error);
    if (dir.empty()) return state.SkipWithError(error.c_str());
    if (!benchsupport::StartGameIn(dir)) return state.SkipWithError("the platform does not start");
    EnterScene(0);
    EnterScene(50);
    EnterStage(stage);
    for (auto _ : state) {
        EnterScene(50);  // leaving the stage
        headless::TakeCalls();
        const auto t0 = Clock::now();
        EnterStage(stage);
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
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
        return it == g_times.end() ? 0.0 : benchsupport::Median(it->second);
    };
    std::printf("\nstage  read floor   first entry         re-entry          (medians, ms)\n");
    bool firstMet = true, againMet = true, complete = true;
    for (int s = 0; s < kStages; ++s) {
        const double read = median("read", s) * 1e3;
        const double first = median("first", s) * 1e3;
        const double again = median("again", s) * 1e3;
        if (read <= 0 || first <= 0 || again <= 0) {
            complete = false;
            continue;
        }
        std::printf("%5d  %8.2f   %8.2f (%5.2fx)   %8.2f (%5.2fx)\n", s, read, first, first / read, again,
                    again / read);
        firstMet = firstMet && first <= 3 * read;
        againMet = againMet && again <= 2 * read;
    }
    if (complete) {
        std::printf("first entry <= 3x read: %s; re-entry <= 2x read: %s\n", firstMet ? "met" : "NOT met",
                    againMet ? "met" : "NOT met");
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == kChildFlag) return FirstEntryChild(std::atoi(argv[2]), argv[3]);

    for (int s = 0; s < kStages; ++s) {
        benchmark::RegisterBenchmark(("BM_ReadStageFiles/" + std::to_string(s)).c_str(), ReadStageFiles, s, false)
            ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
        benchmark::RegisterBenchmark(("BM_ReadStageFilesWhole/" + std::to_string(s)).c_str(), ReadStageFiles, s, true)
            ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
        benchmark::RegisterBenchmark(("BM_StageFirstEntry/" + std::to_string(s)).c_str(), StageFirstEntry, s)
            ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
        benchmark::RegisterBenchmark(("BM_StageReentry/" + std::to_string(s)).c_str(), StageReentry, s)
            ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintSummary();
    benchsupport::RemoveDataDir();
    return 0;
}
