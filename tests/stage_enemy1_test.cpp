// Enemy 1: its states in the player's room (moving with the map strip, the
// walking and running cells with their footsteps, standing, the turn and
// flight), leaving the room at a strip end, the door draws, the wandering
// through the other rooms, and its walk in, turn and flight in the opening.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "runtime/globals.h"
#include "stage/stage.h"
#include "tests/support/game_fixture.h"
#include "tests/support/screens_data.h"

namespace {

// Reinstalls the headless backend with a seed whose first draws of
// GetRandomUpTo(2) satisfy `wanted`, so a door draw's outcome is chosen by
// the test, not by luck.
template <typename Wanted>
void InstallDrawing(int count, Wanted wanted) {
    for (std::uint64_t seed = 1; seed < 10000; ++seed) {
        headless::Install(headless::Options{.seed = seed});
        bool ok = true;
        for (int i = 0; i < count && ok; ++i) ok = wanted(i, GetRandomUpTo(2));
        if (ok) {
            headless::Install(headless::Options{.seed = seed});
            return;
        }
    }
    FAIL() << "no seed found";
}
void InstallDrawingTheDoor() {
    InstallDrawing(1, [](int, int draw) { return draw == 1; });
}
void InstallDrawingNoDoor(int count) {
    InstallDrawing(count, [](int, int draw) { return draw != 1; });
}

class Enemy1Test : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        g_state = 51;
        for (int i = 0; i < 12; ++i) g_seHandle[i] = 100 + i;
        PlaceStrip(-1280);
        g_room = 0;
        g_enemy1Room = 0;
        g_actors[1].x = 245;
        g_actors[1].fade = 1;
        g_actors[0].fade = 1;
    }
    static void PlaceStrip(int x) {
        for (int k = 0; k < 5; ++k) g_layers[k].x = x + 640 * k;
    }
    static void Place(int state, int facing, int x) {
        g_enemy1State = state;
        g_enemy1Facing = facing;
        g_actors[0].x = x;
    }
    static int Draws() { return gametest::CountCalls("GetRandomUpTo"); }
    // Footstep calls so far: each sets the pan of both step sounds.
    static int Footsteps() { return gametest::CountCalls("SetSoundHandlePan") / 2; }
};

// --- Visibility -------------------------------------------------------------

TEST_F(Enemy1Test, ShownOnlyInThePlayersRoomStrictlyInsideTheScreen) {
    struct Case {
        int room;
        int x;
        int fade;
    };
    const Case cases[] = {
        {0, -150, 0}, {0, -149, 1}, {0, 639, 1}, {0, 640, 0}, {0, 245, 1}, {1, 300, 0}, {3, -149, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "room " << c.room << " x " << c.x);
        g_enemy1Room = c.room;
        Place(0, 0, c.x);  // standing, so x stays
        g_actors[0].fade = 1 - c.fade;
        UpdateEnemy1();
        EXPECT_EQ(g_actors[0].x, c.x);
        EXPECT_EQ(g_actors[0].fade, c.fade);
    }
}

// --- Moving with the strip ------------------------------------------------

TEST_F(Enemy1Test, EveryStateButTheHoldAddsTheStripsMoveToItsOwn) {
    // Per state: x change with the strip still, then with actions 1 to 6.
    struct Case {
        int state;
        int still;
        int withAction[6];
    };
    const Case cases[] = {
        {1, 2, {0, -2, 4, 6, 1, 3}},      {2, -2, {-4, -6, 0, 2, -3, -1}}, {3, 5, {3, 1, 7, 9, 4, 6}},
        {4, -5, {-7, -9, -3, -1, -6, -4}}, {0, 0, {-2, -4, 2, 4, -1, 1}},   {6, 0, {-2, -4, 2, 4, -1, 1}},
        {11, 0, {-2, -4, 2, 4, -1, 1}},    {9, 0, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        for (int scrollEnd : {0, 1, 2}) {
            for (int action : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 99}) {
                SCOPED_TRACE(testing::Message() << "state " << c.state << " action " << action << " scrollEnd "
                                                << scrollEnd);
                Place(c.state, 0, 300);
                g_enemy1Timer = 0;
                g_playerAction = action;
                g_scrollEnd = scrollEnd;
                UpdateEnemy1();
                const bool stripMoves = scrollEnd == 0 && action >= 1 && action <= 6;
                EXPECT_EQ(g_actors[0].x - 300, stripMoves ? c.withAction[action - 1] : c.still);
            }
        }
    }
}

