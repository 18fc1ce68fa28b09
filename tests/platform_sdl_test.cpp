// The sdl backend without a display: SDL's offscreen video driver and dummy
// audio driver, asked for by name. Pacing of PresentScreen, waits, the close
// and focus rules of the pump, the audio callback pulling the mixer, and the
// switch of window mode.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/core.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "tests/support/test_files.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

class SdlBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        SetWindowCaption("Quorvane(体験版)");
        ChangeWindowMode(1);
        if (InitPlatform() != 0) GTEST_SKIP() << "SDL's offscreen video driver is not available here";
        started_ = true;
        SelectDrawTarget(-2);
    }
    void TearDown() override {
        if (started_) {
            FreeAllGraphHandles(0);
            FreeAllSoundHandles(0);
            EndPlatform();
        }
    }
    bool started_ = false;
};

// Timed from before the first present of a run: each present waits for a
// deadline of the grid that lies after the moment it was called, so n + 1
// presents take at least n sixtieths however late the machine wakes us. Only
// lower bounds are checked; a loaded machine may be slower, never faster.
constexpr double kFrameMs = 1000.0 / 60;
constexpr double kTickSlackMs = 0.1;

TEST_F(SdlBackendTest, PresentKeepsTheSixtiethOfASecond) {
    EXPECT_EQ(PumpWindowMessages(), 0);
    const auto t0 = Clock::now();
    for (int i = 0; i < 31; ++i) {
        ClearDrawTarget();
        PresentScreen();
    }
    EXPECT_GE(MsSince(t0), 30 * kFrameMs - kTickSlackMs);
}

TEST_F(SdlBackendTest, ALateFrameSkipsAheadInsteadOfCatchingUp) {
    PresentScreen();
    Sleep(40);  // misses two deadlines
    const auto t0 = Clock::now();
    PresentScreen();
    PresentScreen();
    PresentScreen();
    // Catching up would let the first two return at once.
    EXPECT_GE(MsSince(t0), 2 * kFrameMs - kTickSlackMs);
}

TEST_F(SdlBackendTest, WaitsLastTheirTimeAndEndEarlyOnClose) {
    auto t0 = Clock::now();
    EXPECT_EQ(WaitMilliseconds(100), 0);
    EXPECT_GE(MsSince(t0), 99);
    t0 = Clock::now();
    Sleep(30);
    EXPECT_GE(MsSince(t0), 29);

    SDL_Event quit;
    SDL_zero(quit);
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    t0 = Clock::now();
    EXPECT_NE(WaitMilliseconds(2000), 0);
    EXPECT_LT(MsSince(t0), 1000);
    EXPECT_EQ(PumpWindowMessages(), -1);
    EXPECT_EQ(PumpWindowMessages(), -1);
    EXPECT_NE(WaitForKeyStroke(), 0);
}

TEST_F(SdlBackendTest, ThePumpBlocksWhileTheWindowLacksFocus) {
    EXPECT_EQ(PumpWindowMessages(), 0);
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
    const auto t0 = Clock::now();  // before the thread, so its sleep lies inside the measure
    std::thread back([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        SDL_Event g;
        SDL_zero(g);
        g.type = SDL_WINDOWEVENT;
        g.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
        SDL_PushEvent(&g);
    });
    EXPECT_EQ(PumpWindowMessages(), 0);
    EXPECT_GE(MsSince(t0), 199);
    back.join();

    // Closed while in the background: the pump returns -1.
    SDL_PushEvent(&e);
    std::thread closer([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        SDL_Event q;
        SDL_zero(q);
        q.type = SDL_QUIT;
        SDL_PushEvent(&q);
    });
    EXPECT_EQ(PumpWindowMessages(), -1);
    closer.join();
}

TEST_F(SdlBackendTest, TheAudioDevicePullsTheMixer) {
    const std::string dir = testfiles::MakeTempDir();
    testfiles::WriteFile(dir + "/s.wav", testfiles::MakeWav(std::vector<std::int16_t>(2205, 1000)));  // 0.1 s
    const int h = LoadSoundFromFile((dir + "/s.wav").c_str());
    ASSERT_GT(h, 0);
    SetSoundHandleVolume(9000, h);
    SetSoundHandlePan(-500, h);
    StartSoundHandle(h, 1, 1);
    EXPECT_TRUE(headless::IsSoundPlaying(h));
    const auto t0 = Clock::now();
    while (headless::IsSoundPlaying(h) && MsSince(t0) < 3000) WaitMilliseconds(10);
    if (headless::IsSoundPlaying(h)) GTEST_SKIP() << "no audio device, not even SDL's dummy one";
    EXPECT_GE(MsSince(t0), 50);
    StartSoundHandle(h, 3, 1);
    WaitMilliseconds(300);
    EXPECT_TRUE(headless::IsSoundPlaying(h));  // looped
    StartFileSound((dir + "/s.wav").c_str(), 1);
    FreeAllSoundHandles(0);
    EXPECT_FALSE(headless::IsSoundPlaying(h));
    EXPECT_FALSE(headless::IsSoundPlaying(0));
}

