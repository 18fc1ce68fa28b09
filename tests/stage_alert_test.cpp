// The alert level: raising a chase, the gauge's drain with the chase tune's
// ramp and the end of a chase, the status icon, and the markers over the two
// enemies with the chase tune they bring in when they come to rest. Driven
// directly on the globals, with made-up handles so the recorded sound calls
// show which tune or sound each call was for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/globals.h"
#include "stage/stage.h"
#include "tests/support/game_fixture.h"

namespace {

constexpr int kCalmTune = 11, kAlertTune = 12, kChaseTune = 13;

std::string Halt(int h) { return "HaltSoundHandle(" + std::to_string(h) + ")"; }
std::string Volume(int v, int h) {
    return "SetSoundHandleVolume(" + std::to_string(v) + "," + std::to_string(h) + ")";
}
std::string Loop(int h) { return "StartSoundHandle(" + std::to_string(h) + ",3,1)"; }
std::string Once(int h) { return "StartSoundHandle(" + std::to_string(h) + ",1,1)"; }

std::vector<std::string> SoundCalls() {
    return gametest::DescribeCalls({"HaltSoundHandle", "SetSoundHandleVolume", "StartSoundHandle"});
}

class AlertTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        g_bgmHandle[0] = kCalmTune;
        g_bgmHandle[1] = kAlertTune;
        g_bgmHandle[2] = kChaseTune;
        for (int i = 0; i < 12; ++i) g_seHandle[i] = 100 + i;
        // The stage's gauge and icon as laid out: gauge hidden and full.
        g_hud[7].width = 150;
        g_hud[6].srcY = 0;
    }
    // A chase under way with the gauge at `width`.
    static void Chase(int width) {
        g_alertMode = 9;
        g_hud[7].width = width;
        g_hud[7].srcY = 16;
        g_hud[7].fade = 1;
        g_bgmPlaying = 2;
    }
};

// --- StartAlertMusic ------------------------------------------------------

struct RaiseCase {
    const char* name;
    int bgmPlaying;
    int musicOn;
    std::vector<std::string> calls;
};
void PrintTo(const RaiseCase& c, std::ostream* os) { *os << c.name; }
class RaiseTest : public AlertTest, public ::testing::WithParamInterface<RaiseCase> {};

TEST_P(RaiseTest, FillsTheGaugeSetsTheChaseAndSilencesAllButTheChaseTune) {
    const RaiseCase& c = GetParam();
    g_bgmPlaying = c.bgmPlaying;
    g_musicOn = c.musicOn;
    g_alertMode = 2;
    g_hud[7].width = 0;
    g_hud[7].fade = 0;
    g_hud[6].srcY = 18;
    StartAlertMusic(1);
    EXPECT_EQ(g_hud[7].width, 150);
    EXPECT_EQ(g_hud[7].fade, 1);
    EXPECT_EQ(g_hud[7].srcY, 16);
    EXPECT_EQ(g_alertMode, 9);
    EXPECT_EQ(g_hud[6].srcY, 18);          // the cooldown brings the icon in line
    EXPECT_EQ(g_bgmPlaying, c.bgmPlaying);  // the chase tune is not started here
    EXPECT_EQ(SoundCalls(), c.calls);
}

