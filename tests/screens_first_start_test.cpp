// Scenario: the first start without "save0": boot
// shows the speed setting, cancel there plays ".\SE\02.wav" and starts the
// opening, whose key stroke waits on the white screen and which no button skips.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/screens_data.h"

using screensdata::RunScenario;
using screensdata::Scenario;
using screensdata::ScriptBuilder;

namespace {

class FirstStartTest : public ScreensTest {};

TEST_F(FirstStartTest, BootShowsTheSpeedSettingWithoutSound) {
    ScriptBuilder script;
    const Scenario run = RunScenario(script.Text(), 3);
    const auto& f1 = run.At(1);
    EXPECT_EQ(f1.g_state, 81);
    EXPECT_EQ(f1.g_firstRunDone, 0);
    EXPECT_EQ(f1.g_frameDelay, 0);
    EXPECT_EQ(f1.g_hud[2].x, 465);          // knob at the right end
    EXPECT_EQ(f1.g_hud[3].srcX, 48);        // "6"
    EXPECT_EQ(f1.g_hud[4].srcX, 0);         // "0"
    EXPECT_EQ(f1.g_hud[0].height, 39);      // scene 81's heading
    EXPECT_TRUE(run.Named("StartFileSound").empty());
    EXPECT_TRUE(run.Named("StartSoundHandle").empty());
    EXPECT_FALSE(std::filesystem::exists("save0"));
}

TEST_F(FirstStartTest, CancelPlaysTheConfirmSoundAfterLoadingTheOpening) {
    ScriptBuilder script;
    script.Idle(3);
    const int cancel = script.Tap("s");
    const Scenario run = RunScenario(script.Text(), cancel);
    const auto& s = run.At(cancel);
    EXPECT_EQ(s.g_state, 90);
    EXPECT_EQ(s.g_step, 0);  // -1 from the scene, 0 after this frame's update
    EXPECT_EQ(s.g_hud[23].fade, 1);
    EXPECT_EQ(s.g_firstRunDone, 0);
    // The sound comes after the load (whose last call is the last sound load).
    std::vector<std::string> order;
    for (const auto& c : run.calls) {
        if (c.frame != cancel) continue;
        if (c.name == "FreeAllSoundHandles" || c.name == "StartFileSound" || c.name == "LoadSoundFromFile")
            order.push_back(gametest::Describe(c));
    }
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.front(), "FreeAllSoundHandles(0)");
    EXPECT_EQ(order.back(), "StartFileSound(\".\\SE\\02.wav\",1)");
    EXPECT_EQ(run.FileSounds(), std::vector<std::string>{std::to_string(cancel) + ":.\\SE\\02.wav"});
}

// With no stroke queued the key-stroke wait of step 0 ends the run as if the
// window had been closed: a cancel button still held from the speed setting
// does not count as the stroke.
TEST_F(FirstStartTest, TheHeldCancelButtonIsNoKeyStroke) {
    ScriptBuilder script;
    script.Idle(3);
    const int cancel = script.Start("s");
    const Scenario run = RunScenario(script.Text(), 0);
    EXPECT_EQ(run.result.error, "");
    EXPECT_EQ(run.result.exitStatus, 0);
    EXPECT_EQ(run.result.framesRun, cancel + 1);
    const auto waits = run.Named("WaitForKeyStroke");
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_EQ(waits[0].frame, cancel + 1);
    // The step still went on before the program ended after the frame.
    EXPECT_EQ(run.At(cancel + 1).g_step, 1);
}

TEST_F(FirstStartTest, StepZeroWaitsThenTakesTheStrokeAndLocksTheInput) {
    ScriptBuilder script;
    script.Idle(3);
    const int cancel = script.Start("s");
    script.Stroke();
    const Scenario run = RunScenario(script.Text(), cancel + 3);
    const int step0 = cancel + 1;
    std::vector<std::string> waits;
    for (const auto& c : run.calls) {
        if (c.frame == step0 && (c.name == "WaitMilliseconds" || c.name == "WaitForKeyStroke"))
            waits.push_back(gametest::Describe(c));
    }
    EXPECT_EQ(waits, (std::vector<std::string>{"WaitMilliseconds(600)", "WaitForKeyStroke()"}));
    const auto& s = run.At(step0);
    EXPECT_EQ(s.g_step, 1);
    EXPECT_EQ(s.g_hud[23].fade, 0);
    EXPECT_EQ(s.g_hud[24].fade, 256);
    EXPECT_EQ(s.g_lockDirs, 1);
    EXPECT_EQ(s.g_holdButtons, 1);
    EXPECT_EQ(s.g_lockConfirm, 1);
    EXPECT_EQ(s.g_lockCancel, 1);
    EXPECT_EQ(run.At(step0 + 1).g_hud[24].fade, 251);
    // The held S does nothing: cancel is locked and the opening has no cancel.
    EXPECT_EQ(run.At(step0 + 2).g_state, 90);
}

// At the first start the opening cannot be skipped: confirm from step 2 on does
// nothing. The press comes in step 3, while enemy 1 is still walking in.
TEST_F(FirstStartTest, NoButtonSkipsTheOpening) {
    ScriptBuilder script;
    script.Idle(3);
    const int cancel = script.Tap("s");
    script.Stroke();
    script.IdleUntil(cancel + 200);
    const int press = script.Tap("a");
    script.Idle(5);
    const Scenario run = RunScenario(script.Text(), script.Next());
    EXPECT_EQ(run.At(press - 1).g_step, 3);
    EXPECT_EQ(run.At(press).g_state, 90);
    EXPECT_EQ(run.At(script.Next() - 1).g_state, 90);
    EXPECT_EQ(run.At(script.Next() - 1).g_step, 3);
    EXPECT_EQ(run.At(press).g_buttonLatch, 2);  // the press was handled, and did nothing
    EXPECT_TRUE(run.Named("FreeAllGraphHandles", press).empty());
    EXPECT_TRUE(run.Named("StartFileSound", press).empty());
    EXPECT_FALSE(std::filesystem::exists("save0"));
}

}  // namespace
