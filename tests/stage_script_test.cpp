// The stage scripts: the dispatch, the timed demonstrations and what they
// write into the shared input state frame by frame, the blocks that enter
// and leave them, the free-play set-ups, the goal tests, the clear and
// failure sequences and the retry set-up.
#include <gtest/gtest.h>

#include <set>
#include <ostream>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "runtime/globals.h"
#include "stage/stage.h"
#include "tests/support/stage_scripts_fixture.h"

using screensdata::GameState;
using stagetest::Script;
using stagetest::SoundCalls;
using stagetest::StartStage;
using stagetest::TakeSoundCalls;

namespace {

// The expected sounds are spelled as the recorded call's text, arguments included, so a changed
// file, handle or argument fails the comparison just as a lost or extra call does.
const std::string& kPage = stagetest::kPageSoundCall;
const std::string& kPageMark = stagetest::kPageMarkSoundCall;
const std::string kResult = "StartFileSound(\".\\SE\\m01.wav\",1)";
// Handle 101 goes with g_bgmPlaying 0. The halt tests below pair 1 with 102 and 2 with 103, so for
// these three values the handle is 101 plus g_bgmPlaying.
const std::string kCalmTuneStart = "StartSoundHandle(101,3,1)";

// --- Dispatch ---------------------------------------------------------------

TEST_F(StageTest, AStageOutsideZeroToFourDoesNothing) {
    // -1 and 5 sit directly outside the valid range, and 7 lies further out.
    for (int32_t stage : {-1, 5, 7}) {
        g_step = 2;  // a demonstration's entry in stages 0 to 3
        // Stage 2 zeroes this timer at most steps, so a non-zero value would also betray a stray
        // run of that stage's script.
        g_enemy1Timer = 40;
        const GameState before = GameState::Capture();
        RunStageScript(stage);
        EXPECT_TRUE(stagetest::SameState(before, GameState::Capture())) << stage;
        EXPECT_TRUE(SoundCalls().empty()) << stage;
    }
}

// One stage and step pair, shared by the idle, hold timer and demonstration entry suites. What the
// step should do depends on the suite that uses it, not on this type.
struct IdleStep {
    int32_t stage;
    int32_t step;
};
// GoogleTest finds this overload through the argument's type and prints its text for a failing
// case instead of the raw bytes of the struct.
void PrintTo(const IdleStep& c, std::ostream* os) { *os << "stage " << c.stage << " step " << c.step; }
class IdleStepTest : public StageTest, public ::testing::WithParamInterface<IdleStep> {};

// Page and button steps belong to the buttons; the script leaves them alone.
TEST_P(IdleStepTest, ScriptDoesNothingAtAPageOrButtonStep) {
    StartStage(GetParam().stage);
    g_step = GetParam().step;
    // The timer and the page sprite start non-zero so that a script which counts, resets or hides
    // anything at these steps changes the snapshot. Three frames also catch an effect that shows
    // only after the first.
    g_scriptTimer = 33;
    g_msgSprites[2].fade = 1;
    const GameState before = GameState::Capture();
    Script(3);
    EXPECT_TRUE(stagetest::SameState(before, GameState::Capture()));
    EXPECT_TRUE(SoundCalls().empty());
}

// Steps 91, 92 and 99 are here because the failure and clear sequences end in waiting steps. Step
// 90 is not idle: there the script counts frames to the failed banner.
INSTANTIATE_TEST_SUITE_P(Stages, IdleStepTest,
                         ::testing::Values(IdleStep{0, 0}, IdleStep{0, 1}, IdleStep{0, 12}, IdleStep{0, 28},
                                           IdleStep{0, 99}, IdleStep{1, 11}, IdleStep{1, 9}, IdleStep{2, 23},
                                           IdleStep{2, 99}, IdleStep{3, 15}, IdleStep{3, 91}, IdleStep{3, 92},
                                           IdleStep{4, 0}, IdleStep{4, 4}, IdleStep{4, 92}, IdleStep{4, 99}));

class HoldTimerTest : public StageTest, public ::testing::WithParamInterface<IdleStep> {};

// Only the throw-off demonstration lets enemy 1's hold timer run.
TEST_P(HoldTimerTest, Stage2ZeroesTheHoldTimerExceptAtStep21) {
    StartStage(GetParam().stage);
    g_step = GetParam().step;
    g_enemy1Timer = 57;
    Script();
    // Both conditions matter. Stage 2 at step 21 keeps 57, and so do stage 4 at step 6 and stage 0
    // at step 3, because only stage 2 zeroes the timer. Stage 2 at step 22 is back to 0.
    const bool zeroed = GetParam().stage == 2 && GetParam().step != 21;
    EXPECT_EQ(g_enemy1Timer, zeroed ? 0 : 57);
}

// The stage 2 steps take in both kinds, demonstrations such as 7 and 15 and waiting steps such as
// 99, because the zeroing does not depend on what the step itself does. Step 22 checks that it
// resumes directly after the exception.
INSTANTIATE_TEST_SUITE_P(Steps, HoldTimerTest,
                         ::testing::Values(IdleStep{2, 0}, IdleStep{2, 7}, IdleStep{2, 15}, IdleStep{2, 21},
                                           IdleStep{2, 22}, IdleStep{2, 25}, IdleStep{2, 99}, IdleStep{4, 6},
                                           IdleStep{0, 3}));

// --- Blocks -----------------------------------------------------------------

class BeginDemoTest : public StageTest, public ::testing::WithParamInterface<IdleStep> {};

TEST_P(BeginDemoTest, EntersTheDemonstrationWithATimerFromZero) {
    StartStage(GetParam().stage);
    g_step = GetParam().step;
    g_scriptTimer = 4321;  // stale, from an earlier visit
    g_msgSprites[2].fade = 96;
    // The entry takes only the buttons and the confirm key from the player. These two locks are
    // set beforehand and must still be set afterwards.
    g_lockDirs = 1;
    g_lockCancel = 1;
    Script();
    EXPECT_EQ(g_step, GetParam().step + 1);
    // The entry frame moves the step but does not count, so the next call is frame 1 of the
    // demonstration. The frame numbers in the tests below rest on this.
    EXPECT_EQ(g_scriptTimer, 0);
    EXPECT_EQ(g_msgSprites[2].fade, 0);
    EXPECT_EQ(g_msgSprites[3].fade, 1);
    EXPECT_EQ(g_hud[24].fade, 0);
    EXPECT_EQ(g_holdButtons, 1);
    EXPECT_EQ(g_lockConfirm, 1);
    EXPECT_EQ(g_lockDirs, 1);
    EXPECT_EQ(g_lockCancel, 1);
    EXPECT_TRUE(SoundCalls().empty());
}

// Each of these steps n starts a run of three: n enters, n + 1 plays the demonstration and n + 2
// shows the next page. For stage 0, step 7 enters, 8 plays and 9 is the page. Inserting a step
// means moving all three in step with the other suites.
INSTANTIATE_TEST_SUITE_P(Stages, BeginDemoTest,
                         ::testing::Values(IdleStep{0, 2}, IdleStep{0, 7}, IdleStep{0, 14}, IdleStep{0, 24},
                                           IdleStep{1, 2}, IdleStep{2, 2}, IdleStep{2, 6}, IdleStep{2, 14},
                                           IdleStep{2, 20}, IdleStep{3, 2}, IdleStep{3, 8}));

// The sound is part of the case because two of the pages, stage 0 step 4 and stage 2 step 22, use
// the other page sound.
struct ShowPageCase {
    int32_t stage;
    int32_t step;
    std::string sound;
};
void PrintTo(const ShowPageCase& c, std::ostream* os) { *os << "stage " << c.stage << " step " << c.step; }
class ShowPageTest : public StageTest, public ::testing::WithParamInterface<ShowPageCase> {};

TEST_P(ShowPageTest, ShowsThePageWithItsSoundAndFreesTheButtons) {
    StartStage(GetParam().stage);
    g_step = GetParam().step;
    g_msgSprites[1].srcY = 126;
    // From here the set-up is the state a demonstration leaves: the page hidden, hud 24 off, the
    // buttons and the confirm key held. The page step has to undo each of these, or the player
    // could not go on.
    g_msgSprites[3].fade = 41;
    g_hud[24].fade = 0;
    g_holdButtons = 1;
    g_lockConfirm = 1;
    Script();
    EXPECT_EQ(g_step, GetParam().step + 1);
    EXPECT_EQ(g_msgSprites[2].fade, 1);
    EXPECT_EQ(g_msgSprites[3].fade, 0);
    EXPECT_EQ(g_msgSprites[1].srcY, 126);  // the confirm before the demonstration moved it
    EXPECT_EQ(g_hud[24].fade, 100);
    EXPECT_EQ(g_holdButtons, 0);
    EXPECT_EQ(g_lockConfirm, 0);
    EXPECT_EQ(SoundCalls(), std::vector<std::string>{GetParam().sound});
}

// These are the demonstration entries of BeginDemoTest plus two, in the same order.
INSTANTIATE_TEST_SUITE_P(
    Stages, ShowPageTest,
    ::testing::Values(ShowPageCase{0, 4, kPageMark}, ShowPageCase{0, 9, kPage}, ShowPageCase{0, 16, kPage},
                      ShowPageCase{0, 26, kPage}, ShowPageCase{1, 4, kPage}, ShowPageCase{2, 4, kPage},
                      ShowPageCase{2, 8, kPage}, ShowPageCase{2, 16, kPage}, ShowPageCase{2, 22, kPageMark},
                      ShowPageCase{3, 4, kPage}, ShowPageCase{3, 10, kPage}));

// The pages after some demonstrations also stand the player still.
TEST_F(StageTest, PagesAfterTheMashingAndTheStrikeStandThePlayer) {
    StartStage(1);
    g_step = 4;
    // Non-zero action and direction stand for a pose still running when the page comes up. Without
    // the reset the player would go on acting behind the page.
    g_playerAction = 7;
    g_direction = 3;
    Script();
    EXPECT_EQ(g_playerAction, 0);
    EXPECT_EQ(g_direction, 0);

    StartStage(2);
    g_step = 4;
    // 8 is the action the strike demonstration sets on its frame 30, so this is the value the page
    // step really meets.
    g_playerAction = 8;
    Script();
    EXPECT_EQ(g_playerAction, 0);
}

// --- Demonstrations: what the script writes per frame ------------------------

// A write of a demonstration; -1 leaves the value alone.
struct Write {
    // Frames count from 1 and equal g_scriptTimer after the call, so a write listed at 20 shows
    // after the twentieth Script().
    int frame;
    int32_t direction;
    int32_t latch;
};
struct DemoCase {
    const char* name;
    int32_t stage;
    // The step that plays the demonstration, not the one that enters it. The test sets the timer
    // to 0 itself in place of the entry.
    int32_t step;
    std::vector<Write> writes;
    int lastFrame;  // the frame that moves to the next step
};
void PrintTo(const DemoCase& c, std::ostream* os) { *os << c.name; }
class DemoInputTest : public StageTest, public ::testing::WithParamInterface<DemoCase> {};

TEST_P(DemoInputTest, WritesTheInputOnTheListedFramesAndEndsOnTheLast) {
    const DemoCase& c = GetParam();
    StartStage(c.stage);
    g_step = c.step;
    g_scriptTimer = 0;
    g_lockDirs = g_holdButtons = g_lockConfirm = g_lockCancel = 1;
    g_direction = 7;  // not a value any write uses, so the first write shows
    g_buttonLatch = 7;
    // These two hold the expected input and carry over from frame to frame. Every frame is
    // compared, so a write on an unlisted frame fails there and not only at the next listed one.
    int32_t direction = 7;
    int32_t latch = 7;
    for (int frame = 1; frame <= c.lastFrame; ++frame) {
        for (const Write& w : c.writes) {
            if (w.frame != frame) continue;
            // In Stage0Run, {70, -1, 1} keeps direction 3 and sets the latch. {150, 0, -1} then
            // stops the walk with the latch still 1, until {160, 4, 0} turns the player and clears
            // it.
            if (w.direction >= 0) direction = w.direction;
            if (w.latch >= 0) latch = w.latch;
        }
        Script();
        ASSERT_EQ(g_direction, direction) << "frame " << frame;
        ASSERT_EQ(g_buttonLatch, latch) << "frame " << frame;
        // The timer is not reset on the last frame: after Stage0Walk it still reads 310. A later
        // step that counts needs its own reset, which the demonstration entry supplies.
        ASSERT_EQ(g_scriptTimer, frame);
        ASSERT_EQ(g_step, frame < c.lastFrame ? c.step : c.step + 1) << "frame " << frame;
    }
    // The step after each demonstration shows the next page.
    Script();
    EXPECT_EQ(g_step, c.step + 2);
    EXPECT_EQ(g_msgSprites[2].fade, 1);
    EXPECT_EQ(g_hud[24].fade, 100);
}

// An empty write list is a check too: direction and latch must stay at 7 for the whole run. In
// Stage3Hide the last write falls on frame 170, which also ends the step, so the script must write
// before or along with moving on. The lambda turns the name into the test's name, which GoogleTest
// limits to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Stages, DemoInputTest,
    ::testing::Values(
        DemoCase{"Stage0Walk", 0, 3, {{20, 4, 0}, {170, 0, -1}, {190, 3, 0}, {280, 0, -1}}, 310},
        DemoCase{"Stage0Run",
                 0,
                 8,
                 {{20, 3, 0}, {70, -1, 1}, {150, 0, -1}, {160, 4, 0}, {200, -1, 1}, {320, 0, -1}},
                 340},
        DemoCase{"Stage0Sneak", 0, 15, {{20, 2, 0}, {195, 0, -1}}, 230},
        DemoCase{"Stage0Door", 0, 25, {{20, 4, 0}, {120, 0, -1}, {140, 1, 1}, {141, 0, 0}}, 230},
        DemoCase{"Stage1Mash", 1, 3, {}, 170},
        DemoCase{"Stage2Strike", 2, 3, {}, 120},
        DemoCase{"Stage2Approach", 2, 7, {{20, 4, 0}, {120, 0, -1}}, 150},
        DemoCase{"Stage2Alternation", 2, 15, {}, 120},
        DemoCase{"Stage3Hide", 3, 3, {{30, 4, 0}, {90, 0, -1}, {120, 1, 2}, {170, 0, 0}}, 170},
        DemoCase{"Stage3Leave", 3, 9, {}, 100}),
    [](const auto& info) { return std::string(info.param.name); });

