// One stage frame: the routines it calls, in order, by stage and by what the
// overlay and the result banner show as the earlier routines leave them; and
// the pulse of the next-page arrow and the demonstration label.
//
// The frame's source is compiled here a second time with every routine it
// calls renamed to a recorder of this file, so the order is seen whatever the
// real routines do.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "runtime/globals.h"
#include "tests/support/game_fixture.h"

#define UpdateStagePlay RecordedUpdateStagePlay
#define RunStageScript RecordRunStageScript
#define UpdatePlayer RecordUpdatePlayer
#define UpdateMeters RecordUpdateMeters
#define UpdateShadows RecordUpdateShadows
#define UpdateEnemy1 RecordUpdateEnemy1
#define CheckEnemy2Sight RecordCheckEnemy2Sight
#define UpdateEnemy2 RecordUpdateEnemy2
#define UpdateAlertIcons RecordUpdateAlertIcons
#define UpdateAlertCooldown RecordUpdateAlertCooldown
#define UpdateStageMap RecordUpdateStageMap
#include "stage/stage_frame.cpp"
#undef UpdateStagePlay
#undef RunStageScript
#undef UpdatePlayer
#undef UpdateMeters
#undef UpdateShadows
#undef UpdateEnemy1
#undef CheckEnemy2Sight
#undef UpdateEnemy2
#undef UpdateAlertIcons
#undef UpdateAlertCooldown
#undef UpdateStageMap

namespace {

std::vector<std::string> g_called;
// What a routine does besides being recorded, set by a test.
std::function<void()> g_onScript, g_onPlayer, g_onEnemy;

void Record(const std::string& name, const std::function<void()>& effect = {}) {
    g_called.push_back(name);
    if (effect) effect();
}

}  // namespace

void RecordRunStageScript(int32_t stage) { Record("RunStageScript(" + std::to_string(stage) + ")", g_onScript); }
void RecordUpdatePlayer() { Record("UpdatePlayer", g_onPlayer); }
void RecordUpdateMeters() { Record("UpdateMeters"); }
void RecordUpdateShadows() { Record("UpdateShadows"); }
void RecordUpdateEnemy1() { Record("UpdateEnemy1", g_onEnemy); }
void RecordCheckEnemy2Sight() { Record("CheckEnemy2Sight"); }
void RecordUpdateEnemy2() { Record("UpdateEnemy2", g_onEnemy); }
void RecordUpdateAlertIcons() { Record("UpdateAlertIcons"); }
void RecordUpdateAlertCooldown() { Record("UpdateAlertCooldown"); }
int32_t RecordUpdateStageMap() {
    Record("UpdateStageMap");
    return 0;
}

namespace {

class StageFrameTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        g_called.clear();
        g_onScript = g_onPlayer = g_onEnemy = nullptr;
        g_state = 51;
    }
    void TearDown() override {
        g_onScript = g_onPlayer = g_onEnemy = nullptr;
        GameTest::TearDown();
    }
    static std::vector<std::string> Frame() {
        g_called.clear();
        RecordedUpdateStagePlay();
        return g_called;
    }
};

using Calls = std::vector<std::string>;

struct OrderCase {
    int stage;
    int overlay, banner;
    Calls calls;
};
void PrintTo(const OrderCase& c, std::ostream* os) {
    *os << "stage " << c.stage << ", overlay " << c.overlay << ", banner " << c.banner;
}
class StageFrameOrderTest : public StageFrameTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(StageFrameOrderTest, CallsTheRoutinesInTheirOrder) {
    const OrderCase& c = GetParam();
    g_stage = c.stage;
    g_hud[24].fade = c.overlay;
    g_msgSprites[6].fade = c.banner;
    EXPECT_EQ(Frame(), c.calls);
}

const Calls kPlayNoEnemy = {"UpdatePlayer", "UpdateMeters", "UpdateAlertCooldown", "UpdateShadows", "UpdateStageMap"};

