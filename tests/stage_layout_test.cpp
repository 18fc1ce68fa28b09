// Scene 51, the stage's starting picture: the slots and their order, what
// differs by stage, the stage reset it makes, the sounds, a missing image at
// different points of the load, and a second stage entered after a first.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "runtime/globals.h"
#include "runtime/runtime.h"
#include "tests/support/game_fixture.h"
#include "tests/support/scene_stage_files.h"

namespace {

// Rows are filled by position, so the field order has to match the braces below: {245, 180, 150,
// 180, 0, 0, 1} puts a 150 by 180 picture at (245, 180), cut from the top left of its image, with
// fade 1.
struct Expect {
    int x, y, width, height, srcX, srcY, fade;
};

// Only the return value matters; the sizes are there because the call wants somewhere to write
// them. A slot can still hold a number after its image is gone, so comparing the number alone
// would not show whether a picture is loaded.
bool Live(int32_t handle) {
    int w = 0, h = 0;
    return headless::ImageSize(handle, &w, &h);
}

// Uses EXPECT rather than ASSERT so that one run reports every wrong field of a slot, and the
// trace adds the slot's name to each failure. The handle is only checked for being live; which
// image it belongs to is left to the callers.
void ExpectSlot(const SpriteSlot& s, const Expect& e, const std::string& what) {
    SCOPED_TRACE(what);
    EXPECT_TRUE(Live(s.image));
    EXPECT_EQ(s.x, e.x);
    EXPECT_EQ(s.y, e.y);
    EXPECT_EQ(s.width, e.width);
    EXPECT_EQ(s.height, e.height);
    EXPECT_EQ(s.srcX, e.srcX);
    EXPECT_EQ(s.srcY, e.srcY);
    EXPECT_EQ(s.fade, e.fade);
}

// Keeps the recorded order and any repeats, so comparing the result with a list checks order and
// count as well as names. A recorded call without a string as its first argument throws here and
// fails the test.
std::vector<std::string> FirstArgs(const std::string& call) {
    std::vector<std::string> out;
    for (const auto& c : gametest::CallsNamed(call)) out.push_back(std::get<std::string>(c.args.at(0)));
    return out;
}

class StageLayoutTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Written before each test, because some tests delete one of these files and the next test
        // needs the full set again.
        scenestage::WriteStageFiles();
    }
    // As the stage select leaves things before it loads the stage: the last
    // full reset's meters and the locks of the choice.
    static void ChooseStage(int stage) {
        // Must run before LoadScene(51), which picks files and presets by g_stage and sizes the
        // meters from these values. Health counts 50 per unit, so 3 units give 150.
        g_stage = stage;
        g_playerHpMax = 3;
        g_playerHp = 150;
        g_staminaMax = 5;
        g_lockDirs = 1;
        g_lockCancel = 1;
    }
};