// The player routine's own state, where a demonstration sets it.
TEST_F(StageTest, DemonstrationsSetThePlayerStateOnTheirFrames) {
    StartStage(0);
    // The timer is not set here, so the test relies on it being 0 after StartStage. Frame 20,
    // where the counter jumps to 5, is also the frame on which Stage0Sneak writes direction 2.
    g_step = 15;
    g_seqCounter = 2;
    Script(19);
    EXPECT_EQ(g_seqCounter, 2);
    Script();
    EXPECT_EQ(g_seqCounter, 5);  // sneaking starts into its cycle

    StartStage(2);
    g_step = 3;
    g_scriptTimer = 0;
    g_seqCounter = 9;
    // Stopping one frame short and then running one more pins the change to frame 30 exactly. The
    // blocks below use the same pattern.
    Script(29);
    EXPECT_EQ(g_playerAction, 0);
    Script();
    EXPECT_EQ(g_playerAction, 8);
    EXPECT_EQ(g_seqCounter, 0);

    StartStage(2);
    g_step = 7;
    g_scriptTimer = 0;
    Script(20);
    EXPECT_EQ(g_playerAction, 1);
    // The counter is given a value in mid-walk so that its reset can be seen. 20 + 99 frames reach
    // 119, and frame 120, which also stops the walk, switches to action 8 and restarts the
    // counter.
    g_seqCounter = 40;
    Script(99);
    EXPECT_EQ(g_playerAction, 1);
    Script();
    EXPECT_EQ(g_playerAction, 8);
    EXPECT_EQ(g_seqCounter, 0);

    StartStage(3);
    // This block starts one step earlier than the others, so its first Script() is the entry and
    // does not count. The 29 frames after it are frames 1 to 29, and the change comes on frame 30.
    g_step = 8;
    g_seqCounter = 12;
    Script();  // BeginDemo, and the counter restarts
    EXPECT_EQ(g_seqCounter, 0);
    // Set after the entry frame, so that only the demonstration itself can move it on to 3.
    g_hideState = 2;
    g_seqCounter = 7;
    Script(29);
    EXPECT_EQ(g_hideState, 2);
    EXPECT_TRUE(SoundCalls().empty());
    Script();
    EXPECT_EQ(g_hideState, 3);
    EXPECT_EQ(g_seqCounter, 0);
    EXPECT_EQ(SoundCalls(), std::vector<std::string>{"StartFileSound(\".\\SE\\16.wav\",1)"});
}

