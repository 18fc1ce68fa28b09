// The stage's reactions to confirm, up and down: the title box and the page
// turns, stage 1's mashing exercise, stage 2's strike and alternation,
// leaving the locker in stage 3's chase, the continue choice and the way
// back to the stage select.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "runtime/globals.h"
#include "screens/screen_branches.h"
#include "screens/screens.h"
#include "stage/stage.h"
#include "tests/support/stage_scripts_fixture.h"

using screensdata::GameState;
using stagetest::SoundCalls;
using stagetest::StartStage;
using stagetest::TakeSoundCalls;

namespace {

// The expected calls come from the shared fixture and are compared as whole strings, so a changed
// file name or argument fails a test just as a missing sound does.
const std::string& kPage = stagetest::kPageSoundCall;
const std::string& kPageMark = stagetest::kPageMarkSoundCall;
const std::string kCursor = "StartFileSound(\".\\SE\\01.wav\",1)";
const std::string kHoldCount = "StartFileSound(\".\\SE\\13.wav\",1)";

// The order is directions, hold, confirm, cancel. SetLocks(1, 0, 0, 1), used for the page tests,
// locks directions and cancel and leaves confirm free.
void SetLocks(int32_t dirs, int32_t hold, int32_t confirm, int32_t cancel) {
    g_lockDirs = dirs;
    g_holdButtons = hold;
    g_lockConfirm = confirm;
    g_lockCancel = cancel;
}

// --- Pages --------------------------------------------------------------------

struct TurnCase {
    // Also becomes the suffix of the gtest name, so it must be unique within the suite and hold
    // only characters gtest accepts there: no spaces or dashes.
    const char* name;
    // The state before the press. The top does not follow from the step number: in stage 0, step 1
    // stands at 18 but step 11 at 108.
    int32_t stage, step, top, height;
    std::string sound;
    // The height after the press. The sheet still moves by the old one: from 270 with height 18 it
    // goes to 288, and only then does the height become 46.
    int32_t newHeight;
    bool targetShown;
    bool locksFreed;
};
// gtest finds PrintTo through the parameter's own namespace, so it has to stay beside the struct.
// Without it a failing case would be reported as raw bytes.
void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }
class PageTurnTest : public StageTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(PageTurnTest, MovesTheSheetByTheOldHeightThenMakesTheFurtherChange) {
    const TurnCase& c = GetParam();
    StartStage(c.stage);
    g_step = c.step;
    g_msgSprites[1].srcY = c.top;
    g_msgSprites[1].height = c.height;
    // Slot 2 being shown is what makes this press a page turn. Stage 1's step 11 is a page here,
    // while MashingTest presses at the same step without showing the slot and gets the exercise.
    // The value 131 also makes the restart at 1 visible.
    g_msgSprites[2].fade = 131;  // mid-pulse
    // Directions and cancel start locked so that freeing them can be seen; a page that frees
    // nothing must leave both at 1.
    SetLocks(1, 0, 0, 1);
    StageOnConfirm();
    EXPECT_EQ(g_step, c.step + 1);
    EXPECT_EQ(g_msgSprites[1].srcY, c.top + c.height);
    EXPECT_EQ(g_msgSprites[1].height, c.newHeight);
    EXPECT_EQ(g_msgSprites[2].fade, 1);
    EXPECT_EQ(g_msgSprites[4].fade, c.targetShown ? 1 : 0);
    EXPECT_EQ(g_lockDirs, c.locksFreed ? 0 : 1);
    EXPECT_EQ(g_lockCancel, c.locksFreed ? 0 : 1);
    // A page touches neither of these, whether or not it frees the other two locks; both were set
    // to 0 above.
    EXPECT_EQ(g_holdButtons + g_lockConfirm, 0);
    EXPECT_EQ(SoundCalls(), std::vector<std::string>{c.sound});
}