TEST_F(StageLayoutTest, StageZeroSlotBySlot) {
    ChooseStage(0);
    LoadScene(51);
    // The ASSERT ends the test on a failed load, since a load that stops early would make every
    // slot below fail as well.
    ASSERT_EQ(g_quit, 0);

    // Five tiles in a row, 640 apart: x runs -1280, -640, 0, 640, 1280. Only tile 2 lands at x 0,
    // and it alone has fade 1, which agrees with the g_mapTile of 2 checked after the loop.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE("tile " + std::to_string(i));
        EXPECT_TRUE(Live(g_layers[i].image));
        EXPECT_EQ(g_layers[i].x, -1280 + 640 * i);
        EXPECT_EQ(g_layers[i].y, 80);
        EXPECT_EQ(g_layers[i].width, 640);
        EXPECT_EQ(g_layers[i].height, 300);
        EXPECT_EQ(g_layers[i].fade, i == 2 ? 1 : 0);
    }
    EXPECT_EQ(g_mapTile, 2);
    for (int i = 0; i < 4; ++i) {
        ExpectSlot(g_shadows[i], {0, 0, 120, 18, 0, 0, 0}, "shadow " + std::to_string(i));
        // All four shadows must share one handle, so the image is loaded once and not once per
        // slot.
        EXPECT_EQ(g_shadows[i].image, g_shadows[0].image);
    }
    ExpectSlot(g_props[0], {0, 80, 53, 256, 0, 0, 1}, "locker");
    ExpectSlot(g_props[1], {50, 255, 155, 89, 0, 0, 0}, "box");
    ExpectSlot(g_actors[0], {640, 180, 150, 180, 0, 0, 0}, "enemy 1");
    ExpectSlot(g_actors[1], {245, 180, 150, 180, 0, 0, 1}, "player");
    ExpectSlot(g_actors[2], {0, 0, 187, 140, 0, 280, 0}, "defeat pose");
    ExpectSlot(g_actors[3], {120, 180, 150, 180, 0, 0, 0}, "enemy 2");
    EXPECT_EQ(g_enemy1Room, 3);
    EXPECT_EQ(g_enemy1State, 0);
    EXPECT_EQ(g_enemy2Room, 3);

    // Frame widths are 5 plus 50 per unit: 3 health units give 155 and 5 stamina units give 255.
    // Both frames are cut from one image, health from rows 0 to 18 and stamina from row 19 on.
    ExpectSlot(g_hud[0], {20, 5, 155, 19, 0, 0, 1}, "health frame");
    ExpectSlot(g_hud[1], {20, 24, 255, 18, 0, 19, 1}, "stamina frame");
    // The end piece starts where its frame stops: 20 + 155 = 175 here, and 20 + 255 = 275 for
    // stamina.
    ExpectSlot(g_hud[2], {175, 5, 5, 19, 405, 0, 1}, "health frame end");
    ExpectSlot(g_hud[3], {275, 24, 5, 18, 405, 19, 1}, "stamina frame end");
    // Bar widths leave out the frame's extra 5: health is drawn as wide as its value, 150, and
    // stamina as 50 per unit, 250. The second bar is cut 11 rows further down the same image.
    ExpectSlot(g_hud[4], {25, 11, 150, 11, 0, 0, 1}, "health bar");
    ExpectSlot(g_hud[5], {25, 25, 250, 11, 0, 11, 1}, "stamina bar");
    for (int i : {1, 2, 3}) EXPECT_EQ(g_hud[i].image, g_hud[0].image) << "frames share one image";
    EXPECT_EQ(g_hud[5].image, g_hud[4].image) << "bars share one image";
    EXPECT_NE(g_hud[4].image, g_hud[0].image);

    ExpectSlot(g_hud[6], {465, 20, 150, 18, 0, 0, 1}, "status icon");
    ExpectSlot(g_hud[7], {465, 40, 150, 16, 0, 0, 0}, "alert gauge");
    ExpectSlot(g_hud[8], {30, 43, 124, 33, 0, 0, 1}, "exercise gauge frame");
    // Starts with width 0, so it is empty although its fade is 1; the time gauge in slot 14 starts
    // the same way.
    ExpectSlot(g_hud[9], {32, 45, 0, 29, 0, 0, 1}, "exercise gauge");
    ExpectSlot(g_hud[10], {400, 408, 221, 56, 0, 0, 1}, "minimap");
    ExpectSlot(g_hud[11], {447, 445, 16, 16, 0, 0, 0}, "player marker");
    ExpectSlot(g_hud[12], {0, 0, 98, 22, 0, 0, 0}, "enemy 1 room marker");
    ExpectSlot(g_hud[13], {15, 410, 184, 39, 0, 0, 1}, "time gauge frame");
    ExpectSlot(g_hud[14], {49, 440, 0, 5, 0, 0, 1}, "time gauge");
    ExpectSlot(g_hud[15], {0, 0, 21, 25, 0, 0, 0}, "alert marker 1");
    ExpectSlot(g_hud[16], {0, 0, 21, 25, 0, 0, 0}, "alert marker 2");
    EXPECT_EQ(g_hud[16].image, g_hud[15].image);
    ExpectSlot(g_hud[17], {300, 354, 39, 25, 0, 0, 1}, "door marker");
    // The one slot here whose fade is 100, so the field must not be treated as a plain 0 or 1
    // switch.
    ExpectSlot(g_hud[24], {0, 80, 640, 300, 0, 0, 100}, "overlay");

    ExpectSlot(g_msgSprites[0], {215, 212, 209, 35, 0, 0, 1}, "title box");
    ExpectSlot(g_msgSprites[1], {0, 220, 640, 18, 0, 0, 0}, "text sheet");
    ExpectSlot(g_msgSprites[2], {600, 355, 17, 10, 0, 0, 0}, "next-page arrow");
    ExpectSlot(g_msgSprites[3], {281, 385, 77, 19, 0, 0, 0}, "demonstration label");
    ExpectSlot(g_msgSprites[4], {577, 445, 16, 16, 0, 0, 0}, "target marker");
    ExpectSlot(g_msgSprites[5], {284, 445, 72, 28, 0, 0, 1}, "fixed label");
    ExpectSlot(g_msgSprites[6], {158, 200, 324, 52, 0, 0, 0}, "result banner");
}

