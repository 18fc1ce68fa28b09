// Scenarios on the title: the prompt's blink, the menu
// with its wrap and the refusal of its first three rows, the rows that open
// other screens, and Escape ending the program after the frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/screens_data.h"

using screensdata::RunScenario;
using screensdata::Scenario;
using screensdata::ScriptBuilder;

namespace {

// Gives the title tests a save before any scenario boots. Without one the program would come up in
// the speed setting, state 81, and the scripted way to the title would not apply. Fixtures derived
// from this one inherit the save.
class TitleTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        screensdata::WriteSave(screensdata::LaterStartSave());
    }
};

TEST_F(TitleTest, TheSkipLoadsTheTitleWithTheMenuClosed) {
    ScriptBuilder script;
    const int title = screensdata::ScriptToTitle(script);
    // The run ends with the frame in which the title appears, so the values below are those right
    // after loading plus one update.
    const Scenario run = RunScenario(script.Text(), title);
    const auto& s = run.At(title);
    EXPECT_EQ(s.g_state, 1);
    EXPECT_EQ(s.g_step, 0);
    EXPECT_EQ(s.g_hud[0].fade, 0);
    EXPECT_EQ(s.g_hud[1].fade, 0);
    EXPECT_EQ(s.g_hud[2].fade, 1);
    EXPECT_EQ(s.g_seqCounter, 1);  // the title's update ran in the same frame
    EXPECT_TRUE(run.Named("StartFileSound", title).empty());
}

TEST_F(TitleTest, ThePromptBlinksInACycleOf40Frames) {
    ScriptBuilder script;
    const int t = screensdata::ScriptToTitle(script);
    // Update 100 falls in frame t + 99, so this covers two full cycles and half of a third,
    // including both wraps of the counter.
    const Scenario run = RunScenario(script.Text(), t + 100);
    // Update k of the title runs in frame t + k - 1.
    for (int k = 1; k <= 100; ++k) {
        const int cycle = k % 40;  // counter after update k
        // The prompt shows for counters 0 to 19 and hides for 20 to 39. Update 19 still shows it,
        // update 20 hides it, and update 40 wraps the counter to 0 and shows it again.
        const bool shown = cycle == 0 || cycle < 20;
        EXPECT_EQ(run.At(t + k - 1).g_hud[2].fade, shown ? 1 : 0) << "update " << k;
        EXPECT_EQ(run.At(t + k - 1).g_seqCounter, cycle) << "update " << k;
    }
}

TEST_F(TitleTest, UpAndDownDoNothingWhileTheMenuIsClosed) {
    ScriptBuilder script;
    const int t = screensdata::ScriptToTitle(script);
    const int up = script.Tap("up");
    const int down = script.Tap("down");
    const Scenario run = RunScenario(script.Text(), script.Next());
    // The frame after the second key is read as well, so a reaction that came one frame late would
    // also fail.
    for (int f : {up, down + 1}) {
        EXPECT_EQ(run.At(f).g_step, 0) << f;
        EXPECT_EQ(run.At(f).g_hud[1].y, 255) << f;
        EXPECT_EQ(run.At(f).g_hud[0].fade, 0) << f;
    }
    for (int f = t + 1; f <= down + 1; ++f) EXPECT_TRUE(run.Named("StartFileSound", f).empty()) << f;
}

