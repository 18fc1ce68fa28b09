// The meters and the shadows: stamina drained by running and refilled
// otherwise, the exhaustion after an empty bar, the countdown that gives back
// the exercise's unit, health in the box, and the shadows under the characters.
#include <gtest/gtest.h>

#include "runtime/globals.h"
#include "stage/stage.h"
#include "tests/support/stage_player_fixture.h"

namespace {

using MetersTest = StagePlayerTest;

// Each row is the state before one call of UpdateMeters and the state expected after it. The
// initialisers are positional, so a new field has to go in at the same place in every row.
struct StaminaCase {
    const char* name;
    int action;
    int bar;
    int exhausted;
    int tick;
    int hideState;
    int roomChange;
    int wantBar;
    int wantTick;
    int wantAction;
    int wantExhausted;
    int wantRow;
};

class StaminaFrameTest : public MetersTest, public ::testing::WithParamInterface<StaminaCase> {};

TEST_P(StaminaFrameTest, OneFrame) {
    const StaminaCase& c = GetParam();
    g_playerAction = c.action;
    StaminaBar().width = c.bar;
    // The bar's picture row goes with the exhausted flag, 11 while stamina can be used and 22
    // while exhausted, so each case starts from a state the game could be in.
    StaminaBar().srcY = c.exhausted ? 22 : 11;
    g_exhausted = c.exhausted;
    g_staminaTick = c.tick;
    g_hideState = c.hideState;
    g_roomChange = c.roomChange;
    UpdateMeters();
    EXPECT_EQ(StaminaBar().width, c.wantBar);
    EXPECT_EQ(g_staminaTick, c.wantTick);
    EXPECT_EQ(g_playerAction, c.wantAction);
    EXPECT_EQ(g_exhausted, c.wantExhausted);
    EXPECT_EQ(StaminaBar().srcY, c.wantRow);
}

// A run loses 1 px every second frame: tick 0 only becomes 1, while tick 1 drains and returns to
// 0. Standing, walking and sneaking gain 1 px each frame. When a run takes the bar from 1 to 0,
// action 2 becomes 1 and 4 becomes 3, so the facing survives the change to a walk.
INSTANTIATE_TEST_SUITE_P(
    Meters, StaminaFrameTest,
    ::testing::Values(
        // name, action, bar, exhausted, tick, hide, change -> bar, tick, action, exhausted, row
        StaminaCase{"RunFirstFrameOfPairDoesNotDrain", 2, 250, 0, 0, 0, 0, 250, 1, 2, 0, 11},
        StaminaCase{"RunSecondFrameDrains", 4, 250, 0, 1, 0, 0, 249, 0, 4, 0, 11},
        StaminaCase{"RunRightEmptiesIntoAWalk", 2, 1, 0, 1, 0, 0, 0, 0, 1, 1, 22},
        StaminaCase{"RunLeftEmptiesIntoAWalk", 4, 1, 0, 1, 0, 0, 0, 0, 3, 1, 22},
        StaminaCase{"StandRefills", 0, 100, 0, 0, 0, 0, 101, 0, 0, 0, 11},
        StaminaCase{"WalkRefills", 1, 100, 0, 0, 0, 0, 101, 0, 1, 0, 11},
        StaminaCase{"WalkLeftRefills", 3, 100, 0, 0, 0, 0, 101, 0, 3, 0, 11},
        StaminaCase{"SneakRefills", 6, 100, 0, 0, 0, 0, 101, 0, 6, 0, 11},
        StaminaCase{"RefillStopsAtTheMaximum", 0, 250, 0, 0, 0, 0, 250, 0, 0, 0, 11},
        StaminaCase{"MashingNeitherDrainsNorRefills", 7, 100, 0, 1, 0, 0, 100, 1, 7, 0, 11},
        StaminaCase{"StrikeNeitherDrainsNorRefills", 8, 100, 0, 0, 0, 0, 100, 0, 8, 0, 11},
        StaminaCase{"DefeatNeitherDrainsNorRefills", 99, 100, 0, 0, 0, 0, 100, 0, 99, 0, 11},
        StaminaCase{"ExhaustedRefillsWhileRunning", 2, 100, 1, 1, 0, 0, 101, 1, 2, 1, 22},
        StaminaCase{"ExhaustedRefillsInASpecialAction", 9, 100, 1, 0, 0, 0, 101, 0, 9, 1, 22},
        StaminaCase{"ExhaustionEndsWhenFull", 1, 249, 1, 0, 0, 0, 250, 0, 1, 0, 11},
        StaminaCase{"RoomChangeFreezesIt", 2, 100, 0, 1, 0, 1, 100, 1, 2, 0, 11},
        StaminaCase{"GettingIntoTheLockerFreezesIt", 0, 100, 0, 0, 1, 0, 100, 0, 0, 0, 11},
        StaminaCase{"InsideTheLockerFreezesIt", 0, 100, 1, 0, 2, 0, 100, 0, 0, 1, 22},
        StaminaCase{"LeavingTheLockerFreezesIt", 0, 100, 0, 0, 3, 0, 100, 0, 0, 0, 11},
        StaminaCase{"InTheBoxItFollowsTheAction", 0, 100, 0, 0, 11, 0, 101, 0, 0, 0, 11}),
    [](const auto& info) { return std::string(info.param.name); });

// A bar of 250 px at one px per two frames lasts 500 frames. After 499 frames 249 px are gone and
// 1 is left; the 500th takes it and sets the exhaustion. The refill needs just 250 frames because
// it gains a px in each.
TEST_F(MetersTest, RunningEmptiesAFullBarIn500FramesThenRefillsFor250) {
    g_staminaTick = 0;
    for (int f = 1; f <= 499; ++f) {
        g_playerAction = 2;
        UpdateMeters();
        ASSERT_EQ(g_exhausted, 0) << f;
    }
    EXPECT_EQ(StaminaBar().width, 1);
    g_playerAction = 2;
    UpdateMeters();
    EXPECT_EQ(StaminaBar().width, 0);
    EXPECT_EQ(g_playerAction, 1) << "the run turns into a walk in the frame the bar empties";
    EXPECT_EQ(g_exhausted, 1);
    EXPECT_EQ(StaminaBar().srcY, 22);
    // The refill runs whatever the player does, running included.
    for (int f = 1; f <= 250; ++f) {
        // Run left and strike alternate on purpose: without the exhaustion the one would drain the
        // bar and the other would hold it still, so a gain of 1 in both kinds of frame shows that
        // the flag overrides the action.
        g_playerAction = f % 2 == 0 ? 4 : 8;
        UpdateMeters();
        ASSERT_EQ(StaminaBar().width, f) << f;
        ASSERT_EQ(g_exhausted, f == 250 ? 0 : 1) << f;
        ASSERT_EQ(StaminaBar().srcY, f == 250 ? 11 : 22) << f;
    }
}

// The timer counts 2000 down to 0, and the gauge swaps rows 29 and 58 whenever the value left
// divides by 5. At 0 the maximum goes from 4 to 5 units, and the frame, its end piece and the bar
// each gain 50 px: 205 to 255, 225 to 275, 180 to 230.
TEST_F(MetersTest, CountdownBlinksTheGaugeAndGivesTheUnitBack) {
    // As the stage-1 exercise leaves it: one unit taken, the gauge full and blinking.
    g_staminaMax = 4;
    g_hud[1].width = 205;
    g_hud[3].x = 225;
    StaminaBar().width = 180;
    g_hud[9].width = 120;
    g_hud[9].srcY = 29;
    g_effectTimer = 2000;
    g_playerAction = 7;  // keeps the bar still
    int flips = 0;
    for (int f = 1; f <= 1999; ++f) {
        const int before = g_hud[9].srcY;
        UpdateMeters();
        // Two checks work together: a flip may come only on a multiple of 5, and the total of 399
        // (1995 down to 5) shows that none was left out.
        if (g_hud[9].srcY != before) {
            ++flips;
            ASSERT_EQ((2000 - f) % 5, 0) << f;
        }
        if (f == 4) {
            ASSERT_EQ(g_hud[9].srcY, 29);
        }
        if (f == 5) {
            ASSERT_EQ(g_hud[9].srcY, 58) << "first flip at 1995";
        }
        ASSERT_EQ(g_staminaMax, 4) << f;
    }
    EXPECT_EQ(flips, 399);
    // The 2000th frame: the unit comes back.
    UpdateMeters();
    EXPECT_EQ(g_effectTimer, 0);
    EXPECT_EQ(g_staminaMax, 5);
    EXPECT_EQ(g_hud[9].srcY, 0);
    EXPECT_EQ(g_hud[9].width, 0);
    EXPECT_EQ(g_hud[1].width, 255);
    EXPECT_EQ(g_hud[3].x, 275);
    EXPECT_EQ(StaminaBar().width, 230);
    UpdateMeters();
    EXPECT_EQ(g_effectTimer, 0) << "an idle countdown stays at 0";
    EXPECT_EQ(g_staminaMax, 5);
}

TEST_F(MetersTest, UnitComingBackFillsTheBarOnlyUpToTheNewMaximum) {
    g_staminaMax = 4;
    StaminaBar().width = 200;  // full at four units
    // With 1 left on the timer, the next call is the one that gives the unit back. 200 + 50 lands
    // exactly on 250, while 230 + 50 would be 280 and has to be cut to 250.
    g_effectTimer = 1;
    g_playerAction = 7;
    UpdateMeters();
    EXPECT_EQ(StaminaBar().width, 250);
    g_staminaMax = 4;
    StaminaBar().width = 230;  // wider than a bar can be after a +50
    g_effectTimer = 1;
    UpdateMeters();
    EXPECT_EQ(StaminaBar().width, 250);
}

TEST_F(MetersTest, CountdownLeavesAnyOtherGaugeRowAndRunsDuringARoomChange) {
    // One call brings 11 to 10, a multiple of 5 and so a blink frame. Row 0 must still stay, since
    // the blink swaps just rows 29 and 58.
    g_effectTimer = 11;
    g_hud[9].srcY = 0;
    g_roomChange = 3;
    UpdateMeters();
    EXPECT_EQ(g_effectTimer, 10);
    EXPECT_EQ(g_hud[9].srcY, 0);
}

TEST_F(MetersTest, HealthRisesInTheBoxOnePointPer100FramesUpToTheMaximum) {
    HealthBar().width = 148;
    g_hideState = 11;
    for (int f = 1; f <= 200; ++f) {
        UpdateMeters();
        // The integer division gives the steps: 148 through frame 99, 149 from frame 100 and 150
        // at frame 200, where the maximum stops the count.
        ASSERT_EQ(HealthBar().width, 148 + f / 100) << f;
    }
    EXPECT_EQ(g_regenTick, 0);
    for (int f = 1; f <= 100; ++f) UpdateMeters();
    EXPECT_EQ(HealthBar().width, 150);
    EXPECT_EQ(g_regenTick, 0) << "no counting at the maximum";
}

TEST_F(MetersTest, HealthDoesNotRiseOutsideTheBox) {
    HealthBar().width = 50;
    for (int state : {0, 1, 2, 3, 10}) {
        g_hideState = state;
        // 150 frames are more than the 100 a point takes, so a count running in one of these
        // states would show as health or as a leftover tick. State 10, still closing the box, does
        // not count yet.
        for (int f = 0; f < 150; ++f) UpdateMeters();
        EXPECT_EQ(HealthBar().width, 50) << state;
        EXPECT_EQ(g_regenTick, 0) << state;
    }
}

struct ShadowCase {
    const char* name;
    int x, y, width, height, fade;
    int wantFade, wantX, wantY;
};

class ShadowTest : public MetersTest, public ::testing::WithParamInterface<ShadowCase> {};

TEST_P(ShadowTest, FollowsTheCharacterInEverySlot) {
    const ShadowCase& c = GetParam();
    for (int i = 0; i < 4; ++i) {
        // The slot takes height before width, the reverse of ShadowCase. Swapping them would spoil
        // both the centring, which uses the width, and the foot line, which uses the height.
        g_actors[i] = SpriteSlot{1, c.x, c.y, c.height, c.width, c.fade, 0, 0, 0, 0, 0, 0};
        // The shadow starts misplaced at 7, 7 and with the opposite visibility of the one wanted,
        // so an update that skipped a slot would fail.
        g_shadows[i] = SpriteSlot{2, 7, 7, 18, 120, c.wantFade == 0 ? 1 : 0, 0, 0, 0, 0, 0, 0};
    }
    UpdateShadows();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(g_shadows[i].fade, c.wantFade) << i;
        if (c.wantFade == 1) {
            EXPECT_EQ(g_shadows[i].x, c.wantX) << i;
            EXPECT_EQ(g_shadows[i].y, c.wantY) << i;
        }
    }
}

