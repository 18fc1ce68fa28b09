// The draw step's cost on a stage-like frame: DrawSprites on the headless
// backend (recordDraws off), the same frame composed by SDL2's own
// SDL_BlitSurface, and a plain copy of the frame's bytes as the floor.
//
// The frame: two map tiles 640x300 (layers, opaque), the overlay 640x300
// blended at fade 100 (g_hud[24]), four 150x180 keyed characters (g_actors),
// twenty keyed HUD slots, two blended message slots (state 51).
//
// Goals: DrawSprites at most 0.2 ms per frame on one core, at least 8x faster
// than the SDL2 blit path, within 6x the plain copy. After the run the three
// times and the two ratios are printed.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/platform.h"
#include "runtime/globals.h"
#include "runtime/runtime.h"
#include "tests/support/test_files.h"

namespace {

constexpr int kW = 640;
constexpr int kH = 480;
constexpr std::uint32_t kMagenta = 0xff00ff;

struct Picture {
    std::string file;
    int w, h;
    std::vector<std::uint32_t> px;  // 0xRRGGBB, rows from the top
};

// Pictures with texture and, where keyed, a share of magenta.
Picture MakePicture(const std::string& file, int w, int h, unsigned seed, int keyedPercent) {
    Picture p{file, w, h, std::vector<std::uint32_t>(static_cast<size_t>(w * h))};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const unsigned v = (static_cast<unsigned>(x) * 7u + static_cast<unsigned>(y) * 13u + seed * 101u);
            std::uint32_t c = ((v * 3u) & 0xffu) << 16 | ((v * 5u) & 0xffu) << 8 | ((v * 11u) & 0xffu);
            if (c == kMagenta) c ^= 1;
            // Keyed outline: the outer band of the picture is transparent.
            const int edge = std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y));
            const int band = std::min(w, h) * keyedPercent / 200;
            if (edge < band) c = kMagenta;
            p.px[static_cast<size_t>(y * w + x)] = c;
        }
    }
    return p;
}

void Put16(std::vector<std::uint8_t>& o, std::uint32_t v) {
    o.push_back(v & 0xff);
    o.push_back((v >> 8) & 0xff);
}
void Put32(std::vector<std::uint8_t>& o, std::uint32_t v) {
    Put16(o, v & 0xffff);
    Put16(o, v >> 16);
}

void WriteBmp(const Picture& p) {
    const int row = (p.w * 3 + 3) & ~3;
    std::vector<std::uint8_t> o = {'B', 'M'};
    Put32(o, static_cast<std::uint32_t>(54 + row * p.h));
    Put32(o, 0);
    Put32(o, 54);
    Put32(o, 40);
    Put32(o, static_cast<std::uint32_t>(p.w));
    Put32(o, static_cast<std::uint32_t>(p.h));
    Put16(o, 1);
    Put16(o, 24);
    Put32(o, 0);
    Put32(o, static_cast<std::uint32_t>(row * p.h));
    Put32(o, 2835);
    Put32(o, 2835);
    Put32(o, 0);
    Put32(o, 0);
    for (int y = p.h - 1; y >= 0; --y) {
        for (int x = 0; x < p.w; ++x) {
            const std::uint32_t c = p.px[static_cast<size_t>(y * p.w + x)];
            o.push_back(c & 0xff);
            o.push_back((c >> 8) & 0xff);
            o.push_back((c >> 16) & 0xff);
        }
        for (int pad = p.w * 3; pad < row; ++pad) o.push_back(0);
    }
    std::FILE* f = std::fopen(p.file.c_str(), "wb");
    if (!f || std::fwrite(o.data(), 1, o.size(), f) != o.size()) {
        std::fprintf(stderr, "draw_bench: cannot write %s\n", p.file.c_str());
        std::exit(1);
    }
    std::fclose(f);
}

// One drawn slot of the frame, as the game's tables hold it.
struct Placement {
    int picture;  // index into the pictures
    int x, y, w, h, srcX, srcY, fade;
    bool keyed;
};

