// Scenarios on the stage select: from the title
// and back from a stage by Escape, the cursor's wrap, the choice with its
// 200 ms wait and the input locks set before the load, the unlock notice, and
// Escape out of a stage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/screens_data.h"
#include "tests/support/test_files.h"

using screensdata::RunScenario;
using screensdata::Scenario;
using screensdata::ScriptBuilder;

namespace {

// Scripts for the stage select start from a save that leads to the title, unlike the first start
// used for the speed screen.
class StageSelectTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        // SetUp runs after all constructors, so a derived fixture can change the save values in
        // its constructor and still have them written. A change in a test body would come too
        // late.
        screensdata::WriteSave(save);
    }
    // Title, menu open, row 4: the stage select; returns the frame it loads.
    static int ToStageSelect(ScriptBuilder& script) {
        screensdata::ScriptToTitle(script);
        script.Tap("a");
        // The menu cursor starts on row 0: the first up wraps to row 5 and the second reaches row
        // 4.
        script.Tap("up");
        script.Tap("up");  // row 4
        return script.Tap("a");
    }
    // The calls of one frame with these names, described, in order.
    screensdata::SaveValues save = screensdata::LaterStartSave();
};

TEST_F(StageSelectTest, FromTheTitleTheCursorIsOnStage0) {
    ScriptBuilder script;
    const int enter = ToStageSelect(script);
    const Scenario run = RunScenario(script.Text(), enter);
    const auto& s = run.At(enter);
    EXPECT_EQ(s.g_state, 50);
    EXPECT_EQ(s.g_step, 0);
    // Row 0 of this list; the rows are 34 pixels apart, so stage 4 is at 156 + 136 = 292.
    EXPECT_EQ(s.g_hud[2].y, 156);
    // The one sound is the confirm of the title menu; the load adds none unless the unlock notice
    // appears.
    EXPECT_EQ(run.CallsIn(enter, {"StartFileSound"}), std::vector<std::string>{"StartFileSound(\".\\SE\\02.wav\",1)"});
}

struct MoveCase {
    const char* name;
    std::vector<std::string> moves;
    // The row expected once all the moves are done.
    int row;
};
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }
class StageSelectMoveTest : public StageSelectTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(StageSelectMoveTest, CursorMovesAndWrapsWithTheCursorSound) {
    ScriptBuilder script;
    ToStageSelect(script);
    std::vector<int> frames;
    for (const std::string& m : GetParam().moves) frames.push_back(script.Tap(m));
    const Scenario run = RunScenario(script.Text(), script.Next());
    EXPECT_EQ(run.At(script.Next() - 1).g_hud[2].y, 156 + 34 * GetParam().row);
    for (size_t i = 0; i < frames.size(); ++i) {
        // Up and down always sound, also when they wrap, while left and right must stay silent.
        // The expected list is built for each move, so a case may mix both kinds.
        const bool moves = GetParam().moves[i] == "up" || GetParam().moves[i] == "down";
        const std::vector<std::string> want =
            moves ? std::vector<std::string>{"StartFileSound(\".\\SE\\01.wav\",1)"} : std::vector<std::string>{};
        EXPECT_EQ(run.CallsIn(frames[i], {"StartFileSound"}), want) << frames[i];
    }
}