// The rows named IsPlain reuse steps that carry the mark sound in another stage: step 11 does in
// stages 0 and 2 but not in 1 and 3, and step 18 does in stage 0 but not in 2. Neighbouring rows
// chain, as where page 27 ends at 288 with height 46 and page 28 starts.
INSTANTIATE_TEST_SUITE_P(
    Pages, PageTurnTest,
    ::testing::Values(TurnCase{"Stage0FirstPage", 0, 0, 0, 18, kPage, 18, false, false},
                      TurnCase{"Stage0Page1", 0, 1, 18, 18, kPage, 18, false, false},
                      TurnCase{"Stage0Page11", 0, 11, 108, 18, kPageMark, 18, false, false},
                      TurnCase{"Stage0Page18", 0, 18, 162, 18, kPageMark, 18, false, false},
                      TurnCase{"Stage0Page27ShowsTheTarget", 0, 27, 270, 18, kPageMark, 46, true, false},
                      TurnCase{"Stage0Page28", 0, 28, 288, 46, kPage, 46, false, false},
                      TurnCase{"Stage1Page8", 1, 8, 90, 18, kPageMark, 46, false, false},
                      TurnCase{"Stage1Page9", 1, 9, 108, 46, kPage, 46, false, false},
                      TurnCase{"Stage1Page11IsPlain", 1, 11, 0, 18, kPage, 18, false, false},
                      TurnCase{"Stage2Page11", 2, 11, 90, 18, kPageMark, 18, false, false},
                      TurnCase{"Stage2Page18IsPlain", 2, 18, 162, 18, kPage, 18, false, false},
                      TurnCase{"Stage2Page23FreesTheLocks", 2, 23, 198, 64, kPage, 64, false, true},
                      TurnCase{"Stage3Page11IsPlain", 3, 11, 90, 18, kPage, 18, false, false},
                      TurnCase{"Stage3Page14", 3, 14, 144, 18, kPageMark, 64, false, false},
                      TurnCase{"Stage3Page15", 3, 15, 162, 64, kPage, 64, false, false},
                      TurnCase{"Stage4Page3", 4, 3, 54, 18, kPageMark, 64, false, false},
                      TurnCase{"Stage4Page4", 4, 4, 72, 64, kPage, 64, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Stage 0's target marker shows from its page on; the continue choice
// that the same slot holds in stages 3 and 4 is not touched by a page.
TEST_F(StageTest, TheFirstConfirmOpensTheFirstPageWithoutAStep) {
    for (int32_t stage = 0; stage < 5; ++stage) {
        StartStage(stage);
        // Drops whatever starting the stage recorded, so the next comparison sees the confirm's
        // sounds alone.
        headless::TakeCalls();
        StageOnConfirm();
        EXPECT_EQ(TakeSoundCalls(), std::vector<std::string>{kPageMark}) << stage;
        // Both presses happen at step 0. The first only closes the box in slot 0 and shows slot 2;
        // with that shown, the second turns the page, moving the sheet from 0 to 18 and the step
        // to 1.
        EXPECT_EQ(g_step, 0);
        EXPECT_EQ(g_msgSprites[0].fade, 0);
        EXPECT_EQ(g_msgSprites[2].fade, 1);
        EXPECT_EQ(g_msgSprites[1].srcY, 0);
        StageOnConfirm();
        EXPECT_EQ(TakeSoundCalls(), std::vector<std::string>{kPage}) << stage;
        EXPECT_EQ(g_step, 1);
        EXPECT_EQ(g_msgSprites[1].srcY, 18);
    }
}

struct QuietCase {
    int32_t stage, step;
};
void PrintTo(const QuietCase& c, std::ostream* os) { *os << "stage " << c.stage << " step " << c.step; }
class QuietConfirmTest : public StageTest, public ::testing::WithParamInterface<QuietCase> {};

// Demonstrations, tasks without a button reaction, the sequences, and the
// steps of another stage's reaction: a press is ignored without a sound.
TEST_P(QuietConfirmTest, ConfirmWithoutAPageOrReactionDoesNothing) {
    StartStage(GetParam().stage);
    g_step = GetParam().step;
    g_hud[24].fade = 0;
    // These values would trigger a reaction at the right step: hide state 2 leaves the locker in
    // stage 3 at step 17, and action 9 swings in stage 2 at step 25. A quiet result therefore
    // comes from the stage and step, not from an idle player.
    g_hideState = 2;
    g_playerAction = 9;
    g_direction = 4;
    g_playerBusy = 1;
    // Captured after the writes above, so the comparison covers the press alone.
    const GameState before = GameState::Capture();
    StageOnConfirm();
    EXPECT_TRUE(stagetest::SameState(before, GameState::Capture()));
    EXPECT_TRUE(headless::Calls().empty());
}

// The last rows borrow another stage's reacting step: 17 belongs to stage 3, 25 to stage 2 and 11
// to stage 1. Likewise 91 and 92 react in stages 3 and 4 but not in 0 and 1.
INSTANTIATE_TEST_SUITE_P(Steps, QuietConfirmTest,
                         ::testing::Values(QuietCase{0, 3}, QuietCase{0, 30}, QuietCase{0, 31}, QuietCase{1, 3},
                                           QuietCase{1, 12}, QuietCase{2, 7}, QuietCase{2, 21}, QuietCase{2, 26},
                                           QuietCase{3, 9}, QuietCase{3, 18}, QuietCase{3, 90}, QuietCase{4, 6},
                                           QuietCase{4, 90}, QuietCase{0, 91}, QuietCase{1, 92},
                                           QuietCase{2, 17}, QuietCase{0, 25}, QuietCase{4, 17},
                                           QuietCase{3, 11}, QuietCase{4, 25}));

// --- Stage 1: the mashing exercise -------------------------------------------------

class MashingTest : public StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        StartStage(1);
        // Set after StartStage, which leaves the step at 0.
        g_step = 11;
        g_hud[9].width = 12;  // what the demonstration left
    }
};

TEST_F(MashingTest, TheFirstPressOnlyTakesThePose) {
    // The cell and the counter start away from 0 so that their reset by the press is visible.
    g_actors[1].srcX = 450;
    g_seqCounter = 30;
    StageOnConfirm();
    EXPECT_EQ(g_playerBusy, 1);
    EXPECT_EQ(g_playerAction, 7);
    EXPECT_EQ(g_actors[1].srcX, 0);
    EXPECT_EQ(g_actors[1].srcY, 1080);
    EXPECT_EQ(g_seqCounter, 0);
    EXPECT_EQ(g_hud[9].width, 12);
    EXPECT_TRUE(SoundCalls().empty());
}

struct FlipCase {
    // The cell before and after the press. Cells 0 and 150 swap, and only the flip to 150 plays
    // the effect.
    int32_t srcX, srcXAfter;
    bool effect;
};
void PrintTo(const FlipCase& c, std::ostream* os) { *os << "srcX " << c.srcX; }
class MashingFlipTest : public MashingTest, public ::testing::WithParamInterface<FlipCase> {};

TEST_P(MashingFlipTest, LaterPressesFlipThePoseAndWidenTheGauge) {
    // Busy with action 7 is the state the first press leaves, so this press counts as a later one
    // and widens the gauge by 4, from 12 to 16.
    g_playerBusy = 1;
    g_playerAction = 7;
    g_actors[1].srcX = GetParam().srcX;
    g_actors[1].srcY = 0;
    g_seqCounter = 6;
    StageOnConfirm();
    EXPECT_EQ(g_actors[1].srcX, GetParam().srcXAfter);
    EXPECT_EQ(g_actors[1].srcY, 1080);
    EXPECT_EQ(g_seqCounter, 0);
    EXPECT_EQ(g_hud[9].width, 16);
    EXPECT_EQ(g_step, 11);
    EXPECT_EQ(SoundCalls(),
              GetParam().effect ? std::vector<std::string>{"StartSoundHandle(110,1,1)"} : std::vector<std::string>{});
}

// Cell 300 is neither of the two poses, so it stays and no effect plays, yet the press still
// widens the gauge to 16.
INSTANTIATE_TEST_SUITE_P(Poses, MashingFlipTest,
                         ::testing::Values(FlipCase{0, 150, true}, FlipCase{150, 0, false},
                                           FlipCase{300, 300, false}));

struct RefusedCase {
    const char* name;
    int32_t direction, action, exhausted;
};
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }
class MashingRefusedTest : public MashingTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(MashingRefusedTest, PressIsIgnored) {
    g_playerBusy = 1;
    g_direction = GetParam().direction;
    g_playerAction = GetParam().action;
    g_exhausted = GetParam().exhausted;
    g_seqCounter = 6;
    const GameState before = GameState::Capture();
    StageOnConfirm();
    EXPECT_TRUE(stagetest::SameState(before, GameState::Capture()));
    EXPECT_TRUE(SoundCalls().empty());
}