std::vector<Picture> g_pictures;
std::vector<Placement> g_frame;  // in draw order
std::string g_dir;

void BuildFrame() {
    g_pictures = {
        MakePicture("map_a1", 640, 300, 1, 0),   // 0
        MakePicture("map_a2", 640, 300, 2, 0),   // 1
        MakePicture("map0b", 640, 300, 3, 30),   // 2 the overlay
        MakePicture("c-1", 600, 180, 4, 40),     // 3 a character sheet, cells of 150x180
        MakePicture("hud", 256, 64, 5, 20),      // 4 icons and meters
        MakePicture("msg", 377, 112, 6, 10),     // 5 the message window
    };
    g_frame.clear();
    g_frame.push_back({0, -200, 90, 640, 300, 0, 0, 1, false});
    g_frame.push_back({1, 440, 90, 640, 300, 0, 0, 1, false});
    for (int i = 0; i < 4; ++i) g_frame.push_back({3, 40 + 150 * i, 190, 150, 180, 150 * i, 0, 1, true});
    for (int i = 0; i < 20; ++i) {
        g_frame.push_back({4, 8 + (i % 10) * 62, i < 10 ? 8 : 440, 48, 24, (i % 5) * 48, (i / 5) % 2 * 24,
                           1, true});
    }
    g_frame.push_back({2, 0, 90, 640, 300, 0, 0, 100, true});  // g_hud[24], drawn after the 20 slots
    g_frame.push_back({5, 131, 212, 377, 56, 0, 0, 50, true});
    g_frame.push_back({5, 131, 300, 377, 56, 0, 56, 80, true});
}

// --- DrawSprites on the headless backend --------------------------------------

void SetUpGame() {
    static bool done = false;
    if (done) return;
    done = true;
    BuildFrame();
    g_dir = testfiles::MakeTempDir();
    const std::string prev = std::filesystem::current_path().string();
    if (chdir(g_dir.c_str()) != 0) std::exit(1);
    for (const Picture& p : g_pictures) WriteBmp(p);

    headless::Options o;
    o.recordDraws = false;
    o.compose = true;
    headless::Install(o);
    RestoreProgramStartState();
    InitPlatform();
    SelectDrawTarget(-2);
    SetColorKey(255, 0, 255);
    std::vector<int32_t> handles;
    for (const Picture& p : g_pictures) {
        const int32_t h = LoadGraphFromFile(p.file.c_str());
        if (h <= 0) {
            std::fprintf(stderr, "draw_bench: the platform cannot load %s\n", p.file.c_str());
            std::exit(1);
        }
        handles.push_back(h);
    }
    if (chdir(prev.c_str()) != 0) std::exit(1);
    std::filesystem::remove_all(g_dir);

    g_state = 51;
    int layer = 0, actor = 0, hud = 0, msg = 0;
    for (const Placement& pl : g_frame) {
        const int32_t img = handles[static_cast<size_t>(pl.picture)];
        if (!pl.keyed) {
            g_layers[layer++] = {img, pl.x, pl.y, pl.h, pl.w, pl.fade};
        } else if (pl.picture == 3) {
            g_actors[actor++] = {img, pl.x, pl.y, pl.h, pl.w, pl.fade, 0, 0, pl.srcX, pl.srcY, 0, 0};
        } else if (pl.picture == 4) {
            g_hud[hud++] = {img, pl.x, pl.y, pl.h, pl.w, pl.fade, 0, 0, pl.srcX, pl.srcY, 0, 0};
        } else if (pl.picture == 2) {
            g_hud[24] = {img, pl.x, pl.y, pl.h, pl.w, pl.fade, 0, 0, pl.srcX, pl.srcY, 0, 0};
        } else {
            g_msgSprites[msg++] = {img, pl.x, pl.y, pl.h, pl.w, pl.fade, 0, 0, pl.srcX, pl.srcY, 0, 0};
        }
    }
}

