// Scenarios on the speed-setting screen: the figure's 32-frame
// cycle with its sound on the 6th frame, left and right with their ends at 59
// and 0 (no sound there), the knob and the digits, and the delay taking effect
// from the next frame's sleep.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/screens_data.h"

using screensdata::RunScenario;
using screensdata::Scenario;
using screensdata::ScriptBuilder;

namespace {

// A first start opens the speed screen without any key, so these scripts need no way in and may
// begin with the keys under test.
class SpeedTest : public ScreensTest {
protected:
    // A first start (flag 0) with the given delay in the save file.
    void StartWithDelay(int delay) {
        screensdata::SaveValues save = screensdata::DefaultSave();
        screensdata::SetValue(save, screensdata::kFrameDelay, delay);
        screensdata::WriteSave(save);
    }
};

TEST_F(SpeedTest, TheFigureRunsA32FrameCycleWithItsSoundOnFrame6) {
    StartWithDelay(0);
    ScriptBuilder script;
    // Frame 1 comes before the first update, so 97 frames hold 96 updates, which is three full
    // cycles.
    const Scenario run = RunScenario(script.Text(), 1 + 3 * 32);
    // (srcX, srcY) after update n of a cycle.
    auto cell = [](int n) -> std::pair<int, int> {
        if (n >= 32 || n == 0) return {0, 0};
        // Each cell lasts three updates and integer division picks it: n = 6 gives 165 * 2 = 330,
        // and n = 14 gives 165 * 4 = 660.
        if (n < 15) return {0, 165 * (n / 3)};
        // The second column starts at n = 15. From n = 27 the index is 4, and at n = 30 and 31 it
        // would be 5, so the minimum holds it on the last cell.
        return {180, 165 * std::min((n - 15) / 3, 4)};  // the last cell shows for 5 frames
    };
    // Update k (1, 2, ...) runs in frame k + 1; the counter restarts at 32.
    for (int k = 1; k <= 3 * 32; ++k) {
        // Maps the running update to 1 to 32 within its cycle: k = 32 gives 32, and k = 33 gives 1
        // again.
        const int n = (k - 1) % 32 + 1;
        const auto& s = run.At(k + 1);
        EXPECT_EQ(s.g_actors[0].srcX, cell(n).first) << "update " << k;
        EXPECT_EQ(s.g_actors[0].srcY, cell(n).second) << "update " << k;
        EXPECT_EQ(s.g_seqCounter, n % 32) << "update " << k;
    }
    std::vector<int> soundFrames;
    for (const auto& c : run.Named("StartSoundHandle")) {
        EXPECT_EQ(std::get<long long>(c.args.at(0)), run.At(c.frame).g_seHandle[0]);
        EXPECT_EQ(std::get<long long>(c.args.at(1)), 1);
        EXPECT_EQ(std::get<long long>(c.args.at(2)), 1);
        soundFrames.push_back(c.frame);
    }
    // Update 6 runs in frame 7, and each further cycle adds 32. The exact list also rules out
    // extra sounds.
    EXPECT_EQ(soundFrames, (std::vector<int>{7, 39, 71}));
}

struct StepCase {
    const char* name;
    int delay;
    const char* key;
    // The knob's x is 170 + 5 * (59 - delay), so delay 59 is the left end at 170 and delay 0 the
    // right end at 465.
    int delayAfter, knobAfter;
    bool sound;
};
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }
class SpeedStepTest : public SpeedTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(SpeedStepTest, LeftSlowerRightFasterWithinTheEnds) {
    const StepCase& c = GetParam();
    StartWithDelay(c.delay);
    ScriptBuilder script;
    // Leaves frames before the press, so that the knob's starting position can be read in the
    // frame just before it.
    script.Idle(2);
    const int press = script.Tap(c.key);
    const Scenario run = RunScenario(script.Text(), press + 1);
    const auto& s = run.At(press);
    EXPECT_EQ(run.At(press - 1).g_hud[2].x, 170 + 5 * (59 - c.delay));
    EXPECT_EQ(s.g_frameDelay, c.delayAfter);
    EXPECT_EQ(s.g_hud[2].x, c.knobAfter);
    // Both digits travel with the knob, at fixed distances from it.
    EXPECT_EQ(s.g_hud[3].x, c.knobAfter - 6);
    EXPECT_EQ(s.g_hud[4].x, c.knobAfter + 3);
    // The figure runs from 1 to 60 against the delay. Delay 55 shows 5 as "05", with offsets 0 and
    // 40; delay 0 shows 60, with offsets 48 and 0.
    EXPECT_EQ(s.g_hud[3].srcX, 8 * ((60 - c.delayAfter) / 10));
    EXPECT_EQ(s.g_hud[4].srcX, 8 * ((60 - c.delayAfter) % 10));
    const std::vector<std::string> want =
        c.sound ? std::vector<std::string>{"StartFileSound(\".\\SE\\05.wav\",1)"} : std::vector<std::string>{};
    EXPECT_EQ(run.CallsIn(press, {"StartFileSound"}), want);
    // The new delay is slept before the next frame.
    const std::vector<std::string> sleep =
        c.delayAfter > 0 ? std::vector<std::string>{"Sleep(" + std::to_string(c.delayAfter) + ")"}
                         : std::vector<std::string>{};
    EXPECT_EQ(run.CallsIn(press + 1, {"Sleep"}), sleep);
}