TEST_F(StageTest, Stage1MashingDemonstrationWorksThePoseAndTheGauge) {
    StartStage(1);
    g_step = 3;
    // Starting cells that the demonstration does not use, so the row for frame 19 proves that
    // nothing is drawn before frame 20.
    g_actors[1].srcX = 300;
    g_actors[1].srcY = 540;
    // Expected values after the given frame. Frames without a row are not compared, so the rows
    // sit on each change and, for several of them, on the frame just before.
    struct Cell {
        int frame;
        int32_t srcX, srcY, busy, gauge;
    };
    // From frame 40 the pose changes every 15 frames. Each change to column 150, at 40, 70 and
    // 100, adds 4 to the gauge, giving 4, 8 and 12, while the changes back to column 0 add
    // nothing. Frame 140 returns to the standing row and clears the busy flag, but the gauge stays
    // at 12.
    const std::vector<Cell> cells = {
        {19, 300, 540, 0, 0}, {20, 0, 1080, 1, 0},  {39, 0, 1080, 1, 0},   {40, 150, 1080, 1, 4},
        {54, 150, 1080, 1, 4}, {55, 0, 1080, 1, 4}, {70, 150, 1080, 1, 8}, {85, 0, 1080, 1, 8},
        {100, 150, 1080, 1, 12}, {115, 0, 1080, 1, 12}, {139, 0, 1080, 1, 12}, {140, 0, 0, 0, 12},
        {170, 0, 0, 0, 12}};
    std::vector<int> effectFrames;
    size_t next = 0;
    for (int frame = 1; frame <= 170; ++frame) {
        g_seqCounter = 9;  // the player routine counts; the demonstration holds it at 0
        Script();
        EXPECT_EQ(g_seqCounter, 0) << frame;
        // Taking the calls empties the record, so whatever is found here was made on this frame.
        for (const std::string& call : TakeSoundCalls()) {
            EXPECT_EQ(call, "StartSoundHandle(110,1,1)");
            effectFrames.push_back(frame);
        }
        // The cursor moves only when a row's frame comes up, so the rows must be in ascending
        // frame order. A row out of order would block all those after it, which the check of next
        // against the size after the loop reports.
        if (next < cells.size() && cells[next].frame == frame) {
            EXPECT_EQ(g_actors[1].srcX, cells[next].srcX) << frame;
            EXPECT_EQ(g_actors[1].srcY, cells[next].srcY) << frame;
            EXPECT_EQ(g_playerBusy, cells[next].busy) << frame;
            EXPECT_EQ(g_hud[9].width, cells[next].gauge) << frame;
            ++next;
        }
    }
    EXPECT_EQ(next, cells.size());
    // The effect sounds on the same three frames on which the gauge grows.
    EXPECT_EQ(effectFrames, (std::vector<int>{40, 70, 100}));
    EXPECT_EQ(g_step, 4);
}