// Each row breaks one condition for a press to count: no direction held, no strike (8) or hold (9)
// under way, and not exhausted. The last row keeps action 7, which is accepted otherwise, so the
// flag alone refuses it.
INSTANTIATE_TEST_SUITE_P(Cases, MashingRefusedTest,
                         ::testing::Values(RefusedCase{"DirectionHeld", 2, 7, 0}, RefusedCase{"UpHeld", 1, 0, 0},
                                           RefusedCase{"Striking", 0, 8, 0}, RefusedCase{"Holding", 0, 9, 0},
                                           RefusedCase{"Exhausted", 0, 7, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// From the 12 px of the demonstration, the pose and 27 presses fill the gauge.
TEST_F(MashingTest, TwentySevenPressesAfterThePoseFillTheGauge) {
    StageOnConfirm();  // the pose
    // 26 presses of 4 px take the gauge from 12 to 116, one press short of 120, so nothing may
    // have been filled yet.
    for (int press = 1; press <= 26; ++press) StageOnConfirm();
    EXPECT_EQ(g_hud[9].width, 116);
    EXPECT_EQ(g_step, 11);
    EXPECT_EQ(g_staminaMax, 5);
    headless::TakeCalls();
    // A value other than 0, so that the reset of the script timer at the fill can be seen.
    g_scriptTimer = 44;

    // 116 + 4 reaches 120. The pose left cell 0 and each press flips it, so the 26th ended on 0
    // and this odd one goes to 150, the flip that plays the effect.
    StageOnConfirm();
    EXPECT_EQ(g_hud[9].width, 120);
    EXPECT_EQ(g_hud[9].srcY, 29);
    EXPECT_EQ(g_step, 12);
    EXPECT_EQ(g_scriptTimer, 0);
    EXPECT_EQ(g_holdButtons, 1);
    EXPECT_EQ(g_lockConfirm, 1);
    EXPECT_EQ(g_lockDirs, 1);
    EXPECT_EQ(g_staminaMax, 4);
    EXPECT_EQ(g_effectTimer, 2000);
    EXPECT_EQ(g_hud[1].width, 205);
    EXPECT_EQ(g_hud[3].x, 225);
    EXPECT_EQ(g_hud[5].width, 200);
    // The 27th press flips the pose to 150, with its effect, then fills.
    EXPECT_EQ(SoundCalls(),
              (std::vector<std::string>{"StartSoundHandle(110,1,1)", "StartFileSound(\".\\SE\\25.wav\",1)"}));
}

TEST_F(MashingTest, AFullGaugeLowersOnlyAStaminaBarThatIsWider) {
    g_playerBusy = 1;
    // 118 + 4 would pass 120 without ever equalling it, and the fill must still happen.
    g_hud[9].width = 118;
    // The fill brings this bar to 200 in the test above. At 130 it is already narrower and must
    // not be widened to that figure.
    g_hud[5].width = 130;
    StageOnConfirm();
    EXPECT_EQ(g_step, 12);
    EXPECT_EQ(g_hud[5].width, 130);
}

// Blinking after the fill, the gauge neither widens nor fills again.
TEST_F(MashingTest, ABlinkingGaugeDoesNotWiden) {
    g_playerBusy = 1;
    g_hud[9].width = 120;
    // Row 58 is neither the row the gauge starts on nor the 29 that the fill sets. Step 11 is kept
    // on purpose, so the gauge's own state has to stop a second fill.
    g_hud[9].srcY = 58;
    StageOnConfirm();
    EXPECT_EQ(g_hud[9].width, 120);
    EXPECT_EQ(g_step, 11);
    EXPECT_EQ(g_staminaMax, 5);
    // The press itself is still taken and flips the pose; only the gauge ignores it.
    EXPECT_EQ(g_actors[1].srcX, 150);
}

// --- Stage 2: strike and alternation -------------------------------------------

class Stage2TaskTest : public StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        StartStage(2);
        g_step = 25;
        SetLocks(0, 0, 0, 0);
    }
};

struct SwingCase {
    const char* name;
    // The shift is signed and added to the enemy's cell, which moves by the same amount as the
    // player's: from 2100 to 2250 is +150, so the enemy goes from 600 to 750.
    int32_t facing, srcX, srcXAfter, enemyShift;
    // Only the swing back to the resting cell counts and sounds, so one count takes two presses.
    bool counts;
};
void PrintTo(const SwingCase& c, std::ostream* os) { *os << c.name; }
class SwingTest : public Stage2TaskTest, public ::testing::WithParamInterface<SwingCase> {};

TEST_P(SwingTest, APressInTheHoldSwingsBothCells) {
    const SwingCase& c = GetParam();
    g_playerAction = 9;
    g_playerFacing = c.facing;
    g_actors[1].srcX = c.srcX;
    g_actors[0].srcX = 600;
    // Starting from 2 tells an increment to 3 apart from a plain write of 1.
    g_sceneCounter = 2;
    g_direction = 3;  // a direction held does not make it a strike
    StageOnConfirm();
    EXPECT_EQ(g_actors[1].srcX, c.srcXAfter);
    EXPECT_EQ(g_actors[0].srcX, 600 + c.enemyShift);
    EXPECT_EQ(g_sceneCounter, c.counts ? 3 : 2);
    EXPECT_EQ(g_playerAction, 9);
    EXPECT_EQ(SoundCalls(), c.counts ? std::vector<std::string>{kHoldCount} : std::vector<std::string>{});
}

// Each facing has its own pair: 2100 and 2250 for facing 0, 150 and 0 for facing 1, the first of
// each being the resting cell. The OtherCell rows give one facing a cell of the other's pair, and
// nothing moves.
INSTANTIATE_TEST_SUITE_P(Cells, SwingTest,
                         ::testing::Values(SwingCase{"RightAway", 0, 2100, 2250, 150, false},
                                           SwingCase{"RightBack", 0, 2250, 2100, -150, true},
                                           SwingCase{"RightOtherCell", 0, 150, 150, 0, false},
                                           SwingCase{"LeftAway", 1, 150, 0, -150, false},
                                           SwingCase{"LeftBack", 1, 0, 150, 150, true},
                                           SwingCase{"LeftOtherCell", 1, 2100, 2100, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct StrikeCase {
    const char* name;
    int32_t direction, exhausted, action;
    bool strikes;
};
void PrintTo(const StrikeCase& c, std::ostream* os) { *os << c.name; }
class StrikeTest : public Stage2TaskTest, public ::testing::WithParamInterface<StrikeCase> {};

TEST_P(StrikeTest, ConfirmStrikesOnlyWithDownLeftOrRightHeld) {
    const StrikeCase& c = GetParam();
    g_direction = c.direction;
    g_exhausted = c.exhausted;
    g_playerAction = c.action;
    // The counter shows whether a strike began, since starting one sets it to 0. For DuringAStrike
    // the action is 8 before and after, so only the 11 left here proves that the strike was not
    // restarted.
    g_seqCounter = 11;
    StageOnConfirm();
    EXPECT_EQ(g_playerAction, c.strikes ? 8 : c.action);
    EXPECT_EQ(g_seqCounter, c.strikes ? 0 : 11);
    EXPECT_TRUE(SoundCalls().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, StrikeTest,
                         ::testing::Values(StrikeCase{"Down", 2, 0, 5, true}, StrikeCase{"Left", 3, 0, 3, true},
                                           StrikeCase{"Right", 4, 0, 0, true}, StrikeCase{"NoDirection", 0, 0, 0, false},
                                           StrikeCase{"Up", 1, 0, 0, false}, StrikeCase{"Exhausted", 4, 1, 0, false},
                                           StrikeCase{"DuringAStrike", 4, 0, 8, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A hold facing left: the first press swings away, every second counts;
// after ten presses the script clears the stage.
TEST_F(Stage2TaskTest, TenPressesInAHoldClearTheStage) {
    g_playerAction = 9;
    g_playerFacing = 1;
    g_actors[1].srcX = 150;
    g_actors[0].srcX = 300;
    std::vector<int> counted;
    for (int press = 1; press <= 10; ++press) {
        // The script runs before each press and sees the count so far. Before the tenth press that
        // is 4, so the step must still be 25.
        RunStageScript(2);
        EXPECT_EQ(g_step, 25) << press;
        StageOnConfirm();
        // Taking the sounds also empties the record, so each press is judged on its own.
        if (!TakeSoundCalls().empty()) counted.push_back(press);
    }
    EXPECT_EQ(counted, (std::vector<int>{2, 4, 6, 8, 10}));
    EXPECT_EQ(g_sceneCounter, 5);
    // Ten swings are an even number, so both cells end where they began.
    EXPECT_EQ(g_actors[1].srcX, 150);
    EXPECT_EQ(g_actors[0].srcX, 300);
    // The press that brings the count to 5 does not change the step itself; the next run of the
    // script does.
    RunStageScript(2);
    EXPECT_EQ(g_step, 26);
}

// --- Stage 3: leaving the locker -------------------------------------------------

TEST_F(StageTest, Stage3ConfirmLeavesTheLockerOnlyFromInside) {
    // Every value but 2 must leave the state, lock and counter alone. Each pass restarts the
    // stage, so no value inherits the effects of the one before.
    for (int32_t hide : {0, 1, 3, 10, 11, 2}) {
        StartStage(3);
        g_step = 17;
        SetLocks(0, 0, 0, 0);
        g_hideState = hide;
        g_seqCounter = 25;
        headless::TakeCalls();
        StageOnConfirm();
        const bool leaves = hide == 2;
        EXPECT_EQ(g_hideState, leaves ? 3 : hide);
        EXPECT_EQ(g_lockConfirm, leaves ? 1 : 0);
        EXPECT_EQ(g_seqCounter, leaves ? 0 : 25);
        EXPECT_EQ(SoundCalls(), leaves ? std::vector<std::string>{"StartFileSound(\".\\SE\\16.wav\",1)"}
                                       : std::vector<std::string>{})
            << hide;
    }
}

// At this step the poll does not latch confirm without up, so a press held
// from before the player is inside acts as soon as it is.
TEST_F(StageTest, Stage3HeldConfirmLeavesOnceInside) {
    using namespace stagetest;
    StartStage(3);
    g_step = 17;
    SetLocks(0, 0, 0, 0);
    g_hideState = 1;  // going in
    // The key goes down while the hide state is 1, where confirm does nothing.
    Frame({kKeyA});
    EXPECT_EQ(g_hideState, 1);
    // Were the press latched here, the second frame would not count as a press, because the key is
    // never released in between.
    EXPECT_EQ(g_buttonLatch, 0);
    g_hideState = 2;
    Frame({kKeyA});
    EXPECT_EQ(g_hideState, 3);
    EXPECT_EQ(g_lockConfirm, 1);
}

// --- The continue choice and the way back --------------------------------------

class ChoiceTest : public StageTest, public ::testing::WithParamInterface<int32_t> {
protected:
    void SetUp() override {
        StageTest::SetUp();
        // Has to come before any confirm that returns to the stage select, since that confirm
        // loads the screen at once.
        screensdata::WriteScreenData();  // the stage select loads for real
        StartStage(GetParam());
    }
};

TEST_P(ChoiceTest, ConfirmAfterTheFailedBannerShowsTheChoice) {
    g_step = 91;
    g_msgSprites[6].fade = 1;
    g_hud[24].fade = 0;
    // Both stages start with directions locked, so the 0 expected for stage 4 below can only come
    // from the confirm itself.
    SetLocks(1, 0, 0, 1);
    StageOnConfirm();
    EXPECT_EQ(g_step, 92);
    EXPECT_EQ(g_msgSprites[4].fade, 1);
    EXPECT_EQ(g_msgSprites[4].srcY, 0);
    EXPECT_EQ(g_hud[24].fade, 100);
    EXPECT_EQ(g_msgSprites[6].fade, 0);
    EXPECT_EQ(g_lockDirs, GetParam() == 4 ? 0 : 1);  // stage 4's failure locked them
    EXPECT_EQ(g_lockCancel, 1);
    EXPECT_EQ(SoundCalls(), std::vector<std::string>{kPage});
}

TEST_P(ChoiceTest, UpAndDownToggleTheHighlight) {
    g_step = 92;
    g_msgSprites[4].fade = 1;
    std::vector<int32_t> rows;
    // Up and down both toggle rather than pick a fixed row: up moves 0 to 88 and the next up moves
    // it back.
    for (void (*press)() : {OnUp, OnUp, OnDown, OnUp}) {
        // A direction that is already held makes the handlers ignore the press, as the last part
        // of this test shows, so it is cleared to make each call a new press.
        g_direction = 0;
        press();
        rows.push_back(g_msgSprites[4].srcY);
    }
    EXPECT_EQ(rows, (std::vector<int32_t>{88, 0, 88, 0}));
    EXPECT_EQ(SoundCalls(), std::vector<std::string>(4, kCursor));
    // Only on the first frame of a press.
    g_direction = 2;
    OnDown();
    OnUp();
    EXPECT_EQ(g_msgSprites[4].srcY, 0);
    EXPECT_EQ(SoundCalls().size(), 4u);
}

TEST_P(ChoiceTest, GivingUpReturnsToTheStageSelectSilently) {
    g_step = 92;
    // Row 88 is giving up and row 0 is retrying; the confirm reads the choice from this sprite.
    g_msgSprites[4].srcY = 88;
    StageOnConfirm();
    EXPECT_EQ(g_state, 50);
    EXPECT_EQ(g_quit, 0);
    // The rows are 34 px apart: 156 + 102 = 258 for stage 3 and 292 for stage 4.
    EXPECT_EQ(g_hud[2].y, 156 + 34 * GetParam());  // the cursor on the stage played
    // Giving up must not mark the stage as cleared.
    EXPECT_EQ(g_stageCleared[GetParam()], 0);
    EXPECT_TRUE(gametest::CallsNamed("StartFileSound").empty());
}

TEST_P(ChoiceTest, RetryGoesBackToThePageBeforeTheTask) {
    g_step = 92;
    // The height of the page before the task, as in the Stage3Page15 and Stage4Page4 rows. The
    // next confirm moves the sheet by it, so a wrong value here would land on the wrong page.
    g_msgSprites[1].height = 64;
    StageOnConfirm();
    EXPECT_EQ(g_state, 51);
    EXPECT_EQ(g_step, GetParam() == 3 ? 15 : 4);
    EXPECT_EQ(g_msgSprites[1].srcY, GetParam() == 3 ? 162 : 72);
    EXPECT_EQ(g_msgSprites[2].fade, 1);
    EXPECT_EQ(g_msgSprites[4].fade, 0);
    EXPECT_EQ(SoundCalls(), std::vector<std::string>{kPageMark});

    // The page's confirm returns to the task's start, which sets it up afresh.
    headless::TakeCalls();
    StageOnConfirm();
    EXPECT_EQ(g_step, GetParam() == 3 ? 16 : 5);
    // The old top plus 64: 162 + 64 = 226 in stage 3 and 72 + 64 = 136 in stage 4.
    EXPECT_EQ(g_msgSprites[1].srcY, GetParam() == 3 ? 226 : 136);
    // The confirm only moves to the setup step. Running the script there hides slot 24 and the
    // page slot and goes on to the task.
    RunStageScript(GetParam());
    EXPECT_EQ(g_step, GetParam() == 3 ? 17 : 6);
    EXPECT_EQ(g_hud[24].fade, 0);
    EXPECT_EQ(g_msgSprites[2].fade, 0);
}

INSTANTIATE_TEST_SUITE_P(Stages, ChoiceTest, ::testing::Values(3, 4));

struct DirectionCase {
    int32_t stage, step;
};
void PrintTo(const DirectionCase& c, std::ostream* os) { *os << "stage " << c.stage << " step " << c.step; }
class StageDirectionTest : public StageTest, public ::testing::WithParamInterface<DirectionCase> {};

TEST_P(StageDirectionTest, UpAndDownDoNothingOutsideTheChoice) {
    StartStage(GetParam().stage);
    g_step = GetParam().step;
    // The choice and the page slot are both shown, so it is the stage and step that keep the
    // presses quiet, not a hidden sprite.
    g_msgSprites[4].fade = 1;
    g_msgSprites[2].fade = 1;
    const GameState before = GameState::Capture();
    StageOnUp();
    StageOnDown();
    EXPECT_TRUE(stagetest::SameState(before, GameState::Capture()));
    EXPECT_TRUE(headless::Calls().empty());
}

// The first three rows have the choice's step in stages without a choice; the next two have the
// right stages one step early, before the choice opens.
INSTANTIATE_TEST_SUITE_P(Steps, StageDirectionTest,
                         ::testing::Values(DirectionCase{0, 92}, DirectionCase{1, 92}, DirectionCase{2, 92},
                                           DirectionCase{3, 91}, DirectionCase{4, 91}, DirectionCase{3, 17},
                                           DirectionCase{4, 0}, DirectionCase{3, 99}));

class ClearedConfirmTest : public StageTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(ClearedConfirmTest, ConfirmAfterAClearSetsTheFlagAndLeavesSilently) {
    // This suite does not share ChoiceTest's setup, so it writes the data for the stage select
    // itself.
    screensdata::WriteScreenData();
    StartStage(GetParam());
    g_step = 99;
    g_msgSprites[6].fade = 1;
    StageOnConfirm();
    EXPECT_EQ(g_state, 50);
    EXPECT_EQ(g_quit, 0);
    EXPECT_EQ(g_hud[2].y, 156 + 34 * GetParam());
    // Checks all five flags, so a clear that marked a neighbouring stage or every stage would
    // fail.
    for (int32_t s = 0; s < 5; ++s) EXPECT_EQ(g_stageCleared[s], s == GetParam() ? 1 : 0) << s;
    EXPECT_TRUE(gametest::CallsNamed("StartFileSound").empty());
}

INSTANTIATE_TEST_SUITE_P(Stages, ClearedConfirmTest, ::testing::Values(0, 1, 2, 3, 4));

}  // namespace