void BM_DrawSprites(benchmark::State& state) {
    SetUpGame();
    ClearDrawTarget();
    for (auto _ : state) {
        DrawSprites();
        benchmark::DoNotOptimize(headless::BackBufferPixels()[320 * 240]);
        benchmark::ClobberMemory();
    }
}

// --- the same frame through SDL_BlitSurface ----------------------------------

struct SdlFrame {
    SDL_Surface* screen = nullptr;
    std::vector<SDL_Surface*> sources;  // one per placement, with its own key and alpha
};

SdlFrame& Sdl() {
    static SdlFrame f = [] {
        if (g_pictures.empty()) BuildFrame();
        SdlFrame s;
        s.screen = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
        SDL_FillRect(s.screen, nullptr, 0);
        for (const Placement& pl : g_frame) {
            const Picture& p = g_pictures[static_cast<size_t>(pl.picture)];
            SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, p.w, p.h, 32, SDL_PIXELFORMAT_RGB888);
            for (int y = 0; y < p.h; ++y) {
                std::memcpy(static_cast<std::uint8_t*>(src->pixels) + y * src->pitch,
                            p.px.data() + static_cast<size_t>(y * p.w), static_cast<size_t>(p.w) * 4);
            }
            if (pl.keyed) SDL_SetColorKey(src, SDL_TRUE, SDL_MapRGB(src->format, 255, 0, 255));
            if (pl.fade >= 2) {
                SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
                SDL_SetSurfaceAlphaMod(src, static_cast<Uint8>(255 - pl.fade));
            } else {
                SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
            }
            s.sources.push_back(src);
        }
        return s;
    }();
    return f;
}

void BM_SdlBlitSurface(benchmark::State& state) {
    SdlFrame& f = Sdl();
    for (auto _ : state) {
        for (size_t i = 0; i < g_frame.size(); ++i) {
            const Placement& pl = g_frame[i];
            SDL_Rect src{pl.srcX, pl.srcY, pl.w, pl.h};
            SDL_Rect dst{pl.x, pl.y, pl.w, pl.h};
            SDL_BlitSurface(f.sources[i], &src, f.screen, &dst);
        }
        benchmark::DoNotOptimize(static_cast<std::uint32_t*>(f.screen->pixels)[320 * 240]);
        benchmark::ClobberMemory();
    }
}

// --- the floor: one copy of the frame's bytes ----------------------------------

void BM_PlainCopy(benchmark::State& state) {
    static std::vector<std::uint32_t> from(kW * kH, 0x123456), to(kW * kH);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), to.size() * 4);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_DrawSprites)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_SdlBlitSurface)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

// Keeps the CPU time per iteration of each benchmark for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> secondsPerFrame;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Iteration && r.iterations > 0) {
                secondsPerFrame[r.run_name.function_name] =
                    r.cpu_accumulated_time / static_cast<double>(r.iterations);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto& t = reporter.secondsPerFrame;
    if (t.count("BM_DrawSprites") && t.count("BM_SdlBlitSurface") && t.count("BM_PlainCopy")) {
        const double draw = t.at("BM_DrawSprites") * 1e3;
        const double sdl = t.at("BM_SdlBlitSurface") * 1e3;
        const double copy = t.at("BM_PlainCopy") * 1e3;
        std::printf("\nper frame (CPU): DrawSprites %.4f ms, SDL_BlitSurface %.4f ms, plain copy %.4f ms\n",
                    draw, sdl, copy);
        std::printf("SDL_BlitSurface / DrawSprites = %.2fx (goal >= 8)\n", sdl / draw);
        std::printf("DrawSprites / plain copy      = %.2fx (goal <= 6)\n", draw / copy);
        std::printf("DrawSprites <= 0.2 ms: %s; >= 8x SDL: %s; <= 6x copy: %s\n",
                    draw <= 0.2 ? "met" : "NOT met", sdl / draw >= 8 ? "met" : "NOT met",
                    draw / copy <= 6 ? "met" : "NOT met");
    }
    return 0;
}