TEST_F(SdlBackendTest, ChangingTheWindowModeReleasesEveryImage) {
    const std::string dir = testfiles::MakeTempDir();
    testfiles::WriteFile(dir + "/a", testfiles::MakeSolidBmp(4, 4, 0x123456, false));
    const int h = LoadGraphFromFile((dir + "/a").c_str());
    ASSERT_GT(h, 0);
    EXPECT_EQ(DrawGraphPart(0, 0, 0, 0, 4, 4, h, 0, 0), 0);
    ChangeWindowMode(0);
    EXPECT_EQ(DrawGraphPart(0, 0, 0, 0, 4, 4, h, 0, 0), -1);
    EXPECT_EQ(PumpWindowMessages(), 0);
    PresentScreen();
    ChangeWindowMode(1);
    EXPECT_EQ(PumpWindowMessages(), 0);
    const int g = LoadGraphFromFile((dir + "/a").c_str());
    EXPECT_GT(g, h);
    PresentScreen();
}

TEST_F(SdlBackendTest, KeysAndPadsReadQuietly) {
    EXPECT_EQ(PumpWindowMessages(), 0);
    for (int code : {1, 19, 30, 31, 200, 203, 205, 208, 0, 255, -1, 1000}) EXPECT_EQ(CheckKeyDown(code), 0) << code;
    EXPECT_GE(GetPadCount(), 0);
    EXPECT_EQ(GetPadInputBits(GetPadCount() + 1), 0);
    EXPECT_GE(GetRandomUpTo(5), 0);
}

TEST(SdlBackendStartTest, EndsAndStartsAgain) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (InitPlatform() != 0) GTEST_SKIP() << "SDL's offscreen video driver is not available here";
    EndPlatform();
    ASSERT_EQ(InitPlatform(), 0);
    EXPECT_EQ(PumpWindowMessages(), 0);
    PresentScreen();
    EndPlatform();
}

// The renderer: software where the accelerated one is a software rasteriser
// or not accelerated at all, what QV_RENDERER names where it names one.
TEST(RendererChoiceTest, SoftwareRasterisersAndTheVariable) {
    using platform::Renderer;
    struct Case {
        const char* wish;
        bool probed;  // false: before any renderer exists
        bool accelerated;
        const char* glRenderer;
        Renderer want;
    };
    const Case cases[] = {
        {nullptr, false, false, nullptr, Renderer::kAccelerated},  // first try the accelerated one
        {"software", false, false, nullptr, Renderer::kSoftware},
        {"SOFTWARE", false, false, nullptr, Renderer::kSoftware},
        {"accelerated", false, false, nullptr, Renderer::kAccelerated},
        {nullptr, true, true, "llvmpipe (LLVM 15.0.6, 256 bits)", Renderer::kSoftware},
        {nullptr, true, true, "softpipe", Renderer::kSoftware},
        {nullptr, true, true, "Mesa DRI swrast", Renderer::kSoftware},
        {nullptr, true, true, "Software Rasterizer", Renderer::kSoftware},
        {nullptr, true, false, nullptr, Renderer::kSoftware},  // SDL's own fallback
        {nullptr, true, true, "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", Renderer::kAccelerated},
        {nullptr, true, true, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", Renderer::kAccelerated},
        {nullptr, true, true, nullptr, Renderer::kAccelerated},  // accelerated, not OpenGL
        {"", true, true, "llvmpipe (LLVM 15.0.6, 256 bits)", Renderer::kSoftware},
        {"gpu", true, true, "llvmpipe (LLVM 15.0.6, 256 bits)", Renderer::kSoftware},  // not a choice
        {"accelerated", true, true, "llvmpipe (LLVM 15.0.6, 256 bits)", Renderer::kAccelerated},
        {"Accelerated", true, false, nullptr, Renderer::kAccelerated},
        {"software", true, true, "AMD Radeon RX 6600", Renderer::kSoftware},
    };
    for (const Case& c : cases) {
        const platform::RendererProbe probe{c.accelerated, c.glRenderer};
        EXPECT_EQ(platform::ChooseRenderer(c.wish, c.probed ? &probe : nullptr), c.want)
            << (c.wish ? c.wish : "(unset)") << ", " << (c.probed ? "probed" : "not probed") << ", "
            << (c.glRenderer ? c.glRenderer : "(no OpenGL)");
    }
}

TEST(SdlBackendStartTest, NoDisplayMeansInitFails) {
    unsetenv("SDL_VIDEODRIVER");
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((display && *display) || (wayland && *wayland)) GTEST_SKIP() << "a display is there";
    EXPECT_EQ(InitPlatform(), -1);  // not an invisible offscreen window
}

}  // namespace