TEST_F(StageTest, Stage2AlternationDemonstrationSwingsBothCells) {
    StartStage(2);
    g_step = 15;
    // The two actors stand on different columns of their sheets, and each swing must add 150 to
    // its own: 2100 to 2250 for the player, 600 to 750 for the enemy.
    g_actors[1].srcX = 2100;
    g_actors[0].srcX = 600;
    struct Cell {
        int frame;
        int32_t player, enemy;
    };
    // Both cells change together every 15 frames from 20 to 80. Frame 80 is the last change, so
    // the swung cells stay until the step ends on frame 120.
    const std::vector<Cell> cells = {{19, 2100, 600}, {20, 2250, 750}, {34, 2250, 750}, {35, 2100, 600},
                                     {50, 2250, 750}, {65, 2100, 600}, {80, 2250, 750}, {120, 2250, 750}};
    std::vector<int> soundFrames;
    size_t next = 0;
    for (int frame = 1; frame <= 120; ++frame) {
        Script();
        for (const std::string& call : TakeSoundCalls()) {
            EXPECT_EQ(call, "StartFileSound(\".\\SE\\13.wav\",1)");
            soundFrames.push_back(frame);
        }
        if (next < cells.size() && cells[next].frame == frame) {
            EXPECT_EQ(g_actors[1].srcX, cells[next].player) << frame;
            EXPECT_EQ(g_actors[0].srcX, cells[next].enemy) << frame;
            ++next;
        }
    }
    EXPECT_EQ(next, cells.size());
    // The sound comes with the swing back, at 35 and 65, and not with the swing out at 20, 50 and
    // 80.
    EXPECT_EQ(soundFrames, (std::vector<int>{35, 65}));
    EXPECT_EQ(g_step, 16);
}

// The hold times out in the player routine of frame 20, with no chase tune;
// then enemy 1 goes back to its place and the last page before the task shows.
TEST_F(StageTest, Stage2ThrowOffSetsTheTimerOnFrame20AndPutsEnemy1Back) {
    StartStage(2);
    g_step = 21;
    g_bgmPlaying = 0;
    // Step 21 is the one stage 2 step that does not zero this timer, so a small value must survive
    // the first 19 frames.
    g_enemy1Timer = 3;
    Script(19);
    EXPECT_EQ(g_enemy1Timer, 3);
    EXPECT_EQ(g_bgmPlaying, 0);
    Script();
    EXPECT_EQ(g_enemy1Timer, 999);
    // 99 names no tune, as the halt tests show: with it neither the clear nor the failure stops
    // anything.
    EXPECT_EQ(g_bgmPlaying, 99);

    g_holdButtons = 0;  // the throw-off freed them
    g_lockConfirm = 0;
    // 20 + 129 frames make 149, still within the step. Frame 150 ends it and takes the buttons
    // back, which the script must do itself because they were free until then.
    Script(129);
    EXPECT_EQ(g_step, 21);
    EXPECT_EQ(g_holdButtons, 0);
    Script();
    EXPECT_EQ(g_step, 22);
    EXPECT_EQ(g_holdButtons, 1);
    EXPECT_EQ(g_lockConfirm, 1);

    // Values that are clearly out of place, so each field checked below must have been written by
    // the single frame of step 22. That frame also zeroes the hold timer, since the exception
    // covers step 21 only.
    g_enemy1State = 3;
    g_enemy1Room = 1;
    g_actors[0].x = 77;
    g_actors[0].srcY = 180;
    g_msgSprites[1].srcY = 198;
    Script();
    EXPECT_EQ(g_enemy1Timer, 0);
    EXPECT_EQ(g_enemy1State, 6);
    EXPECT_EQ(g_enemy1Room, 0);
    EXPECT_EQ(g_actors[0].x, 500);
    EXPECT_EQ(g_actors[0].srcY, 720);
    EXPECT_EQ(g_msgSprites[1].height, 64);
    EXPECT_EQ(g_msgSprites[1].srcY, 198);
    EXPECT_EQ(g_step, 23);
    EXPECT_EQ(g_holdButtons, 0);
    EXPECT_EQ(g_lockConfirm, 0);
    // The record has not been emptied since the stage started, so this also proves that the 150
    // frames of the throw-off made no sound of their own.
    EXPECT_EQ(SoundCalls(), std::vector<std::string>{kPageMark});
}

// --- Free play and the task set-ups -------------------------------------------

struct FreePlayCase {
    const char* name;
    int32_t stage;
    int32_t step;
    // The locks expected after the set-up. The test starts with all four at 1, so a 0 here means
    // the set-up must release that lock.
    int32_t lockDirs, holdButtons, lockConfirm, lockCancel;
    std::string tune;
    int32_t bgmPlaying;
};
void PrintTo(const FreePlayCase& c, std::ostream* os) { *os << c.name; }
class FreePlayTest : public StageTest, public ::testing::WithParamInterface<FreePlayCase> {};

// The tune starts whatever the music option says.
TEST_P(FreePlayTest, UncoversTheMapSetsTheLocksAndStartsTheTune) {
    const FreePlayCase& c = GetParam();
    StartStage(c.stage);
    g_step = c.step;
    g_musicOn = 0;
    // A value that no case expects, so the set-up must write the number of the tune it starts.
    g_bgmPlaying = 99;
    g_msgSprites[2].fade = 51;
    g_lockDirs = g_holdButtons = g_lockConfirm = g_lockCancel = 1;
    Script();
    EXPECT_EQ(g_step, c.step + 1);
    EXPECT_EQ(g_msgSprites[2].fade, 0);
    EXPECT_EQ(g_hud[24].fade, 0);
    EXPECT_EQ(g_lockDirs, c.lockDirs);
    EXPECT_EQ(g_holdButtons, c.holdButtons);
    EXPECT_EQ(g_lockConfirm, c.lockConfirm);
    EXPECT_EQ(g_lockCancel, c.lockCancel);
    EXPECT_EQ(SoundCalls(), std::vector<std::string>{c.tune});
    EXPECT_EQ(g_bgmPlaying, c.bgmPlaying);
}

