// The opening. Scenarios of a later start through the replay
// engine: the timing up to enemy 1's cue and its walk in, and the skip (from step 2, only when the
// first-run flag is exactly 1, no sound). The steps after enemy 1's cue are
// driven directly, with the test moving the characters in place of the enemy
// routines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/globals.h"
#include "runtime/runtime.h"
#include "screens/screens.h"
#include "tests/support/screens_data.h"

using screensdata::RunScenario;
using screensdata::Scenario;
using screensdata::ScriptBuilder;

namespace {

class OpeningTest : public ScreensTest {
protected:
    void WriteFlag(int flag) {
        screensdata::SaveValues save = screensdata::DefaultSave();
        screensdata::SetValue(save, screensdata::kFirstRunDone, flag);
        screensdata::WriteSave(save);
    }
};

TEST_F(OpeningTest, LaterStartTimingUpToEnemy1sCue) {
    WriteFlag(1);
    ScriptBuilder script;
    script.Stroke();
    const Scenario run = RunScenario(script.Text(), 300);
    // Frame 1: boot loads the opening at step 0, without sound.
    EXPECT_EQ(run.At(1).g_state, 90);
    EXPECT_EQ(run.At(1).g_step, 0);
    EXPECT_EQ(run.At(1).g_hud[23].fade, 1);
    EXPECT_TRUE(run.CallsIn(1, {"StartFileSound", "StartSoundHandle", "WaitMilliseconds"}).empty());
    // Frame 2: step 0.
    EXPECT_EQ(run.CallsIn(2, {"WaitMilliseconds", "WaitForKeyStroke"}),
              (std::vector<std::string>{"WaitMilliseconds(600)", "WaitForKeyStroke()"}));
    EXPECT_EQ(run.At(2).g_step, 1);
    EXPECT_EQ(run.At(2).g_hud[24].fade, 256);
    // Frames 3 to 53: the fade-in, 51 frames; then 600 ms and the background.
    for (int f = 3; f <= 53; ++f) {
        EXPECT_EQ(run.At(f).g_hud[24].fade, 256 - 5 * (f - 2)) << f;
        EXPECT_EQ(run.At(f).g_layers[0].fade, f == 53 ? 1 : 0) << f;
        EXPECT_EQ(run.At(f).g_lockConfirm, f == 53 ? 0 : 1) << f;
    }
    EXPECT_EQ(run.CallsIn(53, {"WaitMilliseconds"}), std::vector<std::string>{"WaitMilliseconds(600)"});
    const auto& s53 = run.At(53);
    EXPECT_EQ(s53.g_step, 2);
    EXPECT_EQ(s53.g_props[1].fade, 1);
    EXPECT_EQ(s53.g_holdButtons, 0);
    EXPECT_EQ(s53.g_lockDirs, 1);
    EXPECT_EQ(s53.g_lockCancel, 1);
    // Frames 54 to 180: the fade-out, 127 frames; then enemy 1's cue.
    for (int f = 54; f <= 180; ++f) {
        EXPECT_EQ(run.At(f).g_hud[24].fade, 1 + 2 * (f - 53)) << f;
        EXPECT_EQ(run.At(f).g_step, f == 180 ? 3 : 2) << f;
    }
    EXPECT_EQ(run.At(180).g_enemy1State, 1);
    EXPECT_EQ(run.At(179).g_enemy1State, 0);
    // Enemy 1 walks in 2 pixels a frame from the cue's own frame on, while
    // the opening waits at step 3 for it to pass x 400.
    for (int f = 180; f <= 300; ++f) {
        EXPECT_EQ(run.At(f).g_step, 3) << f;
        EXPECT_EQ(run.At(f).g_actors[0].x, -140 + 2 * (f - 179)) << f;
    }
    EXPECT_TRUE(run.Named("WaitMilliseconds", 181).empty());
}

struct SkipCase {
    const char* name;
    int flag;
    int holdFrom, holdTo;  // confirm held in these frames
    int titleFrame;        // 0: no skip
};
void PrintTo(const SkipCase& c, std::ostream* os) { *os << c.name; }
class OpeningSkipTest : public OpeningTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(OpeningSkipTest, ConfirmSkipsFromStep2OnlyWithTheFlagExactly1) {
    const SkipCase& c = GetParam();
    WriteFlag(c.flag);
    ScriptBuilder script;
    script.Stroke();
    script.IdleUntil(c.holdFrom);
    script.Hold("a", c.holdTo - c.holdFrom + 1);
    script.Idle(3);
    const Scenario run = RunScenario(script.Text(), script.Next());
    for (int f = c.holdFrom; f < script.Next(); ++f) {
        const bool title = c.titleFrame != 0 && f >= c.titleFrame;
        EXPECT_EQ(run.At(f).g_state, title ? 1 : 90) << f;
    }
    if (c.titleFrame != 0) {
        EXPECT_EQ(run.CallsIn(c.titleFrame, {"FreeAllGraphHandles"}).size(), 1u);
        EXPECT_TRUE(run.CallsIn(c.titleFrame, {"StartFileSound", "StartSoundHandle"}).empty());
        EXPECT_EQ(run.At(c.titleFrame).g_firstRunDone, 1);
        EXPECT_EQ(run.At(c.titleFrame).g_lockDirs, 0);
    } else {
        for (int f = 2; f < script.Next(); ++f) EXPECT_TRUE(run.Named("FreeAllGraphHandles", f).empty()) << f;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Opening, OpeningSkipTest,
    ::testing::Values(SkipCase{"AtStep2", 1, 54, 54, 54},
                      SkipCase{"HeldThroughTheFadeInActsWhenConfirmIsFreed", 1, 30, 60, 54},
                      SkipCase{"DuringTheFadeInNothing", 1, 10, 20, 0},
                      SkipCase{"AtStep3", 1, 250, 250, 250},
                      SkipCase{"FlagTwoNoSkip", 2, 54, 60, 0},
                      SkipCase{"FlagTwoAtStep3NoSkip", 2, 250, 250, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OpeningTest, CancelDirectionsAndEscapeDoNothing) {
    WriteFlag(1);
    ScriptBuilder script;
    script.Stroke();
    script.IdleUntil(100);
    std::vector<int> frames;
    for (const char* key : {"s", "up", "down", "left", "right", "esc"}) frames.push_back(script.Tap(key));
    const Scenario run = RunScenario(script.Text(), script.Next());
    for (int f : frames) {
        EXPECT_EQ(run.At(f).g_state, 90) << f;
        EXPECT_EQ(run.At(f).g_direction, 0) << f;
        EXPECT_EQ(run.At(f).g_quit, 0) << f;
        EXPECT_TRUE(run.CallsIn(f, {"StartFileSound", "FreeAllGraphHandles"}).empty()) << f;
    }
}

// --- The steps after enemy 1's cue, driven directly ---------------------

class OpeningStepsTest : public ScreensTest {
protected:
    OpeningStepsTest() { startPlatform = true; }
    void SetUp() override {
        ScreensTest::SetUp();
        g_firstRunDone = 1;
        LoadScene(90);
        g_state = 90;
        headless::TakeCalls();
    }
    // Runs the opening's update until the step changes, at most `limit`
    // frames; returns the number of updates it took.
    static int UpdateUntilStepChanges(int limit) {
        const int step = g_step;
        for (int n = 1; n <= limit; ++n) {
            UpdateOpening();
            if (g_step != step) return n;
        }
        return -1;
    }
    static std::vector<std::string> Calls(const std::vector<std::string>& names) {
        return gametest::DescribeCalls(names);
    }
};

TEST_F(OpeningStepsTest, FromEnemy1StoppingToTheTitle) {
    // Step 3: enemy 1 stops once its x is above 400.
    g_step = 3;
    g_enemy1State = 1;
    g_actors[0].x = 400;
    UpdateOpening();
    EXPECT_EQ(g_step, 3);
    g_actors[0].x = 401;
    UpdateOpening();
    EXPECT_EQ(g_step, 4);
    EXPECT_EQ(g_enemy1State, 6);

    // Step 4: 500 ms, the calm tune, the player at -140, the walk-in on.
    headless::TakeCalls();
    UpdateOpening();
    EXPECT_EQ(g_step, 5);
    EXPECT_EQ(Calls({"WaitMilliseconds", "StartSoundHandle"}),
              (std::vector<std::string>{"WaitMilliseconds(500)",
                                        "StartSoundHandle(" + std::to_string(g_bgmHandle[0]) + ",3,1)"}));
    EXPECT_EQ(g_actors[1].x, -140);
    EXPECT_EQ(g_actors[1].fade, 1);
    EXPECT_EQ(g_sceneCounter, 5);
    EXPECT_EQ(g_seqCounter, 1);  // the walk ran in the same frame

    // Step 5: the 432-frame walk-in, 5 pixels every 6th frame.
    headless::TakeCalls();
    int steps = 0;
    for (int n = 1; n <= 431; ++n) {
        const int x = g_actors[1].x;
        UpdateOpening();
        ASSERT_EQ(g_step, 5) << n;
        if (g_actors[1].x != x) {
            ++steps;
            EXPECT_EQ(g_actors[1].x, x + 5);
            EXPECT_EQ(g_actors[1].srcY, 720);
            EXPECT_EQ(g_actors[1].srcX, 150 * ((steps - 1) % 15 + 1));
            EXPECT_EQ(n % 6, 5) << n;
        }
    }
    EXPECT_EQ(steps, 72);
    EXPECT_EQ(g_actors[1].x, 220);
    EXPECT_TRUE(Calls({"HaltSoundHandle"}).empty());
    UpdateOpening();  // the player has reached 220
    EXPECT_EQ(g_step, 6);
    EXPECT_EQ(Calls({"HaltSoundHandle"}),
              std::vector<std::string>{"HaltSoundHandle(" + std::to_string(g_bgmHandle[0]) + ")"});
    EXPECT_EQ(g_enemy1State, 11);
    EXPECT_EQ(g_enemy1Timer, 1);  // enemy 1's routine counted the cue's own frame
    EXPECT_EQ(g_sceneCounter, 0);
    EXPECT_EQ(g_actors[1].srcX, 0);  // standing
    EXPECT_EQ(g_actors[1].srcY, 0);

    // Step 6: when enemy 1 has run off, the player's icon.
    g_actors[0].x = 1000;
    UpdateOpening();
    EXPECT_EQ(g_step, 6);
    g_actors[0].x = 1001;
    headless::TakeCalls();
    UpdateOpening();
    EXPECT_EQ(g_step, 7);
    EXPECT_EQ(Calls({"StartSoundHandle"}),
              std::vector<std::string>{"StartSoundHandle(" + std::to_string(g_seHandle[1]) + ",1,1)"});
    EXPECT_EQ(g_hud[17].x, 220 + 64);
    EXPECT_EQ(g_hud[17].y, 152);
    EXPECT_EQ(g_hud[17].srcX, 21);
    EXPECT_EQ(g_hud[17].fade, 1);
    EXPECT_EQ(g_enemy1State, 0);

    // Step 7: the icon rises 12 pixels, falls back 9, and hides at 35.
    const int ys[] = {152, 149, 146, 143, 140, 143, 146, 149};
    for (int n = 1; n <= 35; ++n) {
        UpdateOpening();
        EXPECT_EQ(g_hud[17].y, n <= 8 ? ys[n - 1] : 149) << n;
        EXPECT_EQ(g_step, n == 35 ? 8 : 7) << n;
        EXPECT_EQ(g_hud[17].fade, n == 35 ? 0 : 1) << n;
    }

    // Step 8: the player into the box, enemy 2 runs in.
    headless::TakeCalls();
    UpdateOpening();
    EXPECT_EQ(g_step, 9);
    EXPECT_EQ(g_actors[1].fade, 0);
    EXPECT_EQ(g_actors[1].x, 245);
    EXPECT_EQ(g_hideState, 10);
    EXPECT_EQ(g_props[1].srcY, 89);  // the box's first change shows at once
    EXPECT_EQ(Calls({"StartFileSound"}), std::vector<std::string>{"StartFileSound(\".\\SE\\15.wav\",1)"});
    EXPECT_EQ(g_actors[3].x, 996);  // placed at 1000, then its first 4 px run in the same frame
    EXPECT_EQ(g_enemy2State, 4);
    for (int n = 2; n <= 9; ++n) {
        UpdateOpening();
        EXPECT_EQ(g_props[1].srcY, n < 5 ? 89 : n < 9 ? 178 : 0) << n;
        EXPECT_EQ(g_hideState, n < 9 ? 10 : 11) << n;
    }

    // Step 9: enemy 2 stops by the box.
    g_actors[3].x = 245;
    UpdateOpening();
    EXPECT_EQ(g_step, 9);
    g_actors[3].x = 244;
    UpdateOpening();
    EXPECT_EQ(g_step, 10);
    EXPECT_EQ(g_enemy2State, 8);
    EXPECT_EQ(g_enemy2Timer, 1);  // set to 0, then its first frame of looking about

    // Step 10: when enemy 2 has left, the closing tune and the logo.
    g_actors[3].x = -150;
    UpdateOpening();
    EXPECT_EQ(g_step, 10);
    g_actors[3].x = -151;
    headless::TakeCalls();
    UpdateOpening();
    EXPECT_EQ(g_step, 11);
    EXPECT_EQ(Calls({"StartSoundHandle"}),
              std::vector<std::string>{"StartSoundHandle(" + std::to_string(g_bgmHandle[1]) + ",3,1)"});
    EXPECT_EQ(g_hud[5].fade, 255);

    // Step 11: 254 frames of logo fade-in, then the title.
    headless::TakeCalls();
    EXPECT_EQ(UpdateUntilStepChanges(300), 254);
    EXPECT_EQ(g_state, 1);
    EXPECT_EQ(g_step, 0);
    EXPECT_EQ(gametest::CountCalls("FreeAllGraphHandles"), 1);
    EXPECT_EQ(gametest::CountCalls("StartFileSound"), 0);
    // The characters' routines did not run after the title's load.
    EXPECT_EQ(g_actors[1].x, 0);
    EXPECT_EQ(g_props[1].x, 242);
}

TEST_F(OpeningStepsTest, TheTunesPlayWithMusicOffAndAStaleTuneIndexStopsNothing) {
    g_musicOn = 0;
    g_bgmPlaying = 99;
    g_step = 4;
    UpdateOpening();
    EXPECT_EQ(gametest::CountCalls("StartSoundHandle"), 1);
    g_actors[1].x = 220;
    headless::TakeCalls();
    UpdateOpening();
    EXPECT_EQ(g_step, 6);
    EXPECT_EQ(gametest::CountCalls("HaltSoundHandle"), 0);
}

// With the real enemy 2, from the moment the player is in the box: it runs in
// from the right, stops by the box, looks about with no random repeat, and
// runs off to the left, which lets the opening go on to the logo and the title.
TEST_F(OpeningStepsTest, Enemy2RunsPastTheBoxLooksAboutAndRunsOffSoTheOpeningEnds) {
    g_step = 8;
    UpdateOpening();  // the player into the box, enemy 2 placed at 1000 and running
    EXPECT_EQ(g_actors[3].x, 996);
    EXPECT_EQ(g_actors[3].fade, 0);

    // 4 px a frame: x 244 is first seen below 245 at the 189th frame's cue.
    EXPECT_EQ(UpdateUntilStepChanges(400), 189);
    EXPECT_EQ(g_enemy2State, 8);
    EXPECT_EQ(g_actors[3].x, 244);
    EXPECT_EQ(g_actors[3].fade, 1);
    EXPECT_EQ(g_enemy2Facing, 1);  // looking away from the box first
    EXPECT_EQ(g_actors[3].srcX, 2250);
    EXPECT_EQ(g_actors[3].srcY, 180);

    // 100 frames of looking about, 99 frames of running to x -152, and the
    // frame of the cue, in which it runs on.
    EXPECT_EQ(UpdateUntilStepChanges(400), 199);
    EXPECT_EQ(g_step, 11);
    EXPECT_EQ(g_actors[3].x, -156);
    EXPECT_EQ(g_actors[3].fade, 0);
    EXPECT_EQ(g_enemy2Room, 0);
    EXPECT_EQ(g_enemy2State, 4);
    EXPECT_EQ(gametest::CountCalls("GetRandomUpTo"), 0);

    EXPECT_EQ(UpdateUntilStepChanges(300), 254);
    EXPECT_EQ(g_state, 1);
}

}  // namespace