Calls With(int stage, Calls middle) {
    Calls out = {"RunStageScript(" + std::to_string(stage) + ")"};
    out.insert(out.end(), middle.begin(), middle.end());
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Frame, StageFrameOrderTest,
    ::testing::Values(
        OrderCase{0, 0, 0, With(0, kPlayNoEnemy)}, OrderCase{1, 0, 0, With(1, kPlayNoEnemy)},
        OrderCase{2, 0, 0,
                  With(2, {"UpdatePlayer", "UpdateMeters", "UpdateEnemy1", "UpdateAlertCooldown", "UpdateShadows",
                           "UpdateStageMap"})},
        OrderCase{4, 0, 0,
                  With(4, {"UpdatePlayer", "UpdateMeters", "UpdateEnemy1", "UpdateAlertCooldown", "UpdateShadows",
                           "UpdateStageMap"})},
        OrderCase{3, 0, 0,
                  With(3, {"UpdatePlayer", "UpdateMeters", "CheckEnemy2Sight", "UpdateEnemy2", "UpdateAlertIcons",
                           "UpdateAlertCooldown", "UpdateShadows", "UpdateStageMap"})},
        // A page covers the map: no player, no cool-down; meters, enemies,
        // shadows and the map run all the same.
        OrderCase{3, 100, 0,
                  With(3, {"UpdateMeters", "CheckEnemy2Sight", "UpdateEnemy2", "UpdateAlertIcons", "UpdateShadows",
                           "UpdateStageMap"})},
        OrderCase{2, 1, 0, With(2, {"UpdateMeters", "UpdateEnemy1", "UpdateShadows", "UpdateStageMap"})},
        OrderCase{0, -1, 0, With(0, {"UpdateMeters", "UpdateShadows", "UpdateStageMap"})},
        // The result banner: the player goes on, the cool-down does not.
        OrderCase{4, 0, 1,
                  With(4, {"UpdatePlayer", "UpdateMeters", "UpdateEnemy1", "UpdateShadows", "UpdateStageMap"})},
        OrderCase{1, 0, 100, With(1, {"UpdatePlayer", "UpdateMeters", "UpdateShadows", "UpdateStageMap"})}),
    [](const auto& info) {
        const OrderCase& c = info.param;
        return "Stage" + std::to_string(c.stage) + "Overlay" + (c.overlay < 0 ? "Minus" : "") +
               std::to_string(c.overlay < 0 ? -c.overlay : c.overlay) + "Banner" + std::to_string(c.banner);
    });

// The overlay and the banner are read as the routines before each test left
// them in the same frame.
struct ChangeCase {
    const char* name;
    int stage;
    int overlayBefore;
    std::function<void()>* hook;
    std::function<void()> effect;
    bool player, cooldown;
};
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }
class StageFrameChangeTest : public StageFrameTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(StageFrameChangeTest, ReadsTheOverlayAndBannerAsLeftInTheFrame) {
    const ChangeCase& c = GetParam();
    g_stage = c.stage;
    g_hud[24].fade = c.overlayBefore;
    *c.hook = c.effect;
    const Calls calls = Frame();
    auto has = [&](const char* name) { return std::find(calls.begin(), calls.end(), name) != calls.end(); };
    EXPECT_EQ(has("UpdatePlayer"), c.player);
    EXPECT_EQ(has("UpdateAlertCooldown"), c.cooldown);
    EXPECT_EQ(calls.back(), "UpdateStageMap");
}

INSTANTIATE_TEST_SUITE_P(
    Frame, StageFrameChangeTest,
    ::testing::Values(
        ChangeCase{"ScriptUncoversTheMap", 0, 100, &g_onScript, [] { g_hud[24].fade = 0; }, true, true},
        ChangeCase{"ScriptCoversTheMap", 0, 0, &g_onScript, [] { g_hud[24].fade = 100; }, false, false},
        ChangeCase{"PlayerStartsARoomChange", 3, 0, &g_onPlayer, [] { g_hud[24].fade = 250; }, true, false},
        ChangeCase{"EnemyTwoShowsTheBanner", 3, 0, &g_onEnemy, [] { g_msgSprites[6].fade = 1; }, true, false},
        ChangeCase{"EnemyOneShowsTheBanner", 4, 0, &g_onEnemy, [] { g_msgSprites[6].fade = 1; }, true, false},
        ChangeCase{"ScriptHidesTheBanner", 4, 0, &g_onScript, [] { g_msgSprites[6].fade = 0; }, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StageFrameTest, TheBannerKeepsTheCooldownOffFrameAfterFrame) {
    g_stage = 0;
    g_msgSprites[6].fade = 1;  // after a clear it stays until the stage is left
    for (int i = 0; i < 5; ++i) {
        const Calls calls = Frame();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "UpdateAlertCooldown"), 0) << i;
    }
}

