// The input poll, called directly on the headless backend: the
// direction rule, the button latch written after the handler, the locks, the
// joypad source, Escape, and the stage-3 step-17 exception.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/globals.h"
#include "runtime/runtime.h"
#include "screens/screens.h"
#include "tests/support/screens_data.h"

namespace {

// The numbers serve in both directions: the tests hold keys down by them, and the poll passes the
// same ones to CheckKeyDown.
constexpr int kEsc = 1, kA = 30, kS = 31, kUp = 200, kLeft = 203, kRight = 205, kDown = 208;

class PollTest : public ScreensTest {
protected:
    // Set in the constructor because the test library calls SetUp after construction, so the
    // choice is already made when the fixture prepares itself.
    PollTest() { startPlatform = true; }

    // Both sources are replaced on every call, so a key or pad bit left out counts as released.
    // One call stands for one frame, and the latches carry over from call to call.
    void Poll(const std::vector<int>& keys, int padBits = 0) {
        headless::SetHeldKeys(keys);
        headless::SetPadBits(padBits);
        PollInput();
    }
    static int FileSounds(const std::string& path) {
        int n = 0;
        for (const auto& c : gametest::CallsNamed("StartFileSound"))
            if (std::get<std::string>(c.args.at(0)) == path) ++n;
        return n;
    }
};

// --- Directions ---------------------------------------------------------
// The gallery's first page, set up by hand, shows which direction handler
// acted: from the first row at x 260, up leaves for the tab row (cursor
// hidden), down goes to y 280, left to x 135, right to x 385.
class DirectionTest : public PollTest {
protected:
    void SetUp() override {
        PollTest::SetUp();
        g_state = 70;
        // The first slot of each row is enough for the handlers to work with: slot 0 gives the
        // first row at y 120 and slot 5 the second at y 280.
        g_hud[0].x = 10;
        g_hud[0].y = 120;
        g_hud[0].fade = 1;
        g_hud[5].y = 280;
        g_hud[5].fade = 1;
        // Tab 1 opaque and the others at 100 is how the gallery marks page 1, the page whose two
        // rows the expected positions come from.
        g_actors[0].fade = 1;
        g_actors[1].fade = 100;
        g_actors[2].fade = 100;
        ResetCursor();
    }
    // The cursor starts in the middle column, so left and right end at different places and
    // neither wraps. The tab's srcX is put back too, because going up highlights it.
    static void ResetCursor() {
        g_hud[23].fade = 1;
        g_hud[23].x = 260;
        g_hud[23].y = 120;
        g_actors[0].srcX = 0;
    }
    // Which handler acted in the last poll; puts the cursor back.
    static std::string Acted() {
        // The handlers are recognised by their effect on the cursor. Since the cursor is put back
        // afterwards, this must be called exactly once after each poll; a second call would report
        // "none".
        std::string acted = "none";
        if (g_hud[23].fade == 0) acted = "up";
        else if (g_hud[23].y == 280) acted = "down";
        else if (g_hud[23].x == 135) acted = "left";
        else if (g_hud[23].x == 385) acted = "right";
        ResetCursor();
        return acted;
    }
};

struct DirectionStep {
    std::vector<int> keys;
    int direction;      // g_direction after the poll
    const char* acted;  // the handler that acted
};
struct DirectionCase {
    const char* name;
    std::vector<DirectionStep> steps;
};

void PrintTo(const DirectionCase& c, std::ostream* os) { *os << c.name; }
class DirectionRuleTest : public DirectionTest, public ::testing::WithParamInterface<DirectionCase> {};

// g_direction is not reset between the steps, so each poll meets what the one before it left. A
// handler can act only when that value was 0.
TEST_P(DirectionRuleTest, HandlersActOnlyOnTheFirstFrameAfterNoDirection) {
    int i = 0;
    for (const DirectionStep& step : GetParam().steps) {
        Poll(step.keys);
        EXPECT_EQ(g_direction, step.direction) << "step " << i;
        EXPECT_EQ(Acted(), step.acted) << "step " << i;
        ++i;
    }
}

// Left or right replaces a direction already set, as in UpThenLeft, where 1 becomes 3, but no
// handler acts. Up does not replace one: after left, holding up alone still leaves 3. A frame with
// no direction key brings the value back to 0, and the next press acts again. From 0, up wins over
// down, left over right, and both left and right win over down.
INSTANTIATE_TEST_SUITE_P(
    Poll, DirectionRuleTest,
    ::testing::Values(
        DirectionCase{"UpOnce", {{{kUp}, 1, "up"}, {{kUp}, 1, "none"}, {{}, 0, "none"}, {{kUp}, 1, "up"}}},
        DirectionCase{"DownOnce", {{{kDown}, 2, "down"}, {{kDown}, 2, "none"}, {{}, 0, "none"}}},
        DirectionCase{"LeftThenUpThenLeftReleased",
                      {{{kLeft}, 3, "left"}, {{kLeft, kUp}, 3, "none"}, {{kUp}, 3, "none"},
                       {{}, 0, "none"}, {{kUp}, 1, "up"}}},
        DirectionCase{"UpThenLeft",
                      {{{kUp}, 1, "up"}, {{kUp, kLeft}, 1, "none"}, {{kLeft}, 3, "none"},
                       {{kLeft}, 3, "none"}}},
        DirectionCase{"LeftToRightWithoutAGap",
                      {{{kLeft}, 3, "left"}, {{kRight}, 4, "none"}, {{}, 0, "none"},
                       {{kRight}, 4, "right"}}},
        DirectionCase{"UpWinsOverDown", {{{kUp, kDown}, 1, "up"}}},
        DirectionCase{"LeftWinsOverRight", {{{kLeft, kRight}, 3, "left"}}},
        DirectionCase{"LeftWinsOverDown", {{{kDown, kLeft}, 3, "left"}}},
        DirectionCase{"RightWinsOverDown", {{{kDown, kRight}, 4, "right"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DirectionTest, LockedDirectionsKeepAScriptWrittenDirection) {
    g_lockDirs = 1;
    // Under the lock the poll must neither overwrite the value when up is pressed nor clear it to
    // 0 when nothing is held, so both are polled.
    g_direction = 4;
    Poll({kUp});
    EXPECT_EQ(g_direction, 4);
    Poll({});
    EXPECT_EQ(g_direction, 4);
    EXPECT_EQ(Acted(), "none");
    EXPECT_EQ(gametest::CountCalls("StartFileSound"), 0);
}

// --- Buttons ------------------------------------------------------------
// The options screen on its music row, set up by hand: confirm switches the
// music (".\SE\02.wav"), cancel loads the title (state 1). After each poll the
// options screen is put back.
class ButtonTest : public PollTest {
protected:
    void SetUp() override {
        PollTest::SetUp();
        Restore();
    }
    // The second cursor coordinate is 126 + 33 * 3 = 225, the music row. Cancel replaces the
    // options screen with the title, so the state and both positions have to be set again before
    // the next poll. g_musicOn is left alone, as confirm merely flips it.
    static void Restore() {
        g_state = 80;
        g_hud[0].y = 130;
        g_hud[1].y = 126 + 33 * 3;
    }
    // The music has no fixed value to compare with, so the caller passes what it was before the
    // poll; any change means that confirm acted.
    std::string Acted(int musicBefore) {
        std::string acted = "none";
        if (g_state == 1) acted = "cancel";
        else if (g_musicOn != musicBefore) acted = "confirm";
        Restore();
        return acted;
    }
};

// The three flags are set before the poll. The latch is 2 after a confirm, 1 after a cancel and 0
// when neither is latched.
struct ButtonStep {
    std::vector<int> keys;
    int lockConfirm, lockCancel, holdButtons;
    const char* acted;
    int latch;  // g_buttonLatch after the poll
};
struct ButtonCase {
    const char* name;
    std::vector<ButtonStep> steps;
};

void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.name; }
class ButtonLatchTest : public ButtonTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ButtonLatchTest, TheLatchIsWrittenAfterTheHandler) {
    int i = 0;
    for (const ButtonStep& step : GetParam().steps) {
        // Writing the flags anew at each step lets a case lock or free a button while its key
        // stays down.
        g_lockConfirm = step.lockConfirm;
        g_lockCancel = step.lockCancel;
        g_holdButtons = step.holdButtons;
        // This must be read before the poll, since a confirm flips it during the call.
        const int music = g_musicOn;
        Poll(step.keys);
        EXPECT_EQ(Acted(music), step.acted) << "step " << i;
        EXPECT_EQ(g_buttonLatch, step.latch) << "step " << i;
        ++i;
    }
}

// Any non-zero latch stops both buttons. In CancelAfterAHeldConfirm the 2 set by A survives while
// S alone is held, so S never acts until a frame with neither key. g_holdButtons prevents that
// clearing: A released and pressed again still does nothing. A locked confirm sets no latch, so A
// acts as soon as the lock goes, even though it was never released. While A is held, locked or
// not, S is not looked at.
INSTANTIATE_TEST_SUITE_P(
    Poll, ButtonLatchTest,
    ::testing::Values(
        ButtonCase{"ConfirmHeldActsOnce",
                   {{{kA}, 0, 0, 0, "confirm", 2}, {{kA}, 0, 0, 0, "none", 2}, {{}, 0, 0, 0, "none", 0},
                    {{kA}, 0, 0, 0, "confirm", 2}}},
        ButtonCase{"HoldButtonsKeepsTheLatch",
                   {{{kA}, 0, 0, 1, "confirm", 2}, {{}, 0, 0, 1, "none", 2}, {{kA}, 0, 0, 1, "none", 2},
                    {{}, 0, 0, 0, "none", 0}}},
        ButtonCase{"CancelHeldActsOnce",
                   {{{kS}, 0, 0, 0, "cancel", 1}, {{kS}, 0, 0, 0, "none", 1}, {{}, 0, 0, 0, "none", 0}}},
        ButtonCase{"BothInOneFrameOnlyConfirm", {{{kA, kS}, 0, 0, 0, "confirm", 2}, {{kA, kS}, 0, 0, 0, "none", 2}}},
        ButtonCase{"CancelIsNotLookedAtWhileConfirmIsHeldAndLocked", {{{kA, kS}, 1, 0, 0, "none", 0}}},
        ButtonCase{"ConfirmAddedToAHeldCancel", {{{kS}, 0, 0, 0, "cancel", 1}, {{kS, kA}, 0, 0, 0, "none", 1}}},
        ButtonCase{"CancelAfterAHeldConfirm",
                   {{{kA}, 0, 0, 0, "confirm", 2}, {{kA, kS}, 0, 0, 0, "none", 2}, {{kS}, 0, 0, 0, "none", 2},
                    {{}, 0, 0, 0, "none", 0}}},
        ButtonCase{"ConfirmLockedThenFreedWhileHeld",
                   {{{kA}, 1, 0, 0, "none", 0}, {{kA}, 1, 0, 0, "none", 0}, {{kA}, 0, 0, 0, "confirm", 2}}},
        ButtonCase{"LockedConfirmLeavesTheLatch",
                   {{{kS}, 0, 0, 0, "cancel", 1}, {{kA}, 1, 0, 0, "none", 1}}},
        ButtonCase{"CancelLockedThenFreedWhileHeld",
                   {{{kS}, 0, 1, 0, "none", 0}, {{kS}, 0, 0, 0, "cancel", 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Stage 3, step 17: without up held, confirm is not latched.
struct Step17Case {
    const char* name;
    int stage, step;
    bool upHeld;
    int latch;
};
void PrintTo(const Step17Case& c, std::ostream* os) { *os << c.name; }
class Stage3Step17Test : public PollTest, public ::testing::WithParamInterface<Step17Case> {};

// Here the latch is all that is examined. The second poll with the same keys shows that the result
// is stable: a latched confirm stays 2, and an unlatched one stays 0 for as long as the key is
// down.
TEST_P(Stage3Step17Test, ConfirmIsLatchedUnlessUpIsNotHeldThere) {
    const Step17Case& c = GetParam();
    g_state = 51;
    g_stage = c.stage;
    g_step = c.step;
    std::vector<int> keys = {kA};
    if (c.upHeld) keys.push_back(kUp);
    Poll(keys);
    EXPECT_EQ(g_buttonLatch, c.latch);
    Poll(keys);
    EXPECT_EQ(g_buttonLatch, c.latch);
}

// The first case alone meets all three conditions, stage 3, step 17 and up not held, and ends with
// latch 0. Each of the others changes one condition and must latch 2.
INSTANTIATE_TEST_SUITE_P(Poll, Stage3Step17Test,
                         ::testing::Values(Step17Case{"Stage3Step17", 3, 17, false, 0},
                                           Step17Case{"Stage3Step17WithUp", 3, 17, true, 2},
                                           Step17Case{"Stage3Step16", 3, 16, false, 2},
                                           Step17Case{"Stage2Step17", 2, 17, false, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PollTest, TheStep17RuleLooksAtTheStateAfterTheHandler) {
    // Confirm on the stage select loads stage 3, whose step is 0 after the
    // load, not 17: the latch is set as everywhere.
    LoadScene(50);
    // LoadScene fills the slots but the state is set by hand here, because the poll picks its
    // handler by g_state.
    g_state = 50;
    // The cursor is placed at 156 + 34 * 3 = 258, the row from which confirm starts stage 3.
    g_hud[2].y = 156 + 34 * 3;
    Poll({kA});
    EXPECT_EQ(g_state, 51);
    EXPECT_EQ(g_stage, 3);
    EXPECT_EQ(g_buttonLatch, 2);
}

// --- Source, Escape and order ---------------------------------------------
class PadPollTest : public PollTest {
protected:
    // The pad has to be declared before SetUp, so this too is done in the constructor.
    PadPollTest() { options.padCount = 1; }
};

TEST_F(PadPollTest, InPadModeOnlyThePadAndTheKeyboardsEscapeCount) {
    g_padInUse = 1;
    g_state = 1;
    g_hud[0].fade = 1;  // the menu open, cursor on row 0
    g_hud[0].y = 255;
    g_hud[1].y = 255;
    headless::TakeCalls();
    // Four keyboard keys are held at once, and none may move the menu from row 0 or set a latch
    // while the pad is the source.
    Poll({kUp, kDown, kA, kS});
    EXPECT_EQ(g_direction, 0);
    EXPECT_EQ(g_buttonLatch, 0);
    EXPECT_EQ(g_step, 0);
    // Only Escape is read from the keyboard.
    for (const auto& c : gametest::CallsNamed("CheckKeyDown")) EXPECT_EQ(std::get<long long>(c.args.at(0)), kEsc);
    // The loop after this would also pass with no calls at all, so the count makes sure the pad
    // was really read.
    EXPECT_GT(gametest::CountCalls("GetPadInputBits"), 0);
    for (const auto& c : gametest::CallsNamed("GetPadInputBits")) EXPECT_EQ(std::get<long long>(c.args.at(0)), 1);

    Poll({}, 8);  // pad up
    EXPECT_EQ(g_direction, 1);
    // Up from row 0 wraps to the last row, 5, which the next poll then opens.
    EXPECT_EQ(g_step, 5);
    Poll({}, 16);  // first button: row 5 opens the options
    EXPECT_EQ(g_state, 80);
    EXPECT_EQ(g_buttonLatch, 2);
    Poll({kEsc}, 0);
    EXPECT_EQ(g_escLatch, 1);
    EXPECT_EQ(g_quit, 0);  // Escape does nothing on the options
    // The Escape on the options screen did nothing but still set its latch. The empty poll that
    // follows clears it; without that poll the last Escape would count as still held and could not
    // quit.
    g_state = 1;
    Poll({}, 0);
    Poll({kEsc}, 0);
    EXPECT_EQ(g_quit, 1);
}

TEST_F(PollTest, EscapeActsOncePerPress) {
    g_state = 1;
    Poll({kEsc});
    EXPECT_EQ(g_quit, 1);
    EXPECT_EQ(g_escLatch, 1);
    // Clearing the flag by hand makes the next poll meaningful: if the held key acted again,
    // g_quit would return to 1.
    g_quit = 0;
    Poll({kEsc});
    EXPECT_EQ(g_quit, 0);
    EXPECT_EQ(g_escLatch, 1);
    Poll({});
    EXPECT_EQ(g_escLatch, 0);
    g_lockDirs = g_lockConfirm = g_lockCancel = g_holdButtons = 1;  // no lock affects Escape
    Poll({kEsc});
    EXPECT_EQ(g_quit, 1);
}

TEST_F(PollTest, DownAndConfirmInOneFrameActOnTheNewRow) {
    LoadScene(0);
    g_state = 1;
    g_hud[0].fade = 1;
    g_hud[1].fade = 1;
    // The menu cursor stands on row 2. The poll handles the direction before the buttons, so down
    // moves it to row 3 and confirm opens that row in the same call. The move sound 01 therefore
    // comes before the confirm sound 02.
    g_step = 2;
    g_hud[1].y = g_hud[0].y + 50;
    headless::TakeCalls();
    Poll({kDown, kA});
    EXPECT_EQ(g_state, 70);  // row 3: the gallery
    std::vector<std::string> sounds;
    for (const auto& c : gametest::CallsNamed("StartFileSound")) sounds.push_back(std::get<std::string>(c.args.at(0)));
    EXPECT_EQ(sounds, (std::vector<std::string>{".\\SE\\01.wav", ".\\SE\\02.wav"}));
}

TEST_F(PollTest, EscapeInTheFrameOfAStageChoiceActsInTheStage) {
    LoadScene(50);
    g_state = 50;
    // The calls made by loading the stage select are dropped, so the list below holds those of the
    // poll alone.
    headless::TakeCalls();
    // Buttons come before Escape within a poll. Confirm has already loaded the stage when Escape
    // is looked at, so Escape is handled by the stage and leads back to the selection, with the
    // sounds and waits of both changes in that order.
    Poll({kA, kEsc});
    EXPECT_EQ(g_state, 50);  // chosen, then left again by Escape
    EXPECT_EQ(gametest::DescribeCalls({"StartFileSound", "WaitMilliseconds"}),
              (std::vector<std::string>{"StartFileSound(\".\\SE\\02.wav\",1)", "WaitMilliseconds(200)",
                                        "StartFileSound(\".\\SE\\08.wav\",1)", "WaitMilliseconds(500)"}));
    // This latch is written after Escape's own load, so the reset in that load cannot clear it and
    // the held key will not act again.
    EXPECT_EQ(g_escLatch, 1);
    // The button latch was set before Escape's load, whose full reset clears it.
    EXPECT_EQ(g_buttonLatch, 0);
}

}  // namespace
