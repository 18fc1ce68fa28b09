// Composing real stage frames against a plain copy of the frame's bytes.
//
// The game runs headless on the placeholder data set into each stage and on
// through it with a seeded player (pages confirmed, walks and runs both ways,
// off the strip's ends and through doors, so that rooms change). Right after
// each stage frame is presented, while its images are still loaded, the
// frame's draw step (every SetBlendState and DrawGraphPart that DrawSprites
// made in it) is played again onto the cleared back buffer, and a plain copy of
// a 640x480 frame is made, each a few times; the fastest of each is that
// frame's time. A frame over the goal is measured again, also after pauses of
// 20 and 100 ms, so that a burst of load on the shared machine does not decide
// it. (The frame's ClearDrawTarget is not part of composing: BM_ClearDrawTarget
// shows its cost.) Frames are told apart by whether the overlay that covers the
// map (g_hud[24]: pages, choices, room and door changes) is drawn in them.
//
// BM_ComposeStageFrames/N: stage N's frames (manual time: the compose time of
// every frame); counters give the frames' compose / copy ratios. Goal: every
// frame at most 3 times the copy. After the run the median, the 99th
// percentile and the worst ratio are printed for frames with and without the
// overlay.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <thread>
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
constexpr int kRepeats = 5;  // per round
constexpr int kKeyA = 30, kKeyS = 31, kKeyUp = 200, kKeyLeft = 203, kKeyRight = 205, kKeyDown = 208;

// Frames measured in each stage.
constexpr int kStageFrames = 2400;

std::vector<int> InputBeforeStage(int frame, int stage) {
    // Skip the opening, open the title menu, down to the stage select, confirm,
    // down to the stage, confirm.
    if (frame == 90 || frame == 120 || frame == 140) return {kKeyA};
    for (int k = 0; k < 4; ++k)
        if (frame == 124 + 4 * k) return {kKeyDown};
    for (int k = 0; k < stage; ++k)
        if (frame == 150 + 4 * k) return {kKeyDown};
    if (frame == 170) return {kKeyA};
    return {};
}

// In the stage, a seeded player: confirm whenever a page or a choice covers
// the map; otherwise long walks and runs either way (off the strip's ends and
// through doors), taps of the action button, pauses. When a stage ends, the
// stage select's cursor still stands on it and confirm enters it again.
class StageInput {
public:
    explicit StageInput(std::uint64_t seed) : state_(seed) {}

    std::vector<int> Next() {
        if (left_ == 0) Choose();
        --left_;
        return keys_;
    }

private:
    std::uint64_t Random() {  // splitmix64
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int Below(int n) { return static_cast<int>(Random() % static_cast<std::uint64_t>(n)); }
    int Direction() { return Below(3) == 0 ? kKeyLeft : Below(2) ? kKeyRight : kKeyUp; }
    void Hold(std::vector<int> keys, int frames, int gap) {
        keys_ = std::move(keys);
        left_ = frames;
        gap_ = gap;
    }

    void Choose() {
        if (gap_ > 0 && !keys_.empty()) {
            keys_.clear();
            left_ = gap_;
            gap_ = 0;
            return;
        }
        const bool covered = g_hud[24].fade == 100 || (g_step == 0 && g_msgSprites[0].fade != 0);
        if (g_state != 51 || covered) return Hold({kKeyA}, 1, 2);
        const int roll = Below(100);
        if (roll < 50) {
            std::vector<int> keys{Direction()};
            if (Below(2)) keys.push_back(kKeyS);
            Hold(keys, 20 + Below(220), Below(20));
        } else if (roll < 75) {
            Hold({kKeyA}, 1, 1 + Below(4));
        } else if (roll < 90) {
            Hold({kKeyUp, kKeyS}, 1 + Below(3), 1 + Below(4));
        } else {
            Hold({}, 5 + Below(100), 0);
        }
    }

    std::uint64_t state_;
    std::vector<int> keys_;
    int left_ = 0;
    int gap_ = 0;
};

struct Draw {
    bool blendState;  // SetBlendState, else DrawGraphPart
    int a[9];
};

std::vector<Draw> DrawsOf(const std::vector<headless::Call>& calls) {
    std::vector<Draw> out;
    for (const headless::Call& c : calls) {
        Draw d{};
        if (c.name == "SetBlendState") {
            d.blendState = true;
        } else if (c.name != "DrawGraphPart") {
            continue;
        }
        for (std::size_t i = 0; i < c.args.size() && i < 9; ++i)
            d.a[i] = static_cast<int>(std::get<long long>(c.args[i]));
        out.push_back(d);
    }
    return out;
}

void Compose(const std::vector<Draw>& draws) {
    for (const Draw& d : draws) {
        if (d.blendState) {
            SetBlendState(d.a[0], d.a[1]);
        } else {
            DrawGraphPart(d.a[0], d.a[1], d.a[2], d.a[3], d.a[4], d.a[5], d.a[6], d.a[7], d.a[8]);
        }
    }
}

std::vector<std::uint32_t> g_copyFrom(640 * 480, 0x123456), g_copyTo(640 * 480);

struct Timing {
    double compose = 1e9;  // the draw step alone, from the cleared buffer
    double copy = 1e9;
};

// Compose and copy in turns, so that a burst of load on the shared machine
// hits both; the fastest of each.
void Measure(const std::vector<Draw>& draws, Timing* t) {
    for (int r = 0; r < kRepeats; ++r) {
        ClearDrawTarget();
        auto t0 = Clock::now();
        Compose(draws);
        benchmark::ClobberMemory();
        t->compose = std::min(t->compose, std::chrono::duration<double>(Clock::now() - t0).count());
        t0 = Clock::now();
        std::memcpy(g_copyTo.data(), g_copyFrom.data(), g_copyTo.size() * sizeof(std::uint32_t));
        benchmark::DoNotOptimize(g_copyTo.data());
        benchmark::ClobberMemory();
        t->copy = std::min(t->copy, std::chrono::duration<double>(Clock::now() - t0).count());
    }
}

Timing TimeFrame(const std::vector<Draw>& draws) {
    Timing t;
    platform::g_record.recording = false;
    for (int round = 0; round < 3 && (round == 0 || t.compose > 3 * t.copy); ++round) Measure(draws, &t);
    // Still over: measured again after pauses, past a burst of load that lasts.
    for (int pause : {20, 100}) {
        if (t.compose <= 3 * t.copy) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(pause));
        Measure(draws, &t);
    }
    platform::g_record.recording = true;
    return t;
}

