// The demonstrations played through whole stage frames: the stage's real
// scene, the poll and every stage routine, with the pages confirmed as they
// show. What the scripts write must make the player routine do what each
// demonstration shows: take the door, miss and then land the strike, be
// thrown off in the frame the hold timer is set, hide in the locker and leave it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless.h"
#include "runtime/globals.h"
#include "runtime/runtime.h"
#include "screens/screens.h"
#include "stage/stage.h"
#include "tests/support/screens_data.h"
#include "tests/support/stage_scripts_fixture.h"

namespace {

class DemoPlayTest : public GameTest {
protected:
    void SetUp() override {
        options.compose = false;
        GameTest::SetUp();
        screensdata::WriteScreenData();
    }

    // As the stage select's choice enters a stage.
    void Enter(int32_t stage) {
        LoadScene(50);
        g_stage = stage;
        g_lockDirs = 1;
        g_lockConfirm = 0;
        g_lockCancel = 1;
        LoadScene(51);
        g_state = 51;
        ASSERT_EQ(g_quit, 0);
    }

    void Frame(const std::vector<int>& keys = {}) {
        headless::SetHeldKeys(keys);
        PollInput();
        UpdateStagePlay();
    }

    // Plays on, pressing confirm once whenever the title box or a page shows,
    // until the script stands at `step`.
    void PlayUntil(int32_t step) {
        bool pressed = false;
        for (int frame = 0; g_step != step && frame < 3000; ++frame) {
            const bool page = g_msgSprites[2].fade != 0 || (g_step == 0 && g_msgSprites[0].fade != 0);
            pressed = page && !pressed;
            Frame(pressed ? std::vector<int>{stagetest::kKeyA} : std::vector<int>{});
        }
        ASSERT_EQ(g_step, step);
    }
};

// Up with S at the demonstration's frame 140 finds the player on room 0's
// door, which leads to room 2.
TEST_F(DemoPlayTest, Stage0DoorDemonstrationTakesTheDoor) {
    Enter(0);
    PlayUntil(25);
    EXPECT_EQ(g_room, 0);
    PlayUntil(26);
    EXPECT_EQ(g_room, 2);
}

TEST_F(DemoPlayTest, Stage2StrikesMissThenLandThenTheHoldTimesOutOnFrame20) {
    Enter(2);
    PlayUntil(4);  // the strike in place is out of reach
    EXPECT_NE(g_playerAction, 9);
    EXPECT_EQ(g_enemy1State, 6);

    PlayUntil(8);  // the walk brings enemy 1 within reach
    EXPECT_EQ(g_playerAction, 9);
    EXPECT_EQ(g_enemy1State, 9);
    EXPECT_EQ(g_actors[1].srcX, 2100);

    PlayUntil(21);
    while (g_scriptTimer < 19) Frame();
    EXPECT_EQ(g_playerAction, 9);  // the hold does not time out by itself
    headless::TakeCalls();
    Frame();
    EXPECT_EQ(g_scriptTimer, 20);
    EXPECT_EQ(g_playerAction, 11);
    EXPECT_EQ(g_enemy1State, 3);
    EXPECT_EQ(g_bgmPlaying, 99);
    for (const headless::Call& call : gametest::CallsNamed("StartSoundHandle")) {
        EXPECT_NE(gametest::Describe(call), "StartSoundHandle(" + std::to_string(g_bgmHandle[2]) + ",3,1)");
    }
}

TEST_F(DemoPlayTest, Stage3HidesInTheLockerAndLeavesIt) {
    Enter(3);
    PlayUntil(4);
    EXPECT_EQ(g_hideState, 2);
    PlayUntil(10);
    EXPECT_EQ(g_hideState, 0);
    EXPECT_EQ(g_actors[1].fade, 1);
}

}  // namespace
