// The player's special actions through UpdatePlayer: the mashing pose, the
// strike with its hit test on enemy 1, the hold and its end, being thrown off,
// being hit by enemy 2, and the defeat that hands over to the failure step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/globals.h"
#include "stage/stage.h"
#include "tests/support/stage_player_fixture.h"

namespace {

using ActionsTest = StagePlayerTest;

// Builds the text that the recorded sound call is compared with, so the folder, the quotes and the
// trailing argument must match the recorder's format to the character.
std::string FileSound(const char* name) {
    return std::string("StartFileSound(\".\\SE\\") + name + "\",1)";
}

// What the stage-1 confirm reaction does on its first press.
void StartMashing() {
    // The busy flag selects the mashing branch of UpdatePlayer, and the counter must start at 0
    // because the pose's twenty frames are counted from there.
    g_playerBusy = 1;
    g_playerAction = 7;
    g_seqCounter = 0;
    g_actors[1].srcX = 0;
    g_actors[1].srcY = 1080;
}

// The pose holds for frames 1 to 20 and frame 21 clears the busy flag and shows the standing cell:
// column 0 of row 0 facing right, column 2250 of row 180 facing left. The action stays 7 until the
// next frame reads the input.
TEST_F(ActionsTest, MashingPoseHoldsTwentyFramesAfterThePressThenStands) {
    for (int facing : {0, 1}) {
        g_playerFacing = facing;
        StartMashing();
        Player().srcX = 150;  // a later press flipped the pose
        // The direction held is the one opposite to the facing, with the run button, so a branch
        // that still read the input would turn the player or change the cell.
        Input(facing == 0 ? 3 : 4, 1);  // neither moves nor turns
        for (int f = 1; f <= 20; ++f) {
            UpdatePlayer();
            ASSERT_EQ(Player().srcX, 150) << f;
            ASSERT_EQ(Player().srcY, 1080) << f;
            ASSERT_EQ(g_playerBusy, 1) << f;
        }
        EXPECT_EQ(Player().x, 245);
        EXPECT_EQ(g_playerFacing, facing);
        UpdatePlayer();  // the 21st frame
        EXPECT_EQ(g_playerBusy, 0);
        EXPECT_EQ(Player().srcX, facing == 0 ? 0 : 2250);
        EXPECT_EQ(Player().srcY, facing == 0 ? 0 : 180);
        EXPECT_EQ(g_playerAction, 7) << "the action waits for the next frame's input";
        Input(0, 0);
        UpdatePlayer();
        EXPECT_EQ(g_playerAction, 0);
        EXPECT_TRUE(TakeSounds().empty());
    }
}

TEST_F(ActionsTest, MashingPressRestartsTheCount) {
    StartMashing();
    RunPlayer(15);
    // Fifteen frames have passed, and the press sets the count back to 0. Twenty more make 35 in
    // all and the pose still holds; without the reset it would have ended at the 21st.
    g_seqCounter = 0;  // a counted press
    RunPlayer(20);
    EXPECT_EQ(g_playerBusy, 1);
    RunPlayer(1);
    EXPECT_EQ(g_playerBusy, 0);
}

// The strike that misses, frame by frame: the cell column after each frame.
struct StrikeCase {
    const char* name;
    int facing;
    int row;
    int columns[41];  // after frames 1 to 41
};

constexpr int kR[] = {450, 600, 750, 900, 1050, 1200, 1350, 1500, 1650, 1800, 1950};
// The mirrored strip: each column is 2250 minus the one at the same place in kR, as 2250 - 450 =
// 1800 and 2250 - 1950 = 300. The two lists must stay the same length as the list of change
// frames.
constexpr int kL[] = {1800, 1650, 1500, 1350, 1200, 1050, 900, 750, 600, 450, 300};

// Column of a missed strike after frame f, from the listed frames.
int MissColumn(const int* cells, int f) {
    // The index is the number of change frames reached, less one. Frame 10 has passed 1, 5, 7 and
    // 9, so it gives index 3, column 900 facing right. Frames 17 to 34 share index 7. The frame
    // must be at least 1, or the index would stay at -1.
    static const int changes[] = {1, 5, 7, 9, 11, 13, 15, 17, 35, 37, 39};
    int i = -1;
    for (int c : changes) {
        if (f >= c) ++i;
    }
    return cells[i];
}

class StrikeMissTest : public ActionsTest, public ::testing::WithParamInterface<int> {};

// A miss runs 41 frames: both locks are held and the action stays 8 through frame 40, and frame 41
// frees the locks and stands. It runs for both facings with the right direction held, which must
// not turn the player.
TEST_P(StrikeMissTest, FramesLocksAndSound) {
    const int facing = GetParam();
    StandFacing(facing);
    g_playerAction = 8;
    g_seqCounter = 0;
    Enemy1().fade = 1;
    // With the player at 245, an enemy at 100 is behind one facing right and one at 400 is behind
    // one facing left. It is shown, so the miss comes from its side and not from its visibility.
    Enemy1().x = facing == 0 ? 100 : 400;  // behind the player
    Input(4, 2);  // the facing stays, whatever is held
    for (int f = 1; f <= 40; ++f) {
        UpdatePlayer();
        ASSERT_EQ(Player().srcX, MissColumn(facing == 0 ? kR : kL, f)) << f;
        ASSERT_EQ(Player().srcY, facing == 0 ? 1080 : 1260) << f;
        ASSERT_EQ(g_lockConfirm, 1) << f;
        ASSERT_EQ(g_lockCancel, 1) << f;
        ASSERT_EQ(g_playerAction, 8) << f;
        // TakeSounds empties the record as it returns it, so this checks each frame on its own:
        // the strike's sound belongs to frame 9 and may not repeat later.
        ASSERT_EQ(TakeSounds(), f == 9 ? std::vector<std::string>{FileSound("22.wav")}
                                       : std::vector<std::string>{})
            << f;
    }
    EXPECT_EQ(Player().x, 245);
    EXPECT_EQ(g_playerFacing, facing);
    UpdatePlayer();  // 41
    EXPECT_EQ(Player().srcX, facing == 0 ? 0 : 2250);
    EXPECT_EQ(Player().srcY, facing == 0 ? 0 : 180);
    EXPECT_EQ(g_lockConfirm, 0);
    EXPECT_EQ(g_lockCancel, 0);
    EXPECT_EQ(g_playerAction, 0);
    // The end of the strike leaves the counter at 41 instead of clearing it, which is what makes
    // the walk below step in its first frame.
    EXPECT_EQ(g_seqCounter, 41);
    EXPECT_EQ(g_enemy1State, 0);
    // A walk held now takes its first cell step at once, the counter being past 3.
    Input(4, 0);
    UpdatePlayer();
    EXPECT_EQ(Player().srcX, 150);
    EXPECT_EQ(g_seqCounter, 0);
}

INSTANTIATE_TEST_SUITE_P(Actions, StrikeMissTest, ::testing::Values(0, 1),
                         [](const auto& info) {
                             return std::string(info.param == 0 ? "FacingRight" : "FacingLeft");
                         });

struct StaminaStrikeCase {
    int bar;
    int wantBar, wantExhausted, wantRow;
};

// A strike costs 50 px, taken in its first frame. 51 leaves 1 and no exhaustion; 50 leaves 0 and
// sets it together with row 22. 30 is less than the cost: the bar stops at 0 rather than going
// negative, and the exhaustion is set all the same.
TEST_F(ActionsTest, StrikeTakesAUnitOfStamina) {
    const StaminaStrikeCase cases[] = {
        {250, 200, 0, 11}, {51, 1, 0, 11}, {50, 0, 1, 22}, {30, 0, 1, 22}};
    for (const StaminaStrikeCase& c : cases) {
        StaminaBar().width = c.bar;
        // Row and flag are set back for each case because an emptied bar leaves them at 22 and 1.
        StaminaBar().srcY = 11;
        g_exhausted = 0;
        g_playerAction = 8;
        g_seqCounter = 0;
        UpdatePlayer();
        EXPECT_EQ(StaminaBar().width, c.wantBar) << c.bar;
        EXPECT_EQ(g_exhausted, c.wantExhausted) << c.bar;
        EXPECT_EQ(StaminaBar().srcY, c.wantRow) << c.bar;
    }
}

// The hit test at frame 16.
struct HitCase {
    const char* name;
    int facing;
    int enemyOffset;  // enemy x - player x
    int enemyFade;
    bool wantHit;
};

class HitTestTest : public ActionsTest, public ::testing::WithParamInterface<HitCase> {};

// The hit test comes once, in frame 16. It lands when enemy 1 has a fade of exactly 1 and stands 1
// to 100 px ahead in the direction the player faces. Landing moves both into the hold; missing
// lets the strike go on.
TEST_P(HitTestTest, ReachesEnemy1AheadWithin100Px) {
    const HitCase& c = GetParam();
    StandFacing(c.facing);
    g_playerAction = 8;
    g_seqCounter = 0;
    Enemy1().fade = c.enemyFade;
    Enemy1().x = Player().x + c.enemyOffset;
    Enemy1().srcX = 600;
    Enemy1().srcY = 0;
    g_enemy1State = 6;
    g_enemy1Timer = 44;
    // The enemy starts turned toward the player, so the hold's effect can be seen: a landed strike
    // gives it the player's own facing.
    g_enemy1Facing = 1 - c.facing;  // facing the player
    g_enemy1AlertStep = 3;
    // Stopping one frame before the hit test shows that the alert step is cleared by that frame
    // and not by the start of the strike.
    RunPlayer(15);
    ASSERT_EQ(g_enemy1AlertStep, 3);
    UpdatePlayer();
    EXPECT_EQ(g_enemy1AlertStep, 0) << "cleared whether or not it lands";
    if (c.wantHit) {
        EXPECT_EQ(g_playerAction, 9);
        EXPECT_EQ(g_seqCounter, 0);
        EXPECT_EQ(Player().srcX, c.facing == 0 ? 2100 : 150);
        EXPECT_EQ(Player().srcY, c.facing == 0 ? 1080 : 1260);
        EXPECT_EQ(g_enemy1Facing, c.facing) << "held from behind";
        EXPECT_EQ(Enemy1().srcX, c.facing == 0 ? 900 : 1350);
        EXPECT_EQ(Enemy1().srcY, 720);
        // The enemy is pulled to a fixed 50 px ahead, 295 or 195, whatever the distance it was
        // caught at. An offset of 1 and one of 100 end at the same place.
        EXPECT_EQ(Enemy1().x, 245 + (c.facing == 0 ? 50 : -50));
        EXPECT_EQ(g_enemy1State, 9);
        EXPECT_EQ(g_enemy1Timer, 0);
        // The strike has locked both buttons. Landing frees confirm and keeps cancel locked, while
        // a miss keeps both locked at this frame.
        EXPECT_EQ(g_lockConfirm, 0);
        EXPECT_EQ(g_lockCancel, 1);
        // The strike's later frames no longer run.
        RunPlayer(30);
        EXPECT_EQ(Player().srcX, c.facing == 0 ? 2100 : 150);
        EXPECT_EQ(g_seqCounter, 0);
        // The hold counts on enemy 1's timer, one per frame, and leaves the sequence counter at 0.
        // So 30 more frames give 30 here and no strike cell appears.
        EXPECT_EQ(g_enemy1Timer, 30);
    } else {
        EXPECT_EQ(g_playerAction, 8);
        EXPECT_EQ(g_enemy1State, 6);
        EXPECT_EQ(Enemy1().x, 245 + c.enemyOffset);
        EXPECT_EQ(g_lockConfirm, 1);
        EXPECT_EQ(g_enemy1Timer, 44);
    }
}

// The bounds are tried on both sides: 1 and 100 land, 101 does not. At the same x the enemy is
// ahead of neither facing, so 0 misses both ways. A fade of 2 counts as not shown.
INSTANTIATE_TEST_SUITE_P(
    Actions, HitTestTest,
    ::testing::Values(HitCase{"RightAt1", 0, 1, 1, true},
                      HitCase{"RightAt100", 0, 100, 1, true},
                      HitCase{"RightAt101", 0, 101, 1, false},
                      HitCase{"RightSameX", 0, 0, 1, false},
                      HitCase{"RightBehind", 0, -50, 1, false},
                      HitCase{"RightNotShown", 0, 50, 0, false},
                      HitCase{"RightBlended", 0, 50, 2, false},
                      HitCase{"LeftAt1", 1, -1, 1, true},
                      HitCase{"LeftAt100", 1, -100, 1, true},
                      HitCase{"LeftAt101", 1, -101, 1, false},
                      HitCase{"LeftSameX", 1, 0, 1, false},
                      HitCase{"LeftBehind", 1, 50, 1, false},
                      HitCase{"LeftNotShown", 1, -50, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct BonusCase {
    int unlocked, marker, applied;
    int wantApplied, wantMarkerFade;
};

// Landing sets the applied flag when the bonus is unlocked, with or without the marker option, and
// shows the marker just when that option is on and the flag was still 0. The second case sets the
// flag but shows nothing; the last finds it already set.
TEST_F(ActionsTest, FirstLandedStrikeShowsTheBonusMarker) {
    const BonusCase cases[] = {
        {1, 1, 0, 1, 1}, {1, 0, 0, 1, 0}, {0, 1, 0, 0, 0}, {1, 1, 1, 1, 0}};
    for (const BonusCase& c : cases) {
        g_bonusUnlocked = c.unlocked;
        g_bonusMarker = c.marker;
        g_bonusApplied = c.applied;
        g_hud[12].fade = 0;
        StandFacing(0);
        Enemy1().fade = 1;
        // At 300 the enemy is 55 px ahead of a player at 245, well within reach, so the 16th frame
        // lands the strike.
        Enemy1().x = 300;
        g_playerAction = 8;
        g_seqCounter = 0;
        RunPlayer(16);
        ASSERT_EQ(g_playerAction, 9);
        EXPECT_EQ(g_bonusApplied, c.wantApplied) << c.unlocked << c.marker << c.applied;
        EXPECT_EQ(g_hud[12].fade, c.wantMarkerFade) << c.unlocked << c.marker << c.applied;
    }
}

TEST_F(ActionsTest, BonusMarkerComesOnlyAtTheFirstLandedStrike) {
    g_bonusUnlocked = 1;
    g_bonusMarker = 1;
    for (int strike = 0; strike < 2; ++strike) {
        // The marker is hidden by hand between the strikes, but the applied flag is left as the
        // first strike set it. That flag alone must keep the second one from showing the marker.
        g_hud[12].fade = 0;
        StandFacing(0);
        Enemy1().fade = 1;
        Enemy1().x = 300;
        g_playerAction = 8;
        g_seqCounter = 0;
        RunPlayer(16);
        EXPECT_EQ(g_hud[12].fade, strike == 0 ? 1 : 0) << strike;
    }
}

// The hold's end: enemy 1 breaks free the way it faces, the tune switch.
struct HoldEndCase {
    // The tune index says what has to be halted at the break: 0 goes with sound handle 200, 1 with
    // 201, and 99 means no tune is playing. The chase tune has index 2 and handle 202.
    const char* name;
    int facing;
    int bgmPlaying, musicOn;
    int wantEnemyState, wantEnemyCol, wantEnemyRow;
    std::vector<std::string> wantSounds;
    int wantBgmPlaying;
};

class HoldEndTest : public ActionsTest, public ::testing::WithParamInterface<HoldEndCase> {};

// The hold lasts 100 frames on enemy 1's timer, and frame 101 ends it in one go: the player goes
// to action 11, the enemy breaks free as state 3 facing right or 4 facing left, the tune changes
// and enemy 2 turns. Nothing of this may show earlier.
TEST_P(HoldEndTest, EndsInThe101stFrame) {
    const HoldEndCase& c = GetParam();
    g_playerFacing = c.facing;
    g_enemy1Facing = c.facing;
    g_playerAction = 9;
    g_seqCounter = 0;
    g_enemy1Timer = 0;
    g_enemy1State = 9;
    g_bgmPlaying = c.bgmPlaying;
    g_musicOn = c.musicOn;
    // Enemy 2 in the player's room, to the right and facing away.
    g_enemy2Room = g_room;
    g_actors[3].x = 600;
    g_enemy2Facing = 0;
    // Right and the run button are held throughout, as the hold must ignore them until the player
    // has been thrown off and stands again.
    Input(4, 1);
    for (int f = 1; f <= 100; ++f) {
        UpdatePlayer();
        ASSERT_EQ(g_playerAction, 9) << f;
        ASSERT_EQ(g_enemy1Timer, f) << f;
    }
    EXPECT_EQ(g_enemy2Facing, 0);
    EXPECT_TRUE(TakeSounds().empty());
    EXPECT_EQ(g_seqCounter, 0) << "the hold does not use the counter";
    UpdatePlayer();
    EXPECT_EQ(g_playerAction, 11);
    EXPECT_EQ(g_enemy1State, c.wantEnemyState);
    EXPECT_EQ(Enemy1().srcX, c.wantEnemyCol);
    EXPECT_EQ(Enemy1().srcY, c.wantEnemyRow);
    EXPECT_EQ(g_enemy1Timer, 0);
    EXPECT_EQ(TakeSounds(), c.wantSounds);
    EXPECT_EQ(g_bgmPlaying, c.wantBgmPlaying);
    EXPECT_EQ(g_seqCounter, 0);
    EXPECT_EQ(g_enemy2Facing, 1) << "enemy 2 turns toward the player";
}

// The order is part of what is checked: the break's own sound, then the halt of the old tune, then
// the chase tune's volume before its start, so that it does not begin at an earlier level.
const std::vector<std::string> kChaseFromCalm = {
    "StartSoundHandle(108,1,1)", "HaltSoundHandle(200)", "SetSoundHandleVolume(10000,202)",
    "StartSoundHandle(202,3,1)"};
const std::vector<std::string> kChaseFromAlert = {
    "StartSoundHandle(108,1,1)", "HaltSoundHandle(201)", "SetSoundHandleVolume(10000,202)",
    "StartSoundHandle(202,3,1)"};
const std::vector<std::string> kBreakOnly = {"StartSoundHandle(108,1,1)"};
const std::vector<std::string> kChaseWithoutHalt = {
    "StartSoundHandle(108,1,1)", "SetSoundHandleVolume(10000,202)", "StartSoundHandle(202,3,1)"};

// With music off or index 99 just the break sounds, and the tune index keeps its value. When music
// is on with a tune playing, the index becomes 2, so that a later halt finds the chase tune.
INSTANTIATE_TEST_SUITE_P(
    Actions, HoldEndTest,
    ::testing::Values(HoldEndCase{"RightCalmTune", 0, 0, 1, 3, 150, 360, kChaseFromCalm, 2},
                      HoldEndCase{"LeftAlertTune", 1, 1, 1, 4, 2100, 540, kChaseFromAlert, 2},
                      HoldEndCase{"NoTune", 0, 99, 1, 3, 150, 360, kBreakOnly, 99},
                      HoldEndCase{"MusicOff", 1, 0, 0, 4, 2100, 540, kBreakOnly, 0},
                      // No tune has such an index: nothing to halt, the chase tune still starts.
                      HoldEndCase{"IndexOutsideTheTunes", 0, 7, 1, 3, 150, 360, kChaseWithoutHalt, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// Being thrown off after the hold, frame by frame.
TEST_F(ActionsTest, ThrownOffFallsAndStandsAfter20Frames) {
    // Both facings use the same timing with mirrored cells: the falling cell for frames 1 to 15,
    // the one 360 px higher in the sheet (720 to 360, or 900 to 540) for 16 to 19, and the end in
    // frame 20.
    for (int facing : {0, 1}) {
        g_playerFacing = facing;
        g_playerAction = 11;
        g_seqCounter = 0;
        // These are the locks the hold leaves behind: confirm free, cancel held. The first frame
        // of the fall must therefore lock confirm itself.
        g_lockConfirm = 0;
        g_lockCancel = 1;
        Input(0, 0);
        const int col = facing == 0 ? 0 : 2250;
        const int row = facing == 0 ? 720 : 900;
        for (int f = 1; f <= 19; ++f) {
            UpdatePlayer();
            ASSERT_EQ(Player().srcX, col) << f;
            ASSERT_EQ(Player().srcY, f >= 16 ? row - 360 : row) << f;
            ASSERT_EQ(g_lockConfirm, 1) << f;
            ASSERT_EQ(g_lockCancel, 1) << f;
            ASSERT_EQ(g_playerAction, 11) << f;
        }
        UpdatePlayer();
        EXPECT_EQ(g_playerAction, 0);
        EXPECT_EQ(g_lockConfirm, 0);
        EXPECT_EQ(g_lockCancel, 0);
        EXPECT_EQ(Player().srcY, row - 360) << "the next frame's input sets the cell";
    }
}

// Hit by enemy 2: the grab has set action 10, the counter 0 and both locks.
struct DamageCase {
    const char* name;
    int facing, health;
    int wantHealth;
    bool wantDefeat;
};

class DamageTest : public ActionsTest, public ::testing::WithParamInterface<DamageCase> {};

// Frame 1 takes 50 health, frame 12 changes the cell and decides: at 0 health the defeat begins,
// otherwise the player stands up in frame 15 and is free in frame 16. Both ways share the first
// twelve frames.
TEST_P(DamageTest, HitFramesAndHealth) {
    const DamageCase& c = GetParam();
    g_playerFacing = c.facing;
    HealthBar().width = c.health;
    g_playerAction = 10;
    g_seqCounter = 0;
    g_lockConfirm = 1;
    g_lockCancel = 1;
    const int col = c.facing == 0 ? 0 : 2250;
    const int row = c.facing == 0 ? 720 : 900;
    UpdatePlayer();
    EXPECT_EQ(HealthBar().width, c.wantHealth);
    for (int f = 2; f <= 11; ++f) UpdatePlayer();
    EXPECT_EQ(Player().srcX, col);
    EXPECT_EQ(Player().srcY, row);
    UpdatePlayer();  // 12
    EXPECT_EQ(Player().srcY, row - 360);
    // The defeat starts from a counter of 0, so the next call is its own first frame. There the
    // standing sprite gives way to the fallen pose, and the checks for getting up no longer apply.
    if (c.wantDefeat) {
        EXPECT_EQ(g_playerAction, 99);
        EXPECT_EQ(g_seqCounter, 0);
        UpdatePlayer();  // the defeat's first frame
        EXPECT_EQ(Player().fade, 0);
        EXPECT_EQ(FallenPose().fade, 1);
        EXPECT_EQ(g_seqCounter, 1);
        return;
    }
    RunPlayer(2);  // 14
    EXPECT_EQ(Player().srcY, row - 360);
    UpdatePlayer();  // 15: the standing cell
    EXPECT_EQ(Player().srcX, col);
    // Two rows of 360 above the first cell is the standing row, 720 - 720 = 0 or 900 - 720 = 180.
    // It shows for one frame while the locks are still on.
    EXPECT_EQ(Player().srcY, row - 720);
    EXPECT_EQ(g_lockConfirm, 1);
    EXPECT_EQ(g_playerAction, 10);
    UpdatePlayer();  // 16
    EXPECT_EQ(g_playerAction, 0);
    EXPECT_EQ(g_lockConfirm, 0);
    EXPECT_EQ(g_lockCancel, 0);
    // Compared a second time at the end, because the loss belongs to frame 1 alone and must not be
    // repeated during the other fifteen.
    EXPECT_EQ(HealthBar().width, c.wantHealth);
    EXPECT_EQ(Player().fade, 1);
}

// One px decides: 51 leaves 1 and the player gets up, 50 leaves 0 and is a defeat.
INSTANTIATE_TEST_SUITE_P(Actions, DamageTest,
                         ::testing::Values(DamageCase{"RightFullHealth", 0, 150, 100, false},
                                           DamageCase{"LeftOneUnitLeft", 1, 51, 1, false},
                                           DamageCase{"RightLastUnit", 0, 50, 0, true},
                                           DamageCase{"LeftLessThanAUnit", 1, 20, 0, true},
                                           // 49 - 50 is -1: brought to 0, so still a defeat
                                           DamageCase{"RightOnePxShortOfAUnit", 0, 49, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The hit frees a held enemy into the same states and cells as the hold's end, but without the
// break sound, the chase tune or the turn of enemy 2. It happens in the first frame of the hit.
TEST_F(ActionsTest, HitSetsAHeldEnemy1FreeSilently) {
    // Enemy 2 to the right, facing away: unlike the hold's end, the hit leaves it so.
    g_enemy2Room = g_room;
    g_actors[3].x = 600;
    g_enemy2Facing = 0;
    for (int facing : {0, 1}) {
        g_enemy1State = 9;
        g_enemy1Facing = facing;
        g_enemy1Timer = 40;
        g_playerAction = 10;
        g_seqCounter = 0;
        g_bgmPlaying = 0;
        UpdatePlayer();
        EXPECT_EQ(g_enemy1State, facing == 0 ? 3 : 4);
        EXPECT_EQ(Enemy1().srcX, facing == 0 ? 150 : 2100);
        EXPECT_EQ(Enemy1().srcY, facing == 0 ? 360 : 540);
        EXPECT_EQ(g_enemy1Timer, 0);
        EXPECT_TRUE(TakeSounds().empty());
        EXPECT_EQ(g_bgmPlaying, 0);
        EXPECT_EQ(g_enemy2Facing, 0);
    }
    // An enemy 1 that is not held is left alone.
    g_enemy1State = 6;
    // State 6 with a running timer stands for any enemy that is not held: the hit must keep both,
    // as clearing the timer would disturb what the enemy is doing.
    g_enemy1Timer = 40;
    g_playerAction = 10;
    g_seqCounter = 0;
    UpdatePlayer();
    EXPECT_EQ(g_enemy1State, 6);
    EXPECT_EQ(g_enemy1Timer, 40);
}

struct DefeatCase {
    const char* name;
    int facing, bgmPlaying, musicOn;
    int wantPoseX, wantPoseCol;
    std::vector<std::string> wantFirstFrameSounds;
};

class DefeatTest : public ActionsTest, public ::testing::WithParamInterface<DefeatCase> {};

// Frame 1 swaps the sprite for the fallen pose and halts the tune, frames 6 and 12 move the pose
// to rows 140 and 280, and frame 12 also locks confirm, sets the button hold and writes step 90.
// After that the player takes no further part.
TEST_P(DefeatTest, FallsAndHandsOverToTheFailureStep) {
    const DefeatCase& c = GetParam();
    g_playerFacing = c.facing;
    g_bgmPlaying = c.bgmPlaying;
    g_musicOn = c.musicOn;
    Player().x = 300;
    Player().y = 180;
    g_hud[12].fade = 1;
    // Cancel starts free, unlike after a real hit, so that the check at frame 12 can tell whether
    // the defeat writes this lock.
    g_lockCancel = 0;
    g_step = 16;
    g_playerAction = 99;
    g_seqCounter = 0;
    UpdatePlayer();
    EXPECT_EQ(TakeSounds(), c.wantFirstFrameSounds);
    // The tune is halted but its index is kept, so code that reads the index afterwards still sees
    // the last tune.
    EXPECT_EQ(g_bgmPlaying, c.bgmPlaying);
    EXPECT_EQ(Player().fade, 0);
    EXPECT_EQ(FallenPose().fade, 1);
    // The pose is shifted from the player's x by an amount that depends on the facing: 300 + 29 =
    // 329 facing right, 300 - 66 = 234 facing left.
    EXPECT_EQ(FallenPose().x, c.wantPoseX);
    EXPECT_EQ(FallenPose().y, 221);
    EXPECT_EQ(FallenPose().srcX, c.wantPoseCol);
    EXPECT_EQ(FallenPose().srcY, 0);
    EXPECT_EQ(g_hud[12].fade, 0);
    RunPlayer(4);
    EXPECT_EQ(FallenPose().srcY, 0);
    UpdatePlayer();  // 6
    EXPECT_EQ(FallenPose().srcY, 140);
    RunPlayer(5);
    EXPECT_EQ(FallenPose().srcY, 140);
    EXPECT_EQ(g_step, 16);
    EXPECT_TRUE(TakeSounds().empty());
    UpdatePlayer();  // 12
    EXPECT_EQ(FallenPose().srcY, 280);
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{FileSound("21.wav")});
    EXPECT_EQ(g_holdButtons, 1);
    EXPECT_EQ(g_lockConfirm, 1);
    EXPECT_EQ(g_lockCancel, 0) << "cancel stays as it was";
    EXPECT_EQ(g_seqCounter, 90);
    EXPECT_EQ(g_step, 90);
    // Then nothing more, whatever the input.
    g_step = 91;
    Input(4, 1);
    RunPlayer(50);
    // The counter jumped to 90 at the handover and keeps running, 90 + 50 = 140, so it has gone
    // past the values that trigger the fall's frames.
    EXPECT_EQ(g_seqCounter, 140);
    // The step was moved on to 91 by hand, as the failure step would do. Finding it unchanged
    // shows that 90 is written once; a repeated write would throw the failure sequence back.
    EXPECT_EQ(g_step, 91);
    EXPECT_EQ(g_playerAction, 99);
    EXPECT_EQ(Player().x, 300);
    EXPECT_EQ(Player().fade, 0);
    EXPECT_EQ(FallenPose().srcY, 280);
    EXPECT_TRUE(TakeSounds().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Actions, DefeatTest,
    ::testing::Values(DefeatCase{"RightChaseTune", 0, 2, 1, 329, 0, {"HaltSoundHandle(202)"}},
                      DefeatCase{"LeftCalmTune", 1, 0, 1, 234, 187, {"HaltSoundHandle(200)"}},
                      DefeatCase{"MusicOff", 0, 2, 0, 329, 0, {}},
                      DefeatCase{"NoTune", 1, 99, 1, 234, 187, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActionsTest, SpecialActionsComeInTheirOrder) {
    // A defeat or a hit outranks the mashing flag and the input.
    g_playerBusy = 1;
    g_playerAction = 10;
    g_seqCounter = 0;
    Input(4, 0);
    UpdatePlayer();
    // The loss of 50 health shows that the hit's branch was the one to run, although the busy flag
    // and a held direction were both set.
    EXPECT_EQ(HealthBar().width, 100);
    EXPECT_EQ(g_playerBusy, 1);
    // The thrown-off sequence runs before the mashing pose.
    g_playerAction = 11;
    g_seqCounter = 0;
    UpdatePlayer();
    EXPECT_EQ(g_lockCancel, 1);
    EXPECT_EQ(Player().srcY, 720);
    EXPECT_EQ(Player().x, 245);
}

}  // namespace