INSTANTIATE_TEST_SUITE_P(
    Alert, RaiseTest,
    ::testing::Values(
        RaiseCase{"OverTheCalmTune", 0, 1, {Halt(kCalmTune), Volume(10000, kChaseTune)}},
        RaiseCase{"OverTheAlertTune", 1, 1, {Halt(kAlertTune), Volume(10000, kChaseTune)}},
        RaiseCase{"ChaseTuneCurrentPlaysOnAtFullVolume", 2, 1, {Volume(10000, kChaseTune)}},
        RaiseCase{"NoCurrentTuneStopsNothing", 99, 1, {Volume(10000, kChaseTune)}},
        RaiseCase{"MusicOffTouchesNoTune", 0, 0, {}},
        RaiseCase{"MusicOptionOtherThanOneCountsAsOff", 0, 2, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- UpdateAlertCooldown --------------------------------------------------

TEST_F(AlertTest, HoldingEnemy1KeepsTheChaseFullAndStopsEverythingElse) {
    g_playerAction = 9;
    g_alertMode = 2;
    g_hud[7].width = 0;
    g_hud[7].fade = 0;
    g_hud[7].srcY = 0;
    g_alertDecay = 14;
    for (int n = 0; n < 40; ++n) UpdateAlertCooldown();
    EXPECT_EQ(g_alertMode, 9);
    EXPECT_EQ(g_hud[7].width, 150);
    EXPECT_EQ(g_hud[7].srcY, 16);
    EXPECT_EQ(g_hud[7].fade, 1);
    EXPECT_EQ(g_hud[6].srcY, 36);
    EXPECT_EQ(g_alertDecay, 14);  // no drain while held
    EXPECT_TRUE(SoundCalls().empty());
}

// The calls of the drain step that are due: how many calls until the gauge
// loses one unit, from a given count and hiding state.
struct DrainCase {
    const char* name;
    int hideState;
    int decayBefore;
    int callsToStep;
};
void PrintTo(const DrainCase& c, std::ostream* os) { *os << c.name; }
class DrainTest : public AlertTest, public ::testing::WithParamInterface<DrainCase> {};

TEST_P(DrainTest, OneUnitWhenTheCountReachesTheRateOfTheHidingState) {
    const DrainCase& c = GetParam();
    Chase(150);
    g_hideState = c.hideState;
    g_alertDecay = c.decayBefore;
    for (int n = 1; n < c.callsToStep; ++n) {
        UpdateAlertCooldown();
        ASSERT_EQ(g_hud[7].width, 150) << n;
        EXPECT_EQ(g_alertDecay, c.decayBefore + n) << n;
    }
    UpdateAlertCooldown();
    EXPECT_EQ(g_hud[7].width, 149);
    EXPECT_EQ(g_alertDecay, 0);
    EXPECT_EQ(g_hud[6].srcY, 36);
    EXPECT_TRUE(SoundCalls().empty());  // no ramp above 50
}

INSTANTIATE_TEST_SUITE_P(
    Alert, DrainTest,
    ::testing::Values(DrainCase{"InTheOpenEvery15", 0, 0, 15}, DrainCase{"HiddenInTheLockerEvery8", 2, 0, 8},
                      DrainCase{"HiddenInTheBoxEvery8", 11, 0, 8},
                      DrainCase{"HidingWith11CountedStepsAtOnce", 2, 11, 1},
                      DrainCase{"LeavingTheHideWith9CountedWaitsFor15", 0, 9, 6}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AlertTest, AFullGaugeDrainsIn2250FramesInTheOpenAnd1200Hidden) {
    for (int hide : {0, 1}) {
        SCOPED_TRACE(hide);
        Chase(150);
        g_hideState = hide;
        g_alertDecay = 0;
        int frames = 0;
        while (g_alertMode == 9 && frames < 5000) {
            UpdateAlertCooldown();
            ++frames;
        }
        EXPECT_EQ(frames, hide ? 1200 : 2250);
        EXPECT_EQ(g_hud[7].width, 0);
        EXPECT_EQ(g_alertMode, 2);
    }
}

TEST_F(AlertTest, WhileEnemy2HasNoticedThePlayerTheGaugeAndCountHold) {
    Chase(100);
    g_alertDecay = 10;
    g_enemy2Noticed = 1;
    for (int n = 0; n < 30; ++n) UpdateAlertCooldown();
    EXPECT_EQ(g_hud[7].width, 100);
    EXPECT_EQ(g_alertDecay, 10);
    EXPECT_EQ(g_hud[6].srcY, 36);
    g_enemy2Noticed = 0;
    for (int n = 0; n < 5; ++n) UpdateAlertCooldown();
    EXPECT_EQ(g_hud[7].width, 99);  // resumed from 10: the 5th call reached 15
}

TEST_F(AlertTest, TheChaseTuneRampsDownOverTheLastFiftyUnits) {
    struct Case {
        int widthBefore;
        int musicOn;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {51, 1, {}},                                                   // to 50: not below 50
        {50, 1, {Volume(8 * (5 * 49 + 1000), kChaseTune)}},            // to 49
        {2, 1, {Volume(8 * (5 * 1 + 1000), kChaseTune)}},              // to 1
        {50, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.widthBefore);
        headless::TakeCalls();
        Chase(c.widthBefore);
        g_musicOn = c.musicOn;
        g_alertDecay = 14;
        UpdateAlertCooldown();
        EXPECT_EQ(g_hud[7].width, c.widthBefore - 1);
        EXPECT_EQ(SoundCalls(), c.calls);
        EXPECT_EQ(g_alertMode, 9);
    }
}

TEST_F(AlertTest, TheStepThatEmptiesTheGaugeEndsTheChase) {
    struct Case {
        const char* name;
        int musicOn;
        int bgmPlaying;
        int enemy1Facing, enemy2Facing;
        std::vector<std::string> calls;
        int bgmAfter;
        int enemy1State, enemy2State;
    };
    const Case cases[] = {
        {"ChaseTuneCurrent", 1, 2, 0, 1,
         {Volume(8000, kChaseTune), Halt(kChaseTune), Volume(10000, kAlertTune), Loop(kAlertTune)}, 1, 1, 2},
        {"NoCurrentTune", 1, 99, 1, 0, {Volume(8000, kChaseTune), Volume(10000, kAlertTune), Loop(kAlertTune)}, 1,
         2, 1},
        {"MusicOff", 0, 0, 1, 1, {}, 0, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headless::TakeCalls();
        Chase(1);
        g_musicOn = c.musicOn;
        g_bgmPlaying = c.bgmPlaying;
        g_alertDecay = 14;
        g_enemy1Facing = c.enemy1Facing;
        g_enemy2Facing = c.enemy2Facing;
        g_enemy1State = 3;
        g_enemy2State = 7;
        g_enemy1Timer = 17;
        g_enemy2Timer = 23;
        UpdateAlertCooldown();
        EXPECT_EQ(g_hud[7].width, 0);
        EXPECT_EQ(g_hud[7].fade, 0);
        EXPECT_EQ(g_alertMode, 2);
        EXPECT_EQ(g_hud[6].srcY, 18);
        EXPECT_EQ(SoundCalls(), c.calls);
        EXPECT_EQ(g_bgmPlaying, c.bgmAfter);
        EXPECT_EQ(g_enemy1State, c.enemy1State);
        EXPECT_EQ(g_enemy2State, c.enemy2State);
        EXPECT_EQ(g_enemy1Timer, 0);
        EXPECT_EQ(g_enemy2Timer, 0);
    }
}

TEST_F(AlertTest, OutsideAChaseNothingDrainsAndTheIconFollowsTheLevel) {
    for (int level : {0, 2}) {
        SCOPED_TRACE(level);
        g_alertMode = level;
        g_hud[7].width = level == 2 ? 0 : 150;
        g_hud[7].fade = 0;
        g_alertDecay = 3;
        g_hideState = 1;
        for (int n = 0; n < 100; ++n) UpdateAlertCooldown();
        EXPECT_EQ(g_hud[7].width, level == 2 ? 0 : 150);
        EXPECT_EQ(g_hud[7].fade, 0);
        EXPECT_EQ(g_alertDecay, 3);
        EXPECT_EQ(g_alertMode, level);
        EXPECT_EQ(g_hud[6].srcY, level == 2 ? 18 : 0);
    }
    EXPECT_TRUE(SoundCalls().empty());
}

// --- UpdateAlertIcons -----------------------------------------------------

// What differs between the two markers.
struct MarkerCase {
    const char* name;
    int marker;     // g_hud slot
    int enemy;      // g_actors slot
    int* step;
    int* facing;
    int startY;
    int offsetRight, offsetLeft;
};
void PrintTo(const MarkerCase& c, std::ostream* os) { *os << c.name; }
class MarkerTest : public AlertTest, public ::testing::WithParamInterface<MarkerCase> {
protected:
    void SetUp() override {
        AlertTest::SetUp();
        // Both enemies shown, the other marker off.
        g_actors[0].fade = 1;
        g_actors[3].fade = 1;
        g_actors[0].x = 300;
        g_actors[3].x = 300;
    }
};

const MarkerCase kMarkers[] = {
    {"Enemy1", 15, 0, &g_enemy1AlertStep, &g_enemy1Facing, 155, 62, 67},
    {"Enemy2", 16, 3, &g_enemy2AlertStep, &g_enemy2Facing, 152, 68, 62},
};

TEST_P(MarkerTest, FirstFormBouncesToRestOverItsEnemy) {
    const MarkerCase& c = GetParam();
    SpriteSlot& m = g_hud[c.marker];
    m.srcX = 21;
    *c.step = 1;
    *c.facing = 0;
    UpdateAlertIcons();
    EXPECT_EQ(m.srcX, 0);
    EXPECT_EQ(m.y, c.startY);
    EXPECT_EQ(m.fade, 1);
    EXPECT_EQ(m.x, 300 + c.offsetRight);
    EXPECT_EQ(*c.step, 2);
    EXPECT_EQ(SoundCalls(), std::vector<std::string>{Once(100)});
    // Up 12 over four calls, down 9 over three, then at rest 3 above the start.
    const int rises[] = {-3, -6, -9, -12, -9, -6, -3, -3, -3};
    for (int n = 0; n < 9; ++n) {
        UpdateAlertIcons();
        EXPECT_EQ(m.y, c.startY + rises[n]) << n;
        EXPECT_EQ(*c.step, n < 7 ? n + 3 : 9) << n;
    }
    // It follows its enemy, with the offset of the way the enemy faces.
    g_actors[c.enemy].x = 100;
    *c.facing = 1;
    UpdateAlertIcons();
    EXPECT_EQ(m.x, 100 + c.offsetLeft);
    EXPECT_EQ(m.fade, 1);
    EXPECT_EQ(SoundCalls().size(), 1u);  // no sound after the start; calm, so no tune
}

TEST_P(MarkerTest, SecondFormRestartsAtTheStartHeightWithItsSound) {
    const MarkerCase& c = GetParam();
    SpriteSlot& m = g_hud[c.marker];
    *c.step = 1;
    for (int n = 0; n < 4; ++n) UpdateAlertIcons();
    headless::TakeCalls();
    *c.step = 10;  // stored while the first form shows
    UpdateAlertIcons();
    EXPECT_EQ(m.srcX, 21);
    EXPECT_EQ(m.y, c.startY);
    EXPECT_EQ(*c.step, 2);
    EXPECT_EQ(SoundCalls(), std::vector<std::string>{Once(101)});
}

TEST_P(MarkerTest, AHiddenEnemyHidesItsMarkerWhichKeepsItsStepAndFollows) {
    const MarkerCase& c = GetParam();
    SpriteSlot& m = g_hud[c.marker];
    *c.step = 1;
    for (int n = 0; n < 3; ++n) UpdateAlertIcons();  // step 4, y start - 6
    g_actors[c.enemy].fade = 0;
    g_actors[c.enemy].x = 700;
    *c.facing = 1;
    for (int n = 0; n < 5; ++n) UpdateAlertIcons();
    EXPECT_EQ(m.fade, 0);
    EXPECT_EQ(*c.step, 4);
    EXPECT_EQ(m.y, c.startY - 6);
    EXPECT_EQ(m.x, 700 + c.offsetLeft);
    g_actors[c.enemy].fade = 1;
    UpdateAlertIcons();  // back with its enemy, the bounce going on where it stood
    EXPECT_EQ(m.fade, 1);
    EXPECT_EQ(*c.step, 5);
    EXPECT_EQ(m.y, c.startY - 9);
    EXPECT_EQ(SoundCalls().size(), 1u);  // not started again
}

TEST_P(MarkerTest, StepZeroHidesTheMarkerAndLeavesItsPlace) {
    const MarkerCase& c = GetParam();
    SpriteSlot& m = g_hud[c.marker];
    m.fade = 1;
    m.x = 5;
    *c.step = 0;
    UpdateAlertIcons();
    EXPECT_EQ(m.fade, 0);
    EXPECT_EQ(m.x, 5);
    EXPECT_TRUE(SoundCalls().empty());
}

TEST_P(MarkerTest, AtRestInAChaseItStartsTheChaseTuneOnce) {
    const MarkerCase& c = GetParam();
    struct Case {
        int alertMode, bgmPlaying, musicOn;
        bool starts;
    };
    const Case cases[] = {
        {9, 1, 1, true}, {9, 99, 1, true}, {9, 2, 1, false}, {9, 1, 0, false}, {2, 1, 1, false}, {0, 0, 1, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.alertMode << " " << k.bgmPlaying << " " << k.musicOn);
        headless::TakeCalls();
        *c.step = 9;
        g_alertMode = k.alertMode;
        g_bgmPlaying = k.bgmPlaying;
        g_musicOn = k.musicOn;
        UpdateAlertIcons();
        UpdateAlertIcons();
        EXPECT_EQ(*c.step, 9);
        EXPECT_EQ(SoundCalls(), k.starts ? std::vector<std::string>{Loop(kChaseTune)} : std::vector<std::string>{});
        EXPECT_EQ(g_bgmPlaying, k.starts ? 2 : k.bgmPlaying);
    }
}

INSTANTIATE_TEST_SUITE_P(Alert, MarkerTest, ::testing::ValuesIn(kMarkers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AlertTest, Enemy1sSecondFormStopsEnemy2OnlyWhileEnemy2IsShown) {
    struct Case {
        int enemy2Fade;
        int enemy2StateAfter;
    };
    for (const Case& c : {Case{1, 0}, Case{0, 7}, Case{2, 7}}) {
        SCOPED_TRACE(c.enemy2Fade);
        g_actors[0].fade = 1;
        g_actors[3].fade = c.enemy2Fade;
        g_enemy2State = 7;
        g_enemy1AlertStep = 10;
        g_enemy2AlertStep = 0;
        UpdateAlertIcons();
        EXPECT_EQ(g_enemy2State, c.enemy2StateAfter);
    }
    // Enemy 2's own second form does nothing of the kind.
    g_actors[3].fade = 1;
    g_enemy1AlertStep = 0;
    g_enemy2AlertStep = 10;
    g_enemy2State = 7;
    UpdateAlertIcons();
    EXPECT_EQ(g_enemy2State, 7);
    EXPECT_EQ(g_hud[16].srcX, 21);
}

// A chase raised after a chase: enemy 2's alarm stores its second form and
// raises the chase in the same frame. The alert tune stops at once and the
// chase tune begins eight frames later, when the marker first rests.
TEST_F(AlertTest, AChaseAfterAChaseBringsTheChaseTuneInWhenTheMarkerRests) {
    g_alertMode = 2;
    g_bgmPlaying = 1;
    g_hud[7].width = 0;
    g_actors[3].fade = 1;
    g_enemy2AlertStep = 10;
    StartAlertMusic(1);
    UpdateAlertCooldown();
    UpdateAlertIcons();
    EXPECT_EQ(SoundCalls(), (std::vector<std::string>{Halt(kAlertTune), Volume(10000, kChaseTune), Once(101)}));
    EXPECT_EQ(g_hud[6].srcY, 36);
    for (int frame = 2; frame <= 9; ++frame) {
        headless::TakeCalls();
        StartAlertMusic(1);  // the alarm raises it in every frame
        UpdateAlertCooldown();
        UpdateAlertIcons();
        const bool rests = frame == 9;
        EXPECT_EQ(gametest::CountCalls("StartSoundHandle"), rests ? 1 : 0) << frame;
        EXPECT_EQ(g_bgmPlaying, rests ? 2 : 1) << frame;
    }
    EXPECT_EQ(SoundCalls(), (std::vector<std::string>{Halt(kAlertTune), Volume(10000, kChaseTune), Loop(kChaseTune)}));
    // From then on the chase tune plays on at full volume and nothing restarts it.
    headless::TakeCalls();
    StartAlertMusic(1);
    UpdateAlertIcons();
    EXPECT_EQ(SoundCalls(), std::vector<std::string>{Volume(10000, kChaseTune)});
}

}  // namespace