TEST_F(TitleTest, ConfirmOpensTheMenuAndStopsTheBlink) {
    ScriptBuilder script;
    const int t = screensdata::ScriptToTitle(script);
    script.IdleUntil(t + 25);  // the prompt is hidden now
    const int open = script.Tap("a");
    // Sixty frames are longer than the 40-frame blink, so a blink that went on would show the
    // prompt again within them. The prompt being hidden in the confirm frame proves little, as it
    // was hidden before.
    script.Idle(60);
    const Scenario run = RunScenario(script.Text(), script.Next());
    const auto& s = run.At(open);
    EXPECT_EQ(s.g_hud[0].fade, 1);
    EXPECT_EQ(s.g_hud[1].fade, 1);
    EXPECT_EQ(s.g_hud[2].fade, 0);
    EXPECT_EQ(s.g_step, 0);
    EXPECT_EQ(s.g_hud[1].y, s.g_hud[0].y);
    // FileSounds covers the whole run, so this also rules out a sound before the confirm or after
    // it. Each entry is the frame, a colon and the path.
    EXPECT_EQ(run.FileSounds(), std::vector<std::string>{std::to_string(open) + ":.\\SE\\02.wav"});
    // Taken from the frame before the confirm: the counter must stop in the confirm's own frame,
    // without one last step.
    const int counter = run.At(open - 1).g_seqCounter;
    for (int f = open; f < script.Next(); ++f) {
        EXPECT_EQ(run.At(f).g_seqCounter, counter) << f;
        EXPECT_EQ(run.At(f).g_hud[2].fade, 0) << f;
        EXPECT_EQ(run.At(f).g_hud[0].fade, 1) << f;
    }
}

// Menu moves from row 0 (after opening), with the row and the cursor's y.
struct WrapCase {
    const char* name;
    std::vector<std::string> moves;
    // The row expected after all moves; the cursor's height is worked out from it.
    int step;
};
// Deriving from TitleTest keeps the save that the way to the title needs.
class TitleMenuWrapTest : public TitleTest, public ::testing::WithParamInterface<WrapCase> {};
void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }

TEST_P(TitleMenuWrapTest, CursorMovesAndWraps) {
    ScriptBuilder script;
    screensdata::ScriptToTitle(script);
    script.Tap("a");
    std::vector<int> frames;
    // Keeps the frame of each move at the index of that move, so the sound check below can pair
    // the two.
    for (const std::string& m : GetParam().moves) frames.push_back(script.Tap(m));
    const Scenario run = RunScenario(script.Text(), script.Next());
    const auto& s = run.At(script.Next() - 1);
    EXPECT_EQ(s.g_step, GetParam().step);
    // Rows lie 25 apart from 255 down, so row 5 puts the cursor at 255 + 125 = 380.
    EXPECT_EQ(s.g_hud[1].y, 255 + 25 * GetParam().step);
    EXPECT_EQ(s.g_state, 1);
    // Up and down play the cursor sound in their frame; left and right nothing.
    for (size_t i = 0; i < frames.size(); ++i) {
        const bool moves = GetParam().moves[i] == "up" || GetParam().moves[i] == "down";
        const auto sounds = run.Named("StartFileSound", frames[i]);
        // This has to be an ASSERT, because sounds[0] below must not be read from an empty list.
        ASSERT_EQ(sounds.size(), moves ? 1u : 0u) << frames[i];
        if (moves) {
            EXPECT_EQ(gametest::Describe(sounds[0]), "StartFileSound(\".\\SE\\01.wav\",1)");
        }
    }
}

