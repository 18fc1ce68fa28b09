// Enemy 2's state machine, driven frame by frame over the globals: its moves
// with the strip, the walking and running cells, the lunge and its catch, the
// alarm, the search with its repeat draws, the strip ends and doors of the
// player's room, the wandering through the other rooms, the visibility, and
// the turn toward the player.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/platform.h"
#include "runtime/globals.h"
#include "stage/stage.h"
#include "tests/support/game_fixture.h"

using gametest::CountCalls;
using gametest::DescribeCalls;

namespace {

// Returns a reference into the shared actor array, so writing through it changes the slot that
// UpdateEnemy2 works on. Slot 3 is the enemy and slot 1 the player.
SpriteSlot& Enemy() { return g_actors[3]; }
SpriteSlot& Player() { return g_actors[1]; }

// Places enemy and player together in room 0, both shown, before each test. Nothing is reset
// between the cases of one test, so every loop must set again whatever its previous case may have
// changed, such as state, timer, room, x or fade.
class Enemy2Test : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Stage 3 in room 0 with the strip in its starting place (room x =
        // screen x + 1280; the strip's right end on the screen at 1920).
        g_state = 51;
        g_stage = 3;
        // Lays five layers side by side, 640 apart: -1280, -640, 0, 640 and 1280. The last one
        // ends at 1280 + 640 = 1920, which makes the room 3200 wide. In the player's room the
        // enemy's x is a screen x and must be compared with these positions.
        for (int k = 0; k < 5; ++k) g_layers[k].x = -1280 + 640 * k;
        Player().x = 245;
        Player().fade = 1;
        g_room = 0;
        g_enemy2Room = 0;
        Enemy().x = 300;
        Enemy().fade = 1;
    }

    // Runs only the enemy's update, n times without a reset. The player, the strip and the other
    // globals stay as the test left them unless UpdateEnemy2 itself writes them.
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) UpdateEnemy2();
    }

    // Reinstalls the backend with the first seed whose draws of
    // GetRandomUpTo(2) begin with `draws`, so a test can choose them.
    void SeedDraws(const std::vector<int>& draws) {
        // Tries seeds in order and stops drawing for a seed at its first wrong value. Callers must
        // arrange that the draws they care about are the first ones made afterwards.
        for (std::uint64_t seed = 1; seed < 10000; ++seed) {
            options.seed = seed;
            headless::Install(options);
            bool match = true;
            for (int d : draws) match = match && GetRandomUpTo(2) == d;
            if (match) {
                // Trying the seed has used up its first draws, so the same seed is installed once
                // more to start the sequence over. Without this the test would get the draws that
                // follow the wanted ones. The reinstall also keeps the trial draws out of the call
                // counts that tests read later.
                headless::Install(options);
                gametest::StartPlatform();
                return;
            }
        }
        // A fatal failure ends only this helper, not the test that called it, so the checks that
        // follow may fail as well.
        FAIL() << "no seed gives these draws";
    }
};

// --- Moves with the strip ---------------------------------------------------

TEST_F(Enemy2Test, EachStateMovesByItsOwnSpeedPlusTheStripsMove) {
    // Each expected move is the state's own speed plus the strip's shift. The rows with speed 0
    // show the shift alone: -2, -4, 2, 4, -1 and 1 for actions 1 to 6. State 3 with action 4
    // therefore gives 4 + 4 = 8, and with action 5 it gives 4 - 1 = 3.
    struct Row {
        int32_t state;
        int32_t still;         // strip still
        int32_t byAction[6];   // actions 1 to 6 with the strip free to move
    };
    const Row rows[] = {
        {1, 2, {0, -2, 4, 6, 1, 3}},
        {2, -2, {-4, -6, 0, 2, -3, -1}},
        {3, 4, {2, 0, 6, 8, 3, 5}},
        {4, -4, {-6, -8, -2, 0, -5, -3}},
        {0, 0, {-2, -4, 2, 4, -1, 1}},
        {5, 0, {-2, -4, 2, 4, -1, 1}},
        {7, 0, {-2, -4, 2, 4, -1, 1}},
        {8, 0, {-2, -4, 2, 4, -1, 1}},
    };
    // Runs one frame from x 300 and returns the change in x. State, timer, facing and x are set
    // afresh on each call, because the frame before has changed some of them.
    auto delta = [](int32_t state, int32_t action, int32_t scrollEnd) {
        g_enemy2State = state;
        g_enemy2Timer = 10;  // inside the lunge, alarm and search, away from their events
        g_enemy2Facing = 0;
        g_playerAction = action;
        g_scrollEnd = scrollEnd;
        Enemy().x = 300;
        UpdateEnemy2();
        return Enemy().x - 300;
    };
    for (const Row& r : rows) {
        EXPECT_EQ(delta(r.state, 0, 0), r.still) << "state " << r.state << ", standing player";
        for (int32_t a = 1; a <= 6; ++a) {
            EXPECT_EQ(delta(r.state, a, 0), r.byAction[a - 1]) << "state " << r.state << ", action " << a;
            // With g_scrollEnd at 1 or 2 the strip is held although the player's action would move
            // it, so only the enemy's own speed may remain. Adding the shift here would make the
            // enemy slide over a background that stands still.
            EXPECT_EQ(delta(r.state, a, 1), r.still) << "state " << r.state << ", action " << a << " at an end";
            EXPECT_EQ(delta(r.state, a, 2), r.still) << "state " << r.state << ", action " << a << " at an end";
        }
        // Values outside 1 to 6 must not shift the enemy, even with the strip free to move.
        for (int32_t a : {7, 10, 99}) {
            EXPECT_EQ(delta(r.state, a, 0), r.still) << "state " << r.state << ", action " << a;
        }
    }
}

// --- Standing, walking and running -------------------------------------------

TEST_F(Enemy2Test, StandingTakesThePoseOfItsFacingAndClearsTheTimer) {
    // The two poses are opposite ends of a sheet whose cells are 150 apart: facing right uses cell
    // 0 of row 0, facing left uses cell 2250 of row 180. The left rows are mirrored, so a right
    // cell c corresponds to 2250 - c.
    g_enemy2State = 0;
    g_enemy2AlertStep = 9;
    for (int32_t facing : {0, 1}) {
        g_enemy2Facing = facing;
        g_enemy2Timer = 7;
        // Starts from a cell and a row that belong to neither pose, so the checks fail unless the
        // update writes both.
        Enemy().srcX = 900;
        Enemy().srcY = 540;
        UpdateEnemy2();
        EXPECT_EQ(Enemy().srcX, facing == 0 ? 0 : 2250);
        EXPECT_EQ(Enemy().srcY, facing == 0 ? 0 : 180);
        EXPECT_EQ(g_enemy2Timer, 0);
        EXPECT_EQ(g_enemy2State, 0);
        EXPECT_EQ(g_enemy2AlertStep, 9);  // the marker is left alone
    }
}