// Stages 0 and 4 free the directions but lock the confirm key. Stages 1 and 2 do the reverse,
// leaving the directions and cancel locked. The chase frees all four and alone plays tune 2.
INSTANTIATE_TEST_SUITE_P(
    Stages, FreePlayTest,
    ::testing::Values(FreePlayCase{"Stage0", 0, 29, 0, 0, 1, 0, kCalmTuneStart, 0},
                      FreePlayCase{"Stage1", 1, 10, 1, 0, 0, 1, kCalmTuneStart, 0},
                      FreePlayCase{"Stage2", 2, 24, 1, 0, 0, 1, kCalmTuneStart, 0},
                      FreePlayCase{"Stage3ChaseStart", 3, 16, 0, 0, 0, 0, "StartSoundHandle(103,3,1)", 2},
                      FreePlayCase{"Stage4Start", 4, 5, 0, 0, 1, 0, kCalmTuneStart, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StageTest, Stage2FreePlayKeepsThePlayerInViewAndCalmsTheAlert) {
    StartStage(2);
    g_step = 24;
    // An alert gauge left visible and partly filled, which the set-up has to hide and empty along
    // with the alert mode.
    g_hud[7].fade = 1;
    g_hud[7].width = 90;
    g_alertMode = 2;
    Script();
    EXPECT_EQ(g_doorMode, 9);
    EXPECT_EQ(g_propsLocked, 1);
    EXPECT_EQ(g_hud[7].fade, 0);
    EXPECT_EQ(g_hud[7].width, 0);
    EXPECT_EQ(g_alertMode, 0);
}

TEST_F(StageTest, Stage3ChaseStartPlacesEnemy2AndShowsTheFullAlertGauge) {
    StartStage(3);
    g_step = 16;
    // A stale count. The task step that follows does not count, so whatever this set-up leaves in
    // the timer is what the failure sequence starts from.
    g_scriptTimer = 250;
    g_enemy2Noticed = 1;
    g_enemy2Facing = 0;
    Script();
    EXPECT_EQ(g_doorMode, 9);
    EXPECT_EQ(g_hud[7].fade, 1);
    EXPECT_EQ(g_hud[7].width, 150);
    EXPECT_EQ(g_hud[7].srcY, 16);
    EXPECT_EQ(g_alertMode, 9);
    EXPECT_EQ(g_enemy2Facing, 1);
    EXPECT_EQ(g_enemy2Room, 0);
    EXPECT_EQ(g_enemy2Noticed, 0);
    EXPECT_EQ(g_actors[3].x, 1500);
    EXPECT_EQ(g_enemy2State, 4);
    EXPECT_EQ(g_scriptTimer, 0);
}

// Each start draws anew which way enemy 1 walks, so a retry may change it.
TEST_F(StageTest, Stage4StartSendsEnemy1EitherWayByOneDraw) {
    // Collects the states seen over all the starts. The comparison after the loop demands that
    // both 1 and 2 turned up and nothing else did.
    std::set<int32_t> ways;
    for (int start = 0; start < 64; ++start) {
        StartStage(4);
        g_step = 5;
        g_enemy1Room = 3;
        Script();
        ways.insert(g_enemy1State);
        // State, position and sheet row belong together: state 1 starts at 870 on row 0, state 2
        // at -380 on row 180. Mixing them would start the enemy on the wrong side for its walk.
        if (g_enemy1State == 1) {
            EXPECT_EQ(g_actors[0].x, 870);
            EXPECT_EQ(g_actors[0].srcY, 0);
        } else {
            ASSERT_EQ(g_enemy1State, 2);
            EXPECT_EQ(g_actors[0].x, -380);
            EXPECT_EQ(g_actors[0].srcY, 180);
        }
        EXPECT_EQ(g_enemy1Room, 0);
        EXPECT_EQ(g_doorMode, 9);
        EXPECT_EQ(g_propsLocked, 1);
    }
    EXPECT_EQ(ways, (std::set<int32_t>{1, 2}));
    // The record runs across the whole loop, so 64 entries for 64 starts mean one draw per start,
    // with 1 as its argument.
    EXPECT_EQ(gametest::DescribeCalls({"GetRandomUpTo"}), std::vector<std::string>(64, "GetRandomUpTo(1)"));
}

// --- Goals --------------------------------------------------------------------

struct MarkerCase {
    int32_t x, y;
    bool reached;
};
void PrintTo(const MarkerCase& c, std::ostream* os) { *os << "(" << c.x << "," << c.y << ")"; }
class Stage0GoalTest : public StageTest, public ::testing::WithParamInterface<MarkerCase> {};

// The player's minimap marker must sit exactly on the target: tile 3 of room
// 1, not the same tile on the other floor.
TEST_P(Stage0GoalTest, ReachedOnlyWithTheMarkerExactlyOnTheTarget) {
    // No StartStage here: the test relies on the fixture coming up in stage 0.
    g_step = 30;
    g_lockDirs = g_holdButtons = g_lockCancel = 0;
    g_lockConfirm = 1;
    g_direction = 4;
    g_buttonLatch = 1;
    // The timer, direction and latch are non-zero for two reasons: a hit must clear them, and a
    // miss must leave them as they are, which the snapshot checks.
    g_scriptTimer = 8;
    g_hud[11].x = GetParam().x;
    g_hud[11].y = GetParam().y;
    const GameState before = GameState::Capture();
    Script();
    if (!GetParam().reached) {
        EXPECT_TRUE(stagetest::SameState(before, GameState::Capture()));
        return;
    }
    EXPECT_EQ(g_step, 31);
    EXPECT_EQ(g_scriptTimer, 0);
    EXPECT_EQ(g_direction, 0);
    EXPECT_EQ(g_buttonLatch, 0);
    // The locks hold 0 or 1, so a sum of 4 means that each one is set.
    EXPECT_EQ(g_lockDirs + g_holdButtons + g_lockConfirm + g_lockCancel, 4);
}

// Each miss differs from 577,445 in one coordinate. 558 and 596 are one tile of 19 to either side,
// 411 is the other floor, and 576 is a single pixel off, which rules out a tolerance.
INSTANTIATE_TEST_SUITE_P(Markers, Stage0GoalTest,
                         ::testing::Values(MarkerCase{577, 445, true}, MarkerCase{577, 411, false},
                                           MarkerCase{558, 445, false}, MarkerCase{596, 445, false},
                                           MarkerCase{447, 445, false}, MarkerCase{576, 445, false}));

TEST_F(StageTest, Stage2GoalNeedsFiveAlternations) {
    StartStage(2);
    g_step = 25;
    g_lockDirs = g_holdButtons = g_lockConfirm = g_lockCancel = 0;
    g_scriptTimer = 12;
    // Four is one short, and two frames at four must change nothing.
    g_sceneCounter = 4;
    Script(2);
    EXPECT_EQ(g_step, 25);
    g_sceneCounter = 5;
    Script();
    EXPECT_EQ(g_step, 26);
    // The clear sequence counts its frames from here, so the goal has to drop the leftover 12.
    EXPECT_EQ(g_scriptTimer, 0);
    EXPECT_EQ(g_holdButtons, 1);
    EXPECT_EQ(g_lockConfirm, 1);
    EXPECT_EQ(g_lockDirs, 0);  // the directions stay free through the clear
    EXPECT_EQ(g_lockCancel, 0);
}

TEST_F(StageTest, Stage3GoalIsEnemy2PastMinus140) {
    StartStage(3);
    g_step = 17;
    g_lockDirs = g_holdButtons = g_lockConfirm = g_lockCancel = 0;
    g_enemy2State = 4;
    g_playerAction = 2;
    g_direction = 3;
    g_buttonLatch = 1;
    // -140 itself is still short of the goal. The comparison is strict, and -141 below is the
    // first position that passes.
    for (int32_t x : {1500, 0, -140}) {
        g_actors[3].x = x;
        Script();
        EXPECT_EQ(g_step, 17) << x;
        EXPECT_EQ(g_scriptTimer, 0) << x;  // the task step does not count
    }
    g_actors[3].x = -141;
    // Given a value only now, after the loop has shown that the timer stays at 0, so that the
    // goal's own reset is visible.
    g_scriptTimer = 5;
    Script();
    EXPECT_EQ(g_step, 18);
    EXPECT_EQ(g_scriptTimer, 0);
    EXPECT_EQ(g_enemy2State, 0);
    EXPECT_EQ(g_playerAction, 0);
    EXPECT_EQ(g_direction, 0);
    EXPECT_EQ(g_buttonLatch, 0);
    EXPECT_EQ(g_lockDirs + g_holdButtons + g_lockConfirm + g_lockCancel, 4);
}

struct CatchCase {
    const char* name;
    // Facing 1 looks left, towards smaller x, and 0 looks right. A room other than 0 means that
    // the player is not in the room of enemy 1, which this test keeps at 0.
    int32_t enemyX, playerX, facing, room;
    // 6 means nothing happened, 7 that the enemy is caught, and 90 that it is lost and the failure
    // sequence begins.
    int32_t step;  // after the frame
};
void PrintTo(const CatchCase& c, std::ostream* os) { *os << c.name; }
class Stage4GoalTest : public StageTest, public ::testing::WithParamInterface<CatchCase> {};

TEST_P(Stage4GoalTest, CatchesUpOnlyFacingEnemy1WithinReach) {
    const CatchCase& c = GetParam();
    StartStage(4);
    g_step = 6;
    g_lockDirs = g_holdButtons = g_lockCancel = 0;
    g_lockConfirm = 1;
    g_enemy1State = 1;
    g_enemy1Room = 0;
    g_room = c.room;
    g_actors[0].x = c.enemyX;
    g_actors[1].x = c.playerX;
    g_playerFacing = c.facing;
    g_playerAction = 2;
    g_direction = 4;
    g_buttonLatch = 1;
    g_scriptTimer = 3;
    g_bgmPlaying = 0;
    Script();
    EXPECT_EQ(g_step, c.step);
    if (c.step == 6) {
        EXPECT_EQ(g_enemy1State, 1);
        EXPECT_EQ(g_lockDirs, 0);
        EXPECT_EQ(g_playerAction, 2);
        EXPECT_TRUE(SoundCalls().empty());
        return;
    }
    // Caught and lost share this part: all input is locked, the player stands, and the timer
    // restarts for the sequence that follows. They differ only in enemy 1's state and the tune.
    EXPECT_EQ(g_lockDirs + g_holdButtons + g_lockConfirm + g_lockCancel, 4);
    EXPECT_EQ(g_playerAction, 0);
    EXPECT_EQ(g_direction, 0);
    EXPECT_EQ(g_buttonLatch, 0);
    EXPECT_EQ(g_scriptTimer, 0);
    if (c.step == 7) {
        // A catch stops the enemy but not the tune, which the first frame of the clear sequence
        // halts.
        EXPECT_EQ(g_enemy1State, 0);
        EXPECT_TRUE(SoundCalls().empty());
    } else {  // lost: enemy 1 walks on, the tune stops
        EXPECT_EQ(g_enemy1State, 1);
        EXPECT_EQ(SoundCalls(), std::vector<std::string>{"HaltSoundHandle(101)"});
        EXPECT_EQ(g_bgmPlaying, 0);
    }
}

// The reach is 1 to 199. 245 - 46 = 199 catches and 245 - 45 = 200 does not; at distance 0 neither
// facing does. To the right the enemy must also lie between -49 and 539, so 540 fails although it
// is only 140 away from 400.
INSTANTIATE_TEST_SUITE_P(
    Cases, Stage4GoalTest,
    ::testing::Values(CatchCase{"LeftWithin199", 46, 245, 1, 0, 7}, CatchCase{"LeftAt200", 45, 245, 1, 0, 6},
                      CatchCase{"LeftFacingAway", 46, 245, 0, 0, 6},
                      CatchCase{"RightWithin199", 444, 245, 0, 0, 7}, CatchCase{"RightAt200", 445, 245, 0, 0, 6},
                      CatchCase{"RightFacingAway", 444, 245, 1, 0, 6},
                      CatchCase{"RightAt540IsOutOfView", 540, 400, 0, 0, 6},
                      CatchCase{"RightAt539", 539, 400, 0, 0, 7},
                      CatchCase{"RightAtMinus50", -50, -100, 0, 0, 6},
                      CatchCase{"RightAtMinus49", -49, -100, 0, 0, 7},
                      // the left side has no bound on the enemy's x
                      CatchCase{"LeftFarOutOfView", -300, -150, 1, 0, 7},
                      CatchCase{"SamePlace", 245, 245, 0, 0, 6}, CatchCase{"SamePlaceFacingLeft", 245, 245, 1, 0, 6},
                      // the room test comes first, however close the player is
                      CatchCase{"EnemyLeftTheRoom", 444, 245, 0, 1, 90},
                      CatchCase{"EnemyLeftTheRoomFar", 2000, 245, 0, 1, 90}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StageTest, Stage4FailureStopsOnlyATuneThatIsNamed) {
    struct Tune {
        int32_t playing;
        std::vector<std::string> calls;
    };
    // The last case expects no call at all, because 99 stands for no tune.
    for (const Tune& t : {Tune{0, {"HaltSoundHandle(101)"}}, Tune{2, {"HaltSoundHandle(103)"}}, Tune{99, {}}}) {
        StartStage(4);
        g_step = 6;
        g_room = 2;
        g_bgmPlaying = t.playing;
        // Empties the record after the set-up, so that only calls made by the one losing frame are
        // compared.
        headless::TakeCalls();
        Script();
        EXPECT_EQ(g_step, 90);
        EXPECT_EQ(SoundCalls(), t.calls) << t.playing;
        // Stopping a tune does not change the variable. It goes on naming the stopped tune, so it
        // cannot be read as proof that something is playing.
        EXPECT_EQ(g_bgmPlaying, t.playing);
    }
}

// --- Clear and failure sequences --------------------------------------------

struct ClearCase {
    int32_t stage;
    int32_t step;
};
void PrintTo(const ClearCase& c, std::ostream* os) { *os << "stage " << c.stage << " step " << c.step; }
class ClearTest : public StageTest, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(ClearTest, StopsTheTuneShowsTheBannerAndSetsTheFlag) {
    StartStage(GetParam().stage);
    g_step = GetParam().step;
    g_scriptTimer = 0;
    g_bgmPlaying = 0;
    g_holdButtons = g_lockConfirm = 1;
    g_msgSprites[6].srcY = 52;  // the failed half, left by an earlier failure
    // Only stages 3 and 4 have a failure sequence that moves the banner to its failed half, so
    // only their clears set srcY back to 0. The other stages leave the 52 as it is.
    const bool canFail = GetParam().stage >= 3;
    std::vector<std::string> calls;
    for (int frame = 1; frame <= 130; ++frame) {
        Script();
        // The frame number goes in front of the call, so one comparison checks order, timing and
        // the absence of further calls.
        for (const std::string& call : TakeSoundCalls()) calls.push_back(std::to_string(frame) + ":" + call);
        if (frame == 89) { EXPECT_EQ(g_msgSprites[6].fade, 0); }
        // The last frame before the end: the flag is not yet set and the buttons are still held.
        // Frame 130 does both together with the move to step 99.
        if (frame == 129) {
            EXPECT_EQ(g_step, GetParam().step);
            EXPECT_EQ(g_stageCleared[GetParam().stage], 0);
            EXPECT_EQ(g_holdButtons, 1);
        }
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"1:HaltSoundHandle(101)", "90:" + kResult}));
    EXPECT_EQ(g_msgSprites[6].fade, 1);
    EXPECT_EQ(g_msgSprites[6].srcY, canFail ? 0 : 52);
    EXPECT_EQ(g_step, 99);
    EXPECT_EQ(g_stageCleared[GetParam().stage], 1);
    EXPECT_EQ(g_holdButtons, 0);
    EXPECT_EQ(g_lockConfirm, 0);
    EXPECT_EQ(g_bgmPlaying, 0);  // still names the stopped tune
    // Clearing one stage must not mark another as done.
    for (int s = 0; s < 5; ++s) {
        if (s != GetParam().stage) { EXPECT_EQ(g_stageCleared[s], 0) << s; }
    }
}

INSTANTIATE_TEST_SUITE_P(Stages, ClearTest,
                         ::testing::Values(ClearCase{0, 31}, ClearCase{1, 12}, ClearCase{2, 26}, ClearCase{3, 18},
                                           ClearCase{4, 7}));

TEST_F(StageTest, ClearStopsTheTuneItNamesOrNone) {
    struct Tune {
        int32_t playing;
        std::vector<std::string> calls;
    };
    // 3 and -1 lie just outside the tunes 0 to 2 and, like 99, must lead to no halt call instead
    // of one with a made-up handle.
    for (const Tune& t : {Tune{1, {"HaltSoundHandle(102)"}}, Tune{2, {"HaltSoundHandle(103)"}}, Tune{99, {}},
                          Tune{3, {}}, Tune{-1, {}}}) {
        StartStage(1);
        g_step = 12;
        g_scriptTimer = 0;
        g_bgmPlaying = t.playing;
        headless::TakeCalls();
        Script();
        EXPECT_EQ(SoundCalls(), t.calls) << t.playing;
        EXPECT_EQ(g_bgmPlaying, t.playing);
    }
}

class FailTest : public StageTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(FailTest, ShowsTheFailedBannerThenWaitsForTheChoice) {
    StartStage(GetParam());
    g_step = 90;
    g_scriptTimer = 0;
    g_holdButtons = g_lockConfirm = 1;
    std::vector<std::string> calls;
    // The sequence has two marks: the banner and its sound on frame 30, and on frame 70 the
    // release of the buttons with the move to step 91, where the script waits.
    for (int frame = 1; frame <= 70; ++frame) {
        Script();
        for (const std::string& call : TakeSoundCalls()) calls.push_back(std::to_string(frame) + ":" + call);
        if (frame == 29) { EXPECT_EQ(g_msgSprites[6].fade, 0); }
        if (frame == 30) {
            EXPECT_EQ(g_msgSprites[6].fade, 1);
            EXPECT_EQ(g_msgSprites[6].srcY, 52);
        }
        if (frame == 69) {
            EXPECT_EQ(g_step, 90);
            EXPECT_EQ(g_holdButtons, 1);
        }
    }
    // No halt is expected here. In stage 4 the tune is stopped earlier, by the task step's frame
    // that loses the enemy.
    EXPECT_EQ(calls, std::vector<std::string>{"30:" + kResult});
    EXPECT_EQ(g_step, 91);
    EXPECT_EQ(g_holdButtons, 0);
    EXPECT_EQ(g_lockConfirm, 0);
    EXPECT_EQ(g_stageCleared[GetParam()], 0);
}

INSTANTIATE_TEST_SUITE_P(Stages, FailTest, ::testing::Values(3, 4));

// The failure sequence of stage 3 is entered from the player's defeat with
// the timer the chase start zeroed: the task step does not count.
TEST_F(StageTest, Stage3FailureCountsFromTheChaseStart) {
    StartStage(3);
    g_step = 16;
    // A stale count that the chase start must clear. If the 77 or any of the 200 chase frames
    // stayed in the timer, the banner sound would not come on the thirtieth frame of step 90.
    g_scriptTimer = 77;
    Script();     // chase start
    Script(200);  // the chase goes on
    g_step = 90;  // caught: the player's defeat
    Script(29);
    // Reading without emptying, so the chase tune is still in the record afterwards. That is why
    // the next check looks only at the last call.
    EXPECT_EQ(SoundCalls(), std::vector<std::string>{"StartSoundHandle(103,3,1)"});
    Script();
    EXPECT_EQ(TakeSoundCalls().back(), kResult);
}

// --- Retry --------------------------------------------------------------------

class RetryTest : public StageTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(RetryTest, PutsTheStripThePlayerAndThePageBack) {
    const int32_t stage = GetParam();
    StartStage(stage);
    // As a lost task and the continue choice leave it.
    g_step = 92;
    for (int i = 0; i < 5; ++i) {
        // The strip as the scroll left it, with x running from -2100 to 460 in steps of 640 and
        // layer 3 visible. The retry must return it to -1280 up to 1280, which puts layer 2 at 0
        // and makes that one visible.
        g_layers[i].x = -2100 + 640 * i;
        g_layers[i].fade = i == 3 ? 1 : 0;
    }
    g_mapTile = 3;
    g_scrollEnd = 1;
    // One tile is 19 wide on the minimap, so 466 matches map tile 3 and the expected 447 matches
    // tile 2. The marker, the tile and the strip have to go back together or they would disagree
    // about where the player is.
    g_hud[11].x = 466;
    g_actors[1].x = 401;
    // The player's own actor is hidden and actor 2 is shown in its place. Stage 3 has to swap them
    // back; the stage 4 branch below does not check this.
    g_actors[1].fade = 0;
    g_actors[1].srcX = 1950;
    g_actors[1].srcY = 360;
    g_actors[2].fade = 1;
    g_playerAction = 99;
    g_playerFacing = 1;
    g_seqCounter = 64;
    g_hud[5].width = 13;
    g_hud[4].width = 0;
    g_playerHp = 0;
    g_enemy2State = 7;
    g_actors[3].fade = 1;
    g_actors[3].x = 300;
    g_msgSprites[4].fade = 1;
    // Neither stage's page, so the retry must choose the row itself: 162 for stage 3, 72 for stage
    // 4.
    g_msgSprites[1].srcY = 226;
    g_msgSprites[1].height = 64;
    g_hud[24].fade = 100;
    g_room = 0;
    g_doorMode = 9;
    g_enemy1Room = 1;
    g_lockDirs = 0;
    g_lockCancel = 0;

    // Called directly and not through Script(), so everything checked below is the work of this
    // one call and no frame of the script has run.
    RetryStage(stage);

    EXPECT_EQ(SoundCalls(), std::vector<std::string>{kPageMark});
    EXPECT_EQ(g_msgSprites[4].fade, 0);
    EXPECT_EQ(g_msgSprites[2].fade, 1);
    EXPECT_EQ(g_msgSprites[1].srcY, stage == 3 ? 162 : 72);
    EXPECT_EQ(g_msgSprites[1].height, 64);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(g_layers[i].x, -1280 + 640 * i) << i;
    EXPECT_EQ(g_layers[2].fade, 1);
    EXPECT_EQ(g_mapTile, 2);
    EXPECT_EQ(g_scrollEnd, 0);
    EXPECT_EQ(g_hud[11].x, 447);
    EXPECT_EQ(g_actors[1].x, 245);
    EXPECT_EQ(g_playerAction, 0);
    EXPECT_EQ(g_seqCounter, 0);
    // The gauge is refilled from the stamina maximum, 50 for each unit, and not to a fixed width.
    EXPECT_EQ(g_hud[5].width, 50 * g_staminaMax);
    // What the retry leaves.
    EXPECT_EQ(g_hud[24].fade, 100);
    // The retry can leave these alone because the free-play set-up runs again before the task: it
    // writes the door mode and the locks in both stages, and in stage 4 also enemy 1's room.
    EXPECT_EQ(g_doorMode, 9);
    EXPECT_EQ(g_enemy1Room, 1);
    EXPECT_EQ(g_lockDirs, 0);
    EXPECT_EQ(g_lockCancel, 0);
    if (stage == 3) {
        // The page step right before the chase start at 16, so going on from the page runs that
        // set-up again.
        EXPECT_EQ(g_step, 15);
        EXPECT_EQ(g_actors[1].fade, 1);
        EXPECT_EQ(g_actors[2].fade, 0);
        EXPECT_EQ(g_playerHp, 50);
        EXPECT_EQ(g_hud[4].width, 50);
        EXPECT_EQ(g_enemy2State, 0);
        EXPECT_EQ(g_actors[3].fade, 0);
        EXPECT_EQ(g_actors[3].x, 1500);
        EXPECT_EQ(g_actors[1].srcX, 1950);  // the player routine's stand takes over
        EXPECT_EQ(g_playerFacing, 1);
    } else {
        // Likewise the page step before stage 4's start at 5, which draws enemy 1's direction
        // anew.
        EXPECT_EQ(g_step, 4);
        EXPECT_EQ(g_actors[1].srcX, 0);
        EXPECT_EQ(g_actors[1].srcY, 0);
        EXPECT_EQ(g_playerFacing, 0);
        // Hit points and enemy 2 belong to the chase. Stage 4's retry does not touch them, so the
        // values set above remain.
        EXPECT_EQ(g_playerHp, 0);
        EXPECT_EQ(g_enemy2State, 7);
    }
}

INSTANTIATE_TEST_SUITE_P(Stages, RetryTest, ::testing::Values(3, 4));

// --- Through the poll -----------------------------------------------------------

// A demonstration plays on whatever the player presses: the directions are
// not read, A and S are locked, and the latch is held when they are released.
TEST_F(StageTest, PlayersKeysDoNotAlterADemonstration) {
    using namespace stagetest;
    g_step = 7;
    Frame();  // BeginDemo
    ASSERT_EQ(g_step, 8);
    // The index is frame % 4, so frame 1 presses up and S, frame 2 releases everything, frame 3
    // presses down and frame 4 presses right and A. Each key is therefore both pressed and
    // released again and again during the demonstration.
    const std::vector<std::vector<int>> keys = {{kKeyRight, kKeyA}, {kKeyUp, kKeyS}, {}, {kKeyDown}};
    // Stops one frame short. The 340th frame, which ends the demonstration, is run on its own
    // below.
    for (int frame = 1; frame < 340; ++frame) {
        Frame(keys[frame % keys.size()]);
        // The Stage0Run writes as ranges: direction 3 for frames 20 to 149, 0 until 159, 4 for 160
        // to 319, then 0. The latch is 1 for 70 to 159 and again from 200 to the end. Both start
        // at 0 here, not at the 7 used in DemoInputTest.
        const int32_t dir = frame < 20 ? 0 : frame < 150 ? 3 : frame < 160 ? 0 : frame < 320 ? 4 : 0;
        const int32_t latch = frame < 20 ? 0 : frame < 70 ? 0 : frame < 160 ? 1 : frame < 200 ? 0 : 1;
        ASSERT_EQ(g_direction, dir) << frame;
        ASSERT_EQ(g_buttonLatch, latch) << frame;
        ASSERT_EQ(g_step, 8) << frame;
    }
    EXPECT_TRUE(SoundCalls().empty());
    // A key held on the last frame neither delays the end of the step nor skips the page step, 9,
    // that follows.
    Frame({kKeyA});
    EXPECT_EQ(g_step, 9);
}

}  // namespace