INSTANTIATE_TEST_SUITE_P(
    Speed, SpeedStepTest,
    ::testing::Values(StepCase{"RightAt0DoesNothing", 0, "right", 0, 465, false},
                      StepCase{"LeftAt0", 0, "left", 1, 460, true},
                      StepCase{"LeftAt59DoesNothing", 59, "left", 59, 170, false},
                      StepCase{"RightAt59", 59, "right", 58, 175, true},
                      StepCase{"LeftAt54ShowsALeadingZero", 54, "left", 55, 190, true},
                      StepCase{"RightAt30", 30, "right", 29, 320, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpeedTest, HoldingLeftMovesOneStepPerPress) {
    StartWithDelay(0);
    ScriptBuilder script;
    const int hold = script.Hold("left", 20);
    script.Tap("left");
    const Scenario run = RunScenario(script.Text(), script.Next());
    // Still 1 in the last of the 20 held frames, because only a new press counts. The tap after
    // the release makes it 2, which puts the knob at 170 + 5 * 57 = 455.
    EXPECT_EQ(run.At(hold + 19).g_frameDelay, 1);
    EXPECT_EQ(run.At(script.Next() - 1).g_frameDelay, 2);
    EXPECT_EQ(run.At(script.Next() - 1).g_hud[2].x, 455);
}

TEST_F(SpeedTest, ConfirmUpDownAndEscapeDoNothing) {
    StartWithDelay(20);
    ScriptBuilder script;
    std::vector<int> frames;
    for (const char* key : {"a", "up", "down", "esc"}) frames.push_back(script.Tap(key));
    const Scenario run = RunScenario(script.Text(), script.Next());
    for (int f : frames) {
        // Confirm does not leave this screen; cancel does, as the next test shows.
        EXPECT_EQ(run.At(f).g_state, 81) << f;
        EXPECT_EQ(run.At(f).g_frameDelay, 20) << f;
        EXPECT_TRUE(run.CallsIn(f, {"StartFileSound", "FreeAllGraphHandles"}).empty()) << f;
    }
    EXPECT_EQ(run.At(script.Next() - 1).g_quit, 0);
}

TEST_F(SpeedTest, TheChosenDelayReachesTheSaveFileAfterTheOpening) {
    StartWithDelay(0);
    ScriptBuilder script;
    script.Tap("left");
    script.Tap("left");
    const int cancel = script.Tap("s");
    const Scenario run = RunScenario(script.Text(), cancel);
    EXPECT_EQ(run.At(cancel).g_state, 90);
    // Two steps from 0 give 2, and the value is still there once cancel has moved on to state 90.
    EXPECT_EQ(run.At(cancel).g_frameDelay, 2);
}

}  // namespace