TEST_F(Enemy2Test, WalkingAndRunningCellsCarryOnFromTheCellTheyFind) {
    // Right-facing gaits step by +150 and left-facing ones by -150. The wrap skips the standing
    // cell: 2250 goes to 150 and not to 0, and 0 goes to 2100 and not to 2250. Walking holds a
    // cell for 4 frames and running for 3.
    struct Case {
        int32_t state;
        int32_t srcX, srcY;      // the cell found
        int32_t row, facing;     // the row and facing of the state
        int framesPerCell;
        int32_t next, second;    // the next two cells
    };
    const Case cases[] = {
        {1, 2100, 0, 0, 0, 4, 2250, 150},     // after 2250 comes 150
        {1, 600, 720, 0, 0, 4, 750, 900},     // from the lunge row: no first cell
        {2, 150, 180, 180, 1, 4, 0, 2100},    // after 0 comes 2100
        {3, 2250, 0, 360, 0, 3, 150, 300},
        {3, 600, 720, 360, 0, 3, 750, 900},
        {4, 0, 0, 540, 1, 3, 2100, 1950},
        {4, 1650, 720, 540, 1, 3, 1500, 1350},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("state " + std::to_string(c.state) + " from cell " + std::to_string(c.srcX));
        g_enemy2State = c.state;
        // Facing starts out wrong and the marker step nonzero, because both gaits have to set
        // them: facing follows from the state, and the step goes back to 0.
        g_enemy2Facing = 1 - c.facing;
        g_enemy2Timer = 0;
        g_enemy2AlertStep = 9;
        Enemy().x = 300;
        Enemy().srcX = c.srcX;
        Enemy().srcY = c.srcY;
        for (int f = 1; f <= 2 * c.framesPerCell; ++f) {
            UpdateEnemy2();
            // The found cell stays until the timer fills up. In the first case 2100 shows in
            // frames 1 to 3, 2250 in frames 4 to 7 and 150 in frame 8, while the row is already
            // right in frame 1. The timer returns to 0 on each change of cell, hence f modulo the
            // cell's length.
            const int32_t want = f < c.framesPerCell ? c.srcX : f < 2 * c.framesPerCell ? c.next : c.second;
            EXPECT_EQ(Enemy().srcX, want) << "frame " << f;
            EXPECT_EQ(Enemy().srcY, c.row) << "frame " << f;
            EXPECT_EQ(g_enemy2Timer, f % c.framesPerCell) << "frame " << f;
        }
        EXPECT_EQ(g_enemy2Facing, c.facing);
        EXPECT_EQ(g_enemy2AlertStep, 0);
        EXPECT_EQ(g_enemy2State, c.state);
    }
}

// One whole cycle of each gait: a footstep call on every new cell, carrying
// the gait, which picks the cells where a foot comes down and the sound.
TEST_F(Enemy2Test, AWholeCycleOfEachGaitPlaysItsTwoStepsOnItsOwnCells) {
    // The cells of the left gaits are the mirrored ones of the right gaits: 750 and 1800 become
    // 2250 - 750 = 1500 and 2250 - 1800 = 450. Likewise 1050 and 2100 of the run become 1200 and
    // 150.
    struct Case {
        int32_t state;
        int32_t startCell, startRow;
        std::vector<std::string> steps;  // "cell:call" for each step sound over one cycle
    };
    const Case cases[] = {
        {1, 150, 0, {"750:StartSoundHandle(106,1,1)", "1800:StartSoundHandle(106,1,1)"}},
        {3, 150, 360, {"1050:StartSoundHandle(107,1,1)", "2100:StartSoundHandle(107,1,1)"}},
        {2, 2100, 180, {"1500:StartSoundHandle(106,1,1)", "450:StartSoundHandle(106,1,1)"}},
        {4, 2100, 540, {"1200:StartSoundHandle(107,1,1)", "150:StartSoundHandle(107,1,1)"}},
    };
    // Gives every sound slot its own handle, so the number in a recorded call tells which slot was
    // played: 106 is slot 6, used by both walks, and 107 is slot 7, used by both runs.
    for (int i = 0; i < 12; ++i) g_seHandle[i] = 100 + i;
    for (const Case& c : cases) {
        SCOPED_TRACE("state " + std::to_string(c.state));
        headless::TakeCalls();
        g_enemy2State = c.state;
        g_enemy2Facing = c.state == 2 || c.state == 4 ? 1 : 0;
        g_enemy2Timer = 0;
        Enemy().srcX = c.startCell;
        Enemy().srcY = c.startRow;
        // A cycle has 15 cells, since the standing cell is left out. It lasts 15 * 4 = 60 frames
        // walking and 15 * 3 = 45 running, after which the start cell must be back.
        const int period = c.state >= 3 ? 3 : 4;
        std::vector<std::string> steps;
        int footsteps = 0;
        for (int n = 0; n < 15 * period; ++n) {
            Enemy().x = 245;  // level with the player: centred, full volume
            UpdateEnemy2();
            // The pan calls are halved because each footstep call is expected to make two of them.
            // This counts the footstep calls that play no sound too: 15 in a cycle, of which only
            // two start a sound.
            footsteps += static_cast<int>(gametest::CallsNamed("SetSoundHandlePan").size()) / 2;
            for (const std::string& call : DescribeCalls({"StartSoundHandle"})) {
                steps.push_back(std::to_string(Enemy().srcX) + ":" + call);
            }
            // Empties the call log every frame. Otherwise a sound would be counted again in later
            // frames and be paired with the wrong cell.
            headless::TakeCalls();
        }
        EXPECT_EQ(Enemy().srcX, c.startCell);
        EXPECT_EQ(footsteps, 15);
        EXPECT_EQ(steps, c.steps);
    }
}

// --- The lunge ------------------------------------------------------------