// What differs by stage: enemy 1, the meters, the text and the fourth message slot.
struct StageCase {
    int stage;
    Expect enemy1;
    int enemy1State, enemy1Room;
    int hpMax, hp, staminaMax;
    Expect healthFrame, staminaFrame, healthEnd, staminaEnd, healthBar, staminaBar;
};
// GoogleTest finds this by argument type and prints the stage number for a failing case instead of
// the struct's raw bytes.
void PrintTo(const StageCase& c, std::ostream* os) { *os << "stage " << c.stage; }

constexpr Expect kHidden1 = {640, 180, 150, 180, 0, 0, 0};
// The digit in each name is the number of units the width stands for, or for the bars the width
// itself.
constexpr Expect kHealth3 = {20, 5, 155, 19, 0, 0, 1}, kStamina5 = {20, 24, 255, 18, 0, 19, 1};
constexpr Expect kHealthEnd3 = {175, 5, 5, 19, 405, 0, 1}, kStaminaEnd5 = {275, 24, 5, 18, 405, 19, 1};
constexpr Expect kHealthBar150 = {25, 11, 150, 11, 0, 0, 1}, kStaminaBar250 = {25, 25, 250, 11, 0, 11, 1};

// The parameter interface is mixed in separately because the base fixture is a plain one; this
// keeps ChooseStage and the file setup in use here.
class StageLayoutByStageTest : public StageLayoutTest, public ::testing::WithParamInterface<StageCase> {};

TEST_P(StageLayoutByStageTest, LoadsItsFilesInOrderWithItsPresets) {
    const StageCase& c = GetParam();
    ChooseStage(c.stage);
    LoadScene(51);
    ASSERT_EQ(g_quit, 0);

    // Comparing the whole list pins the load order too, so an extra, dropped or swapped image
    // fails.
    std::vector<std::string> images;
    for (const std::string& name : scenestage::StageImages(c.stage)) images.push_back(gametest::ImagePath(name));
    EXPECT_EQ(FirstArgs("LoadGraphFromFile"), images);

    ExpectSlot(g_actors[0], c.enemy1, "enemy 1");
    EXPECT_EQ(g_enemy1State, c.enemy1State);
    EXPECT_EQ(g_enemy1Room, c.enemy1Room);
    EXPECT_EQ(g_enemy2Room, 3);
    ExpectSlot(g_actors[3], {120, 180, 150, 180, 0, 0, 0}, "enemy 2 hidden in every stage");

    EXPECT_EQ(g_playerHpMax, c.hpMax);
    EXPECT_EQ(g_playerHp, c.hp);
    EXPECT_EQ(g_staminaMax, c.staminaMax);
    ExpectSlot(g_hud[0], c.healthFrame, "health frame");
    ExpectSlot(g_hud[1], c.staminaFrame, "stamina frame");
    ExpectSlot(g_hud[2], c.healthEnd, "health frame end");
    ExpectSlot(g_hud[3], c.staminaEnd, "stamina frame end");
    ExpectSlot(g_hud[4], c.healthBar, "health bar");
    ExpectSlot(g_hud[5], c.staminaBar, "stamina bar");

    // Each stage takes its own 35-pixel row of the title image: stage 0 starts at row 0, stage 2
    // at 70, stage 4 at 140.
    ExpectSlot(g_msgSprites[0], {215, 212, 209, 35, 0, 35 * c.stage, 1}, "title box row");
}

