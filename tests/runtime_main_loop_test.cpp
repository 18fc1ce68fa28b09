// Start-up, the main loop, RunFrame's order and shutdown, and the
// correction's exit status after a failed image load.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/platform.h"
#include "runtime/globals.h"
#include "runtime/runtime.h"
#include "runtime/scene_layouts.h"
#include "tests/support/game_fixture.h"

namespace {

using Strings = std::vector<std::string>;

// Runs the whole program, or a single frame, on the headless platform and compares the log of
// platform calls with lists of expected text. A full run is these start-up calls, one pump of
// window messages, the frames with a pump after each, then the shutdown calls. Tests set globals
// before GameMain, which keeps them, and end the loop by closing the window or setting g_quit,
// often from a hook that runs as a frame is presented.
const Strings kStartUp = {
    "SetLogFileEnabled(0)",
    "SetWindowCaption(\"Quorvane(\xE4\xBD\x93\xE9\xA8\x93\xE7\x89\x88)\")",
    "ChangeWindowMode(1)",
    "InitPlatform()",
    "SelectDrawTarget(-2)",
    "GetPadCount()",
    "SetColorKey(255,0,255)",
};
// Images and sounds are released before the platform is ended, and the tests expect this order on
// every path that got past InitPlatform.
const Strings kShutdown = {"FreeAllGraphHandles(0)", "FreeAllSoundHandles(0)", "EndPlatform()"};

// The operations of the runtime's own frame and loop. The screens' poll and
// update make calls of their own once they are built; these tests leave them
// out and put g_state at a value without a screen.
const Strings kLoopCalls = {"SetLogFileEnabled", "SetWindowCaption", "ChangeWindowMode",
                            "InitPlatform",      "SelectDrawTarget", "GetPadCount",
                            "SetColorKey",       "PumpWindowMessages", "Sleep",
                            "ClearDrawTarget",   "DrawGraphPart",    "SetBlendState",
                            "PresentScreen",     "FreeAllGraphHandles", "FreeAllSoundHandles",
                            "EndPlatform"};
constexpr int32_t kNoScreen = 9999;

// Joins the lists in order and keeps repeats, so a run of two frames is written by passing the
// same frame list twice.
Strings Concat(std::initializer_list<Strings> parts) {
    Strings out;
    for (const Strings& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// GameMain starts the platform itself, so the fixture must not have done so already. Tests that
// call RunFrame directly start it with gametest::StartPlatform.
class MainLoopTest : public GameTest {
protected:
    // Set in the constructor because GoogleTest runs SetUp only after the fixture has been
    // constructed.
    MainLoopTest() { startPlatform = false; }
    void TearDown() override {
        // The hook is removed so that it cannot close the window or set g_quit during a later
        // test.
        headless::SetPresentHook(nullptr);
        GameTest::TearDown();
    }
    // Closes the window right after the given frame is presented.
    static void CloseAfter(int frames) {
        // The frame number is captured by value, since the hook runs after CloseAfter has
        // returned. Frames are numbered from 1, so CloseAfter(2) lets two frames be presented.
        headless::SetPresentHook([frames](int frame) {
            if (frame == frames) headless::CloseWindow();
        });
    }
};

TEST_F(MainLoopTest, PlatformFailingToStartReturnsMinusOneAndCallsNothingMore) {
    headless::Install([] {
        headless::Options o;
        o.initFails = true;
        return o;
    }());
    EXPECT_EQ(GameMain(), -1);
    // The first four start-up calls end with InitPlatform. After it fails, neither the rest of the
    // start-up nor any shutdown call may appear.
    EXPECT_EQ(gametest::DescribeCalls(), (Strings{kStartUp.begin(), kStartUp.begin() + 4}));
}

TEST_F(MainLoopTest, WindowClosedBeforeTheFirstFrame) {
    headless::CloseWindow();
    EXPECT_EQ(GameMain(), 0);
    // The single pump shows that messages are handled once before the first frame, which is how a
    // window closed this early is noticed.
    EXPECT_EQ(gametest::DescribeCalls(), Concat({kStartUp, {"PumpWindowMessages()"}, kShutdown}));
    EXPECT_EQ(headless::FramesPresented(), 0);
}

TEST_F(MainLoopTest, PadCountIsRecorded) {
    headless::Install([] {
        headless::Options o;
        o.padCount = 2;
        return o;
    }());
    // With the window already closed, GameMain goes through its start-up and returns without
    // running a frame.
    headless::CloseWindow();
    GameMain();
    EXPECT_EQ(g_padInUse, 2);
}

TEST_F(MainLoopTest, FramesRunInOrderUntilTheWindowCloses) {
    g_state = kNoScreen;
    // Height 3 and width 4 sit in slot order here, while the draw call takes width first, hence
    // the 4,3 in the expected text. The 5 is the image handle.
    g_hud[0] = {5, 1, 2, 3, 4, 1, 0, 0, 0, 0, 0, 0};  // one slot drawn per frame (a dead handle)
    CloseAfter(2);
    EXPECT_EQ(GameMain(), 0);
    const Strings frame = {"ClearDrawTarget()", "DrawGraphPart(1,2,0,0,4,3,5,1,0)", "PresentScreen()",
                           "PumpWindowMessages()"};
    EXPECT_EQ(gametest::DescribeCalls(kLoopCalls),
              Concat({kStartUp, {"PumpWindowMessages()"}, frame, frame, kShutdown}));
    EXPECT_EQ(headless::FramesPresented(), 2);
}

TEST_F(MainLoopTest, NoSleepAtDelayZeroOrBelow) {
    for (int32_t delay : {0, -1, -59}) {
        // Each pass needs a fresh platform, because the call log, the frame count and the open
        // window must all start again.
        headless::Install();
        g_state = kNoScreen;
        g_frameDelay = delay;
        CloseAfter(3);
        EXPECT_EQ(GameMain(), 0);
        EXPECT_EQ(gametest::CountCalls("Sleep"), 0) << "delay " << delay;
        EXPECT_EQ(headless::FramesPresented(), 3);
    }
}

TEST_F(MainLoopTest, TheDelayIsSleptBeforeEveryFrame) {
    for (int32_t delay : {1, 59}) {
        headless::Install();
        g_state = kNoScreen;
        g_frameDelay = delay;
        CloseAfter(3);
        EXPECT_EQ(GameMain(), 0);
        const std::string sleep = "Sleep(" + std::to_string(delay) + ")";
        const Strings frame = {sleep, "ClearDrawTarget()", "PresentScreen()", "PumpWindowMessages()"};
        EXPECT_EQ(gametest::DescribeCalls(kLoopCalls),
                  Concat({kStartUp, {"PumpWindowMessages()"}, frame, frame, frame, kShutdown}));
        // The headless clock must move on by at least the time slept: with a delay of 59, three
        // frames make 177 ms.
        EXPECT_GE(headless::NowMs(), 3u * static_cast<unsigned>(delay));
    }
}

TEST_F(MainLoopTest, QuitSetDuringAFrameEndsTheLoopAfterItsPresentAndPump) {
    g_state = kNoScreen;
    headless::SetPresentHook([](int frame) {
        // g_quit is set while frame 2 is being presented, so that frame still gets its pump before
        // the loop ends.
        if (frame == 2) g_quit = 1;
    });
    EXPECT_EQ(GameMain(), 0);
    EXPECT_EQ(headless::FramesPresented(), 2);
    const Strings calls = gametest::DescribeCalls(kLoopCalls);
    const Strings tail = {"PresentScreen()", "PumpWindowMessages()", "FreeAllGraphHandles(0)",
                          "FreeAllSoundHandles(0)", "EndPlatform()"};
    // Checked first because stepping back from the end of a shorter list would leave its range.
    ASSERT_GE(calls.size(), tail.size());
    EXPECT_EQ(Strings(calls.end() - static_cast<long>(tail.size()), calls.end()), tail);
}

TEST_F(MainLoopTest, QuitAlreadySetRunsNoFrame) {
    g_quit = 1;
    EXPECT_EQ(GameMain(), 0);
    EXPECT_EQ(headless::FramesPresented(), 0);
    // Start-up leaves g_quit alone, and the one pump is still made before the loop is skipped.
    EXPECT_EQ(gametest::DescribeCalls(), Concat({kStartUp, {"PumpWindowMessages()"}, kShutdown}));
}

TEST_F(MainLoopTest, AFrameRunsToItsEndWhateverGQuitSays) {
    gametest::StartPlatform();
    g_state = kNoScreen;
    g_quit = 1;
    g_layers[0] = {4, 0, 0, 480, 640, 1};
    RunFrame();
    // The layer's 480 and 640 are height and width, swapped again in the call. The eighth argument
    // is 0 for a layer, where the hud slot above had 1.
    EXPECT_EQ(gametest::DescribeCalls(kLoopCalls),
              (Strings{"ClearDrawTarget()", "DrawGraphPart(0,0,0,0,640,480,4,0,0)", "PresentScreen()"}));
    EXPECT_EQ(headless::FramesPresented(), 1);
}

TEST_F(MainLoopTest, TheFramePresentsWhatTheDrawStepDrew) {
    gametest::StartPlatform();
    g_state = kNoScreen;
    gametest::WriteImage("bg01", 640, 480, 0x204060);
    ASSERT_TRUE(LoadSlotImage(g_layers[0].image, ".\\GDF\\bg01"));
    g_layers[0].width = 640;
    g_layers[0].height = 480;
    g_layers[0].fade = 1;
    RunFrame();
    EXPECT_EQ(gametest::ShownPixel(0, 0), 0x204060u);
    // The opposite corner shows that the image covers the full 640 by 480 screen.
    EXPECT_EQ(gametest::ShownPixel(639, 479), 0x204060u);
    // A fade of 0 keeps the layer from being drawn, so the second frame would still show the old
    // picture if the target were not cleared.
    g_layers[0].fade = 0;
    RunFrame();
    EXPECT_EQ(gametest::ShownPixel(320, 240), 0u) << "each frame starts from black";
}

// Correction: a failed image load ends the program after the frame with exit
// status 1, after the orderly shutdown, and says which file on standard error.
TEST_F(MainLoopTest, AFailedImageLoadExitsWithStatusOneAfterTheFrame) {
    g_state = kNoScreen;
    headless::SetPresentHook([](int frame) {
        if (frame == 1) {
            LoadScene(kNoScreen);
            // The load fails inside the present of frame 1, so that frame completes and no second
            // one starts.
            LoadSlotImage(g_layers[0].image, ".\\GDF\\bg01");  // missing: sets g_quit
        }
    });
    testing::internal::CaptureStderr();
    const int status = GameMain();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err, "quorvane: cannot load image .\\GDF\\bg01: No such file or directory\n");
    EXPECT_EQ(headless::FramesPresented(), 1);
    const Strings calls = gametest::DescribeCalls(kLoopCalls);
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(Strings(calls.end() - 3, calls.end()), kShutdown);
}

TEST_F(MainLoopTest, AnOrderlyEndIsStatusZeroAndSilent) {
    g_state = kNoScreen;
    CloseAfter(1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(GameMain(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(MainLoopTest, NothingIsSavedAtExit) {
    g_state = kNoScreen;
    CloseAfter(1);
    GameMain();
    // With no screen active, nothing but the exit itself could have written the save.
    EXPECT_FALSE(std::filesystem::exists("save0"));
}

}  // namespace