// The shadow is 120 wide and centred under the character: 245 + (150 - 120) / 2 = 260. Its top
// lies 15 px above the character's lower edge: 180 + 180 - 15 = 345. A fade of exactly 1 shows it;
// 0, 2 and 255 hide it.
INSTANTIATE_TEST_SUITE_P(
    Meters, ShadowTest,
    ::testing::Values(ShadowCase{"Character", 245, 180, 150, 180, 1, 1, 260, 345},
                      ShadowCase{"FallenPose", 100, 221, 187, 140, 1, 1, 133, 346},
                      // (101 - 120) / 2 truncates toward zero: -9, not -10
                      ShadowCase{"NarrowerThanTheShadow", 0, 0, 101, 20, 1, 1, -9, 5},
                      ShadowCase{"Hidden", 245, 180, 150, 180, 0, 0, 0, 0},
                      ShadowCase{"Blended", 245, 180, 150, 180, 2, 0, 0, 0},
                      ShadowCase{"BlendedInvisible", 245, 180, 150, 180, 255, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Different positions per slot catch a mixed-up index, which equal slots would hide: 500 + 15 =
// 515, 274 + 33 = 307 for the wider fallen pose, and -100 + 15 = -85 off the screen's left side.
TEST_F(MetersTest, EachShadowFollowsItsOwnCharacter) {
    g_actors[0].fade = 1;
    g_actors[0].x = 500;
    g_actors[1].fade = 0;
    g_actors[2].fade = 1;
    g_actors[2].x = 274;
    g_actors[2].y = 221;
    g_actors[3].fade = 1;
    g_actors[3].x = -100;
    g_actors[3].y = 180;
    g_actors[3].width = 150;
    g_actors[3].height = 180;
    UpdateShadows();
    EXPECT_EQ(g_shadows[0].x, 515);
    EXPECT_EQ(g_shadows[1].fade, 0);
    EXPECT_EQ(g_shadows[2].x, 307);
    EXPECT_EQ(g_shadows[2].y, 346);
    EXPECT_EQ(g_shadows[3].x, -85);
}

}  // namespace
