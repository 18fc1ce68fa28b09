// The layouts of scenes 0, 50, 70, 80, 81, 82 and 90, slot by
// slot, with the offsets computed from the settings, the unlock notice, the
// save file written at every complete load of the title, and the first-run flag.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/globals.h"
#include "runtime/runtime.h"
#include "tests/support/screens_data.h"
#include "tests/support/test_files.h"

namespace {

// Each test sets the globals and picture files a scene's load depends on, calls LoadScene, and
// then reads the slots, flags and recorded calls the load left behind. Everything passes through
// shared globals, so settings must be in place before LoadScene, and a test that loads twice has
// to save the first result or empty the call log in between. Expected numbers are literal pixels
// or short formulas, compared field by field through the helpers. Parameterized suites cover the
// places where a setting moves a slot or picks another part of its picture.
struct Expect {
    int x, y, width, height, srcX, srcY, fade;
};

// The slot holds a live image of the given size, and the fields.
void ExpectSlot(const SpriteSlot& s, const Expect& e, const char* what) {
    // Many slots go through these same lines, so the trace adds the slot's name to a failure.
    SCOPED_TRACE(what);
    int w = 0, h = 0;
    // The handle itself is not compared, because its number depends on what was loaded before. It
    // is enough that the platform knows an image under it.
    EXPECT_TRUE(headless::ImageSize(s.image, &w, &h));
    EXPECT_EQ(s.x, e.x);
    EXPECT_EQ(s.y, e.y);
    EXPECT_EQ(s.width, e.width);
    EXPECT_EQ(s.height, e.height);
    EXPECT_EQ(s.srcX, e.srcX);
    EXPECT_EQ(s.srcY, e.srcY);
    EXPECT_EQ(s.fade, e.fade);
}

// Takes no source offsets and adds no trace, unlike ExpectSlot, so a failure is reported without a
// slot name.
void ExpectLayer(const LayerSlot& s, int x, int y, int width, int height, int fade) {
    int w = 0, h = 0;
    EXPECT_TRUE(headless::ImageSize(s.image, &w, &h));
    EXPECT_EQ(s.x, x);
    EXPECT_EQ(s.y, y);
    EXPECT_EQ(s.width, width);
    EXPECT_EQ(s.height, height);
    EXPECT_EQ(s.fade, fade);
}

// Returns the paths in the order of the recorded calls, so comparing the result also fixes the
// load order. The path must be argument 0 and a string, otherwise std::get or at() throws.
std::vector<std::string> LoadedSounds() {
    std::vector<std::string> out;
    for (const auto& c : gametest::CallsNamed("LoadSoundFromFile")) out.push_back(std::get<std::string>(c.args.at(0)));
    return out;
}

class LayoutTest : public ScreensTest {
protected:
    // GoogleTest constructs the fixture before it calls SetUp, so the flag is set before any setup
    // or test body runs.
    LayoutTest() { startPlatform = true; }
};

// --- Scene 0 -------------------------------------------------------------

TEST_F(LayoutTest, TitleSlotBySlot) {
    // Both values start away from zero, so the zeros expected below can only come from the load.
    g_stage = 3;
    g_lockDirs = 1;
    LoadScene(0);
    EXPECT_EQ(g_quit, 0);
    EXPECT_EQ(g_stage, 0);  // the full reset
    EXPECT_EQ(g_lockDirs, 0);
    EXPECT_EQ(g_firstRunDone, 1);
    ExpectLayer(g_layers[0], 0, 0, 640, 480, 1);
    // The panel and its cursor are laid out but start hidden with fade 0, while the prompt, logo
    // and box are shown at once.
    ExpectSlot(g_hud[0], {262, 255, 115, 150, 0, 0, 0}, "menu panel");
    ExpectSlot(g_hud[1], {217, 255, 34, 25, 0, 0, 0}, "menu cursor");
    ExpectSlot(g_hud[2], {265, 415, 111, 15, 0, 0, 1}, "prompt");
    ExpectSlot(g_hud[3], {147, 30, 345, 138, 0, 0, 1}, "logo");
    // The box and the logo have the same position and size here as in scene 90, so they stay in
    // place when the opening gives way to the title.
    ExpectSlot(g_props[1], {242, 255, 155, 89, 0, 0, 1}, "box");
    EXPECT_TRUE(LoadedSounds().empty());
}

struct AltMenuCase {
    int value, srcX;
};
// GoogleTest finds PrintTo by argument-dependent lookup and uses it to show the parameter in
// failure messages, in place of a dump of the struct's bytes.
void PrintTo(const AltMenuCase& c, std::ostream* os) { *os << "flag " << c.value; }
class TitleAltMenuTest : public LayoutTest, public ::testing::WithParamInterface<AltMenuCase> {};
TEST_P(TitleAltMenuTest, PanelPictureByTheSavedFlag) {
    g_titleAltMenu = GetParam().value;
    LoadScene(0);
    // Only a flag of exactly 1 selects the second picture, which starts 115 pixels in, one panel
    // width. A 2 falls back to the first one.
    EXPECT_EQ(g_hud[0].srcX, GetParam().srcX);
}
INSTANTIATE_TEST_SUITE_P(Layout, TitleAltMenuTest,
                         ::testing::Values(AltMenuCase{0, 0}, AltMenuCase{1, 115}, AltMenuCase{2, 0}),
                         [](const auto& info) { return "Flag" + std::to_string(info.param.value); });

TEST_F(LayoutTest, TitleWritesTheSaveFileWithTheFirstRunFlag) {
    // A value unlike the 0 and 1 of the flags makes the byte easy to recognise at its place in the
    // file.
    g_frameDelay = 7;
    LoadScene(0);
    const std::vector<std::uint8_t> bytes = testfiles::ReadFile("save0");
    // ASSERT rather than EXPECT, because the lines below index into the bytes and must not run on
    // a shorter file.
    ASSERT_EQ(bytes.size(), 44u);
    EXPECT_EQ(bytes[0], 1);  // g_firstRunDone
    EXPECT_EQ(bytes[4], 7);  // g_frameDelay
    EXPECT_EQ(bytes[5], 1);  // g_musicOn
}

TEST_F(LayoutTest, TitleWithAMissingImageWritesNoSaveFile) {
    // With the last image gone the load has passed all the earlier ones, so the absent file below
    // shows that saving waits for the complete set.
    screensdata::RemoveImage("o-2");  // the last image
    LoadScene(0);
    EXPECT_EQ(g_quit, 1);
    EXPECT_EQ(g_firstRunDone, 1);  // set before the images
    EXPECT_EQ(g_props[1].image, -1);
    EXPECT_FALSE(std::filesystem::exists("save0"));
}

// --- Scene 50 ------------------------------------------------------------

TEST_F(LayoutTest, StageSelectSlotBySlot) {
    // Two rows get different values, so the ticks prove that each slot takes its fade straight
    // from its own stage's value: 1 gives fade 1, 2 gives fade 2 and 0 stays hidden.
    g_stageCleared[1] = 1;
    g_stageCleared[4] = 2;
    LoadScene(50);
    EXPECT_EQ(g_quit, 0);
    ExpectLayer(g_layers[0], 0, 0, 640, 480, 1);
    ExpectSlot(g_actors[0], {35, 380, 570, 17, 0, 0, 1}, "caption line");
    ExpectSlot(g_hud[0], {264, 100, 111, 16, 0, 0, 1}, "heading");
    ExpectSlot(g_hud[1], {255, 160, 129, 153, 0, 0, 1}, "list");
    ExpectSlot(g_hud[2], {210, 156, 34, 25, 0, 0, 1}, "cursor");
    const int fades[5] = {0, 1, 0, 0, 2};
    for (int i = 0; i < 5; ++i) {
        // Rows are 34 pixels apart, so the ticks stand at y 161, 195, 229, 263 and 297.
        ExpectSlot(g_hud[3 + i], {255, 161 + 34 * i, 15, 15, 0, 0, fades[i]}, "tick");
        EXPECT_EQ(g_hud[3 + i].image, g_hud[3].image);
    }
    // The source offset 15 is one caption height, so this slot shows the second row of its
    // picture. Scene 81 shows the first row.
    ExpectSlot(g_hud[22], {560, 460, 94, 15, 0, 15, 1}, "corner caption");
    EXPECT_EQ(g_step, 0);
    EXPECT_EQ(gametest::CountCalls("StartFileSound"), 0);
}

class StageSelectCursorTest : public LayoutTest, public ::testing::WithParamInterface<int> {};
TEST_P(StageSelectCursorTest, CursorOnTheRowOfTheStageJustLeft) {
    g_stage = GetParam();
    LoadScene(50);
    // Stage 3, for example, puts the cursor at 156 + 34 * 3 = 258, level with that stage's row.
    EXPECT_EQ(g_hud[2].y, 156 + 34 * GetParam());
    // The stage is cleared by the same load that places the cursor from it, so the load has to use
    // the old value before resetting it.
    EXPECT_EQ(g_stage, 0);
}
INSTANTIATE_TEST_SUITE_P(Layout, StageSelectCursorTest, ::testing::Values(0, 1, 2, 3, 4),
                         [](const auto& info) { return "FromStage" + std::to_string(info.param); });

// One starting state of the five stage flags and the unlock flag, with whether the load should
// show the notice.
struct UnlockCase {
    const char* name;
    int cleared[5];
    int bonusUnlocked;
    bool notice;
};
void PrintTo(const UnlockCase& c, std::ostream* os) { *os << c.name; }
class UnlockNoticeTest : public LayoutTest, public ::testing::WithParamInterface<UnlockCase> {};
TEST_P(UnlockNoticeTest, NoticeOnlyWhenAllFiveAreExactlyOneAndNotYetUnlocked) {
    const UnlockCase& c = GetParam();
    for (int i = 0; i < 5; ++i) g_stageCleared[i] = c.cleared[i];
    g_bonusUnlocked = c.bonusUnlocked;
    // The 7 is a marker that no layout here uses. If it is still there after the load, the slot
    // was not filled.
    g_hud[24].fade = 7;         // left by an earlier scene
    g_msgSprites[0].fade = 7;
    LoadScene(50);
    EXPECT_EQ(g_quit, 0);
    if (c.notice) {
        ExpectSlot(g_hud[24], {0, 0, 640, 480, 0, 0, 100}, "unlock picture");
        ExpectSlot(g_msgSprites[0], {131, 212, 377, 56, 0, 0, 1}, "notice");
        // The whole call is compared as text, so the path, the second argument and the fact that
        // it is played once are all fixed.
        EXPECT_EQ(gametest::DescribeCalls({"StartFileSound"}),
                  std::vector<std::string>{"StartFileSound(\".\\SE\\07.wav\",1)"});
        EXPECT_EQ(g_bonusUnlocked, 1);
        EXPECT_EQ(g_bonusMarker, 1);
        // Step 9 marks the notice as showing; an ordinary load of the scene ends at step 0.
        EXPECT_EQ(g_step, 9);
    } else {
        EXPECT_EQ(gametest::CountCalls("StartFileSound"), 0);
        // Compared with the case's own input, since the flag must stay 1 in AlreadyUnlocked and 0
        // in the other refused cases.
        EXPECT_EQ(g_bonusUnlocked, c.bonusUnlocked);
        EXPECT_EQ(g_bonusMarker, 0);
        EXPECT_EQ(g_step, 0);
        EXPECT_EQ(g_hud[24].fade, 7);  // not filled: the old fade and a dead image
        EXPECT_FALSE(headless::ImageSize(g_hud[24].image, nullptr, nullptr));
    }
}
// OneFlagIsTwo has all five flags nonzero and is still refused, so a test for "not zero" or for a
// sum of at least 5 would fail here. AlreadyUnlocked differs from AllCleared only in the unlock
// flag.
INSTANTIATE_TEST_SUITE_P(
    Layout, UnlockNoticeTest,
    ::testing::Values(UnlockCase{"AllCleared", {1, 1, 1, 1, 1}, 0, true},
                      UnlockCase{"FourCleared", {1, 1, 1, 1, 0}, 0, false},
                      UnlockCase{"OneFlagIsTwo", {1, 1, 2, 1, 1}, 0, false},
                      UnlockCase{"AlreadyUnlocked", {1, 1, 1, 1, 1}, 1, false},
                      UnlockCase{"NoneCleared", {0, 0, 0, 0, 0}, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayoutTest, UnlockNoticeShowsOnlyOnce) {
    for (int& c : g_stageCleared) c = 1;
    LoadScene(50);
    EXPECT_EQ(g_step, 9);
    // Empties the call log, so the count below covers the second load alone. The stage flags are
    // not touched again: it is the unlock flag set by the first load that holds the notice back.
    headless::TakeCalls();
    LoadScene(50);
    EXPECT_EQ(g_step, 0);
    EXPECT_EQ(gametest::CountCalls("StartFileSound"), 0);
}

TEST_F(LayoutTest, AFailedUnlockImageSkipsTheSoundAndTheFlags) {
    for (int& c : g_stageCleared) c = 1;
    // This is the picture of g_msgSprites[0]. The sound and the flags come after it in the load,
    // so a failure leaves the unlock flag at 0 and the notice is not used up.
    screensdata::RemoveImage("04-03");
    LoadScene(50);
    EXPECT_EQ(g_quit, 1);
    EXPECT_EQ(g_msgSprites[0].image, -1);
    EXPECT_EQ(gametest::CountCalls("StartFileSound"), 0);
    EXPECT_EQ(g_bonusUnlocked, 0);
    EXPECT_EQ(g_bonusMarker, 0);
    EXPECT_EQ(g_step, 0);
}

// --- Scene 70 ------------------------------------------------------------

TEST_F(LayoutTest, GallerySlotBySlot) {
    g_hud[24].fade = 1;  // shown by an earlier scene
    LoadScene(70);
    EXPECT_EQ(g_quit, 0);
    ExpectLayer(g_layers[0], 0, 0, 640, 480, 1);
    ExpectSlot(g_actors[0], {85, 25, 99, 21, 0, 0, 1}, "tab 1");
    // The three tabs are cut from one image, 21 pixels of source per tab, and stand 184 pixels
    // apart. The first has fade 1 and the other two 100.
    ExpectSlot(g_actors[1], {269, 25, 99, 21, 0, 21, 100}, "tab 2");
    ExpectSlot(g_actors[2], {453, 25, 99, 21, 0, 42, 100}, "tab 3");
    EXPECT_EQ(g_actors[1].image, g_actors[0].image);
    EXPECT_TRUE(headless::ImageSize(g_imgLockedA, nullptr, nullptr));
    EXPECT_TRUE(headless::ImageSize(g_imgLockedB, nullptr, nullptr));
    EXPECT_NE(g_imgLockedA, g_imgLockedB);
    for (int i = 0; i < 10; ++i) {
        // Two rows of five: i = 7 is column 2 of the second row, so x is 10 + 125 * 2 = 260 and y
        // is 280.
        ExpectSlot(g_hud[i], {10 + 125 * (i % 5), i < 5 ? 120 : 280, 120, 90, 0, 0, 1}, "thumbnail");
        EXPECT_EQ(g_hud[i].image, g_imgLockedA);
    }
    // The second ten already have their size and the locked picture, but stay hidden at 0, 0.
    for (int i = 10; i < 20; ++i) {
        ExpectSlot(g_hud[i], {0, 0, 120, 90, 0, 0, 0}, "hidden thumbnail");
        EXPECT_EQ(g_hud[i].image, g_imgLockedA);
    }
    ExpectSlot(g_hud[22], {560, 460, 94, 15, 0, 15, 1}, "corner caption");
    ExpectSlot(g_hud[23], {10, 120, 120, 99, 0, 0, 1}, "cursor frame");
    // The load hides this slot itself. Scene 50, by contrast, leaves its old fade alone when there
    // is no notice.
    EXPECT_EQ(g_hud[24].fade, 0);
    EXPECT_EQ(g_hud[24].width, 640);
    EXPECT_EQ(g_hud[24].height, 480);
}

TEST_F(LayoutTest, GalleryTestsTheLockedPictures) {
    screensdata::RemoveImage("07-99b");
    LoadScene(70);
    EXPECT_EQ(g_quit, 1);
    EXPECT_EQ(g_imgLockedB, -1);
    // A width of 0 shows that the load stopped at the failed picture, before it reached the slots
    // that would use it.
    EXPECT_EQ(g_hud[0].width, 0);  // the thumbnails were not laid out
}

// --- Scene 80 ------------------------------------------------------------

TEST_F(LayoutTest, OptionsSlotBySlot) {
    LoadScene(80);
    EXPECT_EQ(g_quit, 0);
    ExpectLayer(g_layers[0], 0, 0, 640, 480, 1);
    ExpectSlot(g_actors[0], {280, 50, 79, 16, 0, 0, 1}, "heading");
    ExpectSlot(g_hud[0], {180, 130, 111, 184, 0, 0, 1}, "captions");
    ExpectSlot(g_hud[1], {135, 126, 34, 25, 0, 0, 1}, "cursor");
    // The indicators on this and the next four slots are rows of one picture, 15 pixels each, and
    // srcY picks the row.
    ExpectSlot(g_hud[2], {360, 132, 84, 15, 0, 0, 1}, "full screen");
    ExpectSlot(g_hud[3], {360, 198, 84, 15, 0, 30, 1}, "joypad");
    ExpectSlot(g_hud[4], {360, 231, 84, 15, 0, 60, 1}, "music");
    ExpectSlot(g_hud[5], {360, 264, 84, 15, 0, 75, 1}, "bonus marker");
    ExpectSlot(g_hud[6], {360, 297, 84, 15, 0, 75, 0}, "bonus enemy marker");
    // The digits show 60 minus the frame delay, each 8 pixels wide in the picture. A delay of 0
    // reads 60, so the tens start at 6 * 8 = 48 and the units at 0.
    ExpectSlot(g_hud[7], {360, 164, 8, 15, 48, 0, 1}, "tens");
    ExpectSlot(g_hud[8], {370, 164, 8, 15, 0, 0, 1}, "units");
    // The corner caption sits in slot 24 here, but in slot 22 in scenes 50 and 70 and in slot 5 in
    // scene 81.
    ExpectSlot(g_hud[24], {560, 460, 94, 15, 0, 15, 1}, "corner caption");
    for (int i = 3; i <= 6; ++i) EXPECT_EQ(g_hud[i].image, g_hud[2].image);
    EXPECT_EQ(g_hud[8].image, g_hud[7].image);
    EXPECT_TRUE(LoadedSounds().empty());
}

// The first row of numbers is written to the globals before the load, and the rest is what the
// slots must then hold.
struct OptionsCase {
    const char* name;
    int fullScreen, padInUse, musicOn, bonusUnlocked, bonusMarker, extra, enemyMarker, frameDelay, state;
    int srcY[5];  // g_hud[2..6]
    int panelSrcX, lastFade, cursorY, tensSrcX, unitsSrcX;
};
void PrintTo(const OptionsCase& c, std::ostream* os) { *os << c.name; }
class OptionsLayoutTest : public LayoutTest, public ::testing::WithParamInterface<OptionsCase> {};
TEST_P(OptionsLayoutTest, IndicatorsDigitsAndCursorFromTheSettings) {
    const OptionsCase& c = GetParam();
    g_fullScreen = c.fullScreen;
    g_padInUse = c.padInUse;
    g_musicOn = c.musicOn;
    g_bonusUnlocked = c.bonusUnlocked;
    g_bonusMarker = c.bonusMarker;
    g_extraOptionAvail = c.extra;
    g_bonusEnemyMarker = c.enemyMarker;
    g_frameDelay = c.frameDelay;
    // The load still sees the state the player comes from. Coming from 82 puts the cursor on the
    // second row, 126 + 33 = 159; states 1 and 80 leave it at 126.
    g_state = c.state;
    LoadScene(80);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(g_hud[2 + i].srcY, c.srcY[i]) << "indicator " << i;
    // The extra option switches the captions to the picture 111 pixels further on, one panel
    // width, and shows the last indicator, so panelSrcX and lastFade change together.
    EXPECT_EQ(g_hud[0].srcX, c.panelSrcX);
    EXPECT_EQ(g_hud[6].fade, c.lastFade);
    EXPECT_EQ(g_hud[1].y, c.cursorY);
    EXPECT_EQ(g_hud[7].srcX, c.tensSrcX);
    EXPECT_EQ(g_hud[8].srcX, c.unitsSrcX);
}
// Row 60 stands for on and 75 for off in the music and marker indicators, while the joypad uses 30
// + 15 * pads, so two pads also give 60. MarkerLocked and MarkerUnlockedOn differ only in the
// unlock flag: a marker of 1 reads as off until the bonus is unlocked.
INSTANTIATE_TEST_SUITE_P(
    Layout, OptionsLayoutTest,
    ::testing::Values(
        OptionsCase{"Defaults", 0, 0, 1, 0, 0, 0, 0, 0, 1, {0, 30, 60, 75, 75}, 0, 0, 126, 48, 0},
        OptionsCase{"FullScreenOnePadMusicOff", 1, 1, 0, 0, 0, 0, 0, 0, 1, {15, 45, 75, 75, 75}, 0, 0, 126, 48, 0},
        OptionsCase{"TwoPads", 0, 2, 1, 0, 0, 0, 0, 0, 1, {0, 60, 60, 75, 75}, 0, 0, 126, 48, 0},
        OptionsCase{"MarkerLocked", 0, 0, 1, 0, 1, 0, 0, 0, 1, {0, 30, 60, 75, 75}, 0, 0, 126, 48, 0},
        OptionsCase{"MarkerUnlockedOn", 0, 0, 1, 1, 1, 0, 0, 0, 1, {0, 30, 60, 60, 75}, 0, 0, 126, 48, 0},
        OptionsCase{"ExtraRowOn", 0, 0, 1, 0, 0, 1, 1, 0, 1, {0, 30, 60, 75, 60}, 111, 1, 126, 48, 0},
        OptionsCase{"BackFromTheSpeedScreen", 0, 0, 1, 0, 0, 0, 0, 55, 82, {0, 30, 60, 75, 75}, 0, 0, 159, 0, 40},
        OptionsCase{"Delay59", 0, 0, 1, 0, 0, 0, 0, 59, 80, {0, 30, 60, 75, 75}, 0, 0, 126, 0, 8},
        OptionsCase{"Delay10", 0, 0, 1, 0, 0, 0, 0, 10, 80, {0, 30, 60, 75, 75}, 0, 0, 126, 40, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Scenes 81 and 82 --------------------------------------------------------

TEST_F(LayoutTest, SpeedSettingSlotBySlot) {
    // Any nonzero start will do; it shows that the load resets the counter.
    g_seqCounter = 17;
    LoadScene(81);
    EXPECT_EQ(g_quit, 0);
    EXPECT_EQ(g_seqCounter, 0);
    ExpectLayer(g_layers[0], 0, 80, 640, 300, 1);
    ExpectSlot(g_actors[0], {230, 200, 180, 165, 0, 0, 1}, "figure");
    ExpectSlot(g_shadows[0], {205, 348, 230, 24, 0, 0, 1}, "shadow");
    ExpectSlot(g_hud[0], {220, 25, 200, 39, 0, 0, 1}, "heading");
    ExpectSlot(g_hud[1], {170, 430, 300, 25, 0, 0, 1}, "bar");
    // The bar covers x 170 to 470 and the knob is 5 wide, so at delay 0 it touches the right end.
    ExpectSlot(g_hud[2], {465, 422, 5, 9, 0, 0, 1}, "knob");
    ExpectSlot(g_hud[3], {459, 406, 8, 15, 48, 0, 1}, "tens");
    ExpectSlot(g_hud[4], {468, 406, 8, 15, 0, 0, 1}, "units");
    ExpectSlot(g_hud[5], {560, 460, 94, 15, 0, 0, 1}, "corner caption");
    EXPECT_EQ(g_hud[4].image, g_hud[3].image);
    EXPECT_EQ(LoadedSounds(), std::vector<std::string>{".\\SE\\30-1b.wav"});
    EXPECT_GT(g_seHandle[0], 0);
}

TEST_F(LayoutTest, Scene82DiffersOnlyByTheHeadingsHeight) {
    LoadScene(81);
    // A copy is needed because the second load writes to the same globals.
    const screensdata::GameState s81 = screensdata::GameState::Capture();
    LoadScene(82);
    EXPECT_EQ(g_hud[0].height, 18);
    // Evens out the one expected difference, so the loops below can demand equality everywhere. It
    // has to come before the capture.
    g_hud[0].height = 39;
    const screensdata::GameState s82 = screensdata::GameState::Capture();
    // Same fields; the handles are new ones.
    auto same = [](const SpriteSlot& a, const SpriteSlot& b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height && a.srcX == b.srcX &&
               a.srcY == b.srcY && a.fade == b.fade;
    };
    for (int i = 0; i < 25; ++i) EXPECT_TRUE(same(s81.g_hud[i], s82.g_hud[i])) << "hud " << i;
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(same(s81.g_actors[i], s82.g_actors[i])) << "actor " << i;
    EXPECT_TRUE(same(s81.g_shadows[0], s82.g_shadows[0]));
}

struct KnobCase {
    int delay, knobX, tensSrcX, unitsSrcX;
};
void PrintTo(const KnobCase& c, std::ostream* os) { *os << "delay " << c.delay; }
class SpeedKnobTest : public LayoutTest, public ::testing::WithParamInterface<KnobCase> {};
TEST_P(SpeedKnobTest, KnobAndDigitsFromTheDelay) {
    const KnobCase& c = GetParam();
    g_frameDelay = c.delay;
    LoadScene(82);
    // The knob moves 5 pixels left for each unit of delay: 465 - 5 * 55 = 190, and delay 59
    // reaches the bar's left end at 170.
    EXPECT_EQ(g_hud[2].x, c.knobX);
    // Both digits travel with the knob, the tens 6 pixels left of its x and the units 3 pixels
    // right of it, which keeps them 9 apart.
    EXPECT_EQ(g_hud[3].x, c.knobX - 6);
    EXPECT_EQ(g_hud[4].x, c.knobX + 3);
    EXPECT_EQ(g_hud[3].srcX, c.tensSrcX);
    EXPECT_EQ(g_hud[4].srcX, c.unitsSrcX);
}
// Delay 1 reads 59, giving 5 * 8 = 40 and 9 * 8 = 72. Delay 59 reads 01, with the leading zero
// drawn, giving 0 and 8.
INSTANTIATE_TEST_SUITE_P(Layout, SpeedKnobTest,
                         ::testing::Values(KnobCase{0, 465, 48, 0}, KnobCase{59, 170, 0, 8},
                                           KnobCase{55, 190, 0, 40}, KnobCase{10, 415, 40, 0},
                                           KnobCase{1, 460, 40, 72}),
                         [](const auto& info) { return "Delay" + std::to_string(info.param.delay); });

// --- Scene 90 ------------------------------------------------------------

TEST_F(LayoutTest, OpeningSlotBySlot) {
    // A flag of 0 would start the scene at step -1 instead of the 0 expected below.
    g_firstRunDone = 1;
    LoadScene(90);
    EXPECT_EQ(g_quit, 0);
    EXPECT_EQ(g_step, 0);
    // The background starts hidden, as do the characters, box and logo; the white screen in slot
    // 23 is the only one checked here that starts shown.
    ExpectLayer(g_layers[0], 0, 0, 640, 480, 0);
    for (int i = 0; i < 4; ++i) {
        ExpectSlot(g_shadows[i], {0, 0, 120, 18, 0, 0, 0}, "shadow");
        EXPECT_EQ(g_shadows[i].image, g_shadows[0].image);
    }
    ExpectSlot(g_props[1], {242, 255, 155, 89, 0, 0, 0}, "box");
    // Both enemies wait at x -140, almost wholly beyond the left edge, since they are 150 wide.
    ExpectSlot(g_actors[0], {-140, 180, 150, 180, 0, 0, 0}, "enemy 1");
    ExpectSlot(g_actors[1], {245, 180, 150, 180, 0, 0, 0}, "player");
    ExpectSlot(g_actors[3], {-140, 180, 150, 180, 0, 0, 0}, "enemy 2");
    ExpectSlot(g_hud[5], {147, 30, 345, 138, 0, 0, 0}, "logo");
    for (int i = 15; i <= 17; ++i) {
        ExpectSlot(g_hud[i], {0, 0, 21, 25, 0, 0, 0}, "alert marker");
        EXPECT_EQ(g_hud[i].image, g_hud[15].image);
    }
    ExpectSlot(g_hud[23], {0, 0, 640, 480, 0, 0, 1}, "white screen");
    ExpectSlot(g_hud[24], {0, 0, 640, 480, 0, 0, 0}, "fade picture");
    // The order matters as well as the names: 17 and 18 are each loaded twice, at places 2 and 6
    // and at 3 and 7, which are the handle pairs compared below.
    EXPECT_EQ(LoadedSounds(),
              (std::vector<std::string>{".\\SE\\10.wav", ".\\SE\\11.wav", ".\\SE\\17.wav", ".\\SE\\18.wav",
                                        ".\\SE\\19.wav", ".\\SE\\20.wav", ".\\SE\\17.wav", ".\\SE\\18.wav",
                                        ".\\SE\\b01.wav", ".\\SE\\m07.wav"}));
    EXPECT_NE(g_seHandle[2], g_seHandle[6]);  // two independent sounds
    EXPECT_NE(g_seHandle[3], g_seHandle[7]);
    for (int i = 0; i < 8; ++i) EXPECT_GT(g_seHandle[i], 0) << i;
    EXPECT_GT(g_bgmHandle[0], 0);
    EXPECT_GT(g_bgmHandle[1], 0);
}

struct OpeningStepCase {
    int firstRunDone, step;
};
void PrintTo(const OpeningStepCase& c, std::ostream* os) { *os << "flag " << c.firstRunDone; }
class OpeningFirstStepTest : public LayoutTest, public ::testing::WithParamInterface<OpeningStepCase> {};
TEST_P(OpeningFirstStepTest, StepMinusOneOnlyAtTheFirstStart) {
    g_firstRunDone = GetParam().firstRunDone;
    // A leftover step, so that both results, -1 and 0, must be written by the load.
    g_step = 5;
    LoadScene(90);
    EXPECT_EQ(g_step, GetParam().step);
}
// Only 0 counts as the first start. A flag of 2 begins like 1 here, although skipping the opening
// later needs exactly 1.
INSTANTIATE_TEST_SUITE_P(Layout, OpeningFirstStepTest,
                         ::testing::Values(OpeningStepCase{0, -1}, OpeningStepCase{1, 0},
                                           OpeningStepCase{2, 0}),
                         [](const auto& info) { return "Flag" + std::to_string(info.param.firstRunDone); });

// Every image of every screen scene is tested: removing any one of them ends
// the load with g_quit set and its slot at -1.
struct MissingCase {
    int scene;
    const char* image;
};
void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.scene << " " << c.image; }
class MissingImageTest : public LayoutTest, public ::testing::WithParamInterface<MissingCase> {};
TEST_P(MissingImageTest, AMissingImageSetsQuitAndStopsTheLoad) {
    screensdata::RemoveImage(GetParam().image);
    for (int& c : g_stageCleared) c = 1;  // so that scene 50 loads its notice too
    LoadScene(GetParam().scene);
    EXPECT_EQ(g_quit, 1);
    EXPECT_TRUE(qv_imageLoadFailed);
    if (GetParam().scene == 90) {
        // The opening loads its sounds after its pictures, so a failed picture must leave no sound
        // call at all.
        EXPECT_EQ(gametest::CountCalls("LoadSoundFromFile"), 0);
    }
}
INSTANTIATE_TEST_SUITE_P(
    Layout, MissingImageTest,
    ::testing::Values(MissingCase{0, "bg01"}, MissingCase{0, "01-02"}, MissingCase{50, "05-02"},
                      MissingCase{50, "08-08"}, MissingCase{50, "map0b"}, MissingCase{70, "07a"},
                      MissingCase{70, "07-00"}, MissingCase{80, "08-02"}, MissingCase{80, "08-08"},
                      MissingCase{81, "08-07"}, MissingCase{82, "08-03"}, MissingCase{90, "c-02"},
                      MissingCase{90, "00"}),
    [](const auto& info) {
        // Picture 08-08 is tried in two scenes, so the scene number is needed to keep the test
        // names unique.
        std::string name = "Scene" + std::to_string(info.param.scene) + "_";
        // GoogleTest allows only letters, digits and underscores in these names, so "07-00"
        // becomes "07_00". The cast is needed because isalnum is undefined for negative char
        // values.
        for (const char* c = info.param.image; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

}  // namespace
