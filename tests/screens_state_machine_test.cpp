// The screen state machine: the per-frame dispatch, boot, Escape on
// every screen (the title ends the program after the frame, every other screen
// but a stage does nothing) and cancel where it has no effect.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/globals.h"
#include "screens/screens.h"
#include "tests/support/screens_data.h"

using screensdata::RunScenario;
using screensdata::Scenario;
using screensdata::ScriptBuilder;

namespace {

// Scripts the way from a start to one screen; returns the frame it is reached.
using Route = int (*)(ScriptBuilder&);
// Opens the menu with "a" and moves down row times. The result is the frame of the last move, so a
// caller that uses it needs a row of at least 1: with 0 the loop never runs and 0 comes back
// instead of the opening's frame.
int ToTitleMenu(ScriptBuilder& s, int row) {
    screensdata::ScriptToTitle(s);
    s.Tap("a");
    int f = 0;
    for (int i = 0; i < row; ++i) f = s.Tap("down");
    return f;
}
// Fits only a start without a save, where this screen comes up by itself; its case therefore sets
// firstStart.
int RouteSpeed81(ScriptBuilder& s) { return s.Tap("-"); }
int RouteOpening(ScriptBuilder& s) {
    s.Stroke();
    s.IdleUntil(100);
    return 99;
}
int RouteTitle(ScriptBuilder& s) { return screensdata::ScriptToTitle(s); }
int RouteTitleMenuOpen(ScriptBuilder& s) { return ToTitleMenu(s, 2); }
// The frame from ToTitleMenu is dropped because the gallery is reached by the confirm that
// follows, not by the last move.
int RouteGallery(ScriptBuilder& s) { ToTitleMenu(s, 3); return s.Tap("a"); }
int RouteStageSelect(ScriptBuilder& s) { ToTitleMenu(s, 4); return s.Tap("a"); }
int RouteOptions(ScriptBuilder& s) { ToTitleMenu(s, 5); return s.Tap("a"); }
int RouteSpeed82(ScriptBuilder& s) {
    RouteOptions(s);
    s.Tap("down");
    return s.Tap("a");
}
int RouteStage(ScriptBuilder& s) { RouteStageSelect(s); return s.Tap("a"); }

struct EscapeCase {
    const char* name;
    bool firstStart;  // no save file
    Route route;
    int state;        // the screen's state
    bool ends;        // Escape ends the program
    // Equal to state except for the stage, where Escape leads from 51 back to 50.
    int stateAfter;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EscapeCase; failures then print the name instead of raw bytes.
void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds the parameter to the existing fixture. TestWithParam would bring in a
// second testing::Test base.
class EscapeTest : public ScreensTest, public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(EscapeTest, EscapeOnEachScreen) {
    const EscapeCase& c = GetParam();
    // The save has to exist before RunScenario boots the program, because boot picks the first
    // screen from it.
    if (!c.firstStart) screensdata::WriteSave(screensdata::LaterStartSave());
    ScriptBuilder script;
    const int there = c.route(script);
    script.IdleUntil(there + 2);
    const int esc = script.Tap("esc");
    // These idle frames tell the two outcomes apart: a title run stops at esc, while the other
    // screens run on to script.Next().
    script.Idle(3);
    const Scenario run = RunScenario(script.Text(), script.Next());
    ASSERT_EQ(run.result.error, "");
    // Read one frame before the key, this proves that the route arrived. Without it a wrong route
    // could pass on another screen that also ignores Escape.
    EXPECT_EQ(run.At(esc - 1).g_state, c.state);
    EXPECT_EQ(run.result.exitStatus, 0);
    if (c.ends) {
        EXPECT_EQ(run.result.framesRun, esc);
        EXPECT_EQ(run.At(esc).g_quit, 1);
    } else {
        EXPECT_EQ(run.result.framesRun, script.Next());
        EXPECT_EQ(run.At(esc).g_quit, 0);
        EXPECT_EQ(run.At(esc).g_escLatch, 1);
    }
    EXPECT_EQ(run.At(esc).g_state, c.stateAfter);
    // The stage is exempt because Escape changes the screen there. On the others the key must
    // cause neither a sound nor a wait in its frame.
    if (c.state != 51) {
        EXPECT_TRUE(run.Named("StartFileSound", esc).empty());
        EXPECT_TRUE(run.Named("WaitMilliseconds", esc).empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    StateMachine, EscapeTest,
    ::testing::Values(EscapeCase{"Title", false, RouteTitle, 1, true, 1},
                      EscapeCase{"TitleMenuOpen", false, RouteTitleMenuOpen, 1, true, 1},
                      EscapeCase{"SpeedSetting81", true, RouteSpeed81, 81, false, 81},
                      EscapeCase{"Opening", false, RouteOpening, 90, false, 90},
                      EscapeCase{"Gallery", false, RouteGallery, 70, false, 70},
                      EscapeCase{"StageSelect", false, RouteStageSelect, 50, false, 50},
                      EscapeCase{"Options", false, RouteOptions, 80, false, 80},
                      EscapeCase{"SpeedSetting82", false, RouteSpeed82, 82, false, 82},
                      EscapeCase{"StageLeavesToTheStageSelect", false, RouteStage, 51, false, 50}),
    [](const auto& info) { return std::string(info.param.name); });

struct CancelCase {
    const char* name;
    Route route;
    int state;
};
void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }
class CancelNothingTest : public ScreensTest, public ::testing::WithParamInterface<CancelCase> {};

// Loading a screen from the title calls FreeAllGraphHandles, so its absence in the cancel frame,
// together with the unchanged state, shows that no screen change began.
TEST_P(CancelNothingTest, CancelDoesNothingOnTheTitleTheOpeningAndAStage) {
    screensdata::WriteSave(screensdata::LaterStartSave());
    ScriptBuilder script;
    const int there = GetParam().route(script);
    script.IdleUntil(there + 2);
    const int cancel = script.Tap("s");
    const Scenario run = RunScenario(script.Text(), cancel + 1);
    EXPECT_EQ(run.At(cancel).g_state, GetParam().state);
    EXPECT_TRUE(run.Named("StartFileSound", cancel).empty());
    EXPECT_TRUE(run.Named("FreeAllGraphHandles", cancel).empty());
}

INSTANTIATE_TEST_SUITE_P(StateMachine, CancelNothingTest,
                         ::testing::Values(CancelCase{"Title", RouteTitle, 1},
                                           CancelCase{"TitleMenuOpen", RouteTitleMenuOpen, 1},
                                           CancelCase{"Opening", RouteOpening, 90},
                                           CancelCase{"Stage", RouteStage, 51}),
                         [](const auto& info) { return std::string(info.param.name); });

// Screens without an update: UpdateState changes nothing and calls nothing.
class UpdateStateTest : public ScreensTest, public ::testing::WithParamInterface<int> {
protected:
    // GoogleTest constructs the fixture before it calls SetUp, so the flag is already set by then.
    UpdateStateTest() { startPlatform = true; }
};

TEST_P(UpdateStateTest, StatesWithoutAnUpdateDoNothing) {
    g_state = GetParam();
    // Nonzero values make a reset visible as well as a step. An update like the title's would turn
    // 5 into 6 and fail the byte comparison.
    g_seqCounter = 5;
    g_hud[2].fade = 1;
    const screensdata::GameState before = screensdata::GameState::Capture();
    UpdateState();
    const screensdata::GameState after = screensdata::GameState::Capture();
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    EXPECT_TRUE(headless::Calls().empty());
}

// 50, 70 and 80 are the stage select, the gallery and the options; the other four are values that
// no route above leads to.
INSTANTIATE_TEST_SUITE_P(StateMachine, UpdateStateTest, ::testing::Values(50, 70, 80, 2, 52, 99, -1),
                         [](const auto& info) {
                             // Test names may not contain a minus sign, so -1 becomes StateMinus1.
                             return "State" + std::string(info.param < 0 ? "Minus" : "") +
                                    std::to_string(info.param < 0 ? -info.param : info.param);
                         });

TEST_F(ScreensTest, BootReadsTheSaveFileBeforeChoosingTheScreen) {
    screensdata::SaveValues save = screensdata::LaterStartSave();
    screensdata::SetValue(save, screensdata::kFrameDelay, 20);
    screensdata::WriteSave(save);
    const Scenario run = RunScenario(ScriptBuilder().Text(), 3);
    // Both values must already hold in frame 1: a save leads to the opening, state 90, and the
    // delay of 20 comes from the file.
    EXPECT_EQ(run.At(1).g_state, 90);
    EXPECT_EQ(run.At(1).g_frameDelay, 20);
    EXPECT_TRUE(run.Named("Sleep", 1).empty());
    EXPECT_EQ(run.Named("Sleep", 2).size(), 1u);
    EXPECT_TRUE(run.Named("StartFileSound").empty());
}

}  // namespace