// --- Walking and running cells --------------------------------------------

struct CellCase {
    const char* name;
    int state;
    int srcX, srcY, timer;   // before
    int facing, row;         // from the first frame on
    std::vector<int> cells;  // srcX after each frame
    int footsteps;           // calls over those frames
};
void PrintTo(const CellCase& c, std::ostream* os) { *os << c.name; }
class Enemy1CellTest : public Enemy1Test, public ::testing::WithParamInterface<CellCase> {};

TEST_P(Enemy1CellTest, CellsAdvanceOnEvery4thFrameWalkingAnd3rdRunningEachWithAFootstep) {
    const CellCase& c = GetParam();
    const bool left = c.state == 2 || c.state == 4;
    Place(c.state, left ? 0 : 1, 300);  // facing the other way: the gait turns it
    g_actors[0].srcX = c.srcX;
    g_actors[0].srcY = c.srcY;
    g_enemy1Timer = c.timer;
    g_enemy1AlertStep = 9;
    for (size_t n = 0; n < c.cells.size(); ++n) {
        UpdateEnemy1();
        EXPECT_EQ(g_actors[0].srcX, c.cells[n]) << n;
        EXPECT_EQ(g_actors[0].srcY, c.row) << n;
        EXPECT_EQ(g_enemy1Facing, c.facing) << n;
        EXPECT_EQ(g_enemy1AlertStep, 0) << n;  // no marker while it moves
    }
    EXPECT_EQ(Footsteps(), c.footsteps);
}

