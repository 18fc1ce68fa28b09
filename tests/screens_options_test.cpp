// Scenarios on the options screen: the cursor's wrap with and
// without the saved extra-option flag, full screen switching with its reload in
// place, the joypad row with 0, 1 and 2 joypads, music, both bonus rows locked
// and unlocked, and the speed row with the way back onto it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/screens_data.h"
#include "tests/support/test_files.h"

using screensdata::RunScenario;
using screensdata::Scenario;
using screensdata::ScriptBuilder;

namespace {

constexpr int kRow0 = 126;  // cursor y of row 0; rows 33 pixels apart

// Each test gets its own fixture object, so an edit to the save in one test cannot leak into the
// next. A test edits the save values, scripts its way in with ToOptions, adds key taps, and only
// then runs the whole script and inspects the recorded frames.
class OptionsTest : public ScreensTest {
protected:
    void SetUp() override { ScreensTest::SetUp(); }
    // Writes the save, then scripts the way to the options; returns the frame
    // that loads them. With pads the joypad steers (keys "pad.1", "pad.up").
    int ToOptions(ScriptBuilder& script, bool pad = false) {
        // The file is written at this point, so a test has to change the save values before it
        // calls ToOptions; a later change would stay in memory and not reach the run.
        screensdata::WriteSave(save);
        const std::string confirm = pad ? "pad.1" : "a";
        script.Stroke();
        script.IdleUntil(screensdata::kSkipFrame);
        script.Tap(confirm);  // the skip
        script.Tap(confirm);  // menu
        // The menu cursor starts on row 0, so a single up wraps it to the last row.
        script.Tap(pad ? "pad.up" : "up");  // row 5
        // Tap gives the frame in which the press takes effect, so the tests can look up the state
        // and the calls of exactly that frame.
        return script.Tap(confirm);
    }
    // Moves the cursor from row 0 down to `row`.
    static void ToRow(ScriptBuilder& script, int row, bool pad = false) {
        // Counts from row 0, where the options screen is entered. Without the extra-option flag a
        // fifth down wraps to row 0, so row 5 can be reached this way only with the flag set.
        for (int i = 0; i < row; ++i) script.Tap(pad ? "pad.down" : "down");
    }
    // Builds the text under which the run records a sound call, so expected and recorded calls
    // compare as plain strings.
    static std::string Sound(const char* file) { return std::string("StartFileSound(\".\\SE\\") + file + "\",1)"; }
    screensdata::SaveValues save = screensdata::LaterStartSave();
};

TEST_F(OptionsTest, EnteredFromTheTitleOnRow0) {
    ScriptBuilder script;
    const int enter = ToOptions(script);
    // The second argument is the last frame to run, so the state is read in the very frame that
    // loaded the screen.
    const Scenario run = RunScenario(script.Text(), enter);
    EXPECT_EQ(run.At(enter).g_state, 80);
    EXPECT_EQ(run.At(enter).g_hud[1].y, kRow0);
}

struct WrapCase {
    const char* name;
    // Goes into the save before the run and is also the fade expected for the extra row's picture.
    int extra;
    std::vector<std::string> moves;
    // The row expected after all the moves, not a count of moves.
    int row;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case name on a
// failure instead of the raw bytes of the struct.
void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }
class OptionsWrapTest : public OptionsTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(OptionsWrapTest, TheLastRowDependsOnTheSavedExtraOptionFlag) {
    // Has to come before ToOptions, which writes the save file.
    screensdata::SetValue(save, screensdata::kExtraOptionAvail, GetParam().extra);
    ScriptBuilder script;
    const int enter = ToOptions(script);
    std::vector<int> frames;
    for (const std::string& m : GetParam().moves) frames.push_back(script.Tap(m));
    const Scenario run = RunScenario(script.Text(), script.Next());
    // Read after the last move has taken effect. With the flag, one up from row 0 must give 126 +
    // 33 * 5 = 291; without it, 126 + 33 * 4 = 258.
    EXPECT_EQ(run.At(script.Next() - 1).g_hud[1].y, kRow0 + 33 * GetParam().row);
    // Slot 6 shows the value of row 5, so it is faded out completely when the flag is 0 and that
    // row cannot be reached.
    EXPECT_EQ(run.At(enter).g_hud[6].fade, GetParam().extra);
    EXPECT_EQ(run.At(enter).g_hud[0].srcX, GetParam().extra == 1 ? 111 : 0);
    // Comparing the whole list demands exactly one cursor sound per move, wraps included; a
    // missing or doubled sound fails.
    for (int f : frames) EXPECT_EQ(run.CallsIn(f, {"StartFileSound"}), std::vector<std::string>{Sound("01.wav")});
}

// The same five downs separate the two layouts: with rows 0 to 4 the fifth wraps to row 0, while
// with rows 0 to 5 it stops on row 5.
INSTANTIATE_TEST_SUITE_P(
    Options, OptionsWrapTest,
    ::testing::Values(WrapCase{"NoFlagUpFromRow0ToRow4", 0, {"up"}, 4},
                      WrapCase{"NoFlagDownFromRow4ToRow0", 0, {"down", "down", "down", "down", "down"}, 0},
                      WrapCase{"NoFlagDownToRow4", 0, {"down", "down", "down", "down"}, 4},
                      WrapCase{"FlagUpFromRow0ToRow5", 1, {"up"}, 5},
                      WrapCase{"FlagDownToRow5", 1, {"down", "down", "down", "down", "down"}, 5},
                      WrapCase{"FlagDownFromRow5ToRow0", 1, {"up", "down"}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OptionsTest, LeftRightAndEscapeDoNothing) {
    ScriptBuilder script;
    ToOptions(script);
    const int left = script.Tap("left");
    const int right = script.Tap("right");
    const int esc = script.Tap("esc");
    const Scenario run = RunScenario(script.Text(), esc + 1);
    for (int f : {left, right, esc}) {
        EXPECT_EQ(run.At(f).g_state, 80) << f;
        EXPECT_EQ(run.At(f).g_hud[1].y, kRow0) << f;
        // A reload would free the picture handles, so an empty list shows that the screen was
        // neither left nor loaded again.
        EXPECT_TRUE(run.CallsIn(f, {"StartFileSound", "FreeAllGraphHandles"}).empty()) << f;
    }
    // Escape must not end the program from here either.
    EXPECT_EQ(run.At(esc).g_quit, 0);
}

TEST_F(OptionsTest, FullScreenSwitchesAndReloadsInPlace) {
    ScriptBuilder script;
    ToOptions(script);
    const int on = script.Tap("a");
    // Needs no cursor move, because the reload keeps the cursor on row 0, and so the second
    // confirm hits the same row and switches back.
    const int off = script.Tap("a");
    const Scenario run = RunScenario(script.Text(), off);
    const std::vector<std::string> names = {"StartFileSound", "ChangeWindowMode", "SelectDrawTarget",
                                            "FreeAllGraphHandles"};
    // The list is in call order: the sound, the mode change, the draw target set again, and then
    // the handles freed for the reload. The argument of ChangeWindowMode is the opposite of
    // g_fullScreen: 0 goes with full screen, 1 with the window.
    EXPECT_EQ(run.CallsIn(on, names),
              (std::vector<std::string>{Sound("02.wav"), "ChangeWindowMode(0)", "SelectDrawTarget(-2)",
                                        "FreeAllGraphHandles(0)"}));
    EXPECT_EQ(run.At(on).g_state, 80);
    EXPECT_EQ(run.At(on).g_fullScreen, 1);
    EXPECT_EQ(run.At(on).g_hud[2].srcY, 15);
    EXPECT_EQ(run.At(on).g_hud[1].y, kRow0);
    EXPECT_EQ(run.CallsIn(off, names),
              (std::vector<std::string>{Sound("02.wav"), "ChangeWindowMode(1)", "SelectDrawTarget(-2)",
                                        "FreeAllGraphHandles(0)"}));
    EXPECT_EQ(run.At(off).g_fullScreen, 0);
    EXPECT_EQ(run.At(off).g_hud[2].srcY, 0);
    // Every picture is back after the reload.
    EXPECT_EQ(run.Named("LoadGraphFromFile", on).size(), 7u);  // the seven files of scene 80
}

TEST_F(OptionsTest, MusicRowSwitchesTheOptionOnly) {
    ScriptBuilder script;
    ToOptions(script);
    ToRow(script, 3);
    const int off = script.Tap("a");
    const int on = script.Tap("a");
    const Scenario run = RunScenario(script.Text(), on);
    // The save starts with music on, so the first confirm switches it off and the second on again.
    EXPECT_EQ(run.At(off).g_musicOn, 0);
    EXPECT_EQ(run.At(off).g_hud[4].srcY, 75);
    EXPECT_EQ(run.At(on).g_musicOn, 1);
    EXPECT_EQ(run.At(on).g_hud[4].srcY, 60);
    for (int f : {off, on}) {
        // The sound handle calls are in the filter to prove their absence: the row changes the
        // flag and its picture, but starts or stops no music in that frame.
        EXPECT_EQ(run.CallsIn(f, {"StartFileSound", "StartSoundHandle", "HaltSoundHandle"}),
                  std::vector<std::string>{Sound("02.wav")});
    }
}

struct PadCase {
    int pads;
    bool padSteers;          // the joypad steers from the start
    // The picture row follows g_padInUse: 30 for 0, 45 for 1 and 60 for 2.
    int srcYAtLoad;
    int valueAfter;          // g_padInUse after the first confirm on the row
    // An accepted switch plays 02.wav and a refused one 06.wav.
    const char* soundAfter;
    int srcYAfter;
};
void PrintTo(const PadCase& c, std::ostream* os) { *os << c.pads << " pads"; }
class JoypadRowTest : public OptionsTest, public ::testing::WithParamInterface<PadCase> {};

TEST_P(JoypadRowTest, JoypadRowByThePadCount) {
    const PadCase& c = GetParam();
    ScriptBuilder script;
    const int enter = ToOptions(script, c.padSteers);
    ToRow(script, 2, c.padSteers);
    const int first = script.Tap(c.padSteers ? "pad.1" : "a");
    // The first confirm may change which device is read, so the second press has to come from the
    // device in use afterwards. With one joypad the value drops from 1 to 0, and the second press
    // is the key "a".
    const bool nowPad = c.valueAfter != 0;
    const int second = script.Tap(nowPad ? "pad.1" : "a");
    // The last argument is the number of joypads the run reports.
    const Scenario run = RunScenario(script.Text(), second, {}, c.pads);
    EXPECT_EQ(run.At(enter).g_hud[3].srcY, c.srcYAtLoad);
    EXPECT_EQ(run.At(first).g_padInUse, c.valueAfter);
    EXPECT_EQ(run.At(first).g_hud[3].srcY, c.srcYAfter);
    EXPECT_EQ(run.CallsIn(first, {"StartFileSound"}), std::vector<std::string>{Sound(c.soundAfter)});
    EXPECT_EQ(run.At(second).g_buttonLatch, 2);  // the second press was read from the new source
}

INSTANTIATE_TEST_SUITE_P(
    Options, JoypadRowTest,
    ::testing::Values(PadCase{0, false, 30, 0, "06.wav", 30},   // no joypad: refused, keyboard stays
                      PadCase{1, true, 45, 0, "02.wav", 30},    // in use: back to the keyboard
                      PadCase{2, true, 60, 2, "06.wav", 60}),   // two: refused, and kept at 2
    [](const auto& info) { return "Pads" + std::to_string(info.param.pads); });

TEST_F(OptionsTest, OneJoypadSwitchedOnSteersFromTheNextFrame) {
    ScriptBuilder script;
    ToOptions(script, true);
    ToRow(script, 2, true);
    const int toKeys = script.Tap("pad.1");  // 1 -> 0: the keyboard
    const int toPad = script.Tap("a");       // 0 -> GetPadCount() = 1
    const int keyDown = script.Tap("down");
    const int padDown = script.Tap("pad.down");
    const int esc = script.Tap("esc");       // Escape still from the keyboard (nothing here)
    const Scenario run = RunScenario(script.Text(), esc, {}, 1);
    EXPECT_EQ(run.At(toKeys).g_padInUse, 0);
    EXPECT_EQ(run.At(toPad).g_padInUse, 1);
    EXPECT_EQ(run.At(toPad).g_hud[3].srcY, 45);
    EXPECT_EQ(run.CallsIn(toPad, {"StartFileSound"}), std::vector<std::string>{Sound("02.wav")});
    // The key is ignored while the joypad steers, so the cursor is still on row 2 at 126 + 66 =
    // 192.
    EXPECT_EQ(run.At(keyDown).g_hud[1].y, kRow0 + 66);
    // The same move from the joypad does count and reaches row 3 at 225.
    EXPECT_EQ(run.At(padDown).g_hud[1].y, kRow0 + 99);
    EXPECT_EQ(run.At(esc).g_escLatch, 1);
}

struct BonusCase {
    const char* name;
    int row;
    // All four go into the save; marker and enemyMarker are the starting values of the two
    // switches.
    int unlocked, marker, extra, enemyMarker;
    int srcYAtLoad;
    // Its length sets how many times confirm is pressed, and valueAfter is read with the same
    // index, so both lists need the same length.
    std::vector<int> srcYAfter;  // after each press
    std::vector<int> valueAfter;
    const char* sound;
};
void PrintTo(const BonusCase& c, std::ostream* os) { *os << c.name; }
class BonusRowTest : public OptionsTest, public ::testing::WithParamInterface<BonusCase> {};

TEST_P(BonusRowTest, BonusRows) {
    const BonusCase& c = GetParam();
    screensdata::SetValue(save, screensdata::kBonusUnlocked, c.unlocked);
    screensdata::SetValue(save, screensdata::kBonusMarker, c.marker);
    // Must be 1 for the row 5 cases, or the five downs of ToRow would wrap to row 0 and the
    // presses would switch full screen.
    screensdata::SetValue(save, screensdata::kExtraOptionAvail, c.extra);
    screensdata::SetValue(save, screensdata::kBonusEnemyMarker, c.enemyMarker);
    ScriptBuilder script;
    const int enter = ToOptions(script);
    ToRow(script, c.row);
    std::vector<int> presses;
    for (size_t i = 0; i < c.srcYAfter.size(); ++i) presses.push_back(script.Tap("a"));
    const Scenario run = RunScenario(script.Text(), script.Next());
    // Row 4 shows its value in slot 5 and row 5 in slot 6.
    const int slot = c.row == 4 ? 5 : 6;
    EXPECT_EQ(run.At(enter).g_hud[slot].srcY, c.srcYAtLoad);
    for (size_t i = 0; i < presses.size(); ++i) {
        const auto& s = run.At(presses[i]);
        EXPECT_EQ(s.g_hud[slot].srcY, c.srcYAfter[i]) << i;
        EXPECT_EQ(c.row == 4 ? s.g_bonusMarker : s.g_bonusEnemyMarker, c.valueAfter[i]) << i;
        EXPECT_EQ(run.CallsIn(presses[i], {"StartFileSound"}), std::vector<std::string>{Sound(c.sound)}) << i;
    }
}

// Offset 60 is on and 75 is off. A locked marker saved as 1 still shows 75, and a refused press
// leaves the 1 in place. The enemy marker on row 5 switches even with the unlock value at 0, since
// that value guards row 4 alone.
INSTANTIATE_TEST_SUITE_P(
    Options, BonusRowTest,
    ::testing::Values(BonusCase{"MarkerLocked", 4, 0, 0, 0, 0, 75, {75, 75}, {0, 0}, "06.wav"},
                      BonusCase{"MarkerLockedButSavedOn", 4, 0, 1, 0, 0, 75, {75}, {1}, "06.wav"},
                      BonusCase{"MarkerUnlocked", 4, 1, 0, 0, 0, 75, {60, 75}, {1, 0}, "02.wav"},
                      BonusCase{"MarkerUnlockedOn", 4, 1, 1, 0, 0, 60, {75, 60}, {0, 1}, "02.wav"},
                      BonusCase{"EnemyMarkerWithoutUnlock", 5, 0, 0, 1, 0, 75, {60, 75}, {1, 0}, "02.wav"},
                      BonusCase{"EnemyMarkerSavedOn", 5, 1, 0, 1, 1, 60, {75}, {0}, "02.wav"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OptionsTest, SpeedRowAndTheWayBackOntoIt) {
    ScriptBuilder script;
    ToOptions(script);
    ToRow(script, 1);
    const int speed = script.Tap("a");
    const int left = script.Tap("left");
    const int cancel = script.Tap("s");
    const Scenario run = RunScenario(script.Text(), cancel);
    // Entered from the options the speed screen has state 82, not the 81 of a first start; cancel
    // leads back here from 82.
    EXPECT_EQ(run.At(speed).g_state, 82);
    EXPECT_EQ(run.At(speed).g_hud[0].height, 18);
    // The load runs before the confirm sound, so the handles are freed first.
    EXPECT_EQ(run.CallsIn(speed, {"FreeAllGraphHandles", "StartFileSound"}),
              (std::vector<std::string>{"FreeAllGraphHandles(0)", Sound("02.wav")}));
    EXPECT_EQ(run.At(left).g_frameDelay, 1);
    const auto& back = run.At(cancel);
    EXPECT_EQ(back.g_state, 80);
    EXPECT_EQ(back.g_hud[1].y, kRow0 + 33);  // on the speed row
    // The figure shown is 60 minus the delay. The delay went from 0 to 1, so it is 59, and with
    // digits 8 pixels wide the offsets are 8 * 5 = 40 and 8 * 9 = 72.
    EXPECT_EQ(back.g_hud[7].srcX, 40);       // 59: "5"
    EXPECT_EQ(back.g_hud[8].srcX, 72);       // "9"
    EXPECT_EQ(run.CallsIn(cancel, {"FreeAllGraphHandles", "StartFileSound"}),
              (std::vector<std::string>{"FreeAllGraphHandles(0)", Sound("02.wav")}));
}

TEST_F(OptionsTest, CancelReturnsToTheTitleWhichSavesTheSettings) {
    ScriptBuilder script;
    ToOptions(script);
    ToRow(script, 3);
    script.Tap("a");  // music off
    const int cancel = script.Tap("s");
    const Scenario run = RunScenario(script.Text(), cancel);
    EXPECT_EQ(run.At(cancel).g_state, 1);
    // Leaving the options is silent, unlike the way back from the speed screen, which plays
    // 02.wav.
    EXPECT_TRUE(run.CallsIn(cancel, {"StartFileSound"}).empty());
    const std::vector<std::uint8_t> saved = testfiles::ReadFile("save0");
    // An assertion that ends the test, since reading byte 5 of a shorter file would run past the
    // end of the vector.
    ASSERT_GE(saved.size(), 6u);
    EXPECT_EQ(saved[5], 0);  // g_musicOn
}

}  // namespace