// The arrow runs 6, 11, ..., 246, 1 and the label 3, 5, ..., 99, 1 once a
// writer has stored 1; the text sheet shows exactly while the arrow does.
TEST_F(StageFrameTest, ArrowAndLabelPulseFromAStoredOne) {
    g_stage = 1;
    g_hud[24].fade = 100;
    g_msgSprites[2].fade = 1;
    g_msgSprites[3].fade = 1;
    std::vector<int> arrow, label;
    for (int i = 0; i < 101; ++i) {
        Frame();
        arrow.push_back(g_msgSprites[2].fade);
        label.push_back(g_msgSprites[3].fade);
        EXPECT_EQ(g_msgSprites[1].fade, 1) << i;
    }
    std::vector<int> expectedArrow, expectedLabel;
    for (int cycle = 0; cycle < 3; ++cycle) {
        for (int f = 6; f <= 246; f += 5) expectedArrow.push_back(f);
        expectedArrow.push_back(1);
        for (int f = 3; f <= 99; f += 2) expectedLabel.push_back(f);
        expectedLabel.push_back(1);
    }
    expectedArrow.resize(101);
    expectedLabel.resize(101);
    EXPECT_EQ(arrow, expectedArrow);
    EXPECT_EQ(label, expectedLabel);
    EXPECT_EQ(arrow[49], 1) << "a cycle of 50 frames";
    EXPECT_EQ(arrow[99], 1);
    EXPECT_EQ(label[49], 1) << "a cycle of 50 frames";
    EXPECT_EQ(label[99], 1);
}

struct SheetCase {
    int arrowBefore, labelBefore;
    int sheetBefore;
    int arrowAfter, labelAfter, sheetAfter;
};
void PrintTo(const SheetCase& c, std::ostream* os) {
    *os << "arrow " << c.arrowBefore << ", label " << c.labelBefore << ", sheet " << c.sheetBefore;
}
class StageFrameSheetTest : public StageFrameTest, public ::testing::WithParamInterface<SheetCase> {};

TEST_P(StageFrameSheetTest, TheTextSheetFollowsTheArrow) {
    const SheetCase& c = GetParam();
    g_stage = 0;
    g_msgSprites[2].fade = c.arrowBefore;
    g_msgSprites[3].fade = c.labelBefore;
    g_msgSprites[1].fade = c.sheetBefore;
    Frame();
    EXPECT_EQ(g_msgSprites[2].fade, c.arrowAfter);
    EXPECT_EQ(g_msgSprites[3].fade, c.labelAfter);
    EXPECT_EQ(g_msgSprites[1].fade, c.sheetAfter);
}

INSTANTIATE_TEST_SUITE_P(Frame, StageFrameSheetTest,
                         ::testing::Values(SheetCase{0, 0, 1, 0, 0, 0},          // the layout's sheet goes at once
                                           SheetCase{0, 1, 0, 0, 3, 0},          // the label alone
                                           SheetCase{1, 0, 0, 6, 0, 1},          // a page opens
                                           SheetCase{246, 99, 0, 1, 1, 1}));     // both wrap to opaque

// The arrow a page shows during the poll is drawn at fade 6 in the same frame.
TEST_F(StageFrameTest, AnArrowShownByTheScriptPulsesInTheSameFrame) {
    g_stage = 2;
    g_onScript = [] { g_msgSprites[2].fade = 1; };
    Frame();
    EXPECT_EQ(g_msgSprites[2].fade, 6);
    EXPECT_EQ(g_msgSprites[1].fade, 1);
    g_onScript = [] { g_msgSprites[2].fade = 0; };
    Frame();
    EXPECT_EQ(g_msgSprites[2].fade, 0);
    EXPECT_EQ(g_msgSprites[1].fade, 0) << "the sheet goes in the frame the arrow goes";
}

}  // namespace
