// Enemy 2's perception: one table of situations (alert level, who is shown,
// where the player stands relative to the way enemy 2 faces, what the player
// does, enemy 2's state) with what each one changes; then a chase played
// together with enemy 2's update, from first sight to the catch.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "runtime/globals.h"
#include "stage/stage.h"
#include "tests/support/game_fixture.h"

namespace {

SpriteSlot& Enemy() { return g_actors[3]; }
SpriteSlot& Player() { return g_actors[1]; }
SpriteSlot& Gauge() { return g_hud[7]; }

constexpr int32_t kUnset = -7;  // a timer value the routine never stores

struct SightCase {
    const char* name;
    int32_t alertMode;
    int32_t enemyFade, playerFade;
    int32_t facing;        // 0 right, 1 left
    int32_t enemyX, playerX;
    int32_t state, noticed;
    int32_t action, hideState;
    // What follows.
    int32_t wantState, wantTimer, wantNoticed;
    bool refilled;
};
void PrintTo(const SightCase& c, std::ostream* os) { *os << c.name; }

class Enemy2SightTest : public GameTest, public ::testing::WithParamInterface<SightCase> {};

TEST_P(Enemy2SightTest, ChangesOnlyWhatTheSituationCallsFor) {
    const SightCase& c = GetParam();
    g_alertMode = c.alertMode;
    Enemy().fade = c.enemyFade;
    Player().fade = c.playerFade;
    g_enemy2Facing = c.facing;
    Enemy().x = c.enemyX;
    Player().x = c.playerX;
    g_enemy2State = c.state;
    g_enemy2Noticed = c.noticed;
    g_playerAction = c.action;
    g_hideState = c.hideState;
    g_enemy2Timer = kUnset;
    Gauge().width = 40;
    Gauge().srcY = 16;
    Gauge().fade = 1;

    CheckEnemy2Sight();

    EXPECT_EQ(g_enemy2State, c.wantState);
    EXPECT_EQ(g_enemy2Timer, c.wantTimer);
    EXPECT_EQ(g_enemy2Noticed, c.wantNoticed);
    EXPECT_EQ(Gauge().width, c.refilled ? 150 : 40);
    EXPECT_EQ(Gauge().srcY, 16);
    EXPECT_EQ(Gauge().fade, 1);
    // It never moves anyone.
    EXPECT_EQ(Enemy().x, c.enemyX);
    EXPECT_EQ(Player().x, c.playerX);
    EXPECT_EQ(g_enemy2Facing, c.facing);
    EXPECT_EQ(g_playerAction, c.action);
}

// Facing right the player stands f px in front at enemy x + f; facing left
// at enemy x - f.
INSTANTIATE_TEST_SUITE_P(
    Chase, Enemy2SightTest,
    ::testing::Values(
        //         name                                   mode  eF pF fc  E    P    st nt act hid -> st  timer   nt  gauge
        SightCase{"LevelWithThePlayer",                     9,  1, 1, 0, 300, 300, 4, 0, 0, 0,     4, kUnset, 0, false},
        SightCase{"PlayerBehind",                           9,  1, 1, 0, 300, 250, 4, 0, 2, 0,     4, kUnset, 0, false},
        SightCase{"PlayerBehindFacingLeft",                 9,  1, 1, 1, 300, 350, 4, 0, 2, 0,     4, kUnset, 0, false},
        SightCase{"LungeAt1PxInFront",                      9,  1, 1, 0, 300, 301, 4, 0, 0, 0,     5, 0,      1, true},
        SightCase{"LungeAt119PxFacingLeft",                 9,  1, 1, 1, 300, 181, 2, 0, 0, 0,     5, 0,      1, true},
        SightCase{"LungeRecordsTheNoticeSoNoAlarmFollows",  9,  1, 1, 0, 100, 219, 0, 0, 0, 0,     5, 0,      1, true},
        SightCase{"NoLungeAt120ButTheAlarm",                9,  1, 1, 0, 300, 420, 4, 0, 0, 0,     7, 30,     1, true},
        SightCase{"NoLungeAt120NoticedOnlyRefills",         9,  1, 1, 0, 300, 420, 4, 1, 0, 0,     4, kUnset, 1, true},
        SightCase{"FarInFrontOnlyRefillsOnceNoticed",       9,  1, 1, 1, 600, 10,  4, 1, 0, 0,     4, kUnset, 1, true},
        SightCase{"AlarmNeedsEnemyXBelow490",               9,  1, 1, 1, 490, 100, 4, 0, 0, 0,     4, kUnset, 0, true},
        SightCase{"AlarmAtEnemyX489",                       9,  1, 1, 1, 489, 100, 4, 0, 0, 0,     7, 30,     1, true},
        SightCase{"AlarmNeedsEnemyXAbove0",                 9,  1, 1, 0, 0,   300, 4, 0, 0, 0,     4, kUnset, 0, true},
        SightCase{"AlarmAtEnemyX1",                         9,  1, 1, 0, 1,   300, 4, 0, 0, 0,     7, 30,     1, true},
        SightCase{"SearchingEnemyLunges",                   9,  1, 1, 0, 200, 300, 8, 1, 0, 0,     5, 0,      1, true},
        SightCase{"AlarmedEnemyDoesNotLunge",               9,  1, 1, 0, 200, 300, 7, 1, 0, 0,     7, kUnset, 1, true},
        SightCase{"AlarmedUnnoticedEnemyRestartsItsAlarm",  9,  1, 1, 0, 200, 300, 7, 0, 0, 0,     7, 30,     1, true},
        SightCase{"LungingEnemyGoesOn",                     9,  1, 1, 0, 200, 300, 5, 1, 0, 0,     5, kUnset, 1, true},
        SightCase{"ActionDoesNotMatterInAChase",            9,  1, 1, 0, 200, 300, 1, 0, 99, 0,    5, 0,      1, true},
        SightCase{"PlayerClimbingOutOfTheLockerIsSeen",     9,  1, 1, 0, 200, 300, 1, 0, 0, 3,     5, 0,      1, true},
        SightCase{"EnemyHiddenSeesNothing",                 9,  0, 1, 0, 200, 300, 4, 0, 0, 0,     4, kUnset, 0, false},
        SightCase{"CalmSeesNothing",                        0,  1, 1, 0, 200, 300, 4, 0, 5, 0,     4, kUnset, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A notice after a chase raises a new chase, which fills the gauge.
INSTANTIATE_TEST_SUITE_P(
    AfterAChase, Enemy2SightTest,
    ::testing::Values(
        //         name                                   mode  eF pF fc  E    P    st nt act hid -> st  timer   nt  gauge
        SightCase{"Sneaking69PxBehind",                     2,  1, 1, 0, 300, 231, 1, 0, 5, 0,     7, 0,      1, true},
        SightCase{"Sneaking70PxBehind",                     2,  1, 1, 0, 300, 230, 1, 0, 5, 0,     1, kUnset, 0, false},
        SightCase{"SneakingLevel",                          2,  1, 1, 1, 300, 300, 2, 0, 6, 0,     7, 0,      1, true},
        SightCase{"SneakingFarInFront",                     2,  1, 1, 1, 600, 0,   4, 0, 6, 0,     7, 0,      1, true},
        SightCase{"SneakingBehindFacingLeft69",             2,  1, 1, 1, 300, 369, 0, 0, 6, 0,     7, 0,      1, true},
        SightCase{"Running199PxInFront",                    2,  1, 1, 0, 100, 299, 3, 0, 2, 0,     7, 0,      1, true},
        SightCase{"Running200PxInFront",                    2,  1, 1, 0, 100, 300, 3, 0, 2, 0,     3, kUnset, 0, false},
        SightCase{"RunningLeftInFront",                     2,  1, 1, 1, 300, 150, 2, 0, 4, 0,     7, 0,      1, true},
        SightCase{"RunningLevel",                           2,  1, 1, 0, 300, 300, 1, 0, 2, 0,     1, kUnset, 0, false},
        SightCase{"RunningBehind",                          2,  1, 1, 0, 300, 290, 1, 0, 4, 0,     1, kUnset, 0, false},
        SightCase{"WalkingRightInFront",                    2,  1, 1, 0, 300, 350, 1, 0, 1, 0,     1, kUnset, 0, false},
        SightCase{"WalkingLeftInFront",                     2,  1, 1, 0, 300, 350, 1, 0, 3, 0,     1, kUnset, 0, false},
        SightCase{"StandingInFront",                        2,  1, 1, 0, 300, 301, 0, 0, 0, 0,     0, kUnset, 0, false},
        SightCase{"SneakingBeforeALungingEnemy",            2,  1, 1, 0, 300, 350, 5, 0, 5, 0,     5, kUnset, 0, false},
        SightCase{"SneakingBeforeAnAlarmedEnemy",           2,  1, 1, 0, 300, 350, 7, 0, 5, 0,     7, kUnset, 0, false},
        SightCase{"SneakingBeforeASearchingEnemy",          2,  1, 1, 0, 300, 350, 8, 0, 5, 0,     8, kUnset, 0, false},
        SightCase{"SneakingUnseenByAHiddenEnemy",           2,  0, 1, 0, 300, 350, 1, 0, 5, 0,     1, kUnset, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Hidden, Enemy2SightTest,
    ::testing::Values(
        //         name                                   mode  eF pF fc  E    P    st nt act hid -> st  timer   nt  gauge
        SightCase{"SearchOnce51PxPast",                     9,  1, 0, 1, 194, 245, 4, 1, 0, 11,    8, 0,      1, false},
        SightCase{"NoSearchAt50PxPast",                     9,  1, 0, 1, 195, 245, 4, 1, 0, 11,    4, kUnset, 1, false},
        SightCase{"SearchFacingRight",                      9,  1, 0, 0, 300, 245, 3, 1, 0, 2,     8, 0,      1, false},
        SightCase{"SearchAfterAChaseToo",                   2,  1, 0, 1, 100, 245, 2, 1, 0, 11,    8, 0,      1, false},
        SightCase{"AlreadySearching",                       9,  1, 0, 1, 100, 245, 8, 1, 0, 11,    8, kUnset, 1, false},
        SightCase{"UnnoticedPlayerIsLeftAlone",             9,  1, 0, 1, 100, 245, 4, 0, 0, 11,    4, kUnset, 0, false},
        SightCase{"HiddenButNotHidingAsInTheDefeatPose",    9,  1, 0, 1, 100, 245, 4, 1, 99, 0,    4, kUnset, 1, false},
        SightCase{"EnemyHiddenToo",                         9,  0, 0, 1, 100, 245, 4, 1, 0, 11,    4, kUnset, 1, false},
        SightCase{"InFrontOfTheHidingPlaceNothing",         9,  1, 0, 1, 400, 245, 4, 1, 0, 11,    4, kUnset, 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A chase played frame by frame as the stage frame orders it: the perception
// first, then the update. Enemy 2 runs in from the right at 4 px a frame
// toward a player standing at 245.
class Enemy2ChaseTest : public GameTest {};

TEST_F(Enemy2ChaseTest, FirstSightRaisesTheAlarmThenTheLungeCatchesThePlayer) {
    g_state = 51;
    g_stage = 3;
    for (int k = 0; k < 5; ++k) g_layers[k].x = -1280 + 640 * k;
    g_alertMode = 9;
    Player().x = 245;
    Player().fade = 1;
    g_room = 0;
    g_enemy2Room = 0;
    g_enemy2State = 4;
    g_enemy2Facing = 1;
    Enemy().x = 600;
    Enemy().fade = 1;

    int alarmFrame = 0, alarmEnd = 0, lungeFrame = 0, caughtFrame = 0;
    for (int frame = 1; frame <= 200 && caughtFrame == 0; ++frame) {
        const int32_t before = g_enemy2State;
        CheckEnemy2Sight();
        if (g_enemy2State == 7 && before != 7) alarmFrame = frame;
        if (g_enemy2State == 5 && before != 5) lungeFrame = frame;
        UpdateEnemy2();
        if (before == 7 && g_enemy2State == 4) alarmEnd = frame;
        if (g_playerAction == 10) caughtFrame = frame;
    }
    // Seen first at x 488 (below 490), in the 29th frame; the alarm entered
    // at 30 lasts 30 frames; the run resumes from 488 and the lunge starts
    // at x 364, 119 px from the player; the catch comes in its 6th frame.
    EXPECT_EQ(alarmFrame, 29);
    EXPECT_EQ(alarmEnd, 58);
    EXPECT_EQ(lungeFrame, 90);
    EXPECT_EQ(caughtFrame, 95);
    EXPECT_EQ(Enemy().x, 309);
    EXPECT_EQ(g_playerFacing, 0);  // turned toward the enemy on its right
    EXPECT_EQ(g_enemy2Noticed, 1);
    EXPECT_EQ(Gauge().width, 150);
}

TEST_F(Enemy2ChaseTest, AHiddenPlayerIsSearchedForOnceTheEnemyHasPassed) {
    g_state = 51;
    g_stage = 3;
    for (int k = 0; k < 5; ++k) g_layers[k].x = -1280 + 640 * k;
    g_alertMode = 9;
    Player().x = 245;
    Player().fade = 0;  // inside the box
    g_hideState = 11;
    g_room = 0;
    g_enemy2Room = 0;
    g_enemy2State = 4;
    g_enemy2Facing = 1;
    g_enemy2Noticed = 1;
    Enemy().x = 400;
    Enemy().fade = 1;
    int searchFrame = 0;
    int32_t searchX = 0;
    for (int frame = 1; frame <= 100 && searchFrame == 0; ++frame) {
        CheckEnemy2Sight();
        if (g_enemy2State == 8) {
            searchFrame = frame;
            searchX = Enemy().x;
        }
        UpdateEnemy2();
    }
    // Judged on the previous frame's x: 400 - 4 * 52 = 192 is the first x
    // more than 50 px past the player.
    EXPECT_EQ(searchFrame, 53);
    EXPECT_EQ(searchX, 192);
    EXPECT_EQ(Enemy().x, 192);  // it stops to look about
    EXPECT_EQ(g_enemy2Facing, 1);  // away from the hiding place first
}

}  // namespace