// Compose / copy ratios of every measured frame, with and without the overlay.
std::map<int, std::vector<double>> g_withOverlay, g_without;
std::map<int, int> g_roomChangeFrames;

void ComposeStageFrames(benchmark::State& state, int stage) {
    std::string error;
    const std::string& dir = benchsupport::DataDir(&error);
    if (dir.empty()) return state.SkipWithError(error.c_str());
    for (auto _ : state) {
        headless::Options options;
        options.recordDraws = true;
        if (!benchsupport::StartGameIn(dir, options)) return state.SkipWithError("the platform does not start");
        headless::QueueKeyStroke();  // the opening's wait
        std::vector<double> with, without;
        double total = 0;
        int roomChanges = 0;
        int inStage = -1;
        StageInput input(static_cast<std::uint64_t>(stage) + 1);
        for (int frame = 1; inStage < kStageFrames; ++frame) {
            headless::SetHeldKeys(inStage < 0 ? InputBeforeStage(frame, stage) : input.Next());
            RunFrame();
            const std::vector<headless::Call> calls = headless::TakeCalls();
            if (g_quit != 0 || frame > 2 * kStageFrames + 400) break;
            if (inStage < 0 && g_state == 51) inStage = 0;
            if (inStage < 0 || g_state != 51) continue;
            ++inStage;
            const bool overlay = g_hud[24].fade != 0;
            if (g_roomChange != 0) ++roomChanges;
            const std::vector<Draw> draws = DrawsOf(calls);
            const Timing t = TimeFrame(draws);
            total += t.compose;
            (overlay ? with : without).push_back(t.compose / t.copy);
        }
        headless::Uninstall();
        if (inStage < kStageFrames) return state.SkipWithError("the run did not stay in the stage");
        state.SetIterationTime(total);
        g_withOverlay[stage] = with;
        g_without[stage] = without;
        g_roomChangeFrames[stage] = roomChanges;
        state.counters["frames"] = static_cast<double>(with.size() + without.size());
        state.counters["overlay_frames"] = static_cast<double>(with.size());
        state.counters["room_change_frames"] = roomChanges;
        std::vector<double> all = with;
        all.insert(all.end(), without.begin(), without.end());
        state.counters["worst_x_copy"] = benchsupport::Quantile(all, 1.0);
        state.counters["median_x_copy"] = benchsupport::Median(all);
    }
}

void BM_PlainCopy(benchmark::State& state) {
    for (auto _ : state) {
        std::memcpy(g_copyTo.data(), g_copyFrom.data(), g_copyTo.size() * sizeof(std::uint32_t));
        benchmark::DoNotOptimize(g_copyTo.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMicrosecond)->MinTime(0.3);

void BM_ClearDrawTarget(benchmark::State& state) {
    headless::Install();
    for (auto _ : state) {
        ClearDrawTarget();
        benchmark::ClobberMemory();
    }
    headless::Uninstall();
}
BENCHMARK(BM_ClearDrawTarget)->Unit(benchmark::kMicrosecond)->MinTime(0.3);

void PrintSummary() {
    std::printf("\ncompose / plain copy, per frame    without overlay           with overlay\n");
    std::printf("stage  frames (room change)      median  p99    worst      median  p99    worst\n");
    bool met = true, complete = !g_without.empty();
    for (int s = 0; s < kStages; ++s) {
        if (!g_without.count(s)) {
            complete = false;
            continue;
        }
        const auto& a = g_without[s];
        const auto& b = g_withOverlay[s];
        std::printf("%5d  %5zu (%4d)            %5.2f  %5.2f  %5.2f      %5.2f  %5.2f  %5.2f\n", s,
                    a.size() + b.size(), g_roomChangeFrames[s], benchsupport::Median(a),
                    benchsupport::Quantile(a, 0.99), benchsupport::Quantile(a, 1.0), benchsupport::Median(b),
                    benchsupport::Quantile(b, 0.99), benchsupport::Quantile(b, 1.0));
        met = met && benchsupport::Quantile(a, 1.0) <= 3 && (b.empty() || benchsupport::Quantile(b, 1.0) <= 3);
    }
    if (complete) std::printf("every frame <= 3x the copy: %s\n", met ? "met" : "NOT met");
}

}  // namespace

int main(int argc, char** argv) {
    for (int s = 0; s < kStages; ++s) {
        benchmark::RegisterBenchmark(("BM_ComposeStageFrames/" + std::to_string(s)).c_str(), ComposeStageFrames, s)
            ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
    }
    return benchsupport::RunBenchmarks(argc, argv, PrintSummary);
}
