// The sdl backend without a display: SDL's offscreen video driver and dummy
// audio driver, asked for by name. Pacing of PresentScreen, waits, the close
// and focus rules of the pump, the audio callback pulling the mixer, and the
// switch of window mode. The choice of renderer, and the child process that
// probes the accelerated one, need no display at all.
#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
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

TEST(RendererChoiceTest, OnlyANamedRendererSkipsTheProbe) {
    const struct {
        const char* wish;
        bool named;
    } cases[] = {
        {"software", true}, {"Software", true}, {"accelerated", true}, {"ACCELERATED", true},
        {nullptr, false},   {"", false},        {"gpu", false},        {"soft", false},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::RendererNamed(c.wish), c.named) << (c.wish ? c.wish : "(unset)");
}

using Kind = platform::ChildVerdict::Kind;

}  // namespace

namespace platform {
void PrintTo(ChildVerdict::Kind k, std::ostream* os) {
    const char* names[] = {"undecided", "answered", "none", "failed"};
    *os << names[static_cast<int>(k)];
}
}  // namespace platform

namespace {

// The answer line is trusted only when the child ended well and wrote exactly
// one line of the form the probe writes.
TEST(ChildVerdictTest, OnlyAWellFormedAnswerFromAChildThatEndedWellIsTaken) {
    const struct {
        int status;
        const char* answer;
        Kind want;
        bool accelerated;
        const char* glRenderer;
    } cases[] = {
        {W_EXITCODE(0, 0), "1 llvmpipe (LLVM 15.0.6, 256 bits)\n", Kind::kAnswered, true,
         "llvmpipe (LLVM 15.0.6, 256 bits)"},
        {W_EXITCODE(0, 0), "0 \n", Kind::kAnswered, false, ""},
        {W_EXITCODE(0, 0), "1 \n", Kind::kAnswered, true, ""},
        {W_EXITCODE(0, 0), "none\n", Kind::kNone, false, ""},
        {W_EXITCODE(0, 0), "", Kind::kFailed, false, ""},
        {W_EXITCODE(0, 0), "\n", Kind::kFailed, false, ""},
        {W_EXITCODE(0, 0), "none", Kind::kFailed, false, ""},  // cut short
        {W_EXITCODE(0, 0), "1 llvmpipe", Kind::kFailed, false, ""},
        {W_EXITCODE(0, 0), "1\n", Kind::kFailed, false, ""},
        {W_EXITCODE(0, 0), "1x\n", Kind::kFailed, false, ""},
        {W_EXITCODE(0, 0), "2 x\n", Kind::kFailed, false, ""},
        {W_EXITCODE(0, 0), " 1 x\n", Kind::kFailed, false, ""},
        {W_EXITCODE(0, 0), "1 a\n1 b\n", Kind::kFailed, false, ""},
        {W_EXITCODE(0, 0), "none\n1 a\n", Kind::kFailed, false, ""},
        // How it ended counts before what it wrote.
        {W_EXITCODE(3, 0), "1 AMD Radeon RX 6600\n", Kind::kFailed, false, ""},
        {W_EXITCODE(1, 0), "none\n", Kind::kFailed, false, ""},
        {W_EXITCODE(0, SIGSEGV), "1 AMD Radeon RX 6600\n", Kind::kFailed, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "status " << c.status << ", answer \"" << c.answer << "\"");
        const platform::ChildVerdict v = platform::JudgeChild(c.status, c.answer);
        EXPECT_EQ(v.kind, c.want);
        EXPECT_EQ(v.accelerated, c.accelerated);
        EXPECT_EQ(v.glRenderer, c.glRenderer);
        EXPECT_EQ(v.failure.empty(), c.want != Kind::kFailed) << v.failure;
    }
}

// A child that dies should leave no core file in the working folder.
void WithoutCore() {
    const rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
}

double SecondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Real children with bodies of their own: how each one ends, what the game
// takes from it, and what it says on standard error (one line for a failure,
// nothing otherwise).
TEST(ChildProbeTest, TheWayTheChildEndsDecidesAndAFailureIsSaidOnce) {
    const struct {
        const char* what;
        platform::ChildProbe::Body body;
        Kind want;
        bool accelerated;
        const char* glRenderer;
        std::string said;  // in the line on standard error; empty: nothing is said
    } cases[] = {
        {"an accelerated OpenGL renderer",
         +[]() -> std::string { return "1 Mesa Intel(R) UHD Graphics 620 (KBL GT2)\n"; }, Kind::kAnswered, true,
         "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", ""},
        {"an unaccelerated renderer, not OpenGL", +[]() -> std::string { return "0 \n"; }, Kind::kAnswered, false, "",
         ""},
        {"no accelerated renderer", +[]() -> std::string { return "none\n"; }, Kind::kNone, false, "", ""},
        {"a driver that crashes",
         +[]() -> std::string {
             WithoutCore();
             std::signal(SIGSEGV, SIG_DFL);
             std::raise(SIGSEGV);
             return "1 unreached\n";
         },
         Kind::kFailed, false, "", "was killed by signal " + std::to_string(SIGSEGV)},
        {"a driver that aborts",
         +[]() -> std::string {
             WithoutCore();
             std::abort();
         },
         Kind::kFailed, false, "", "was killed by signal " + std::to_string(SIGABRT)},
        {"a failing exit", +[]() -> std::string { _exit(3); }, Kind::kFailed, false, "", "exited with status 3"},
        {"garbage", +[]() -> std::string { return "Mesa Intel(R) UHD Graphics 620\n"; }, Kind::kFailed, false, "",
         "gave an answer that makes no sense"},
        {"silence", +[]() -> std::string { return ""; }, Kind::kFailed, false, "", "ended without an answer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing::internal::CaptureStderr();
        const auto t0 = Clock::now();
        platform::ChildProbe child;
        child.Start(c.body);
        const platform::ChildVerdict v = child.Finish();
        const double seconds = SecondsSince(t0);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(v.kind, c.want) << v.failure;
        EXPECT_EQ(v.accelerated, c.accelerated);
        EXPECT_EQ(v.glRenderer, c.glRenderer);
        EXPECT_LT(seconds, 5.0);
        if (c.said.empty()) {
            EXPECT_EQ(err, "");
        } else {
            EXPECT_EQ(err.rfind("quorvane: ", 0), 0u) << err;
            EXPECT_NE(err.find(c.said), std::string::npos) << err;
            EXPECT_NE(err.find("the game draws in software\n"), std::string::npos) << err;
            EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
        }
    }
}

// The child's end of the probe's pipe, for a body that ends its answer
// itself: the pipe it writes to that is closed on exec (none the test
// program was started with can be).
int ProbePipe() {
    for (int fd = 3; fd < 1024; ++fd) {
        struct stat st;
        const int flags = fcntl(fd, F_GETFL);
        const int fdFlags = fcntl(fd, F_GETFD);
        if (flags >= 0 && (flags & O_ACCMODE) == O_WRONLY && fdFlags >= 0 && (fdFlags & FD_CLOEXEC) != 0 &&
            fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode)) {
            return fd;
        }
    }
    return -1;
}

// A child that takes too long is killed, not blamed: the probe in this
// process decides, as when no child could be started; nothing is said. One
// that ended its answer in time (a driver hanging in its teardown) is killed
// at the same limit, and a well-formed answer still counts.
TEST(ChildProbeTest, AChildPastTheLimitIsKilledAndOnlyAWellFormedAnswerCounts) {
    const struct {
        const char* what;
        platform::ChildProbe::Body body;
        int limitMs;
        Kind want;
        const char* glRenderer;
    } cases[] = {
        {"still busy",
         +[]() -> std::string {
             sleep(30);
             return "1 too late\n";
         },
         200, Kind::kUndecided, ""},
        // Halfway through the limit: the wait for its end has only the rest.
        {"answered, then hangs",
         +[]() -> std::string {
             usleep(500 * 1000);
             const int fd = ProbePipe();
             const ssize_t written = write(fd, "1 AMD Radeon RX 6600\n", 21);
             static_cast<void>(written);
             close(fd);
             sleep(30);
             return "";
         },
         1000, Kind::kAnswered, "AMD Radeon RX 6600"},
        {"ended its answer without one, then hangs",
         +[]() -> std::string {
             close(ProbePipe());
             sleep(30);
             return "";
         },
         200, Kind::kUndecided, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing::internal::CaptureStderr();
        platform::ChildProbe child;
        child.Start(c.body);
        // From the call on: a wait rounded down to whole milliseconds would
        // end just short of the limit.
        const auto t0 = Clock::now();
        const platform::ChildVerdict v = child.Finish(c.limitMs);
        const double seconds = SecondsSince(t0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(v.kind, c.want) << v.failure;
        EXPECT_EQ(v.glRenderer, c.glRenderer);
        EXPECT_GE(seconds, c.limitMs / 1000.0);
        // One limit for the answer and the child's end together; a second
        // one from the answer on would run past this.
        EXPECT_LT(seconds, c.limitMs / 1000.0 + 0.5);
    }

    platform::ChildProbe never;  // no child at all
    EXPECT_EQ(never.Finish().kind, Kind::kUndecided);
}

// Where the child tells the test its own child's pid, for the test to stop it.
int g_helperPidFd = -1;

// A program the child's SDL starts (and that outlives the child) must not hold
// the child's end of the pipe: the game would wait out the limit for an end
// of the answer that never comes, and then probe in its own process.
TEST(ChildProbeTest, AProgramTheChildLeavesRunningDoesNotKeepTheGameWaiting) {
    int tell[2];
    ASSERT_EQ(pipe2(tell, O_CLOEXEC), 0);
    g_helperPidFd = tell[1];
    const auto t0 = Clock::now();
    platform::ChildProbe child;
    child.Start(+[]() -> std::string {
        const pid_t helper = fork();
        if (helper == 0) {
            execlp("sleep", "sleep", "30", static_cast<char*>(nullptr));
            _exit(127);
        }
        const ssize_t told = write(g_helperPidFd, &helper, sizeof helper);
        static_cast<void>(told);
        return "1 AMD Radeon RX 6600\n";
    });
    close(tell[1]);
    const platform::ChildVerdict v = child.Finish();
    const double seconds = SecondsSince(t0);
    pid_t helper = -1;
    const ssize_t n = read(tell[0], &helper, sizeof helper);
    close(tell[0]);
    if (n == static_cast<ssize_t>(sizeof helper) && helper > 0) kill(helper, SIGKILL);
    EXPECT_LT(seconds, 5.0);  // the limit is 10 s
    EXPECT_EQ(v.kind, Kind::kAnswered);
    EXPECT_EQ(v.glRenderer, "AMD Radeon RX 6600");
}

TEST(SdlBackendStartTest, NoDisplayMeansInitFails) {
    unsetenv("SDL_VIDEODRIVER");
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((display && *display) || (wayland && *wayland)) GTEST_SKIP() << "a display is there";
    EXPECT_EQ(InitPlatform(), -1);  // not an invisible offscreen window
}

}  // namespace
