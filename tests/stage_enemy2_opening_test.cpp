// Enemy 2 in the opening, driven by the opening's own steps from the moment
// the player is in the box: it runs in from the right, stops by the box,
// looks about with no random repeat, and runs off to the left, which lets the
// opening go on to the logo and the title.
#include <gtest/gtest.h>

#include "platform/headless.h"
#include "runtime/globals.h"
#include "runtime/runtime.h"
#include "screens/screens.h"
#include "tests/support/game_fixture.h"
#include "tests/support/screens_data.h"

namespace {

class Enemy2OpeningTest : public ScreensTest {
protected:
    Enemy2OpeningTest() { startPlatform = true; }
    void SetUp() override {
        ScreensTest::SetUp();
        g_firstRunDone = 1;
        LoadScene(90);
        g_state = 90;
        headless::TakeCalls();
    }
    // Frames until the opening's step changes (the frame of the change
    // counted), at most `limit`; -1 if it does not.
    static int FramesUntilStepChanges(int limit) {
        const int step = g_step;
        for (int n = 1; n <= limit; ++n) {
            UpdateOpening();
            if (g_step != step) return n;
        }
        return -1;
    }
};

TEST_F(Enemy2OpeningTest, RunsPastTheBoxLooksAboutAndRunsOffSoTheOpeningEnds) {
    g_step = 8;
    UpdateOpening();  // the player into the box, enemy 2 placed at 1000 and running
    EXPECT_EQ(g_actors[3].x, 996);
    EXPECT_EQ(g_actors[3].fade, 0);

    // 4 px a frame: x 244 is first seen below 245 at the 189th frame's cue.
    EXPECT_EQ(FramesUntilStepChanges(400), 189);
    EXPECT_EQ(g_enemy2State, 8);
    EXPECT_EQ(g_actors[3].x, 244);
    EXPECT_EQ(g_actors[3].fade, 1);
    EXPECT_EQ(g_enemy2Facing, 1);  // looking away from the box first
    EXPECT_EQ(g_actors[3].srcX, 2250);
    EXPECT_EQ(g_actors[3].srcY, 180);

    // 100 frames of looking about, 99 frames of running to x -152, and the
    // frame of the cue, in which it runs on.
    EXPECT_EQ(FramesUntilStepChanges(400), 199);
    EXPECT_EQ(g_step, 11);
    EXPECT_EQ(g_actors[3].x, -156);
    EXPECT_EQ(g_actors[3].fade, 0);
    EXPECT_EQ(g_enemy2Room, 0);
    EXPECT_EQ(g_enemy2State, 4);
    EXPECT_EQ(gametest::CountCalls("GetRandomUpTo"), 0);

    EXPECT_EQ(FramesUntilStepChanges(300), 254);
    EXPECT_EQ(g_state, 1);
}

}  // namespace
