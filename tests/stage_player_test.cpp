// The player's movement and hiding: the walk, run and sneak cycles with their
// footsteps, the choice of action by direction and buttons, the sprite's own
// movement at the strip ends, the room change at the screen edges, the doors,
// getting into the locker and the box, and the order of the routine's branches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/globals.h"
#include "stage/stage.h"
#include "tests/support/stage_player_fixture.h"

namespace {

using PlayerTest = StagePlayerTest;

// One cycle of a move held from the stand, frame by frame.
struct CycleCase {
    // The expected cells are written out by hand rather than computed, so the wrap of each cycle
    // can be read in the row. The sixteenth step is there to show what follows the end of the
    // strip.
    const char* name;
    int direction, latch, facingBefore;
    int row;
    int firstRow;       // the row before the first step
    int firstCell;      // the cell in frame 1
    int period;         // a cell step every period-th frame
    int stepCell[16];   // the cell after step n (index n - 1), 16 steps
    const char* sound;  // footstep call
    int soundSteps[2];  // the steps that sound
};

class CycleTest : public PlayerTest, public ::testing::WithParamInterface<CycleCase> {};

// A cell step comes when the frame number divides by the period, so frame f has made f / period
// steps. For a walk, frames 1 to 3 show the first cell, frame 4 the first step, and 64 frames
// cover all sixteen.
TEST_P(CycleTest, StepsAndFootsteps) {
    const CycleCase& c = GetParam();
    StandFacing(c.facingBefore);
    Input(c.direction, c.latch);
    for (int f = 1; f <= 16 * c.period; ++f) {
        UpdatePlayer();
        const int steps = f / c.period;
        // Before the first step there is no entry in the list, and steps - 1 would be -1, so the
        // first cell is kept apart.
        const int want = steps == 0 ? c.firstCell : c.stepCell[steps - 1];
        ASSERT_EQ(Player().srcX, want) << "frame " << f;
        ASSERT_EQ(Player().srcY, steps == 0 ? c.firstRow : c.row) << "frame " << f;
        const bool stepFrame = f % c.period == 0;
        // Sneaks give 0 for both sounding steps. That matches nothing, since the first step frame
        // already has steps equal to 1.
        const bool sounds = stepFrame && (steps == c.soundSteps[0] || steps == c.soundSteps[1]);
        const std::vector<std::string> calls = TakeSounds();
        ASSERT_EQ(calls, sounds ? std::vector<std::string>{c.sound} : std::vector<std::string>{})
            << "frame " << f;
        ASSERT_EQ(Player().x, 245) << "the sprite stays while the strip scrolls";
    }
}

// The cycles skip the standing column when they wrap: 2250 is followed by 150 facing right, and 0
// by 2100 facing left. A run takes its row in frame 1, but a sneak keeps the standing row until
// its first step, hence the different first rows 0 and 180.
INSTANTIATE_TEST_SUITE_P(
    Player, CycleTest,
    ::testing::Values(
        CycleCase{"WalkRight", 4, 0, 0, 0, 0, 0, 4,
                  {150, 300, 450, 600, 750, 900, 1050, 1200, 1350, 1500, 1650, 1800, 1950, 2100,
                   2250, 150},
                  "StartSoundHandle(102,1,1)", {5, 13}},
        CycleCase{"WalkLeft", 3, 0, 1, 180, 180, 2250, 4,
                  {2100, 1950, 1800, 1650, 1500, 1350, 1200, 1050, 900, 750, 600, 450, 300, 150, 0,
                   2100},
                  "StartSoundHandle(102,1,1)", {5, 13}},
        // A run replaces the standing column at once and never shows it again.
        CycleCase{"RunRight", 4, 1, 0, 360, 360, 150, 3,
                  {300, 450, 600, 750, 900, 1050, 1200, 1350, 1500, 1650, 1800, 1950, 2100, 2250,
                   150, 300},
                  "StartSoundHandle(103,1,1)", {6, 13}},
        CycleCase{"RunLeft", 3, 1, 1, 540, 540, 2100, 3,
                  {1950, 1800, 1650, 1500, 1350, 1200, 1050, 900, 750, 600, 450, 300, 150, 0, 2100,
                   1950},
                  "StartSoundHandle(103,1,1)", {6, 13}},
        // Sneaking is silent and keeps the facing.
        CycleCase{"SneakRight", 2, 0, 0, 720, 0, 0, 6,
                  {150, 300, 450, 600, 750, 900, 1050, 1200, 1350, 1500, 1650, 1800, 1950, 2100,
                   2250, 150},
                  "", {0, 0}},
        CycleCase{"SneakLeft", 2, 1, 1, 900, 180, 2250, 6,
                  {2100, 1950, 1800, 1650, 1500, 1350, 1200, 1050, 900, 750, 600, 450, 300, 150, 0,
                   2100},
                  "", {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerTest, RunInFrameAfterAWalkReplacesTheStandingColumnBeforeTheStepTest) {
    Player().srcX = 0;
    Player().srcY = 0;
    // The run steps when the counter reaches 3, so 2 makes this frame a step frame. If the step
    // came before the replacement, the cell would be 150 instead of 300.
    g_seqCounter = 2;  // the step comes in this very frame
    Input(4, 1);
    UpdatePlayer();
    EXPECT_EQ(Player().srcX, 300) << "0 becomes 150 first, then the step";
    EXPECT_EQ(g_seqCounter, 0);
}

struct ChoiceCase {
    const char* name;
    int direction, latch, exhausted, facing;
    int wantAction, wantFacing, wantRow;
};

class ChoiceTest : public PlayerTest, public ::testing::WithParamInterface<ChoiceCase> {};

// One frame shows the choice. The action numbers are 0 stand, 1 and 2 walk and run right, 3 and 4
// the same left, 5 and 6 sneak right and left.
TEST_P(ChoiceTest, ActionByDirectionAndButtons) {
    const ChoiceCase& c = GetParam();
    StandFacing(c.facing);
    g_exhausted = c.exhausted;
    Input(c.direction, c.latch);
    // At 1 the counter does not reach a step in this frame, which is why the sneaks still show the
    // standing row. It also differs from 0, so the stand's reset can be seen.
    g_seqCounter = 1;
    UpdatePlayer();
    EXPECT_EQ(g_playerAction, c.wantAction);
    EXPECT_EQ(g_playerFacing, c.wantFacing);
    EXPECT_EQ(Player().srcY, c.wantRow);
    if (c.wantAction == 0) {
        EXPECT_EQ(g_seqCounter, 0);
        EXPECT_EQ(Player().srcX, c.wantFacing == 0 ? 0 : 2250);
    }
}

// Latch 1 stands for S and 2 for A. A with a direction stands without turning, as left facing
// stays left when right is held. Exhaustion turns both S and A back into a plain walk, and a sneak
// ignores the buttons altogether.
INSTANTIATE_TEST_SUITE_P(
    Player, ChoiceTest,
    ::testing::Values(
        // name, direction, latch, exhausted, facing -> action, facing, row
        ChoiceCase{"NoDirectionStands", 0, 0, 0, 1, 0, 1, 180},
        ChoiceCase{"NoDirectionWithAStands", 0, 2, 0, 0, 0, 0, 0},
        ChoiceCase{"RightWalks", 4, 0, 0, 1, 1, 0, 0},
        ChoiceCase{"RightWithSRuns", 4, 1, 0, 0, 2, 0, 360},
        ChoiceCase{"RightWithAStands", 4, 2, 0, 0, 0, 0, 0},
        ChoiceCase{"RightWithAStandsWithoutTurning", 4, 2, 0, 1, 0, 1, 180},
        ChoiceCase{"RightWithAWalksWhenExhausted", 4, 2, 1, 0, 1, 0, 0},
        ChoiceCase{"RightWithSWalksWhenExhausted", 4, 1, 1, 0, 1, 0, 0},
        ChoiceCase{"LeftWalks", 3, 0, 0, 0, 3, 1, 180},
        ChoiceCase{"LeftWithSRuns", 3, 1, 0, 0, 4, 1, 540},
        ChoiceCase{"LeftWithAStands", 3, 2, 0, 1, 0, 1, 180},
        ChoiceCase{"LeftWithSWalksWhenExhausted", 3, 1, 1, 1, 3, 1, 180},
        ChoiceCase{"DownSneaksFacingRight", 2, 0, 0, 0, 5, 0, 0},
        ChoiceCase{"DownSneaksFacingLeft", 2, 0, 0, 1, 6, 1, 180},
        ChoiceCase{"DownWithSSneaks", 2, 1, 0, 0, 5, 0, 0},
        ChoiceCase{"DownWithASneaks", 2, 2, 0, 1, 6, 1, 180},
        ChoiceCase{"DownSneaksWhenExhausted", 2, 1, 1, 0, 5, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The sprite at a strip end: moves toward the end move it, moves back walk
// it to the resume point in 1 px steps, where scrolling resumes.
struct StripEndCase {
    // The scroll end is 0 while the strip scrolls, 1 at its right end and 2 at its left end.
    // Scrolling resumes at x 235 from the left end and 255 from the right end.
    const char* name;
    int scrollEnd, x, direction, latch, facing, frames;
    int wantX, wantScrollEnd;
};

class StripEndTest : public PlayerTest, public ::testing::WithParamInterface<StripEndCase> {};

// At an end a walk moves the sprite 2 px a frame and a run 4: three frames left from 245 give 239
// or 233. With the scroll end at 0 the sprite keeps its x and the strip moves instead.
TEST_P(StripEndTest, SpriteMovesItself) {
    const StripEndCase& c = GetParam();
    g_scrollEnd = c.scrollEnd;
    Player().x = c.x;
    StandFacing(c.facing);
    Input(c.direction, c.latch);
    RunPlayer(c.frames);
    EXPECT_EQ(Player().x, c.wantX);
    EXPECT_EQ(g_scrollEnd, c.wantScrollEnd);
}

// Where a return stops depends on the start: a walk from 234 stops on 235 after 1 px, a run from
// 232 stops there after 3, but a run from 233 goes on to 237. All three set the scroll end to 0. A
// sneak moves 5 px at once, so 228 becomes 233 and is still short, while 232 stops on 235.
INSTANTIATE_TEST_SUITE_P(
    Player, StripEndTest,
    ::testing::Values(
        // name, scrollEnd, x, direction, latch, facing, frames -> x, scrollEnd
        StripEndCase{"ScrollingSpriteStays", 0, 245, 4, 1, 0, 10, 245, 0},
        StripEndCase{"LeftEndWalkLeft", 2, 245, 3, 0, 1, 3, 239, 2},
        StripEndCase{"LeftEndRunLeft", 2, 245, 3, 1, 1, 3, 233, 2},
        StripEndCase{"RightEndWalkRight", 1, 245, 4, 0, 0, 3, 251, 1},
        StripEndCase{"RightEndRunRight", 1, 245, 4, 1, 0, 3, 257, 1},
        StripEndCase{"LeftEndWalkBackResumes", 2, 233, 4, 0, 0, 1, 235, 0},
        StripEndCase{"LeftEndWalkBackOnePxShort", 2, 234, 4, 0, 0, 1, 235, 0},
        StripEndCase{"LeftEndWalkBackStillShort", 2, 230, 4, 0, 0, 1, 232, 2},
        StripEndCase{"LeftEndRunBackOvershoots", 2, 233, 4, 1, 0, 1, 237, 0},
        StripEndCase{"LeftEndRunBackStopsOnItLate", 2, 232, 4, 1, 0, 1, 235, 0},
        StripEndCase{"LeftEndOnTheResumePointDoesNotMove", 2, 235, 4, 1, 0, 1, 235, 0},
        StripEndCase{"RightEndWalkBackResumes", 1, 257, 3, 0, 1, 1, 255, 0},
        StripEndCase{"RightEndRunBackOvershoots", 1, 257, 3, 1, 1, 1, 253, 0},
        StripEndCase{"RightEndOnTheResumePointDoesNotMove", 1, 255, 3, 0, 1, 1, 255, 0},
        // Turning back before passing the resume point resumes scrolling at
        // once, where the sprite stands (it would never meet the point).
        StripEndCase{"LeftEndTurnedBackAtOnce", 2, 245, 4, 0, 0, 3, 245, 0},
        StripEndCase{"RightEndTurnedBackAtOnce", 1, 245, 3, 1, 1, 2, 245, 0},
        // Sneaks move 5 px at each cell step (every 6th frame) and nothing between.
        StripEndCase{"RightEndSneakRightBetweenSteps", 1, 245, 2, 0, 0, 5, 245, 1},
        StripEndCase{"RightEndSneakRight", 1, 245, 2, 0, 0, 6, 250, 1},
        StripEndCase{"LeftEndSneakLeft", 2, 245, 2, 0, 1, 12, 235, 2},
        StripEndCase{"LeftEndSneakBackResumes", 2, 232, 2, 0, 0, 6, 235, 0},
        StripEndCase{"LeftEndSneakBackFull", 2, 228, 2, 0, 0, 6, 233, 2},
        StripEndCase{"RightEndSneakBackResumes", 1, 258, 2, 2, 1, 6, 255, 0},
        // A sneak starting on the point resumes at its cell step, without a move.
        StripEndCase{"LeftEndSneakFromTheResumePoint", 2, 235, 2, 0, 0, 6, 235, 0},
        StripEndCase{"RightEndSneakBackFromShortOfThePoint", 1, 250, 2, 0, 1, 6, 250, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The run passes the resume point, 233 + 4 = 237, and the sprite is not pulled back to it. Twenty
// more run frames then move just the strip.
TEST_F(PlayerTest, ResumedScrollingLeavesTheSpriteWhereItStands) {
    g_scrollEnd = 2;
    Player().x = 233;
    Input(4, 1);
    UpdatePlayer();
    ASSERT_EQ(g_scrollEnd, 0);
    RunPlayer(20);
    EXPECT_EQ(Player().x, 237);
    EXPECT_EQ(g_playerAction, 2);
}

// Door mode 9 keeps the sprite between 0 and 490. From 5 the walk goes 3, 1 and then stops at 0
// with no room change. The way back is 235 px at 2 px a frame: 117 frames reach 234 and the 118th
// makes the last single px.
TEST_F(PlayerTest, ConfinedSpriteStopsAtTheLeftEdgeAndWalksBackToScrolling) {
    g_doorMode = 9;
    g_scrollEnd = 2;
    Player().x = 5;
    StandFacing(1);
    Input(3, 0);
    RunPlayer(10);
    EXPECT_EQ(Player().x, 0);
    EXPECT_EQ(g_roomChange, 0);
    EXPECT_EQ(g_hud[24].fade, 0);
    Input(4, 0);
    int frames = 0;
    // The limit on frames ends the loop with a failed count if scrolling does not resume, instead
    // of hanging the run.
    while (g_scrollEnd != 0 && frames < 1000) {
        UpdatePlayer();
        ++frames;
    }
    EXPECT_EQ(frames, 118);
    EXPECT_EQ(Player().x, 235);
}

TEST_F(PlayerTest, ConfinedSpriteStopsAtTheRightEdge) {
    g_doorMode = 9;
    g_scrollEnd = 1;
    Player().x = 480;
    Input(4, 1);
    // From 480 the run gives 484 and 488, and the next 4 px would reach 492, so the bound brings
    // it to 490, where the remaining frames leave it.
    RunPlayer(10);
    EXPECT_EQ(Player().x, 490);
    EXPECT_EQ(g_roomChange, 0);
}

// Confined, a sprite that steps 1 px past either bound is brought back in the same frame.
TEST_F(PlayerTest, ConfinementClampsOnePixelPastEitherBound) {
    struct Case {
        int scrollEnd, x, direction, wantX;
    };
    // Starting 1 px inside each bound makes a 2 px step end 1 px outside: 1 - 2 = -1 becomes 0,
    // and 489 + 2 = 491 becomes 490. Starting on an even distance would just touch the bound and
    // prove nothing.
    const Case cases[] = {{2, 1, 3, 0}, {1, 489, 4, 490}};
    for (const Case& c : cases) {
        g_doorMode = 9;
        g_scrollEnd = c.scrollEnd;
        Player().x = c.x;
        Input(c.direction, 0);
        UpdatePlayer();
        EXPECT_EQ(Player().x, c.wantX) << c.x;
    }
}

struct EdgeCase {
    const char* name;
    int scrollEnd, x, direction, latch, facing;
    int wantX, wantChange;
};

class EdgeTest : public PlayerTest, public ::testing::WithParamInterface<EdgeCase> {};

// The change starts in the frame in which the sprite has moved to 640 or beyond, or to -150 or
// below. The position is tested after the move and is not corrected, so a run from 637 starts it
// at 641. The fade overlay is set to 250 in that same frame.
TEST_P(EdgeTest, RoomChangeAtTheScreenEdges) {
    const EdgeCase& c = GetParam();
    g_scrollEnd = c.scrollEnd;
    Player().x = c.x;
    StandFacing(c.facing);
    Input(c.direction, c.latch);
    UpdatePlayer();
    EXPECT_EQ(Player().x, c.wantX);
    EXPECT_EQ(g_roomChange, c.wantChange);
    EXPECT_EQ(g_hud[24].fade, c.wantChange ? 250 : 0);
    EXPECT_TRUE(TakeSounds().empty()) << "no sound at a room change";
}

INSTANTIATE_TEST_SUITE_P(
    Player, EdgeTest,
    ::testing::Values(EdgeCase{"RightEdgeExactly", 1, 638, 4, 0, 0, 640, 1},
                      EdgeCase{"RightEdgePassed", 1, 637, 4, 1, 0, 641, 1},
                      EdgeCase{"RightEdgeNotYet", 1, 637, 4, 0, 0, 639, 0},
                      EdgeCase{"LeftEdgeExactly", 2, -148, 3, 0, 1, -150, 1},
                      EdgeCase{"LeftEdgeNotYet", 2, -147, 3, 0, 1, -149, 0},
                      // The tail tests every branch, the stand included.
                      EdgeCase{"StandingPastTheEdge", 0, 700, 0, 0, 0, 700, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerTest, NothingRunsDuringARoomChange) {
    g_scrollEnd = 1;
    Player().x = 638;
    Input(4, 0);
    UpdatePlayer();
    ASSERT_EQ(g_roomChange, 1);
    // A copy is needed here, as a reference to the slot would follow the later changes and compare
    // equal to itself.
    const SpriteSlot before = Player();
    const int counter = g_seqCounter;
    // Each of these values stops the routine, whether the change began at a screen edge (1) or at
    // a door (10), and whatever direction is held.
    for (int change : {1, 2, 3, 10, 11}) {
        g_roomChange = change;
        for (int direction : {0, 1, 2, 3, 4}) {
            Input(direction, 1);
            UpdatePlayer();
        }
    }
    EXPECT_EQ(Player().x, before.x);
    EXPECT_EQ(Player().srcX, before.srcX);
    EXPECT_EQ(g_seqCounter, counter);
    EXPECT_EQ(g_playerAction, 1);
    g_roomChange = 0;
    // The sprite goes back inside the screen first; from 638 the next step would reach the edge
    // again and start another change. The strip is still at its right end, so the walk moves the
    // sprite by 2.
    Player().x = 0;
    Input(4, 0);
    UpdatePlayer();
    EXPECT_EQ(Player().x, 2) << "runs again once the change is over";
}

// Up without A: doors with S, otherwise the stand when doors are closed.
struct UpCase {
    const char* name;
    int latch, doorMode;
    bool wantStand;
};

class UpTest : public PlayerTest, public ::testing::WithParamInterface<UpCase> {};

// With doors open, up away from a door changes nothing: action, cell and counter keep what the
// last frame left. With door mode 1 or 9 the same input falls through to the stand, which clears
// all three, with S or without.
TEST_P(UpTest, AwayFromADoor) {
    const UpCase& c = GetParam();
    g_doorMode = c.doorMode;
    // The leftover walk cell, the action and the counter are all different from the stand's
    // values, so keeping them and clearing them cannot be confused.
    Player().srcX = 900;  // a walking cell left over
    g_playerAction = 1;
    g_seqCounter = 3;
    Input(1, c.latch);
    UpdatePlayer();
    EXPECT_EQ(g_playerAction, c.wantStand ? 0 : 1);
    EXPECT_EQ(Player().srcX, c.wantStand ? 0 : 900);
    EXPECT_EQ(g_seqCounter, c.wantStand ? 0 : 3);
    EXPECT_EQ(g_roomChange, 0);
    EXPECT_TRUE(TakeSounds().empty());
}

INSTANTIATE_TEST_SUITE_P(Player, UpTest,
                         ::testing::Values(UpCase{"AloneDoorsOpen", 0, 0, false},
                                           UpCase{"WithSDoorsOpen", 1, 0, false},
                                           UpCase{"AloneDoorInUse", 0, 1, true},
                                           UpCase{"AloneConfined", 0, 9, true},
                                           UpCase{"WithSDoorInUse", 1, 1, true},
                                           UpCase{"WithSConfined", 1, 9, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct DoorCase {
    const char* name;
    int room;
    int tile;     // the tile placed so that the player stands by it
    int offset;   // player x - tile x
    bool wantDoor;
};

class DoorTest : public PlayerTest, public ::testing::WithParamInterface<DoorCase> {};

// A door is taken when the player stands more than 190 and less than 300 px right of the left edge
// of a tile that has one. Taking it starts change 10, marks the doors as in use, sets the overlay
// and plays the door sound, all in one frame.
TEST_P(DoorTest, UpWithSTakesADoor) {
    const DoorCase& c = GetParam();
    g_room = c.room;
    // The strip placed so that tile `tile` stands at 0 on the screen.
    for (int k = 0; k < 5; ++k) g_layers[k].x = 640 * (k - c.tile);
    Player().x = c.offset;
    Input(1, 1);
    UpdatePlayer();
    EXPECT_EQ(g_roomChange, c.wantDoor ? 10 : 0);
    EXPECT_EQ(g_doorMode, c.wantDoor ? 1 : 0);
    EXPECT_EQ(g_hud[24].fade, c.wantDoor ? 250 : 0);
    EXPECT_EQ(TakeSounds(), c.wantDoor ? std::vector<std::string>{"StartFileSound(\".\\SE\\29.wav\",1)"}
                                       : std::vector<std::string>{});
}

// Rooms 0 and 2 have doors on tiles 1 and 3, rooms 1 and 3 on tile 2. Both bounds are exclusive:
// 191 and 299 open the door, 190 and 300 do not.
INSTANTIATE_TEST_SUITE_P(
    Player, DoorTest,
    ::testing::Values(DoorCase{"Room0Tile1", 0, 1, 245, true},
                      DoorCase{"Room0Tile3", 0, 3, 245, true},
                      DoorCase{"Room0Tile2HasNone", 0, 2, 245, false},
                      DoorCase{"Room2Tile1LowBound", 2, 1, 191, true},
                      DoorCase{"Room2Tile3HighBound", 2, 3, 299, true},
                      DoorCase{"Room2ExactlyPlus190", 2, 1, 190, false},
                      DoorCase{"Room2ExactlyPlus300", 2, 3, 300, false},
                      DoorCase{"Room1Tile2", 1, 2, 245, true},
                      DoorCase{"Room3Tile2", 3, 2, 245, true},
                      DoorCase{"Room1Tile1HasNone", 1, 1, 245, false},
                      DoorCase{"Room3Tile3HasNone", 3, 3, 245, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerTest, DoorIsClosedWhileOneIsInUse) {
    for (int k = 0; k < 5; ++k) g_layers[k].x = 640 * (k - 1);
    // The strip stands as in the case where tile 1 of room 0 opens, so it is the door mode and not
    // the position that refuses the door. The input then ends in the stand.
    g_doorMode = 1;
    Input(1, 1);
    UpdatePlayer();
    EXPECT_EQ(g_roomChange, 0);
    EXPECT_EQ(g_playerAction, 0);
}

// Up with A: the box first, then the locker, each only while shown.
struct HideCase {
    const char* name;
    int boxFade, boxX, lockerFade, lockerX, propsLocked;
    int wantHide;  // 0 none, 1 locker, 10 box; -1 the stand (props locked)
};

class HideTest : public PlayerTest, public ::testing::WithParamInterface<HideCase> {};

// There are three outcomes: getting in hides the sprite, locks cancel and restarts the counter;
// nothing in reach leaves all as it was; locked props lead to the stand, which also clears the
// counter but shows the player.
TEST_P(HideTest, UpWithAGetsIn) {
    const HideCase& c = GetParam();
    Box().fade = c.boxFade;
    Box().x = c.boxX;
    Locker().fade = c.lockerFade;
    Locker().x = c.lockerX;
    g_propsLocked = c.propsLocked;
    g_playerAction = 1;  // left over from an earlier frame
    Player().srcX = 600;
    g_seqCounter = 4;
    // A half-run health count: getting into the box must drop it, so that the first point takes
    // the full 100 frames, while the locker, where health does not rise, leaves it at 40.
    g_regenTick = 40;
    Input(1, 2);
    UpdatePlayer();
    // The -1 of the table only tells the stand apart from doing nothing. In both the player is not
    // hiding, so the expected state is 0.
    const int want = c.wantHide < 0 ? 0 : c.wantHide;
    EXPECT_EQ(g_hideState, want);
    EXPECT_EQ(Player().fade, want == 0 ? 1 : 0);
    EXPECT_EQ(g_lockCancel, want == 0 ? 0 : 1);
    EXPECT_EQ(g_regenTick, want == 10 ? 0 : 40);
    // The 4 survives just when nothing was in reach. Getting in needs a counter of 0 for its
    // frame-by-frame sequence.
    EXPECT_EQ(g_seqCounter, want == 0 && c.wantHide == 0 ? 4 : 0);
    EXPECT_EQ(g_playerAction, c.wantHide < 0 ? 0 : 1) << "getting in keeps the action";
    EXPECT_EQ(Player().srcX, c.wantHide < 0 ? 0 : 600);
    std::vector<std::string> sound;
    if (want == 10) sound = {"StartFileSound(\".\\SE\\15.wav\",1)"};
    if (want == 1) sound = {"StartFileSound(\".\\SE\\16.wav\",1)"};
    EXPECT_EQ(TakeSounds(), sound);
}

// The player at x 245: the box counts for box x 166 to 319, the locker for
// locker x 241 to 329.
INSTANTIATE_TEST_SUITE_P(
    Player, HideTest,
    ::testing::Values(HideCase{"Box", 1, 200, 0, 0, 0, 10},
                      HideCase{"BoxLowBound", 1, 166, 0, 0, 0, 10},
                      HideCase{"BoxHighBound", 1, 319, 0, 0, 0, 10},
                      HideCase{"BoxOutOfReachLow", 1, 165, 0, 0, 0, 0},
                      HideCase{"BoxOutOfReachHigh", 1, 320, 0, 0, 0, 0},
                      HideCase{"BoxNotShown", 2, 200, 0, 0, 0, 0},
                      HideCase{"Locker", 0, 0, 1, 300, 0, 1},
                      HideCase{"LockerLowBound", 0, 0, 1, 241, 0, 1},
                      HideCase{"LockerHighBound", 0, 0, 1, 329, 0, 1},
                      HideCase{"LockerOutOfReachLow", 0, 0, 1, 240, 0, 0},
                      HideCase{"LockerOutOfReachHigh", 0, 0, 1, 330, 0, 0},
                      HideCase{"LockerNotShown", 0, 0, 0, 300, 0, 0},
                      HideCase{"BothInReachTakesTheBox", 1, 200, 1, 300, 0, 10},
                      HideCase{"HiddenBoxLeavesTheLocker", 0, 200, 1, 300, 0, 1},
                      HideCase{"PropsLockedStands", 1, 200, 1, 300, 1, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// The hiding sequences frame by frame: the state, the prop's cell and the
// player's visibility after each frame.
struct HideFrame {
    // The cell is read from a different field for each prop, the column for the locker and the row
    // for the box.
    int frame, hideState, propCell, playerFade, lockConfirm, lockCancel;
};

// Going in takes 6 frames through the columns 0, 53 and 106 and ends in state 2. Leaving runs the
// same columns backwards, shows the player in frame 6 and ends in frame 12, where the state
// returns to 0 and both locks are freed.
TEST_F(PlayerTest, LockerInAndOut) {
    Locker().fade = 1;
    Locker().x = 300;
    Input(1, 2);
    // This call is not one of the listed frames: it picks the locker and sets the counter to 0,
    // and frame 1 is the next call.
    UpdatePlayer();  // gets in
    ASSERT_EQ(g_hideState, 1);
    // The input is not looked at while hiding.
    Input(4, 1);
    const std::vector<HideFrame> in = {
        {1, 1, 0, 0, 0, 1}, {2, 1, 0, 0, 0, 1}, {3, 1, 53, 0, 0, 1},
        {5, 1, 53, 0, 0, 1}, {6, 2, 106, 0, 0, 1}, {200, 2, 106, 0, 0, 1}};
    int frame = 0;
    for (const HideFrame& h : in) {
        // Runs on to the next listed frame, so the gaps are played but not compared. Going from 6
        // to 200 shows that state 2 holds without end by itself.
        while (frame < h.frame) {
            UpdatePlayer();
            ++frame;
        }
        EXPECT_EQ(g_hideState, h.hideState) << h.frame;
        EXPECT_EQ(Locker().srcX, h.propCell) << h.frame;
        EXPECT_EQ(Player().fade, h.playerFade) << h.frame;
    }
    EXPECT_EQ(Player().x, 245);
    EXPECT_EQ(g_playerAction, 0);
    // What the stage's confirm reaction does to leave.
    g_hideState = 3;
    // The way out is timed by the same counter as the way in, so it has to start from 0 or the
    // first cells would be skipped.
    g_seqCounter = 0;
    g_lockConfirm = 1;
    const std::vector<HideFrame> out = {
        {1, 3, 106, 0, 1, 1}, {3, 3, 53, 0, 1, 1}, {5, 3, 53, 0, 1, 1},
        {6, 3, 0, 1, 1, 1}, {11, 3, 0, 1, 1, 1}, {12, 0, 0, 1, 0, 0}};
    frame = 0;
    for (const HideFrame& h : out) {
        while (frame < h.frame) {
            UpdatePlayer();
            ++frame;
        }
        EXPECT_EQ(g_hideState, h.hideState) << h.frame;
        EXPECT_EQ(Locker().srcX, h.propCell) << h.frame;
        EXPECT_EQ(Player().fade, h.playerFade) << h.frame;
        EXPECT_EQ(g_lockConfirm, h.lockConfirm) << h.frame;
        EXPECT_EQ(g_lockCancel, h.lockCancel) << h.frame;
    }
    EXPECT_EQ(Player().x, 245);
    UpdatePlayer();
    EXPECT_EQ(g_playerAction, 2) << "the input counts again after frame 12";
}

// The box closes in 9 frames: row 89 from the first, 178 from the fifth, and row 0 with state 11
// at the ninth. The player stays hidden and cancel locked for 500 frames, as the routine has no
// way out of state 11 by itself.
TEST_F(PlayerTest, BoxClosesAndKeepsThePlayerInside) {
    Box().fade = 1;
    Box().x = 200;
    Input(1, 2);
    UpdatePlayer();
    ASSERT_EQ(g_hideState, 10);
    // Left is held the whole time, so a branch that read the input would turn the player or move
    // it, and the two checks after the loop would fail.
    Input(3, 0);
    const std::vector<HideFrame> in = {
        {1, 10, 89, 0, 0, 1}, {4, 10, 89, 0, 0, 1}, {5, 10, 178, 0, 0, 1},
        {8, 10, 178, 0, 0, 1}, {9, 11, 0, 0, 0, 1}, {500, 11, 0, 0, 0, 1}};
    int frame = 0;
    for (const HideFrame& h : in) {
        while (frame < h.frame) {
            UpdatePlayer();
            ++frame;
        }
        EXPECT_EQ(g_hideState, h.hideState) << h.frame;
        EXPECT_EQ(Box().srcY, h.propCell) << h.frame;
        EXPECT_EQ(Player().fade, 0) << h.frame;
        EXPECT_EQ(g_lockCancel, 1) << h.frame;
    }
    EXPECT_EQ(Player().x, 245);
    EXPECT_EQ(g_playerFacing, 0);
}

TEST_F(PlayerTest, HidingComesBeforeTheSpecialActionsButAfterAHit) {
    // A strike left pending while hiding does not advance.
    g_hideState = 2;
    g_playerAction = 8;
    // A value in the middle of a strike: if the strike's branch ran before the hiding one, the
    // counter would move on to 6.
    g_seqCounter = 5;
    UpdatePlayer();
    EXPECT_EQ(g_seqCounter, 5);
    EXPECT_EQ(g_playerAction, 8);
    // A hit runs whatever the hiding state says.
    g_playerAction = 10;
    g_seqCounter = 0;
    UpdatePlayer();
    EXPECT_EQ(g_seqCounter, 1);
    // The player is still in hide state 2, yet the first frame of the hit has run: the counter is
    // 1 and the health has fallen by 50 to 100.
    EXPECT_EQ(HealthBar().width, 100);
}

TEST_F(PlayerTest, ConfinementAlsoHoldsWhileHiding) {
    g_doorMode = 9;
    g_hideState = 11;
    // 600 is past the confined bound but short of the room change at 640. The sprite is brought to
    // 490 although the hiding branch handled the frame, so the bound is applied after that branch
    // too.
    Player().x = 600;
    UpdatePlayer();
    EXPECT_EQ(Player().x, 490);
    EXPECT_EQ(g_roomChange, 0);
}

}  // namespace