// Two rows stand out. Stage 2 starts with enemy 1 in view, in room 0 and state 6. Stage 3 replaces
// the 3, 150 and 5 from ChooseStage with 1, 50 and 1, so both frames shrink to 5 + 50 = 55 and
// their ends move to 20 + 55 = 75.
INSTANTIATE_TEST_SUITE_P(
    Layout, StageLayoutByStageTest,
    ::testing::Values(
        StageCase{0, kHidden1, 0, 3, 3, 150, 5, kHealth3, kStamina5, kHealthEnd3, kStaminaEnd5, kHealthBar150,
                  kStaminaBar250},
        StageCase{1, kHidden1, 0, 3, 3, 150, 5, kHealth3, kStamina5, kHealthEnd3, kStaminaEnd5, kHealthBar150,
                  kStaminaBar250},
        StageCase{2, {500, 180, 150, 180, 0, 720, 1}, 6, 0, 3, 150, 5, kHealth3, kStamina5, kHealthEnd3,
                  kStaminaEnd5, kHealthBar150, kStaminaBar250},
        StageCase{3, kHidden1, 0, 3, 1, 50, 1, {20, 5, 55, 19, 0, 0, 1}, {20, 24, 55, 18, 0, 19, 1},
                  {75, 5, 5, 19, 405, 0, 1}, {75, 24, 5, 18, 405, 19, 1}, {25, 11, 50, 11, 0, 0, 1},
                  {25, 25, 50, 11, 0, 11, 1}},
        StageCase{4, kHidden1, 0, 3, 3, 150, 5, kHealth3, kStamina5, kHealthEnd3, kStaminaEnd5, kHealthBar150,
                  kStaminaBar250}),
    [](const auto& info) { return "Stage" + std::to_string(info.param.stage); });

// Slot 4 holds a different picture here than in stage 0, where it is a 16 by 16 marker at (577,
// 445).
TEST_F(StageLayoutTest, ContinueChoiceInStagesThreeAndFour) {
    for (int stage : {3, 4}) {
        ChooseStage(stage);
        LoadScene(51);
        ExpectSlot(g_msgSprites[4], {255, 186, 130, 88, 0, 0, 0}, "continue choice, stage " + std::to_string(stage));
    }
}

// The stage reset keeps the stage, the locks of the choice and the meter
// values it finds; the health bar takes the health as it stands.
TEST_F(StageLayoutTest, TheStageResetKeepsTheChoiceAndTheMeters) {
    // Stage 1 is used because stage 3 would overwrite the meters. The values set here differ from
    // those ChooseStage leaves, so a kept value can be told from a reset one.
    ChooseStage(1);
    g_lockConfirm = 1;
    g_holdButtons = 1;
    g_playerHpMax = 2;
    // Less than the 100 that two units would hold, so the bar (80) and the frame (5 + 100 = 105)
    // show which value each width comes from.
    g_playerHp = 80;
    g_staminaMax = 4;
    g_step = 7;
    g_room = 2;
    g_doorMode = 9;
    g_roomChange = 3;
    g_propUses[1] = 0;
    g_scriptTimer = 33;
    LoadScene(51);
    ASSERT_EQ(g_quit, 0);
    EXPECT_EQ(g_stage, 1);
    EXPECT_EQ(g_lockDirs, 1);
    EXPECT_EQ(g_lockCancel, 1);
    EXPECT_EQ(g_lockConfirm, 1);
    EXPECT_EQ(g_holdButtons, 1);
    EXPECT_EQ(g_step, 0);
    EXPECT_EQ(g_room, 0);
    EXPECT_EQ(g_doorMode, 0);
    EXPECT_EQ(g_roomChange, 0);
    EXPECT_EQ(g_propUses[1], 3);
    EXPECT_EQ(g_scriptTimer, 33);
    EXPECT_EQ(g_playerHp, 80);
    ExpectSlot(g_hud[0], {20, 5, 105, 19, 0, 0, 1}, "health frame of two units");
    ExpectSlot(g_hud[2], {125, 5, 5, 19, 405, 0, 1}, "its end");
    ExpectSlot(g_hud[1], {20, 24, 205, 18, 0, 19, 1}, "stamina frame of four units");
    ExpectSlot(g_hud[4], {25, 11, 80, 11, 0, 0, 1}, "health bar as wide as the health");
    ExpectSlot(g_hud[5], {25, 25, 200, 11, 0, 11, 1}, "stamina bar full");
}

