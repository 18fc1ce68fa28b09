// The player's special actions: the mashing pose of the stage-1 exercise, the
// strike and the hold on enemy 1 (stage 2), being thrown off, being hit by
// enemy 2 and the defeat that hands the stage to its failure step.
#include "stage/player_actions.h"

#include "platform/platform.h"
#include "runtime/globals.h"
#include "stage/stage.h"

namespace {

SpriteSlot& Enemy1() { return g_actors[0]; }
SpriteSlot& Player() { return g_actors[1]; }
SpriteSlot& FallenPose() { return g_actors[2]; }
SpriteSlot& HealthBar() { return g_hud[4]; }
SpriteSlot& StaminaBar() { return g_hud[5]; }
SpriteSlot& Enemy1RoomMarker() { return g_hud[12]; }

bool FacingRight() { return g_playerFacing == 0; }

void SetStandingCell() {
    Player().srcX = FacingRight() ? 0 : 2250;
    Player().srcY = FacingRight() ? 0 : 180;
}

void SetHurtCell() {
    Player().srcX = FacingRight() ? 0 : 2250;
    Player().srcY = FacingRight() ? 720 : 900;
}

void LockButtons(int32_t value) {
    g_lockConfirm = value;
    g_lockCancel = value;
}

// Enemy 1 breaks out of the hold, running the way it faces.
void SetEnemy1Free() {
    if (g_enemy1Facing == 0) {
        Enemy1().srcX = 150;
        Enemy1().srcY = 360;
        g_enemy1State = 3;
    } else {
        Enemy1().srcX = 2100;
        Enemy1().srcY = 540;
        g_enemy1State = 4;
    }
    g_enemy1Timer = 0;
}

// Frame 16 of the strike.
void TestStrikeHit() {
    const int32_t ahead = FacingRight() ? Enemy1().x - Player().x : Player().x - Enemy1().x;
    if (Enemy1().fade == 1 && ahead > 0 && ahead <= 100) {
        Player().srcX = FacingRight() ? 2100 : 150;
        g_playerAction = 9;
        g_seqCounter = 0;
        // Enemy 1 faces the player's way: it is held from behind.
        g_enemy1Facing = g_playerFacing;
        Enemy1().srcX = FacingRight() ? 900 : 1350;
        Enemy1().srcY = 720;
        Enemy1().x = Player().x + (FacingRight() ? 50 : -50);
        g_enemy1State = 9;
        g_enemy1Timer = 0;
        g_lockConfirm = 0;  // free for the alternation presses; cancel stays locked
        if (g_bonusApplied == 0 && g_bonusUnlocked != 0) {
            g_bonusApplied = 1;
            if (g_bonusMarker != 0) Enemy1RoomMarker().fade = 1;
        }
    }
    g_enemy1AlertStep = 0;
}

}  // namespace

void RunMashingPose() {
    g_seqCounter += 1;
    if (g_seqCounter > 20) {
        // The action stays; the next frame's input replaces it.
        SetStandingCell();
        g_playerBusy = 0;
    }
}

void RunStrike() {
    g_seqCounter += 1;
    const int32_t step = FacingRight() ? 150 : -150;
    switch (g_seqCounter) {
        case 1: {
            Player().srcX = FacingRight() ? 450 : 1800;
            Player().srcY = FacingRight() ? 1080 : 1260;
            SpriteSlot& bar = StaminaBar();
            bar.width -= 50;
            if (bar.width <= 0) {
                bar.width = 0;
                bar.srcY = 22;
                g_exhausted = 1;
            }
            LockButtons(1);
            break;
        }
        case 9:
            Player().srcX += step;
            StartFileSound(".\\SE\\22.wav", 1);
            break;
        case 5: case 7: case 11: case 13: case 15:
        case 17: case 35: case 37: case 39:
            Player().srcX += step;
            break;
        case 16:
            TestStrikeHit();
            break;
        case 41:
            // A miss; the counter runs on from 41.
            SetStandingCell();
            LockButtons(0);
            g_playerAction = 0;
            break;
        default: break;
    }
}

void RunHold() {
    g_enemy1Timer += 1;
    if (g_enemy1Timer <= 100) return;
    g_playerAction = 11;
    SetEnemy1Free();
    StartSoundHandle(g_seHandle[8], 1, 1);
    // g_bgmPlaying holds 0 to 2, or 99 for none; only a real index is halted.
    if (g_bgmPlaying != 99 && g_musicOn == 1) {
        if (g_bgmPlaying >= 0 && g_bgmPlaying <= 2) HaltSoundHandle(g_bgmHandle[g_bgmPlaying]);
        SetSoundHandleVolume(10000, g_bgmHandle[2]);
        StartSoundHandle(g_bgmHandle[2], 3, 1);
        g_bgmPlaying = 2;
    }
    TurnEnemy2ToPlayer();
}

void RunThrownOff() {
    g_seqCounter += 1;
    switch (g_seqCounter) {
        case 1:
            SetHurtCell();
            LockButtons(1);
            break;
        case 16:
            Player().srcY -= 360;
            break;
        case 20:
            g_playerAction = 0;
            LockButtons(0);
            break;
        default: break;
    }
}

void RunHitByEnemy2() {
    g_seqCounter += 1;
    switch (g_seqCounter) {
        case 1:
            SetHurtCell();
            HealthBar().width -= 50;
            if (HealthBar().width < 0) HealthBar().width = 0;
            if (g_enemy1State == 9) SetEnemy1Free();  // no sound, no tune here
            break;
        case 12:
            Player().srcY -= 360;
            if (HealthBar().width == 0) {
                g_playerAction = 99;
                g_seqCounter = 0;
            }
            break;
        case 15:
            Player().srcY -= 360;  // the standing cell
            break;
        case 16:
            g_playerAction = 0;
            LockButtons(0);
            break;
        default: break;
    }
}

void RunDefeat() {
    g_seqCounter += 1;
    switch (g_seqCounter) {
        case 1:
            if (g_musicOn == 1 && g_bgmPlaying >= 0 && g_bgmPlaying <= 2) {
                HaltSoundHandle(g_bgmHandle[g_bgmPlaying]);
            }
            Player().fade = 0;
            FallenPose().x = Player().x + (FacingRight() ? 29 : -66);
            FallenPose().srcX = FacingRight() ? 0 : 187;
            FallenPose().y = Player().y + 41;
            FallenPose().srcY = 0;
            FallenPose().fade = 1;
            Enemy1RoomMarker().fade = 0;
            break;
        case 6:
            FallenPose().srcY = 140;
            break;
        case 12:
            FallenPose().srcY = 280;
            StartFileSound(".\\SE\\21.wav", 1);
            g_holdButtons = 1;
            g_lockConfirm = 1;
            // The counter runs on from 90 and nothing more happens here; the
            // script's failure step takes over.
            g_seqCounter = 90;
            g_step = 90;
            break;
        default: break;
    }
}