TEST_F(Enemy2Test, LungeFacingRightRunsItsCellsAndEndsInARunAtThePlayer) {
    // The enemy jumps 55 px forward in the first frame, 100 to 155, and back again in the 27th,
    // when it also takes its standing pose. The lunge lasts 45 frames, and its last one picks the
    // next state.
    g_enemy2State = 5;
    g_enemy2Timer = 0;
    g_enemy2Facing = 0;
    g_enemy2AlertStep = 9;
    Enemy().x = 100;
    Player().x = 300;  // out of reach, right of the enemy
    struct Expect {
        int frame;
        int32_t x, srcX, srcY;
    };
    // Rows come in pairs around a held cell: its first frame and the last one before the next
    // change. Cell 450, for example, is reached in frame 6 and still shows in frame 23, and 600
    // follows in frame 24. Frames must rise from row to row, since the loop only runs forward.
    const Expect expects[] = {
        {1, 155, 0, 720},   {3, 155, 0, 720},   {4, 155, 150, 720}, {5, 155, 300, 720},
        {6, 155, 450, 720}, {23, 155, 450, 720}, {24, 155, 600, 720}, {26, 155, 600, 720},
        {27, 100, 0, 0},    {44, 100, 0, 0},
    };
    int frame = 0;
    for (const Expect& e : expects) {
        while (frame < e.frame) {
            UpdateEnemy2();
            ++frame;
            EXPECT_EQ(g_enemy2AlertStep, 0);
            EXPECT_EQ(g_enemy2State, 5) << frame;
        }
        EXPECT_EQ(Enemy().x, e.x) << "frame " << e.frame;
        EXPECT_EQ(Enemy().srcX, e.srcX) << "frame " << e.frame;
        EXPECT_EQ(Enemy().srcY, e.srcY) << "frame " << e.frame;
    }
    UpdateEnemy2();  // the 45th
    EXPECT_EQ(g_enemy2State, 3);
    EXPECT_EQ(g_enemy2Facing, 0);
    EXPECT_EQ(g_enemy2Timer, 0);
    // The player at 300 is beyond the farthest x that this lunge can catch, 235, so the action
    // stays 0 and no catch sound starts.
    EXPECT_EQ(g_playerAction, 0);
    EXPECT_EQ(CountCalls("StartFileSound"), 0);
}

// The frames add up to the same moments as in the lunge to the right: 1, 6, 24, 27 and 45. The
// jump goes from 400 to 345, and each cell is 2250 minus its right-facing partner, so 450 becomes
// 1800 and 600 becomes 1650.
TEST_F(Enemy2Test, LungeFacingLeftMirrorsTheMoveAndTheCells) {
    g_enemy2State = 5;
    g_enemy2Facing = 1;
    Enemy().x = 400;
    Player().x = 100;
    Frames(1);
    EXPECT_EQ(Enemy().x, 345);
    EXPECT_EQ(Enemy().srcX, 2250);
    EXPECT_EQ(Enemy().srcY, 720);
    Frames(5);  // the 6th
    EXPECT_EQ(Enemy().srcX, 1800);
    Frames(18);  // the 24th
    EXPECT_EQ(Enemy().srcX, 1650);
    Frames(3);  // the 27th
    EXPECT_EQ(Enemy().x, 400);
    EXPECT_EQ(Enemy().srcX, 2250);
    EXPECT_EQ(Enemy().srcY, 180);
    Frames(18);  // the 45th
    EXPECT_EQ(g_enemy2State, 4);
    EXPECT_EQ(g_enemy2Facing, 1);
}

TEST_F(Enemy2Test, LungeEndsInAWalkWhenThePlayerIsDefeated) {
    // Only action 99 turns the ending into a walk (states 1 and 2). A player who has just been
    // caught, action 10, is still met with a run (3 and 4).
    struct Case {
        int32_t playerX, action, state, facing;
    };
    const Case cases[] = {
        {300, 99, 1, 0}, {100, 99, 2, 1}, {300, 10, 3, 0}, {100, 10, 4, 1},
        {200, 99, 1, 0},  // level with the enemy counts as right of it
    };
    for (const Case& c : cases) {
        g_enemy2State = 5;
        // With the timer at 44, a single update is the 45th frame and makes the choice. Facing
        // begins opposite to the expected one, to show that the player's place decides and not the
        // direction of the lunge.
        g_enemy2Timer = 44;
        g_enemy2Facing = 1 - c.facing;
        Enemy().x = 200;
        Player().x = c.playerX;
        g_playerAction = c.action;
        UpdateEnemy2();
        EXPECT_EQ(g_enemy2State, c.state) << c.playerX << ", action " << c.action;
        EXPECT_EQ(g_enemy2Facing, c.facing) << c.playerX << ", action " << c.action;
    }
}