// The cases cross both edges: five moves down end on row 5 and a sixth returns to 0, while two
// moves up go from 0 to 5 and then to 4.
INSTANTIATE_TEST_SUITE_P(
    Title, TitleMenuWrapTest,
    ::testing::Values(WrapCase{"UpFromRow0ToRow5", {"up"}, 5},
                      WrapCase{"DownOnce", {"down"}, 1},
                      WrapCase{"DownFiveTimes", {"down", "down", "down", "down", "down"}, 5},
                      WrapCase{"DownFromRow5ToRow0", {"down", "down", "down", "down", "down", "down"}, 0},
                      WrapCase{"UpThenDown", {"up", "down"}, 0},
                      WrapCase{"UpTwice", {"up", "up"}, 4},
                      WrapCase{"LeftAndRightDoNothing", {"left", "right"}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

class TitleRefusalTest : public TitleTest, public ::testing::WithParamInterface<int> {};

// A refused row must leave the menu open with the cursor in place, so the confirm frame is
// compared with the one before it. Row 0 needs no move, since the menu opens there.
TEST_P(TitleRefusalTest, RowsZeroToTwoAnswerOnlyWithTheRefusalSound) {
    const int row = GetParam();
    ScriptBuilder script;
    screensdata::ScriptToTitle(script);
    script.Tap("a");
    for (int i = 0; i < row; ++i) script.Tap("down");
    const int confirm = script.Tap("a");
    const Scenario run = RunScenario(script.Text(), confirm + 1);
    const auto& before = run.At(confirm - 1);
    const auto& after = run.At(confirm);
    EXPECT_EQ(after.g_state, 1);
    EXPECT_EQ(after.g_step, row);
    EXPECT_EQ(after.g_hud[0].fade, 1);
    EXPECT_EQ(after.g_hud[1].fade, 1);
    EXPECT_EQ(after.g_hud[1].y, before.g_hud[1].y);
    // at(0) throws when no sound was recorded, which GoogleTest reports as a failure; the size
    // check after it rules out a second sound.
    EXPECT_EQ(gametest::Describe(run.Named("StartFileSound", confirm).at(0)), "StartFileSound(\".\\SE\\06.wav\",1)");
    EXPECT_EQ(run.Named("StartFileSound", confirm).size(), 1u);
    EXPECT_TRUE(run.Named("FreeAllGraphHandles", confirm).empty());
}

INSTANTIATE_TEST_SUITE_P(Title, TitleRefusalTest, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return "Row" + std::to_string(info.param); });

struct RowCase {
    int row, state;
};
void PrintTo(const RowCase& c, std::ostream* os) { *os << "row " << c.row; }
class TitleRowTest : public TitleTest, public ::testing::WithParamInterface<RowCase> {};

// The new state must already hold in the confirm's own frame, which is the last one run.
TEST_P(TitleRowTest, RowsThreeToFiveLoadTheirScreenThenPlayTheConfirmSound) {
    ScriptBuilder script;
    screensdata::ScriptToTitle(script);
    script.Tap("a");
    for (int i = 0; i < GetParam().row; ++i) script.Tap("down");
    const int confirm = script.Tap("a");
    const Scenario run = RunScenario(script.Text(), confirm);
    EXPECT_EQ(run.At(confirm).g_state, GetParam().state);
    std::vector<std::string> order;
    // Both kinds of call go into one list in the order they were recorded, so the comparison
    // checks their sequence and also that each happened exactly once. Two separate Named lookups
    // would lose the order between them.
    for (const auto& c : run.calls)
        if (c.frame == confirm && (c.name == "FreeAllGraphHandles" || c.name == "StartFileSound"))
            order.push_back(gametest::Describe(c));
    // The vector needs its own parentheses, because the preprocessor would otherwise split the
    // macro's arguments at the comma inside the braces.
    EXPECT_EQ(order, (std::vector<std::string>{"FreeAllGraphHandles(0)", "StartFileSound(\".\\SE\\02.wav\",1)"}));
}

INSTANTIATE_TEST_SUITE_P(Title, TitleRowTest,
                         ::testing::Values(RowCase{3, 70}, RowCase{4, 50}, RowCase{5, 80}),
                         [](const auto& info) { return "Row" + std::to_string(info.param.row); });

class TitleEscapeTest : public TitleTest, public ::testing::WithParamInterface<bool> {};

// Escape must end the program from the open menu too, rather than just close it. The ten idle
// frames scripted after the key would raise framesRun above esc if the program ran on.
TEST_P(TitleEscapeTest, EscapeEndsTheProgramAfterTheFrame) {
    ScriptBuilder script;
    screensdata::ScriptToTitle(script);
    if (GetParam()) script.Tap("a");  // with the menu open
    const int esc = script.Tap("esc");
    script.Idle(10);
    const Scenario run = RunScenario(script.Text(), 0);
    EXPECT_EQ(run.result.error, "");
    EXPECT_EQ(run.result.exitStatus, 0);
    EXPECT_EQ(run.result.framesRun, esc);  // the frame was still presented
    EXPECT_EQ(run.At(esc).g_quit, 1);
    EXPECT_EQ(run.At(esc).g_state, 1);
    EXPECT_TRUE(run.Named("StartFileSound", esc).empty());
}

// Bool() supplies false and true, giving one run with the menu closed and one with it open.
INSTANTIATE_TEST_SUITE_P(Title, TitleEscapeTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "MenuOpen" : "MenuClosed"; });

}  // namespace