// Five rows, so the fifth down is back on row 0 and an up from row 0 lands on row 4.
INSTANTIATE_TEST_SUITE_P(
    StageSelect, StageSelectMoveTest,
    ::testing::Values(MoveCase{"UpFromStage0ToStage4", {"up"}, 4}, MoveCase{"Down", {"down"}, 1},
                      MoveCase{"DownFromStage4ToStage0", {"up", "down"}, 0},
                      MoveCase{"DownFourTimes", {"down", "down", "down", "down"}, 4},
                      MoveCase{"DownFiveTimes", {"down", "down", "down", "down", "down"}, 0},
                      MoveCase{"LeftAndRightDoNothing", {"left", "right"}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The parameter is the stage number and at the same time the cursor row that chooses it.
class StageChoiceTest : public StageSelectTest, public ::testing::WithParamInterface<int> {};

// The choice: sound, 200 ms, the stage from the cursor and the locks, then the
// load; in the stage only confirm answers (it opens the first page), and
// Escape leaves it with ".\SE\08.wav", 500 ms and the cursor on that stage's row.
TEST_P(StageChoiceTest, ChooseAStageAndComeBackByEscape) {
    const int stage = GetParam();
    ScriptBuilder script;
    ToStageSelect(script);
    for (int i = 0; i < stage; ++i) script.Tap("down");
    const int choose = script.Tap("a");
    // In the stage: directions and cancel are locked; confirm opens the first page.
    script.Tap("up");
    script.Tap("s");
    const int open = script.Tap("a");
    const int esc = script.Tap("esc");
    const Scenario run = RunScenario(script.Text(), esc + 1);

    const auto& in = run.At(choose);
    EXPECT_EQ(in.g_state, 51);
    EXPECT_EQ(in.g_stage, stage);
    // Directions and cancel are locked but confirm stays open, because it is the one that has to
    // open the first page.
    EXPECT_EQ(in.g_lockDirs, 1);
    EXPECT_EQ(in.g_lockConfirm, 0);
    EXPECT_EQ(in.g_lockCancel, 1);
    EXPECT_EQ(in.g_holdButtons, 0);
    EXPECT_EQ(in.g_buttonLatch, 2);  // written after the handler, over the load's reset
    // The wait comes between the sound and the load, so the old pictures are still loaded during
    // those 200 ms.
    EXPECT_EQ(run.CallsIn(choose, {"StartFileSound", "WaitMilliseconds", "FreeAllGraphHandles"}),
              (std::vector<std::string>{"StartFileSound(\".\\SE\\02.wav\",1)", "WaitMilliseconds(200)",
                                        "FreeAllGraphHandles(0)"}));
    // Covers every frame between the choice and Escape, including the locked up and cancel taps:
    // the direction reads 0, the state stays 51, and the confirm that opens the page is the only
    // press with a sound.
    for (int f = choose + 1; f < esc; ++f) {
        EXPECT_EQ(run.At(f).g_state, 51) << f;
        EXPECT_EQ(run.At(f).g_direction, 0) << f;
        const std::vector<std::string> want =
            f == open ? std::vector<std::string>{"StartFileSound(\".\\SE\\04.wav\",1)"} : std::vector<std::string>{};
        EXPECT_EQ(run.CallsIn(f, {"StartFileSound", "FreeAllGraphHandles"}), want) << f;
    }
    EXPECT_EQ(run.At(open).g_step, 0);
    EXPECT_EQ(run.At(open).g_msgSprites[0].fade, 0);

    const auto& back = run.At(esc);
    EXPECT_EQ(back.g_state, 50);
    // The cursor goes to the row of the stage just left although g_stage is already 0 again: after
    // stage 3 it is at 156 + 102 = 258.
    EXPECT_EQ(back.g_hud[2].y, 156 + 34 * stage);
    EXPECT_EQ(back.g_stage, 0);
    // Leaving by Escape does not count as clearing the stage.
    EXPECT_EQ(back.g_stageCleared[stage], 0);
    // The locks set by the choice have to be lifted again, or neither the cursor nor cancel would
    // work on this screen.
    EXPECT_EQ(back.g_lockDirs, 0);
    EXPECT_EQ(back.g_lockCancel, 0);
    EXPECT_EQ(run.CallsIn(esc, {"StartFileSound", "WaitMilliseconds", "FreeAllGraphHandles"}),
              (std::vector<std::string>{"StartFileSound(\".\\SE\\08.wav\",1)", "WaitMilliseconds(500)",
                                        "FreeAllGraphHandles(0)"}));
}

INSTANTIATE_TEST_SUITE_P(StageSelect, StageChoiceTest, ::testing::Values(0, 1, 2, 3, 4),
                         [](const auto& info) { return "Stage" + std::to_string(info.param); });

TEST_F(StageSelectTest, HoldingConfirmThroughTheChoiceDoesNotActAgain) {
    ScriptBuilder script;
    ToStageSelect(script);
    const int choose = script.Hold("a", 10);
    const Scenario run = RunScenario(script.Text(), choose + 12);
    // The latch stays at 2 through all ten held frames, over the change of screen, and drops to 0
    // in the first frame after the release. That is why the held key does not act as a new confirm
    // inside the stage.
    for (int f = choose; f < choose + 10; ++f) EXPECT_EQ(run.At(f).g_buttonLatch, 2) << f;
    EXPECT_EQ(run.At(choose + 10).g_buttonLatch, 0);
    int waits = 0;
    // Counts only the 200 ms waits, which belong to the choice; a second choice from the same
    // press would make the sum 2.
    for (const auto& c : run.Named("WaitMilliseconds")) waits += std::get<long long>(c.args[0]) == 200 ? 1 : 0;
    EXPECT_EQ(waits, 1);
}

TEST_F(StageSelectTest, CancelGoesBackToTheTitleWithoutSound) {
    ScriptBuilder script;
    ToStageSelect(script);
    const int cancel = script.Tap("s");
    const Scenario run = RunScenario(script.Text(), cancel);
    EXPECT_EQ(run.At(cancel).g_state, 1);
    EXPECT_EQ(run.At(cancel).g_hud[0].fade, 0);  // the menu closed again
    // Neither the cancel nor the title's load plays a file sound here.
    EXPECT_TRUE(run.CallsIn(cancel, {"StartFileSound"}).empty());
}

TEST_F(StageSelectTest, EscapeDoesNothingOnTheStageSelect) {
    ScriptBuilder script;
    const int enter = ToStageSelect(script);
    const int esc = script.Tap("esc");
    const Scenario run = RunScenario(script.Text(), esc + 1);
    EXPECT_EQ(run.At(esc).g_state, 50);
    EXPECT_EQ(run.At(esc).g_quit, 0);
    // All requested frames ran, so Escape did not end the program early.
    EXPECT_EQ(run.result.framesRun, esc + 1);
    EXPECT_TRUE(run.CallsIn(esc, {"StartFileSound", "FreeAllGraphHandles"}).empty());
    EXPECT_EQ(run.At(enter).g_state, 50);
}

class UnlockTest : public StageSelectTest {
protected:
    // Done in the constructor because SetUp of the base writes the save right afterwards. The five
    // flags are addressed as consecutive values starting at kStageCleared0.
    UnlockTest() {
        for (int i = 0; i < 5; ++i) screensdata::SetValue(save, screensdata::kStageCleared0 + i, 1);
    }
};

TEST_F(UnlockTest, TheNoticeShowsOnceAndOnlyConfirmClosesIt) {
    ScriptBuilder script;
    const int enter = ToStageSelect(script);
    const int up = script.Tap("up");
    const int down = script.Tap("down");
    const int cancel = script.Tap("s");
    const int close = script.Tap("a");
    const int move = script.Tap("down");
    // Cancel works again only because the notice was closed before; the earlier cancel tap was
    // ignored.
    const int back = script.Tap("s");  // to the title, which writes the save
    // The menu is closed after the return to the title, so it has to be opened again and row 4
    // reached as on the first visit.
    script.Tap("a");
    script.Tap("up");
    script.Tap("up");
    const int again = script.Tap("a");
    const Scenario run = RunScenario(script.Text(), again);

    const auto& s = run.At(enter);
    // Step 9 marks the open notice; it is 0 while the list can be used.
    EXPECT_EQ(s.g_step, 9);
    EXPECT_EQ(s.g_hud[24].fade, 100);
    EXPECT_EQ(s.g_msgSprites[0].fade, 1);
    EXPECT_EQ(s.g_bonusUnlocked, 1);
    // The unlock also switches the marker on, without a visit to the options screen.
    EXPECT_EQ(s.g_bonusMarker, 1);
    // 07.wav plays inside the load; the title's confirm sound follows it.
    EXPECT_EQ(run.CallsIn(enter, {"StartFileSound"}),
              (std::vector<std::string>{"StartFileSound(\".\\SE\\07.wav\",1)", "StartFileSound(\".\\SE\\02.wav\",1)"}));

    for (int f : {up, down, cancel}) {
        EXPECT_EQ(run.At(f).g_state, 50) << f;
        EXPECT_EQ(run.At(f).g_step, 9) << f;
        // The cursor must not move behind the notice, so it stays on row 0 at 156.
        EXPECT_EQ(run.At(f).g_hud[2].y, 156) << f;
        EXPECT_TRUE(run.CallsIn(f, {"StartFileSound", "FreeAllGraphHandles"}).empty()) << f;
    }
    const auto& closed = run.At(close);
    EXPECT_EQ(closed.g_state, 50);
    EXPECT_EQ(closed.g_step, 0);
    EXPECT_EQ(closed.g_hud[24].fade, 0);
    EXPECT_EQ(closed.g_msgSprites[0].fade, 0);
    // No wait in the list and the state still 50: this confirm only closes the notice and does not
    // choose the stage under the cursor.
    EXPECT_EQ(run.CallsIn(close, {"StartFileSound", "WaitMilliseconds"}),
              std::vector<std::string>{"StartFileSound(\".\\SE\\02.wav\",1)"});
    EXPECT_EQ(run.At(move).g_hud[2].y, 190);  // works normally now
    EXPECT_EQ(run.At(back).g_state, 1);

    const std::vector<std::uint8_t> saved = testfiles::ReadFile("save0");
    // Ends the test on a short file before bytes 6 and 7 are read.
    ASSERT_GE(saved.size(), 8u);
    EXPECT_EQ(saved[6], 1);  // g_bonusUnlocked
    EXPECT_EQ(saved[7], 1);  // g_bonusMarker

    EXPECT_EQ(run.At(again).g_state, 50);
    // All five stages are still cleared on the second visit, but the unlock is now recorded, so no
    // notice opens and 07.wav is not played.
    EXPECT_EQ(run.At(again).g_step, 0);
    EXPECT_EQ(run.CallsIn(again, {"StartFileSound"}), std::vector<std::string>{"StartFileSound(\".\\SE\\02.wav\",1)"});
}

TEST_F(UnlockTest, AfterTheNoticeConfirmStartsAStage) {
    ScriptBuilder script;
    ToStageSelect(script);
    // Closes the notice; the next confirm is a separate press and chooses stage 0, where the
    // cursor still stands.
    script.Tap("a");
    const int choose = script.Tap("a");
    const Scenario run = RunScenario(script.Text(), choose);
    EXPECT_EQ(run.At(choose).g_state, 51);
    EXPECT_EQ(run.At(choose).g_stage, 0);
}

}  // namespace