TEST_F(StageLayoutTest, SoundsEachIntoItsOwnHandle) {
    ChooseStage(0);
    // Marker values in the two slots the load must skip; they have to come through unchanged.
    g_seHandle[9] = 77;
    g_seHandle[11] = 78;
    LoadScene(51);
    std::vector<std::string> paths;
    for (const std::string& name : scenestage::StageSounds()) paths.push_back(gametest::SoundPath(name));
    EXPECT_EQ(FirstArgs("LoadSoundFromFile"), paths);
    const std::vector<int32_t> loaded = {g_seHandle[0], g_seHandle[1], g_seHandle[2],  g_seHandle[3], g_seHandle[4],
                                         g_seHandle[5], g_seHandle[6], g_seHandle[7],  g_seHandle[8], g_seHandle[10],
                                         g_bgmHandle[0], g_bgmHandle[1], g_bgmHandle[2]};
    for (size_t i = 0; i < loaded.size(); ++i) {
        EXPECT_GT(loaded[i], 0) << i;
        // Compares each handle with all earlier ones, so two sounds written to one slot, or one
        // handle stored twice, would show up.
        for (size_t j = 0; j < i; ++j) EXPECT_NE(loaded[i], loaded[j]) << i << " and " << j;
    }
    EXPECT_EQ(g_seHandle[9], 77) << "not loaded";
    EXPECT_EQ(g_seHandle[11], 78) << "not loaded";
}

// Unlike a missing image, a missing sound leaves -1 in its slot and g_quit at 0, and the sounds
// after it still load.
TEST_F(StageLayoutTest, AMissingSoundStaysSilentAndTheSceneLoadsOn) {
    ChooseStage(0);
    std::remove("SE/24.wav");
    LoadScene(51);
    EXPECT_EQ(g_quit, 0);
    EXPECT_EQ(g_seHandle[8], -1);
    EXPECT_GT(g_seHandle[10], 0);
    EXPECT_GT(g_bgmHandle[2], 0);
}

// A missing image stops the load at its slot: the later slots, the presets
// not yet reached and every sound stay unset.
struct MissingCase {
    const char* name;
    int stage;
    const char* file;
    int enemy1Room;      // after the failed load (the reset's 0 when not reached)
    int hpMax;           // stage 3's preset reached or not
    bool enemy2RoomSet;  // g_enemy2Room 3 reached
};
void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }
class StageLayoutMissingTest : public StageLayoutTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(StageLayoutMissingTest, StopsAtTheMissingImage) {
    const MissingCase& c = GetParam();
    ChooseStage(c.stage);
    // Asserted so that a misspelt file name in the table fails here, instead of letting the load
    // succeed and confusing the checks below.
    ASSERT_EQ(std::remove(("GDF/" + std::string(c.file)).c_str()), 0);
    // Sounds are loaded after the images, so this marker must survive a stop at any image, even
    // the last.
    g_seHandle[0] = 55;
    g_msgSprites[6].fade = 9;  // from an earlier scene
    LoadScene(51);
    EXPECT_EQ(g_quit, 1);

    const std::vector<std::string> all = scenestage::StageImages(c.stage);
    std::vector<std::string> expected;
    for (const std::string& name : all) {
        // The missing file is itself left out of the list: no load call may be recorded for it,
        // nor for any file after it.
        if (name == c.file) break;
        expected.push_back(gametest::ImagePath(name));
    }
    EXPECT_EQ(FirstArgs("LoadGraphFromFile"), expected) << "nothing tried after the missing file";
    EXPECT_TRUE(FirstArgs("LoadSoundFromFile").empty());
    EXPECT_EQ(g_seHandle[0], 55);
    EXPECT_EQ(g_msgSprites[6].fade, 9) << "the banner is never reached";
    EXPECT_EQ(g_enemy1Room, c.enemy1Room);
    EXPECT_EQ(g_enemy2Room, c.enemy2RoomSet ? 3 : 0);
    EXPECT_EQ(g_playerHpMax, c.hpMax);
}

