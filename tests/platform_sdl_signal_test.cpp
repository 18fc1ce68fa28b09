// SIGTERM (a session ending, `kill`, a service manager) ends the game as a
// closed window does: every wait of the sdl backend returns -1, so the game
// runs its orderly shutdown and exits with status 0 instead of being killed
// in the middle of whatever it was doing (a save write included).
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "platform/platform.h"

namespace {

using Clock = std::chrono::steady_clock;

void PushFocusLost() {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
}

struct Case {
    const char* what;
    std::function<void()> before;  // puts the backend into the state the wait needs
    std::function<int()> wait;
    bool signalFirst;  // the signal comes before the call (between two pumps), else during it
};

TEST(SdlSignalTest, SigtermEndsEveryWaitAsAClosedWindowDoes) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const Case cases[] = {
        {"the message pump", [] {}, [] { return PumpWindowMessages(); }, true},
        {"a timed wait", [] {}, [] { return WaitMilliseconds(60000); }, false},
        {"the frame delay's sleep, then the pump", [] {}, [] { Sleep(60000); return PumpWindowMessages(); }, false},
        {"a key-stroke wait", [] {}, [] { return WaitForKeyStroke(); }, false},
        {"the pump while the window lacks focus", PushFocusLost, [] { return PumpWindowMessages(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetWindowCaption("Quorvane");
        ChangeWindowMode(1);
        if (InitPlatform() != 0) GTEST_SKIP() << "SDL's offscreen video driver is not available here";
        ASSERT_EQ(PumpWindowMessages(), 0);

        // Without a handler the signal would kill this test as it would the game.
        struct sigaction current;
        ASSERT_EQ(sigaction(SIGTERM, nullptr, &current), 0);
        ASSERT_FALSE(!(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_DFL)
            << "nothing catches SIGTERM once the platform runs: the game would be killed by it";

        c.before();
        if (c.signalFirst) raise(SIGTERM);
        std::atomic<bool> returned{false};
        std::atomic<bool> rescued{false};
        std::thread sender([&returned, &rescued, &c] {
            if (!c.signalFirst) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));  // into the wait, most likely
                kill(getpid(), SIGTERM);
            }
            const auto end = Clock::now() + std::chrono::seconds(20);
            while (!returned && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (!returned) {
                // Free the wait so the test reports instead of hanging.
                rescued = true;
                SDL_Event q;
                SDL_zero(q);
                q.type = SDL_QUIT;
                SDL_PushEvent(&q);
            }
        });
        const int result = c.wait();
        returned = true;
        sender.join();
        EXPECT_FALSE(rescued) << "the wait did not end within 20 s of SIGTERM";
        EXPECT_EQ(result, -1);
        EXPECT_EQ(PumpWindowMessages(), -1) << "the pump forgot the end";

        FreeAllGraphHandles(0);
        FreeAllSoundHandles(0);
        EndPlatform();
    }
}

}  // namespace
