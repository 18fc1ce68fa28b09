// Frames per second of the replay engine with composing, on the title screen
// and on stage 0 of the data generator's set (the goal: at least 3000 on one
// core). Variants without composing and with a full trace show what each part
// costs.
//
// The set is made by quorvane-mkdata, found through $QV_MKDATA or beside the
// build's executables. A save file with the first-run flag set makes the game
// start with the opening, which the confirm button skips to the title.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/headless.h"
#include "runtime/globals.h"
#include "tests/support/test_files.h"
#include "tools/replay/replay.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMeasuredFrames = 3000;

// A stroke for the opening's wait; confirm once the skip is allowed (step 2).
constexpr int kTitleWarmFrames = 120;
constexpr const char* kToTitle = "stroke\n90 a\n91 -\n";

// Then on the title: open the menu, down to row 4 (stage select), confirm,
// and confirm stage 0 (the cursor starts on row 0). From there A is pressed
// every 40 frames, so the measured frames run through the stage's pages and
// its walking, running, sneaking and door demonstrations with every routine
// at work, not only the title box.
constexpr int kStageWarmFrames = 200;
std::string StageScript() {
    std::string script =
        "stroke\n90 a\n91 -\n"
        "120 a\n121 -\n124 down\n125 -\n128 down\n129 -\n132 down\n133 -\n136 down\n137 -\n"
        "140 a\n141 -\n150 a\n151 -\n";
    for (int f = 160; f < kStageWarmFrames + kMeasuredFrames; f += 40)
        script += std::to_string(f) + " a\n" + std::to_string(f + 1) + " -\n";
    return script;
}

std::string FindMkdata() {
    if (const char* env = std::getenv("QV_MKDATA"); env && *env) return env;
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return "";
    for (fs::path dir = self.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
        for (const char* rel : {"quorvane-mkdata", "tools/mkdata/quorvane-mkdata"}) {
            if (fs::exists(dir / rel)) return (dir / rel).string();
        }
        if (fs::exists(dir / "CMakeCache.txt")) break;  // the build directory's top
    }
    return "";
}

// The data set, made once; empty with *error set when it cannot be made.
const std::string& DataDir(std::string* error) {
    static std::string dir;
    static std::string failure;
    static bool made = false;
    if (!made) {
        made = true;
        const std::string mkdata = FindMkdata();
        if (mkdata.empty()) {
            failure = "quorvane-mkdata not found (set QV_MKDATA)";
        } else {
            const std::string tmpl = testfiles::MakeTempDir();
            const std::string command = "'" + mkdata + "' '" + tmpl + "' >/dev/null";
            if (std::system(command.c_str()) != 0) {
                failure = "quorvane-mkdata failed";
            } else {
                dir = tmpl;
                std::string save(44, '\0');
                save[0] = 1;  // the first run is done
                std::ofstream(dir + "/save0", std::ios::binary) << save;
            }
        }
    }
    *error = failure;
    return dir;
}

void RemoveDataDir() {
    std::string error;
    const std::string& dir = DataDir(&error);
    if (!dir.empty()) fs::remove_all(dir);
}

// Whether the last presented picture has any pixel that is not black (a
// screen whose layout is not built yet shows nothing and measures nothing).
bool SomethingShown() {
    const std::uint32_t* pixels = headless::PresentedPixels();
    for (int i = 0; i < 640 * 480; ++i)
        if (pixels[i] & 0xFFFFFF) return true;
    return false;
}

void RunScreen(benchmark::State& state, const char* script, int warmFrames, int32_t screen,
               bool compose, bool trace) {
    std::string error;
    const std::string& dir = DataDir(&error);
    if (dir.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        replay::Config config;
        config.dataDir = dir;
        config.input = script;
        config.frames = warmFrames + kMeasuredFrames;
        config.compose = compose;
        if (trace) config.tracePath = "/dev/null";
        std::chrono::steady_clock::time_point start;
        double seconds = 0;
        bool onScreen = true;
        int32_t stateSeen = 0;
        config.onFrame = [&](int frame) {
            if (frame == warmFrames) {
                stateSeen = g_state;
                onScreen = g_state == screen && (!compose || SomethingShown());
                start = std::chrono::steady_clock::now();
            } else if (frame == warmFrames + kMeasuredFrames) {
                seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            }
        };
        replay::Result result = replay::Run(config);
        if (!result.error.empty() || result.framesRun != warmFrames + kMeasuredFrames || !onScreen) {
            const std::string why =
                !result.error.empty() ? result.error
                : stateSeen != screen ? "the run reached state " + std::to_string(stateSeen) +
                                            ", not " + std::to_string(screen)
                                      : "the screen shows nothing (its layout is not built yet?)";
            state.SkipWithError(why.c_str());
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.SetItemsProcessed(state.iterations() * kMeasuredFrames);
    state.SetLabel(screen == 1 ? "items = frames on the title" : "items = frames in stage 0");
}

void BM_TitleComposed(benchmark::State& state) {
    RunScreen(state, kToTitle, kTitleWarmFrames, 1, true, false);
}
void BM_TitleComposedTraced(benchmark::State& state) {
    RunScreen(state, kToTitle, kTitleWarmFrames, 1, true, true);
}
void BM_TitleNotComposed(benchmark::State& state) {
    RunScreen(state, kToTitle, kTitleWarmFrames, 1, false, false);
}
void BM_StageComposed(benchmark::State& state) {
    RunScreen(state, StageScript().c_str(), kStageWarmFrames, 51, true, false);
}
void BM_StageComposedTraced(benchmark::State& state) {
    RunScreen(state, StageScript().c_str(), kStageWarmFrames, 51, true, true);
}

BENCHMARK(BM_TitleComposed)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TitleComposedTraced)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TitleNotComposed)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StageComposed)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StageComposedTraced)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    RemoveDataDir();
    return 0;
}