// The rows walk through the load. At c-20 enemy 1's room is already 3, while enemy 2's room is
// still 0 and the health maximum still 3; at sys00 both later presets are in, giving 3 and 1. For
// EnemyOne the room is 0 either way, as a full load of stage 2 also leaves 0.
INSTANTIATE_TEST_SUITE_P(
    Layout, StageLayoutMissingTest,
    ::testing::Values(MissingCase{"ThirdTile", 0, "map_a3", 0, 3, false},
                      MissingCase{"EnemyOne", 2, "c-11", 0, 3, false},
                      MissingCase{"EnemyTwoBeforeStageThreesPresets", 3, "c-20", 3, 3, false},
                      MissingCase{"MeterFramesAfterStageThreesPresets", 3, "sys00", 3, 1, true},
                      MissingCase{"TextSheetOfStageThree", 3, "tr04", 3, 1, true},
                      MissingCase{"TargetMarkerOfStageZero", 0, "tr0-4", 3, 3, true},
                      MissingCase{"LastImage", 4, "tr0-5", 3, 3, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StageLayoutTest, AFailedTileHoldsMinusOneAndTheLaterTilesStayAsTheyWere) {
    ChooseStage(0);
    std::remove("GDF/map_a3");
    // Values a full load would replace, so finding them afterwards shows that tile 3 was never
    // filled. Its x of 0 says the same, as a finished load puts it at 640.
    g_layers[3].image = 99;
    g_layers[3].fade = 1;
    g_layers[3].width = 7;
    LoadScene(51);
    EXPECT_EQ(g_layers[2].image, -1);
    EXPECT_EQ(g_layers[3].image, 99);
    EXPECT_EQ(g_layers[3].fade, 1);
    EXPECT_EQ(g_layers[3].width, 7);
    EXPECT_EQ(g_layers[3].x, 0);
    EXPECT_EQ(g_mapTile, 0) << "set only after the fifth tile";
}

// Leaving a stage and entering another gives the same starting picture; the
// slots the stage does not fill keep what the earlier scenes left.
TEST_F(StageLayoutTest, AnotherStageAfterAStage) {
    ChooseStage(0);
    LoadScene(51);
    // Remembered to show that the slot keeps the old number in stage 1, even though the image
    // behind it is gone.
    const int32_t target = g_msgSprites[4].image;
    g_msgSprites[4].fade = 1;  // as if something had shown it
    // Copies the minimap's handle into a slot the stage does not fill. After the second load the
    // copy must no longer be live, so an old number is not taken over by a new image.
    g_hud[20].image = g_hud[10].image;
    g_hud[20].fade = 1;
    // From here on, values that play could have moved are pushed off their starting points; the
    // second load must put them back.
    g_actors[1].x = 400;
    g_layers[0].x = -2000;
    g_hud[11].x = 500;
    g_mapTile = 4;
    g_enemy1Room = 1;

    LoadScene(50);
    // Cleared by hand because the failed pictures of scene 50 raise it, and the ASSERT after the
    // next load would otherwise see that old failure.
    g_quit = 0;  // the stage select's own pictures are not in this set
    ChooseStage(1);
    LoadScene(51);
    ASSERT_EQ(g_quit, 0);
    EXPECT_EQ(g_msgSprites[4].image, target) << "stage 1 loads nothing there";
    EXPECT_FALSE(Live(g_msgSprites[4].image));
    // The position is cleared from stage 0's 577 although the handle number and the fade stay, so
    // an unfilled slot is only partly reset.
    EXPECT_EQ(g_msgSprites[4].x, 0);
    EXPECT_EQ(g_msgSprites[4].fade, 1);
    EXPECT_FALSE(Live(g_hud[20].image));
    EXPECT_EQ(g_actors[1].x, 245);
    EXPECT_EQ(g_layers[0].x, -1280);
    EXPECT_EQ(g_hud[11].x, 447);
    EXPECT_EQ(g_mapTile, 2);
    EXPECT_EQ(g_enemy1Room, 3);
    ExpectSlot(g_msgSprites[0], {215, 212, 209, 35, 0, 35, 1}, "stage 1's title box");
}

}  // namespace
