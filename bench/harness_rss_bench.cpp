// Peak memory (resident set) of the replay harness, quorvane-replay, in each
// stage of the placeholder data set: a run of the real harness program from the
// opening through the title and the stage select into stage N and 1200 frames
// on through its pages (composing, no trace), its peak taken from the kernel's
// account of the finished process. Its anchor, in the same run: the same
// harness stopped on the stage select, before the stage.
//
// Goal: at most 80 MB in any stage. After the run the medians are printed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_support.h"

namespace {

constexpr int kStages = 5;
constexpr int kFramesOnSelect = 165;
constexpr int kFramesInStage = 1200;

// The opening skipped, the title's menu down to the stage select, then down to
// stage N and confirm; confirm every 40 frames from there.
std::string Script(int stage) {
    std::string s =
        "stroke\n90 a\n91 -\n120 a\n121 -\n124 down\n125 -\n128 down\n129 -\n132 down\n133 -\n"
        "136 down\n137 -\n140 a\n141 -\n";
    for (int k = 0; k < stage; ++k) s += std::to_string(150 + 4 * k) + " down\n" + std::to_string(151 + 4 * k) + " -\n";
    for (int f = 170; f < 170 + kFramesInStage; f += 40) s += std::to_string(f) + " a\n" + std::to_string(f + 1) + " -\n";
    return s;
}

// Medians in MiB, by stage; -1: on the stage select.
std::map<int, std::vector<double>> g_peaks;

void HarnessPeakRss(benchmark::State& state, int stage, bool inStage) {
    std::string error;
    const std::string& dir = benchsupport::DataDir(&error);
    if (dir.empty()) return state.SkipWithError(error.c_str());
    const std::string harness = benchsupport::FindBuiltProgram("quorvane-replay");
    if (harness.empty()) return state.SkipWithError("quorvane-replay is not built beside the benchmarks");
    const std::string input = dir + "/bench-input.txt";
    std::FILE* f = std::fopen(input.c_str(), "wb");
    if (!f) return state.SkipWithError("cannot write the input script");
    const std::string script = Script(stage);
    std::fwrite(script.data(), 1, script.size(), f);
    std::fclose(f);
    const int frames = inStage ? 170 + kFramesInStage : kFramesOnSelect;
    std::vector<double> peaks;
    for (auto _ : state) {
        long kib = 0;
        const int status = benchsupport::RunProgram(
            {harness, "--data", dir, "--input", input, "--frames", std::to_string(frames)}, nullptr, &kib);
        if (status != 0) return state.SkipWithError("the harness failed");
        peaks.push_back(static_cast<double>(kib) / 1024.0);
    }
    g_peaks[inStage ? stage : -1] = peaks;
    state.counters["peak_MiB"] = benchsupport::Median(peaks);
    state.counters["peak_MB"] = benchsupport::Median(peaks) * 1.048576;
}

void PrintSummary() {
    std::printf("\nharness peak RSS (medians): ");
    if (g_peaks.count(-1)) std::printf("on the stage select %.1f MiB", benchsupport::Median(g_peaks[-1]));
    std::printf("\n");
    bool met = true, complete = true;
    for (int s = 0; s < kStages; ++s) {
        if (!g_peaks.count(s)) {
            complete = false;
            continue;
        }
        const double mib = benchsupport::Median(g_peaks[s]);
        std::printf("stage %d: %.1f MiB = %.1f MB\n", s, mib, mib * 1.048576);
        met = met && mib * 1.048576 <= 80;
    }
    if (complete) std::printf("every stage <= 80 MB: %s\n", met ? "met" : "NOT met");
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("BM_HarnessPeakRss/stage_select", HarnessPeakRss, 0, false)->Iterations(5);
    for (int s = 0; s < kStages; ++s) {
        benchmark::RegisterBenchmark(("BM_HarnessPeakRss/stage" + std::to_string(s)).c_str(), HarnessPeakRss, s, true)
            ->Iterations(5);
    }
    return benchsupport::RunBenchmarks(argc, argv, PrintSummary);
}