TEST_F(Enemy2Test, LungeCatchesAPlayerInReachInItsSixthFrame) {
    // The reach runs 80 px ahead of the lunged position and back to the starting x, which is
    // itself excluded. Facing right from 100, that is above 100 up to 155 + 80 = 235. Facing left
    // from 400, it is 345 - 80 = 265 up to below 400. A player in reach also escapes when not
    // shown, during a room change or in hide state 3.
    struct Case {
        const char* name;
        int32_t facing, playerX;
        int32_t playerFade = 1, roomChange = 0, hideState = 0;
        bool caught;
    };
    // From x 100 facing right the enemy stands at 155 when it tests; from
    // x 400 facing left, at 345.
    const Case cases[] = {
        {"right, at its own x", 0, 100, 1, 0, 0, false},
        {"right, 1 px in front", 0, 101, 1, 0, 0, true},
        {"right, at the far edge", 0, 235, 1, 0, 0, true},
        {"right, past the far edge", 0, 236, 1, 0, 0, false},
        {"left, at the far edge", 1, 265, 1, 0, 0, true},
        {"left, past the far edge", 1, 264, 1, 0, 0, false},
        {"left, 1 px in front", 1, 399, 1, 0, 0, true},
        {"left, at its own x", 1, 400, 1, 0, 0, false},
        {"player hidden", 0, 200, 0, 0, 0, false},
        {"room change running", 0, 200, 1, 1, 0, false},
        {"player coming out of the locker", 0, 200, 1, 0, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headless::TakeCalls();
        g_enemy2State = 5;
        g_enemy2Timer = 0;
        g_enemy2Facing = c.facing;
        Enemy().x = c.facing == 0 ? 100 : 400;
        Player().x = c.playerX;
        Player().fade = c.playerFade;
        g_roomChange = c.roomChange;
        g_hideState = c.hideState;
        g_playerAction = 1;
        // Action 1 would otherwise shift the enemy by -2 a frame, and the edges in the table would
        // no longer be exact.
        g_scrollEnd = 1;  // the strip stands still
        // The player starts out facing the same way as the enemy, so a catch has to turn the
        // player round for the check below to hold.
        g_playerFacing = c.facing;
        g_seqCounter = 33;
        g_lockConfirm = 0;
        g_lockCancel = 0;
        // The first five frames must leave the player alone even when in reach. The test falls on
        // the sixth, the frame in which cell 450 or its mirror 1800 appears.
        Frames(5);
        EXPECT_EQ(g_playerAction, 1);
        Frames(1);
        if (c.caught) {
            // A catch takes over the player in one frame: action 10, a sequence counter restarted
            // from 0 and both lock flags set. The counter began at 33, so a case without a catch
            // can show that it was left untouched.
            EXPECT_EQ(g_playerAction, 10);
            EXPECT_EQ(g_playerFacing, 1 - c.facing);  // toward the enemy
            EXPECT_EQ(g_seqCounter, 0);
            EXPECT_EQ(g_lockConfirm, 1);
            EXPECT_EQ(g_lockCancel, 1);
            EXPECT_EQ(DescribeCalls({"StartFileSound"}),
                      std::vector<std::string>{"StartFileSound(\".\\SE\\12.wav\",1)"});
        } else {
            EXPECT_EQ(g_playerAction, 1);
            EXPECT_EQ(g_seqCounter, 33);
            EXPECT_EQ(g_lockConfirm, 0);
            EXPECT_EQ(CountCalls("StartFileSound"), 0);
        }
        // One test per lunge: a player who comes into reach later is safe.
        g_playerAction = 1;
        // Puts the player 45 px ahead of the lunged enemy, well within reach, and the lines after
        // it lift the other hindrances. Only the fact that the test frame is over can still
        // prevent a catch.
        Player().x = c.facing == 0 ? 200 : 300;
        Player().fade = 1;
        g_roomChange = 0;
        g_hideState = 0;
        headless::TakeCalls();
        // 6 + 38 = 44 frames, one short of the end, so the enemy is still in the lunge the whole
        // time.
        Frames(38);
        EXPECT_EQ(g_playerAction, 1);
        EXPECT_EQ(CountCalls("StartFileSound"), 0);
    }
}

TEST_F(Enemy2Test, LungePastAStripEndLeavesTheRoomAndTurnsIntoARun) {
    // The jump takes the enemy to 1870 + 55 = 1925, past the end at 1920. It leaves in that very
    // frame and keeps state 5 until the next one, where a lunge outside the player's room becomes
    // a run: -80 + 4 = -76. The sixth-frame catch is therefore never reached, although the player
    // stood close by.
    g_enemy2State = 5;
    g_enemy2Facing = 0;
    Enemy().x = 1870;  // the lunge forward reaches the strip's right end, 1920
    Player().x = 1900;
    Frames(1);
    EXPECT_EQ(g_enemy2Room, 1);
    EXPECT_EQ(Enemy().x, -80);
    EXPECT_EQ(Enemy().fade, 0);
    Frames(1);
    EXPECT_EQ(g_enemy2State, 3);
    EXPECT_EQ(g_enemy2Timer, 0);
    EXPECT_EQ(Enemy().x, -76);
    Frames(10);
    EXPECT_EQ(g_playerAction, 0);
    EXPECT_EQ(CountCalls("StartFileSound"), 0);
}

// --- The alarm ------------------------------------------------------------

TEST_F(Enemy2Test, AlarmRaisesTheChaseEachFrameUntilItsTimerReaches60ThenRunsAtThePlayer) {
    // The number of frames is 60 minus the starting timer, so a start at 30 leaves 30. Being level
    // with the player counts as being on its right here, which gives a run to the left. The end of
    // a lunge decides the same tie the other way.
    struct Case {
        int32_t timer;
        int32_t enemyX, playerX;
        int frames;
        int32_t runState;
    };
    const Case cases[] = {
        {0, 300, 245, 60, 4},
        {30, 300, 245, 30, 4},
        {30, 245, 245, 30, 4},  // level with the player: runs left
        {30, 200, 245, 30, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("timer " + std::to_string(c.timer) + ", x " + std::to_string(c.enemyX));
        g_enemy2State = 7;
        g_enemy2Timer = c.timer;
        Enemy().x = c.enemyX;
        Player().x = c.playerX;
        const bool right = c.enemyX < c.playerX;
        // Every frame of the alarm, its last one too, raises the chase anew:
        // the gauge drained since the previous frame is full again.
        const auto frame = [](int f) {
            // Both values are lowered before every update, so finding 150 and 9 afterwards proves
            // that this frame raised them and not an earlier one.
            g_hud[7].width = 40;
            g_alertMode = 2;
            UpdateEnemy2();
            EXPECT_EQ(g_hud[7].width, 150) << f;
            EXPECT_EQ(g_alertMode, 9) << f;
        };
        // Until the last frame the enemy stands still in its standing pose, turned toward the
        // player. The final frame is run separately because it changes the state.
        for (int f = 1; f < c.frames; ++f) {
            frame(f);
            ASSERT_EQ(g_enemy2State, 7) << f;
            EXPECT_EQ(g_enemy2Facing, right ? 0 : 1);
            EXPECT_EQ(Enemy().srcX, right ? 0 : 2250);
            EXPECT_EQ(Enemy().srcY, right ? 0 : 180);
            EXPECT_EQ(Enemy().x, c.enemyX);
        }
        frame(c.frames);
        EXPECT_EQ(g_enemy2State, c.runState);
        EXPECT_EQ(g_enemy2Timer, 0);
        // Running, it raises nothing.
        g_hud[7].width = 40;
        // The width must stay at the 40 just set, since the enemy has left the alarm and is
        // running.
        UpdateEnemy2();
        EXPECT_EQ(g_hud[7].width, 40);
    }
}

TEST_F(Enemy2Test, AlarmStartsTheMarkersSecondFormUnlessItAlreadyShows) {
    // The step jumps to 10 when it is 0, or when the marker is shown with srcX 0. A running step
    // whose marker is hidden keeps its value, and so does one whose marker already shows srcX 21.
    // Restarting in that last case would make the second form begin again each frame of the alarm.
    struct Case {
        const char* name;
        int32_t step, markerFade, markerSrcX;
        int32_t want;
    };
    const Case cases[] = {
        {"no marker", 0, 0, 0, 10},
        {"first form shown", 5, 1, 0, 10},
        {"first form, enemy's marker hidden", 5, 0, 0, 5},
        {"second form shown", 9, 1, 21, 9},
    };
    for (const Case& c : cases) {
        g_enemy2State = 7;
        g_enemy2Timer = 0;
        g_enemy2AlertStep = c.step;
        g_hud[16].fade = c.markerFade;
        g_hud[16].srcX = c.markerSrcX;
        UpdateEnemy2();
        EXPECT_EQ(g_enemy2AlertStep, c.want) << c.name;
    }
}

// --- The search -----------------------------------------------------------

TEST_F(Enemy2Test, SearchLooksAwayTowardAndAwayFromThePlayersPlace) {
    // The looks change at fixed frames: away up to 39, toward the player from 40 to 64, away again
    // from 65 to 99. The 100th frame sets off running in the away direction. When level with the
    // player, left counts as away.
    struct Case {
        int32_t enemyX;  // the player at 245
        int32_t awayFacing;
    };
    for (const Case& c : {Case{200, 1}, Case{245, 1}, Case{300, 0}}) {
        SCOPED_TRACE("x " + std::to_string(c.enemyX));
        g_state = 90;  // no repeat draw
        g_enemy2State = 8;
        g_enemy2Timer = 0;
        // Begins with the facing opposite to the first look, so the update has to turn the enemy
        // in frame 1.
        g_enemy2Facing = 1 - c.awayFacing;
        g_enemy2AlertStep = 0;
        g_enemy2Noticed = 1;
        Enemy().x = c.enemyX;
        const int32_t toward = 1 - c.awayFacing;
        for (int f = 1; f <= 99; ++f) {
            UpdateEnemy2();
            const int32_t facing = f < 40 ? c.awayFacing : f < 65 ? toward : c.awayFacing;
            ASSERT_EQ(g_enemy2State, 8) << f;
            EXPECT_EQ(g_enemy2Facing, facing) << f;
            EXPECT_EQ(Enemy().srcX, facing == 0 ? 0 : 2250) << f;
            EXPECT_EQ(Enemy().srcY, facing == 0 ? 0 : 180) << f;
            // The search starts the marker at step 1 and clears it when the enemy turns toward the
            // player in frame 40. g_enemy2Noticed lasts longer: it holds until the run begins in
            // frame 100.
            EXPECT_EQ(g_enemy2AlertStep, f < 40 ? 1 : 0) << f;
            EXPECT_EQ(g_enemy2Noticed, 1) << f;
        }
        UpdateEnemy2();
        EXPECT_EQ(g_enemy2State, c.awayFacing == 0 ? 3 : 4);
        EXPECT_EQ(g_enemy2Timer, 0);
        EXPECT_EQ(g_enemy2Noticed, 0);
        EXPECT_EQ(CountCalls("GetRandomUpTo"), 0);
    }
}

TEST_F(Enemy2Test, SearchKeepsAMarkerAlreadyStarted) {
    // Step 1 is given only to a marker whose step is 0. A step of 9 must survive, or a marker in
    // progress would jump back to its start.
    g_enemy2State = 8;
    g_enemy2AlertStep = 9;
    UpdateEnemy2();
    EXPECT_EQ(g_enemy2AlertStep, 9);
}

TEST_F(Enemy2Test, SearchDrawsAtItsNinetiethFrameAndADrawOf1AddsEightyNineFrames) {
    // A draw of 1 puts the timer back to 1 in frame 90. The next draw then comes 89 frames later,
    // in frame 179, and the end moves from 100 to 189. A second 1 moves it to 278. Draws of 0 and
    // 2 both let the search run out.
    struct Case {
        std::vector<int> draws;
        int lastFrame;
    };
    const Case cases[] = {{{0}, 100}, {{2}, 100}, {{1, 0}, 189}, {{1, 1, 2}, 278}};
    for (const Case& c : cases) {
        SCOPED_TRACE("ends at " + std::to_string(c.lastFrame));
        SeedDraws(c.draws);
        g_enemy2State = 8;
        g_enemy2Timer = 0;
        g_enemy2Noticed = 1;
        Enemy().x = 300;
        std::vector<int> drawFrames;
        int f = 0;
        // The limit of 1000 frames keeps the test from hanging if the search never ends. The
        // longest case needs 278.
        while (g_enemy2State == 8 && f < 1000) {
            const int before = CountCalls("GetRandomUpTo");
            UpdateEnemy2();
            ++f;
            // Comparing the count before and after the update finds the frames in which a draw was
            // made, so the test checks when they happen and not just how many there are.
            if (CountCalls("GetRandomUpTo") > before) drawFrames.push_back(f);
            if (f == 129 && c.lastFrame > 100) {
                EXPECT_EQ(g_enemy2Facing, 1);  // turned toward the player again at its 40th
            }
        }
        EXPECT_EQ(f, c.lastFrame);
        std::vector<int> want;
        for (size_t i = 0; i < c.draws.size(); ++i) want.push_back(90 + 89 * static_cast<int>(i));
        EXPECT_EQ(drawFrames, want);
        EXPECT_EQ(DescribeCalls({"GetRandomUpTo"}).front(), "GetRandomUpTo(2)");
        EXPECT_EQ(g_enemy2State, 3);  // on, away from the player, who is on its left
    }
}

// --- Strip ends and doors of the player's room ------------------------------

TEST_F(Enemy2Test, LeavesThePlayersRoomPastAStripEndInTheWayItFaces) {
    // Rooms 0 and 1 form one pair and rooms 2 and 3 the other. The right limit is the strip's end
    // at 1920. The left one is -1280 - 150 = -1430, where the 150 px wide sprite is wholly past
    // the end. The new x is a room x, which is why it lies near 0 or 3200 and not near the screen.
    struct Case {
        const char* name;
        int32_t room, facing, x;
        int32_t gameState;
        int32_t wantRoom, wantX;
    };
    const Case cases[] = {
        {"right end", 0, 0, 1920, 51, 1, -80},
        {"short of the right end", 0, 0, 1919, 51, 0, 1919},
        {"right end facing left", 0, 1, 1920, 51, 0, 1920},
        {"left end", 3, 1, -1430, 51, 2, 3130},
        {"short of the left end", 3, 1, -1429, 51, 3, -1429},
        {"left end facing right", 3, 0, -1430, 51, 3, -1430},
        {"right end in the opening", 0, 0, 1920, 90, 0, 1920},
        {"left end in the opening", 0, 1, -1430, 90, 0, -1430},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_state = c.gameState;
        g_room = c.room;
        g_enemy2Room = c.room;
        g_enemy2State = 0;
        // Only the end the enemy faces lets it out. One that stands past the other end stays in
        // the room with its x unchanged.
        g_enemy2Facing = c.facing;
        g_enemy2RoomWait = 5;  // no door draw
        Enemy().x = c.x;
        Enemy().fade = 0;
        UpdateEnemy2();
        EXPECT_EQ(g_enemy2Room, c.wantRoom);
        EXPECT_EQ(Enemy().x, c.wantX);
        EXPECT_EQ(g_enemy2State, 0);
        EXPECT_EQ(g_enemy2Facing, c.facing);
        EXPECT_EQ(Enemy().fade, 0);
    }
}

TEST_F(Enemy2Test, DoorsOfThePlayersRoomAreConsideredOnlyOutOfSightAndAtADoor) {
    // A door spans 140 px of room x with both bounds included: 890 to 1030 and 2170 to 2310 in
    // rooms 0 and 2, 1530 to 1670 in rooms 1 and 3. A wait of 1 still blocks the draw in the frame
    // that counts it down to 0.
    struct Case {
        const char* name;
        int32_t room, roomX;
        int32_t shownBefore = 0, wait = 0, doorMode = 0, gameState = 51;
        bool draws;
    };
    const Case cases[] = {
        {"room 0, first door, lower bound", 0, 890, 0, 0, 0, 51, true},
        {"room 0, first door, upper bound", 0, 1030, 0, 0, 0, 51, true},
        {"room 2, second door, lower bound", 2, 2170, 0, 0, 0, 51, true},
        {"room 2, second door, upper bound", 2, 2310, 0, 0, 0, 51, true},
        {"room 1, its door", 1, 1530, 0, 0, 0, 51, true},
        {"room 3, its door, upper bound", 3, 1670, 0, 0, 0, 51, true},
        {"just before a door", 0, 889, 0, 0, 0, 51, false},
        {"just after a door", 0, 1031, 0, 0, 0, 51, false},
        {"room 1 has no door at 900", 1, 900, 0, 0, 0, 51, false},
        {"room 0 has no door at 1600", 0, 1600, 0, 0, 0, 51, false},
        {"shown in the previous frame", 0, 900, 1, 0, 0, 51, false},
        {"wait running", 0, 900, 0, 1, 0, 51, false},
        {"door just used", 0, 900, 0, 0, 1, 51, false},
        {"doors closed by the script", 0, 900, 0, 0, 9, 51, false},
        {"the opening", 0, 900, 0, 0, 0, 90, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headless::TakeCalls();
        g_state = c.gameState;
        g_room = c.room;
        g_enemy2Room = c.room;
        g_enemy2State = 0;
        g_enemy2RoomWait = c.wait;
        g_doorMode = c.doorMode;
        g_layers[0].x = -1280;
        // Turns the room x into a screen x by adding the strip's position: 890 becomes -390, but
        // 1530 becomes 250, which is on the screen. The rooms 1 and 3 cases still draw, because
        // being out of sight is judged by the fade left from the previous frame and not by the new
        // x.
        Enemy().x = c.roomX - 1280;
        Enemy().fade = c.shownBefore;
        UpdateEnemy2();
        EXPECT_EQ(CountCalls("GetRandomUpTo"), c.draws ? 1 : 0);
        if (!c.draws) {
            EXPECT_EQ(g_enemy2RoomWait, c.wait > 0 ? c.wait - 1 : 0);
        }
    }
}

TEST_F(Enemy2Test, ADoorDrawOf1TakesTheEnemyToTheOtherFloor) {
    // A draw of 1 exchanges rooms 0 and 2, or 1 and 3, and sets the wait to 349. A draw of 0 or 2
    // keeps the room and sets 299. Either way the enemy cannot draw again at once while it is
    // still at a door.
    struct Case {
        int32_t room, roomX;
        int draw;
        int32_t wantRoom, wantWait;
    };
    const Case cases[] = {
        {0, 900, 1, 2, 349}, {2, 2200, 1, 0, 349}, {1, 1600, 1, 3, 349}, {3, 1600, 1, 1, 349},
        {0, 900, 0, 0, 299}, {1, 1600, 2, 1, 299},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("room " + std::to_string(c.room) + ", draw " + std::to_string(c.draw));
        SeedDraws({c.draw});
        g_room = c.room;
        g_enemy2Room = c.room;
        g_enemy2State = 0;
        g_enemy2RoomWait = 0;
        for (int k = 0; k < 5; ++k) g_layers[k].x = -2560 + 640 * k;  // every door off screen
        Enemy().x = c.roomX - 2560;
        Enemy().fade = 0;
        UpdateEnemy2();
        EXPECT_EQ(g_enemy2Room, c.wantRoom);
        // Leaving the player's room changes the meaning of x from screen to room: -1660 becomes
        // 900 once the strip's -2560 is taken off. Without that step the enemy would appear far
        // from the door it came through.
        EXPECT_EQ(Enemy().x, c.wantRoom == c.room ? c.roomX - 2560 : c.roomX);
        EXPECT_EQ(g_enemy2RoomWait, c.wantWait);  // as stored, not counted down yet
        EXPECT_EQ(Enemy().fade, 0);
        UpdateEnemy2();
        EXPECT_EQ(g_enemy2RoomWait, c.wantWait - 1);
    }
}

TEST_F(Enemy2Test, DuringAChaseADoorOfThePlayersRoomMakesNoDrawButSetsTheWait) {
    // Mode 9 rules out the draw but not the wait, so the door is looked at only once in 300
    // frames. The frames add up as 1 to store 299, 1 + 298 to reach 0, and one more to store 299
    // again.
    g_alertMode = 9;
    g_enemy2State = 0;
    Enemy().x = 900 - 1280;
    Enemy().fade = 0;
    UpdateEnemy2();
    EXPECT_EQ(CountCalls("GetRandomUpTo"), 0);
    EXPECT_EQ(g_enemy2Room, 0);
    EXPECT_EQ(g_enemy2RoomWait, 299);
    Frames(1);
    EXPECT_EQ(g_enemy2RoomWait, 298);
    Frames(298);
    EXPECT_EQ(g_enemy2RoomWait, 0);
    EXPECT_EQ(CountCalls("GetRandomUpTo"), 0);
    Frames(1);  // the wait is out: the door is considered again
    EXPECT_EQ(g_enemy2RoomWait, 299);
}

// --- The other rooms --------------------------------------------------------

TEST_F(Enemy2Test, ALungeOutsideThePlayersRoomBecomesARun) {
    // The change to a run takes effect in the same frame: the enemy already moves 4 px, from 500
    // to 504 or 496, in the direction it faces.
    g_enemy2Room = 1;
    for (int32_t facing : {0, 1}) {
        g_enemy2State = 5;
        g_enemy2Timer = 12;
        g_enemy2Facing = facing;
        Enemy().x = 500;
        UpdateEnemy2();
        EXPECT_EQ(g_enemy2State, facing == 0 ? 3 : 4);
        EXPECT_EQ(g_enemy2Timer, 0);
        EXPECT_EQ(Enemy().x, facing == 0 ? 504 : 496);
    }
}

// The wait is compared before it is counted down: 301 still holds the enemy in place although it
// becomes 300 in that frame, while 300 lets it move.
TEST_F(Enemy2Test, WanderingMovesAtItsOwnSpeedOnceTheWaitIsAtMost300) {
    g_enemy2Room = 1;
    g_playerAction = 2;  // the strip does not matter in another room
    struct Case {
        int32_t state, wait, delta;
    };
    const Case cases[] = {
        {1, 0, 2}, {2, 0, -2}, {3, 0, 4}, {4, 300, -4}, {3, 301, 0}, {4, 349, 0},
        {0, 0, 0}, {7, 0, 0}, {8, 0, 0},
    };
    for (const Case& c : cases) {
        g_enemy2State = c.state;
        g_enemy2Facing = (c.state == 2 || c.state == 4) ? 1 : 0;
        g_enemy2RoomWait = c.wait;
        g_enemy2Timer = 5;
        Enemy().x = 500;
        // The cell and timer stay as they were set. Outside the player's room a gait changes only
        // x, and nothing is animated.
        Enemy().srcX = 750;
        UpdateEnemy2();
        EXPECT_EQ(Enemy().x, 500 + c.delta) << "state " << c.state << ", wait " << c.wait;
        EXPECT_EQ(Enemy().srcX, 750);
        EXPECT_EQ(g_enemy2Timer, 5);
        EXPECT_EQ(g_enemy2State, c.state);
        EXPECT_EQ(Enemy().fade, 0);
    }
}

TEST_F(Enemy2Test, WanderingPastARoomEndEntersTheOtherRoomOfItsFloor) {
    // Here x is a room x and is tested after the move: 3198 + 2 = 3200 leaves, 3197 + 2 = 3199
    // does not. On the left -149 - 2 = -151 leaves and -150 does not. Entering the player's room
    // turns x into a screen x just outside the strip, -1430 or 1920. Facing decides, not the gait,
    // as the last two rows show.
    struct Case {
        const char* name;
        int32_t room, state, facing, x;
        int32_t playerRoom;
        int32_t wantRoom, wantX;
    };
    // The strip stands at -1280: its left end at -1280, its right end at 1920.
    const Case cases[] = {
        {"right end into another room", 2, 1, 0, 3198, 0, 3, -180},
        {"right end into the player's room", 1, 3, 0, 3196, 0, 0, -1280 - 150},
        {"short of the right end", 2, 1, 0, 3197, 0, 2, 3199},
        {"left end into another room", 3, 2, 1, -149, 0, 2, 3230},
        {"left end into the player's room", 2, 4, 1, -147, 3, 3, 1920},
        {"short of the left end", 3, 2, 1, -148, 0, 3, -150},
        {"standing past the end, facing right", 0, 0, 0, 3200, 2, 1, -180},
        {"walking right while facing left", 2, 1, 1, 3250, 0, 2, 3252},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_room = c.playerRoom;
        g_enemy2Room = c.room;
        g_enemy2State = c.state;
        g_enemy2Facing = c.facing;
        g_enemy2RoomWait = 10;  // no door draw
        Enemy().x = c.x;
        UpdateEnemy2();
        EXPECT_EQ(g_enemy2Room, c.wantRoom);
        EXPECT_EQ(Enemy().x, c.wantX);
        EXPECT_EQ(g_enemy2State, c.state);
    }
}

TEST_F(Enemy2Test, WanderingDoorsNeverLeadIntoThePlayersRoomNorWorkInAChase) {
    // Each door leads to the room two numbers away, so it is refused when the player is there.
    // Only alert mode 9 counts as a chase, and mode 2 still draws. In contrast to a door of the
    // player's room, a chase here leaves the wait at 0.
    struct Case {
        const char* name;
        int32_t room, x, playerRoom, alertMode, wait, doorMode;
        bool draws;
    };
    const Case cases[] = {
        {"room 1 to room 3", 1, 1600, 0, 0, 0, 0, true},
        {"room 0, second door", 0, 2310, 1, 2, 0, 0, true},
        {"room 0 while the player is in room 2", 0, 900, 2, 0, 0, 0, false},
        {"room 3 while the player is in room 1", 3, 1530, 1, 0, 0, 0, false},
        {"in a chase", 1, 1600, 0, 9, 0, 0, false},
        {"wait running", 1, 1600, 0, 0, 1, 0, false},
        {"door just used", 1, 1600, 0, 0, 0, 1, false},
        {"not at a door", 1, 1529, 0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headless::TakeCalls();
        g_room = c.playerRoom;
        g_enemy2Room = c.room;
        g_enemy2State = 0;
        g_alertMode = c.alertMode;
        g_enemy2RoomWait = c.wait;
        g_doorMode = c.doorMode;
        // No strip offset is added, since outside the player's room x is already a room x.
        Enemy().x = c.x;
        UpdateEnemy2();
        EXPECT_EQ(CountCalls("GetRandomUpTo"), c.draws ? 1 : 0);
        if (!c.draws) {
            EXPECT_EQ(g_enemy2Room, c.room);
            EXPECT_EQ(g_enemy2RoomWait, c.wait > 0 ? c.wait - 1 : 0);
        }
    }
}

TEST_F(Enemy2Test, AWanderingDoorDrawOf1ChangesFloorAndWaits49FramesBeforeMoving) {
    // The move comes before the door test, so 1598 becomes 1600 and the draw follows in the same
    // frame. Both rooms count x in the same way, and the enemy therefore arrives with 1600
    // unchanged.
    SeedDraws({1});
    g_enemy2Room = 1;
    g_enemy2State = 1;
    g_enemy2Facing = 0;
    Enemy().x = 1598;
    UpdateEnemy2();  // moves to 1600, at the door: the draw
    EXPECT_EQ(g_enemy2Room, 3);
    EXPECT_EQ(Enemy().x, 1600);
    EXPECT_EQ(g_enemy2RoomWait, 349);
    Frames(49);  // waits 348 down to 300 stand still
    EXPECT_EQ(Enemy().x, 1600);
    EXPECT_EQ(g_enemy2RoomWait, 300);
    Frames(1);
    EXPECT_EQ(Enemy().x, 1602);
    // The enemy stood at a door of room 3 all this time, and the wait alone kept it from drawing
    // again.
    EXPECT_EQ(CountCalls("GetRandomUpTo"), 1);

    // A draw of 0 stores 299, which is already under the limit of 300 for moving, so a refused
    // door does not interrupt the walk.
    SeedDraws({0});
    g_enemy2Room = 1;
    g_enemy2RoomWait = 0;
    Enemy().x = 1598;
    UpdateEnemy2();
    EXPECT_EQ(g_enemy2Room, 1);
    EXPECT_EQ(g_enemy2RoomWait, 299);
    Frames(1);
    EXPECT_EQ(Enemy().x, 1602);  // walks on at once
    EXPECT_EQ(g_enemy2RoomWait, 298);
}

// --- Visibility ---------------------------------------------------------------

TEST_F(Enemy2Test, ShownOnlyInsideTheScreenInThePlayersRoom) {
    // x is the left edge of a 150 px wide sprite on a 640 px wide screen. At -150 and at 640 no
    // column of it is visible, while at -149 and 639 one still is. In another room the same x
    // never shows the enemy.
    struct Case {
        int32_t room, x, fade;
    };
    const Case cases[] = {{0, -150, 0}, {0, -149, 1}, {0, 639, 1}, {0, 640, 0}, {0, 300, 1}, {1, 300, 0}};
    for (const Case& c : cases) {
        g_enemy2Room = c.room;
        g_enemy2State = 0;
        g_enemy2RoomWait = 10;
        Enemy().x = c.x;
        // Starts from the opposite value, so the update has to write the fade in every case.
        Enemy().fade = 1 - c.fade;
        UpdateEnemy2();
        EXPECT_EQ(Enemy().fade, c.fade) << "room " << c.room << ", x " << c.x;
    }
}

// --- The opening ----------------------------------------------------------------

TEST_F(Enemy2Test, InTheOpeningItRunsPastTheBoxNeitherLeavingNorTakingADoor) {
    // The opening's background: the strip stands at 0, so room x = screen x
    // and x 1000 lies at a door of room 0.
    g_state = 90;
    // Overrides the strip position of the fixture. Room 0's first door now covers screen x 890 to
    // 1030, and the enemy starts there hidden, which outside state 90 would be enough for a door
    // draw.
    for (int k = 0; k < 5; ++k) g_layers[k].x = 0;
    g_enemy2Room = 0;
    g_enemy2State = 4;
    Enemy().x = 1000;
    Enemy().fade = 0;
    Player().x = 245;
    Player().fade = 0;
    int frames = 0;
    while (Enemy().x >= 245) {
        UpdateEnemy2();
        ++frames;
        // Stops the loop if the enemy does not get past 245, for example because it stands still
        // or has changed rooms.
        ASSERT_LT(frames, 1000);
    }
    EXPECT_EQ(frames, 189);  // 4 px a frame, from 1000 to 244
    EXPECT_EQ(Enemy().fade, 1);
    EXPECT_EQ(g_enemy2Facing, 1);
    g_enemy2State = 8;  // the opening's cue
    g_enemy2Timer = 0;
    // The whole search fits into these 100 frames without a repeat draw. The enemy at 244 is left
    // of the player at 245, so away means left, and the last frame goes over to state 4 without
    // moving yet.
    Frames(100);
    EXPECT_EQ(g_enemy2State, 4);
    EXPECT_EQ(Enemy().x, 244);
    while (Enemy().x > -200) UpdateEnemy2();
    // The run goes beyond -150, where the strip's left end would otherwise let the enemy out of
    // the room.
    EXPECT_EQ(g_enemy2Room, 0);
    EXPECT_EQ(Enemy().fade, 0);
    EXPECT_EQ(CountCalls("GetRandomUpTo"), 0);
}

// --- Turning toward the player -------------------------------------------------

TEST_F(Enemy2Test, TurnToPlayerTurnsOnlyAnEnemyFacingAwayInThePlayersRoom) {
    // A shown enemy that faces away stops and turns (state 0). A hidden one starts walking toward
    // the player instead, state 1 to the right or 2 to the left. With equal x neither side counts
    // as away, so nothing changes.
    struct Case {
        const char* name;
        int32_t room, fade, x, facing;
        int32_t wantState, wantFacing;
    };
    // The player at 245; the enemy starts in state 3.
    const Case cases[] = {
        {"shown, left of the player, facing left", 0, 1, 100, 1, 0, 0},
        {"shown, right of the player, facing right", 0, 1, 400, 0, 0, 1},
        {"hidden, left of the player, facing left", 0, 0, -300, 1, 1, 0},
        {"hidden, right of the player, facing right", 0, 0, 900, 0, 2, 1},
        {"already facing the player", 0, 1, 100, 0, 3, 0},
        {"already facing the player, hidden", 0, 0, 900, 1, 3, 1},
        {"at the player's x", 0, 1, 245, 1, 3, 1},
        {"in another room", 2, 0, 100, 1, 3, 1},
    };
    for (const Case& c : cases) {
        g_enemy2Room = c.room;
        Enemy().fade = c.fade;
        Enemy().x = c.x;
        Enemy().srcX = 750;
        g_enemy2Facing = c.facing;
        // State 3 is none of the results of a turn, so finding it afterwards means the call left
        // the enemy alone.
        g_enemy2State = 3;
        TurnEnemy2ToPlayer();
        EXPECT_EQ(g_enemy2State, c.wantState) << c.name;
        EXPECT_EQ(g_enemy2Facing, c.wantFacing) << c.name;
        // The call sets only state and facing. Position and cell are left for the next
        // UpdateEnemy2, which is not run here.
        EXPECT_EQ(Enemy().x, c.x) << c.name;
        EXPECT_EQ(Enemy().srcX, 750) << c.name;
    }
}

}  // namespace