INSTANTIATE_TEST_SUITE_P(
    Enemy1, Enemy1CellTest,
    ::testing::Values(
        CellCase{"WalkRightFromThePoseRowShows150AtOnce", 1, 0, 720, 0, 0, 0, {150, 150, 150, 300, 300, 300, 300, 450}, 2},
        CellCase{"WalkRightFromTheRunningRowShows150AtOnce", 1, 1200, 360, 0, 0, 0, {150, 150, 150, 300}, 1},
        CellCase{"WalkRightFromItsOwnRowKeepsTheCell", 1, 900, 0, 0, 0, 0, {900, 900, 900, 1050}, 1},
        CellCase{"WalkRightFromTheRunLeftRowKeepsTheCell", 1, 600, 540, 0, 0, 0, {600, 600, 600, 750}, 1},
        CellCase{"WalkRightWrapsFrom2250To150", 1, 2250, 0, 3, 0, 0, {150, 150, 150, 150, 300}, 2},
        CellCase{"WalkLeftFromThePoseRowShows2100AtOnce", 2, 0, 720, 0, 1, 180, {2100, 2100, 2100, 1950}, 1},
        CellCase{"WalkLeftFromTheRunLeftRowKeepsTheCell", 2, 600, 540, 0, 1, 180, {600, 600, 600, 450}, 1},
        CellCase{"WalkLeftWrapsFrom0To2100", 2, 0, 180, 3, 1, 180, {2100, 2100, 2100, 2100, 1950}, 2},
        CellCase{"RunRightFromTheWalkingRowShows150AtOnce", 3, 900, 0, 0, 0, 360, {150, 150, 300, 300, 300, 450}, 2},
        CellCase{"RunRightFromItsOwnRowKeepsTheCell", 3, 600, 360, 0, 0, 360, {600, 600, 750}, 1},
        CellCase{"RunRightFromTheWalkLeftRowKeepsTheCell", 3, 600, 180, 0, 0, 360, {600, 600, 750}, 1},
        CellCase{"RunRightWrapsFrom2250To150", 3, 2250, 360, 2, 0, 360, {150, 150, 150, 300}, 2},
        CellCase{"RunLeftFromThePoseRowShows2100AtOnce", 4, 150, 720, 0, 1, 540, {2100, 2100, 1950}, 1},
        CellCase{"RunLeftWrapsFrom0To2100", 4, 0, 540, 2, 1, 540, {2100, 2100, 2100, 1950}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// One whole cycle of each gait: the footstep calls carry the gait, which
// picks the cells where a foot comes down and the sound each plays.
TEST_F(Enemy1Test, AWholeCycleOfEachGaitPlaysItsTwoStepsOnItsOwnCells) {
    struct Case {
        int state;
        int startCell, startRow;
        std::vector<std::string> steps;  // "cell:call" for each step sound over one cycle
    };
    const Case cases[] = {
        {1, 150, 0, {"750:StartSoundHandle(104,1,1)", "1800:StartSoundHandle(105,1,1)"}},
        {3, 150, 360, {"900:StartSoundHandle(104,1,1)", "2100:StartSoundHandle(105,1,1)"}},
        {2, 2100, 180, {"1500:StartSoundHandle(104,1,1)", "450:StartSoundHandle(105,1,1)"}},
        {4, 2100, 540, {"1350:StartSoundHandle(104,1,1)", "150:StartSoundHandle(105,1,1)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        headless::TakeCalls();
        Place(c.state, c.state == 2 || c.state == 4 ? 1 : 0, 245);
        g_actors[0].srcX = c.startCell;
        g_actors[0].srcY = c.startRow;
        g_enemy1Timer = 0;
        const int period = c.state >= 3 ? 3 : 4;
        std::vector<std::string> steps;
        int footsteps = 0;
        for (int n = 0; n < 15 * period; ++n) {
            UpdateEnemy1();
            g_actors[0].x = 245;  // kept by the player: centred, full volume
            footsteps += static_cast<int>(gametest::CallsNamed("SetSoundHandlePan").size()) / 2;
            for (const std::string& call : gametest::DescribeCalls({"StartSoundHandle"})) {
                steps.push_back(std::to_string(g_actors[0].srcX) + ":" + call);
            }
            headless::TakeCalls();
        }
        EXPECT_EQ(g_actors[0].srcX, c.startCell);
        EXPECT_EQ(footsteps, 15);
        EXPECT_EQ(steps, c.steps);
    }
}

// --- Standing and the turn and flight --------------------------------------

TEST_F(Enemy1Test, StandingTakesThePoseOfItsFacingAndClearsTheTimer) {
    struct Case {
        int state, facing;
        int srcX, srcY;
        int alertStepAfter;  // from 5
    };
    const Case cases[] = {
        {0, 0, 0, 0, 5}, {0, 1, 2250, 180, 5}, {6, 0, 0, 720, 0}, {6, 1, 2250, 720, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " facing " << c.facing);
        Place(c.state, c.facing, 300);
        g_actors[0].srcX = 1200;
        g_actors[0].srcY = 540;
        g_enemy1Timer = 12;
        g_enemy1AlertStep = 5;
        UpdateEnemy1();
        EXPECT_EQ(g_actors[0].srcX, c.srcX);
        EXPECT_EQ(g_actors[0].srcY, c.srcY);
        EXPECT_EQ(g_enemy1AlertStep, c.alertStepAfter);
        EXPECT_EQ(g_enemy1Timer, 0);
        EXPECT_EQ(g_actors[0].x, 300);
        EXPECT_EQ(g_enemy1Facing, c.facing);
    }
    EXPECT_EQ(Footsteps(), 0);
}

TEST_F(Enemy1Test, TurnsToThePlayerThenAfter30FramesRunsTheOtherWayAndTurnsEnemy2) {
    struct Case {
        int x;  // the player at 245
        int facing, srcX;
        int runState, runFacing, runCell, runRow, runStep;
    };
    const Case cases[] = {
        {300, 1, 2100, 3, 0, 150, 360, 5},    // right of the player: runs right
        {100, 0, 150, 4, 1, 2100, 540, -5},   // left of it: runs left
        {245, 1, 2100, 3, 0, 150, 360, 5},    // level with it counts as right
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        headless::TakeCalls();
        Place(11, 1 - c.facing, c.x);
        g_enemy1Timer = 0;
        g_actors[0].srcY = 0;
        // Enemy 2 in view to the right of the player, running away from it:
        // the flight turns it to the player.
        g_enemy2Room = 0;
        g_actors[3].x = 500;
        g_actors[3].fade = 1;
        g_enemy2Facing = 0;
        g_enemy2State = 3;
        for (int n = 1; n <= 29; ++n) {
            UpdateEnemy1();
            ASSERT_EQ(g_enemy1State, 11) << n;
            EXPECT_EQ(g_enemy2State, 3) << n;
            EXPECT_EQ(g_enemy1Timer, n);
            EXPECT_EQ(g_enemy1Facing, c.facing);
            EXPECT_EQ(g_actors[0].srcX, c.srcX);
            EXPECT_EQ(g_actors[0].srcY, 720);
            EXPECT_EQ(g_actors[0].x, c.x);
        }
        EXPECT_EQ(gametest::CountCalls("StartSoundHandle"), 0);
        UpdateEnemy1();  // the 30th
        EXPECT_EQ(g_enemy1State, c.runState);
        EXPECT_EQ(g_enemy1Facing, c.runFacing);
        EXPECT_EQ(g_enemy1Timer, 0);
        EXPECT_EQ(g_actors[0].x, c.x);
        EXPECT_EQ(gametest::DescribeCalls({"StartSoundHandle"}), std::vector<std::string>{"StartSoundHandle(108,1,1)"});
        EXPECT_EQ(g_enemy2State, 0);
        EXPECT_EQ(g_enemy2Facing, 1);
        UpdateEnemy1();  // and runs from the next frame, from its first cell
        EXPECT_EQ(g_actors[0].srcX, c.runCell);
        EXPECT_EQ(g_actors[0].srcY, c.runRow);
        EXPECT_EQ(g_actors[0].x, c.x + c.runStep);
    }
}

TEST_F(Enemy1Test, TheTurnStartsTheMarkersSecondFormUnlessItShowsAlready) {
    struct Case {
        int stepBefore;
        int markerFade, markerSrcX;
        int stepAfter;
    };
    const Case cases[] = {
        {0, 0, 0, 10},   // no marker
        {9, 1, 0, 10},   // the first form shows: replaced by the second
        {5, 1, 21, 5},   // the second form bounces on
        {3, 0, 0, 3},    // a first form hidden with its enemy is left alone
        {4, 2, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stepBefore);
        Place(11, 0, 300);
        g_enemy1Timer = 0;
        g_enemy1AlertStep = c.stepBefore;
        g_hud[15].fade = c.markerFade;
        g_hud[15].srcX = c.markerSrcX;
        UpdateEnemy1();
        EXPECT_EQ(g_enemy1AlertStep, c.stepAfter);
    }
}

// --- Leaving the player's room at a strip end -----------------------------

TEST_F(Enemy1Test, FacingOutPastAStripEndItEntersTheOtherRoomOfTheFloor) {
    // Strip at -1280: its right end on the screen at 1920, the left bound -1430.
    struct Case {
        const char* name;
        int room, facing, x;
        int roomAfter, xAfter;
    };
    const Case cases[] = {
        {"RightEndOfRoom0", 0, 0, 1920, 1, -80},   {"ShortOfTheRightEnd", 0, 0, 1919, 0, 1919},
        {"LeftEndOfRoom0", 0, 1, -1430, 1, 3130},  {"ShortOfTheLeftEnd", 0, 1, -1429, 0, -1429},
        {"RightEndOfRoom3", 3, 0, 1920, 2, -80},   {"LeftEndOfRoom2", 2, 1, -1430, 3, 3130},
        {"LeftEndOfRoom1", 1, 1, -2000, 0, 3130},  {"FacingInAtTheRightEnd", 1, 1, 1920, 1, 1920},
        {"FacingInAtTheLeftEnd", 1, 0, -1430, 1, -1430},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_room = c.room;
        g_enemy1Room = c.room;
        Place(0, c.facing, c.x);
        g_actors[0].fade = 0;
        UpdateEnemy1();
        EXPECT_EQ(g_enemy1Room, c.roomAfter);
        EXPECT_EQ(g_actors[0].x, c.xAfter);
        EXPECT_EQ(g_enemy1State, 0);
        EXPECT_EQ(g_enemy1Facing, c.facing);
        EXPECT_EQ(g_actors[0].fade, 0);
    }
    EXPECT_EQ(Draws(), 0);
}

TEST_F(Enemy1Test, HeldItStaysPutWhereverItIsAndItsWaitRunsOn) {
    // At the strip's right end, hidden at a door, and in view.
    for (int x : {1920, -390, 300}) {
        SCOPED_TRACE(x);
        Place(9, 0, x);
        g_actors[0].srcX = 900;
        g_actors[0].srcY = 720;
        g_actors[0].fade = x == 300 ? 1 : 0;
        g_enemy1RoomWait = 10;
        g_playerAction = 2;  // the strip moves
        for (int n = 0; n < 5; ++n) UpdateEnemy1();
        EXPECT_EQ(g_actors[0].x, x);
        EXPECT_EQ(g_actors[0].srcX, 900);
        EXPECT_EQ(g_actors[0].srcY, 720);
        EXPECT_EQ(g_enemy1Room, 0);
        EXPECT_EQ(g_enemy1RoomWait, 5);
        EXPECT_EQ(g_actors[0].fade, x == 300 ? 1 : 0);
    }
    EXPECT_EQ(Draws(), 0);
}

TEST_F(Enemy1Test, InTheOpeningItRunsOffTheScreenAndStaysInTheRoom) {
    g_state = 90;
    for (int k = 0; k < 5; ++k) g_layers[k].x = 0;  // the opening's background; the strip's right end at 640
    Place(3, 0, 600);
    g_actors[0].srcY = 360;
    for (int n = 1; n <= 100; ++n) {
        UpdateEnemy1();
        const int x = 600 + 5 * n;
        ASSERT_EQ(g_actors[0].x, x) << n;
        EXPECT_EQ(g_enemy1Room, 0) << n;
        EXPECT_EQ(g_actors[0].fade, x < 640 ? 1 : 0) << n;
    }
    EXPECT_EQ(Draws(), 0);  // past the doors at 890 to 1030 with no draw
}

// --- Doors in the player's room -------------------------------------------

TEST_F(Enemy1Test, ADoorInThePlayersRoomIsDrawnForOnlyOutOfSightAndFree) {
    struct Case {
        const char* name;
        int room, roomX;
        bool draws;
        int fadeBefore = 0, wait = 0, doorMode = 0, state = 51, enemyState = 0;
    };
    const Case cases[] = {
        {"Room0FirstDoorLow", 0, 890, true},     {"Room0FirstDoorHigh", 0, 1030, true},
        {"Room0SecondDoorLow", 0, 2170, true},   {"Room0SecondDoorHigh", 0, 2310, true},
        {"Room0BelowFirstDoor", 0, 889, false},  {"Room0AboveFirstDoor", 0, 1031, false},
        {"Room0BelowSecondDoor", 0, 2169, false}, {"Room0AboveSecondDoor", 0, 2311, false},
        {"Room1DoorLow", 1, 1530, true},         {"Room1DoorHigh", 1, 1670, true},
        {"Room1BelowDoor", 1, 1529, false},      {"Room1AboveDoor", 1, 1671, false},
        {"Room1HasNoDoorAt900", 1, 900, false},  {"Room2", 2, 900, true},
        {"Room3", 3, 1600, true},                {"Room3HasNoDoorAt2200", 3, 2200, false},
        {"ShownLastFrame", 0, 900, false, 1},    {"Waiting", 0, 900, false, 0, 1},
        {"DoorsClosed", 0, 900, false, 0, 0, 1}, {"DoorsKeptShutByTheScript", 0, 900, false, 0, 0, 9},
        {"InTheOpening", 0, 900, false, 0, 0, 0, 90}, {"Held", 0, 900, false, 0, 0, 0, 51, 9},
    };
    PlaceStrip(0);  // room x = screen x; every door lies off the screen
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headless::TakeCalls();
        g_room = c.room;
        g_enemy1Room = c.room;
        Place(c.enemyState, 0, c.roomX);
        g_actors[0].fade = c.fadeBefore;
        g_enemy1RoomWait = c.wait;
        g_doorMode = c.doorMode;
        g_state = c.state;
        UpdateEnemy1();
        EXPECT_EQ(gametest::DescribeCalls({"GetRandomUpTo"}),
                  c.draws ? std::vector<std::string>{"GetRandomUpTo(2)"} : std::vector<std::string>{});
        if (c.draws) {
            // The wait stored by the draw is not counted down in its frame.
            EXPECT_TRUE(g_enemy1RoomWait == 349 || g_enemy1RoomWait == 299) << g_enemy1RoomWait;
        } else {
            EXPECT_EQ(g_enemy1RoomWait, 0);
        }
    }
}

TEST_F(Enemy1Test, ADrawOf1TakesTheDoorToTheSamePlaceOnTheOtherFloor) {
    InstallDrawingTheDoor();
    PlaceStrip(-500);
    Place(0, 0, 2170 - 500);  // at room 0's second door, off the screen
    g_actors[0].fade = 0;
    UpdateEnemy1();
    EXPECT_EQ(g_enemy1Room, 2);
    EXPECT_EQ(g_actors[0].x, 2170);  // now a room x
    EXPECT_EQ(g_enemy1RoomWait, 349);
    EXPECT_EQ(g_actors[0].fade, 0);
}

TEST_F(Enemy1Test, ADrawOf0Or2LeavesItInTheRoomAndWaits299) {
    InstallDrawingNoDoor(1);
    PlaceStrip(-500);
    Place(1, 0, 2170 - 500);
    g_actors[0].fade = 0;
    UpdateEnemy1();
    EXPECT_EQ(g_enemy1Room, 0);
    EXPECT_EQ(g_actors[0].x, 2172 - 500);
    EXPECT_EQ(g_enemy1RoomWait, 299);
    UpdateEnemy1();
    EXPECT_EQ(g_enemy1RoomWait, 298);
    EXPECT_EQ(Draws(), 1);
}

// --- Wandering in another room --------------------------------------------

TEST_F(Enemy1Test, ElsewhereItMovesByItsStateAloneAndStandsWhileTheWaitIsAbove300) {
    struct Case {
        int state, step;
    };
    const Case cases[] = {{0, 0}, {1, 2}, {2, -2}, {3, 5}, {4, -5}, {6, 0}, {9, 0}, {11, 0}};
    g_playerAction = 2;  // the strip does not concern it
    for (const Case& c : cases) {
        for (int wait : {0, 300, 301}) {
            SCOPED_TRACE(testing::Message() << "state " << c.state << " wait " << wait);
            g_enemy1Room = 1;
            Place(c.state, 0, 1000);
            g_actors[0].srcX = 450;
            g_actors[0].srcY = 180;
            g_enemy1Timer = 2;
            g_enemy1RoomWait = wait;
            UpdateEnemy1();
            EXPECT_EQ(g_actors[0].x, 1000 + (wait > 300 ? 0 : c.step));
            EXPECT_EQ(g_enemy1RoomWait, wait > 0 ? wait - 1 : 0);
            EXPECT_EQ(g_actors[0].srcX, 450);
            EXPECT_EQ(g_actors[0].srcY, 180);
            EXPECT_EQ(g_enemy1Timer, 2);
            EXPECT_EQ(g_enemy1State, c.state);
            EXPECT_EQ(g_actors[0].fade, 0);
        }
    }
    EXPECT_EQ(Footsteps(), 0);
}

TEST_F(Enemy1Test, ElsewhereAStripEndLeadsIntoTheOtherRoomOfTheFloor) {
    // The strip at -1280: an enemy entering the player's room comes in at
    // -1430 (left end) or 1920 (right end).
    struct Case {
        const char* name;
        int room, playerRoom, state, x;
        int roomAfter, xAfter;
    };
    const Case cases[] = {
        {"WalkingRightIntoThePlayersRoom", 1, 0, 1, 3198, 0, -1430},
        {"WalkingRightIntoAnotherRoom", 1, 2, 1, 3198, 0, -160},
        {"RunningRightIntoAnotherRoom", 3, 0, 3, 3196, 2, -160},
        {"ShortOfTheRightEnd", 1, 0, 1, 3197, 1, 3199},
        {"WalkingLeftIntoThePlayersRoom", 1, 0, 2, -149, 0, 1920},
        {"RunningLeftIntoAnotherRoom", 2, 0, 4, -147, 3, 3210},
        {"ShortOfTheLeftEnd", 1, 0, 2, -148, 1, -150},
        {"WalkingLeftPastTheRightEnd", 1, 0, 2, 3300, 1, 3298},
        {"WalkingRightPastTheLeftEnd", 1, 0, 1, -300, 1, -298},
        {"StandingPastTheRightEnd", 1, 0, 0, 3200, 1, 3200},
        {"StandingPastTheLeftEnd", 1, 0, 0, -200, 1, -200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_room = c.playerRoom;
        g_enemy1Room = c.room;
        Place(c.state, c.state == 2 || c.state == 4 ? 1 : 0, c.x);
        UpdateEnemy1();
        EXPECT_EQ(g_enemy1Room, c.roomAfter);
        EXPECT_EQ(g_actors[0].x, c.xAfter);
        EXPECT_EQ(g_actors[0].fade, 0);
    }
    EXPECT_EQ(Draws(), 0);
}

// The two rooms of a floor join at both ends: out of room 0 at its right end,
// through room 1 and back into room 0 at its left end.
TEST_F(Enemy1Test, WalkingRightRoundTheFloorComesBackAtTheLeftEnd) {
    InstallDrawingNoDoor(1);  // room 1's door is passed once
    Place(1, 0, 1918);
    g_actors[0].srcY = 0;
    UpdateEnemy1();
    EXPECT_EQ(g_enemy1Room, 1);
    EXPECT_EQ(g_actors[0].x, -80);
    int frames = 0;
    while (g_enemy1Room == 1 && frames < 5000) {
        UpdateEnemy1();
        ++frames;
    }
    EXPECT_EQ(frames, (3200 + 80) / 2);
    EXPECT_EQ(g_enemy1Room, 0);
    EXPECT_EQ(g_actors[0].x, -1430);
    EXPECT_EQ(Draws(), 1);
    // Then it walks in from the left end with the strip.
    UpdateEnemy1();
    EXPECT_EQ(g_actors[0].x, -1428);
}

TEST_F(Enemy1Test, ElsewhereItNeverTakesADoorIntoThePlayersRoom) {
    struct Case {
        int room, playerRoom, x;
        bool draws;
        int wait = 0, doorMode = 0;
    };
    const Case cases[] = {
        {0, 2, 900, false},  {0, 1, 900, true},       {0, 3, 2300, true},      {1, 3, 1600, false},
        {1, 0, 1600, true},  {1, 2, 1530, true},      {2, 0, 1000, false},     {2, 1, 1000, true},
        {3, 1, 1600, false}, {3, 0, 1670, true},      {0, 1, 889, false},      {0, 1, 1031, false},
        {1, 0, 1671, false}, {0, 1, 900, false, 1},   {0, 1, 900, false, 0, 1}, {0, 1, 900, false, 0, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "room " << c.room << " player " << c.playerRoom << " x " << c.x
                                        << " wait " << c.wait << " doorMode " << c.doorMode);
        headless::TakeCalls();
        g_room = c.playerRoom;
        g_enemy1Room = c.room;
        Place(0, 0, c.x);
        g_enemy1RoomWait = c.wait;
        g_doorMode = c.doorMode;
        UpdateEnemy1();
        EXPECT_EQ(Draws(), c.draws ? 1 : 0);
        EXPECT_TRUE(g_enemy1Room == c.room || g_enemy1Room == (c.room ^ 2)) << g_enemy1Room;
        EXPECT_EQ(g_actors[0].x, c.x);
        EXPECT_EQ(g_actors[0].fade, 0);
    }
}

TEST_F(Enemy1Test, AfterTakingADoorItStandsFor49FramesThenWalksOn) {
    InstallDrawingTheDoor();
    g_room = 1;
    g_enemy1Room = 0;
    Place(1, 0, 1000);
    UpdateEnemy1();  // moves onto 1002, then the draw
    EXPECT_EQ(g_enemy1Room, 2);
    EXPECT_EQ(g_actors[0].x, 1002);
    EXPECT_EQ(g_enemy1RoomWait, 349);
    for (int n = 1; n <= 49; ++n) {
        UpdateEnemy1();
        ASSERT_EQ(g_actors[0].x, 1002) << n;
    }
    EXPECT_EQ(g_enemy1RoomWait, 300);
    UpdateEnemy1();
    EXPECT_EQ(g_actors[0].x, 1004);
    for (int n = 0; n < 20; ++n) UpdateEnemy1();  // through the rest of room 2's door
    EXPECT_EQ(Draws(), 1);
}

TEST_F(Enemy1Test, StandingAtADoorElsewhereItDrawsEvery300Frames) {
    InstallDrawingNoDoor(3);
    g_room = 1;
    g_enemy1Room = 0;
    Place(0, 0, 900);
    std::vector<int> drawFrames;
    for (int frame = 1; frame <= 700; ++frame) {
        const int before = Draws();
        UpdateEnemy1();
        if (Draws() != before) drawFrames.push_back(frame);
    }
    EXPECT_EQ(drawFrames, (std::vector<int>{1, 301, 601}));
    EXPECT_EQ(g_enemy1Room, 0);
}

// --- The opening ----------------------------------------------------------

using screensdata::RunScenario;
using screensdata::Scenario;
using screensdata::ScriptBuilder;

int FirstFrame(const Scenario& run, int from, int to, const std::function<bool(const screensdata::GameState&)>& when) {
    for (int f = from; f <= to; ++f) {
        if (when(run.At(f))) return f;
    }
    return -1;
}

// A later start: enemy 1 walks in, stops, turns to the player with its
// marker's second form, and after 30 frames runs off to the right; the
// opening then goes on to where it waits on enemy 2.
class Enemy1OpeningTest : public ScreensTest {};

TEST_F(Enemy1OpeningTest, Enemy1WalksInTurnsAndFlees) {
    screensdata::WriteSave(screensdata::LaterStartSave());
    ScriptBuilder script;
    script.Stroke();
    const int last = 1200;
    const Scenario run = RunScenario(script.Text(), last);
    using State = screensdata::GameState;

    // The cue: state 1 in the frame step 3 begins; it walks 2 px a frame.
    const int cue = FirstFrame(run, 2, last, [](const State& s) { return s.g_step == 3; });
    ASSERT_GT(cue, 0);
    EXPECT_EQ(run.At(cue - 1).g_actors[0].x, -140);
    const int stop = FirstFrame(run, cue, last, [](const State& s) { return s.g_step == 4; });
    ASSERT_GT(stop, 0);
    for (int f = cue; f < stop; ++f) {
        const State& s = run.At(f);
        const int x = -140 + 2 * (f - cue + 1);
        ASSERT_EQ(s.g_actors[0].x, x) << f;
        EXPECT_EQ(s.g_actors[0].fade, x > -150 && x < 640 ? 1 : 0) << f;
        EXPECT_EQ(s.g_actors[0].srcY, 0) << f;
        EXPECT_EQ(s.g_enemy1Room, 0) << f;
    }
    // Stopped just past 400, on the pose row facing right.
    EXPECT_EQ(run.At(stop).g_actors[0].x, 402);
    EXPECT_EQ(run.At(stop).g_enemy1State, 6);
    EXPECT_EQ(run.At(stop).g_actors[0].srcX, 0);
    EXPECT_EQ(run.At(stop).g_actors[0].srcY, 720);
    // Its footsteps were placed on its own two sounds while it walked.
    EXPECT_FALSE(run.Named("SetSoundHandlePan").empty());

    // The turn: in the frame the player reaches 220.
    const int turn = FirstFrame(run, stop, last, [](const State& s) { return s.g_enemy1State == 11; });
    ASSERT_GT(turn, 0);
    EXPECT_EQ(run.At(turn).g_step, 6);
    for (int f = turn; f < turn + 29; ++f) {
        const State& s = run.At(f);
        ASSERT_EQ(s.g_enemy1State, 11) << f;
        EXPECT_EQ(s.g_enemy1Facing, 1) << f;  // toward the player on its left
        EXPECT_EQ(s.g_actors[0].srcX, 2100) << f;
        EXPECT_EQ(s.g_actors[0].srcY, 720) << f;
        EXPECT_EQ(s.g_actors[0].x, 402) << f;
        EXPECT_EQ(s.g_hud[15].fade, 1) << f;
        EXPECT_EQ(s.g_hud[15].srcX, 21) << f;  // the second form
        EXPECT_EQ(s.g_hud[15].x, 402 + 67) << f;
    }
    EXPECT_EQ(run.At(turn).g_hud[15].y, 155);
    EXPECT_EQ(run.At(turn + 8).g_hud[15].y, 152);  // at rest
    const std::string markerSound = "StartSoundHandle(" + std::to_string(run.At(turn).g_seHandle[1]) + ",1,1)";
    EXPECT_EQ(run.CallsIn(turn, {"StartSoundHandle"}), std::vector<std::string>{markerSound});

    // The flight: the 30th frame sends it running right, away from the player.
    const int flee = turn + 29;
    EXPECT_EQ(run.At(flee).g_enemy1State, 3);
    EXPECT_EQ(run.At(flee).g_enemy1Facing, 0);
    const int gone = FirstFrame(run, flee, last, [](const State& s) { return s.g_step == 7; });
    ASSERT_GT(gone, 0);
    for (int f = flee + 1; f < gone; ++f) {
        const State& s = run.At(f);
        const int x = 402 + 5 * (f - flee);
        ASSERT_EQ(s.g_actors[0].x, x) << f;
        EXPECT_EQ(s.g_actors[0].srcY, 360) << f;
        EXPECT_EQ(s.g_actors[0].fade, x < 640 ? 1 : 0) << f;
        EXPECT_EQ(s.g_enemy1Room, 0) << f;  // never out of the room in the opening
        EXPECT_EQ(s.g_hud[15].fade, 0) << f;  // no marker while it runs
    }
    EXPECT_EQ(run.At(gone - 1).g_actors[0].x, 1002);
    EXPECT_EQ(run.At(gone).g_enemy1State, 0);

    // The opening goes on and waits on enemy 2, which has not come in.
    EXPECT_EQ(run.At(last).g_step, 9);
    EXPECT_EQ(run.At(last).g_state, 90);
    EXPECT_TRUE(run.Named("GetRandomUpTo").empty());
}

}  // namespace
