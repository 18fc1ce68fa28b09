// The five stages' scripts, step by step. Steps not listed in a script are
// page or button steps: the confirm, up and down reactions drive them
// (screens/stage_buttons.cpp) and the script does nothing there.
//
// A demonstration plays the player by writing g_direction and g_buttonLatch;
// the directions are locked and the latch held throughout, so the values
// written stay until the script writes again.
#include "stage/stage_scripts.h"

#include "platform/platform.h"
#include "runtime/globals.h"
#include "stage/stage.h"

namespace {

SpriteSlot& Enemy1() { return g_actors[0]; }
SpriteSlot& Player() { return g_actors[1]; }
SpriteSlot& Enemy2() { return g_actors[3]; }

void Demo(int32_t direction, int32_t latch) {
    g_direction = direction;
    g_buttonLatch = latch;
}

// Free play of the stages that leave the map to the player.
void UncoverForPlay() {
    g_msgSprites[2].fade = 0;
    g_hud[24].fade = 0;
}

// A reached goal or a lost task: the player stands, nothing more is read.
void StopThePlayer() {
    SetAllLocks(1);
    g_playerAction = 0;
    Demo(0, 0);
}

}  // namespace

void RunStage0Script() {
    switch (g_step) {
        case 2:
        case 7:
        case 14:
        case 24:
            BeginDemo();
            break;
        case 3: {  // walking
            const int32_t t = TickScriptTimer();
            if (t == 20) Demo(4, 0);
            if (t == 170) g_direction = 0;
            if (t == 190) Demo(3, 0);
            if (t == 280) g_direction = 0;
            if (t == 310) g_step = 4;
            break;
        }
        case 4:
            ShowPage(kSoundPageMark);
            break;
        case 8: {  // running
            const int32_t t = TickScriptTimer();
            if (t == 20) Demo(3, 0);
            if (t == 70) g_buttonLatch = 1;
            if (t == 150) g_direction = 0;
            if (t == 160) Demo(4, 0);
            if (t == 200) g_buttonLatch = 1;
            if (t == 320) g_direction = 0;
            if (t == 340) g_step = 9;
            break;
        }
        case 9:
        case 16:
        case 26:
            ShowPage(kSoundPage);
            break;
        case 15: {  // sneaking
            const int32_t t = TickScriptTimer();
            if (t == 20) {
                g_seqCounter = 5;
                Demo(2, 0);
            }
            if (t == 195) g_direction = 0;
            if (t == 230) g_step = 16;
            break;
        }
        case 25: {  // a door: up with S while standing on one
            const int32_t t = TickScriptTimer();
            if (t == 20) Demo(4, 0);
            if (t == 120) g_direction = 0;
            if (t == 140) Demo(1, 1);
            if (t == 141) Demo(0, 0);
            if (t == 230) g_step = 26;
            break;
        }
        case 29:  // free play; confirm stays locked
            StartCalmTune();
            UncoverForPlay();
            g_lockDirs = 0;
            g_holdButtons = 0;
            g_lockConfirm = 1;
            g_lockCancel = 0;
            g_step = 30;
            break;
        case 30:  // the player's minimap marker on the target, on the same floor
            if (g_hud[11].x == g_msgSprites[4].x && g_hud[11].y == g_msgSprites[4].y) {
                SetAllLocks(1);
                Demo(0, 0);
                g_scriptTimer = 0;
                g_step = 31;
            }
            break;
        case 31:
            RunClearSequence();
            break;
        default:
            break;
    }
}

void RunStage1Script() {
    switch (g_step) {
        case 2:
            BeginDemo();
            break;
        case 3: {  // mashing
            const int32_t t = TickScriptTimer();
            g_seqCounter = 0;
            if (t == 20) {
                Player().srcX = 0;
                Player().srcY = 1080;
                g_playerBusy = 1;
            }
            if (t == 40 || t == 70 || t == 100) {
                Player().srcX = 150;
                StartSoundHandle(g_seHandle[10], 1, 1);
                g_hud[9].width += 4;
            }
            if (t == 55 || t == 85 || t == 115) Player().srcX = 0;
            if (t == 140) {
                Player().srcX = 0;
                Player().srcY = 0;
                g_playerBusy = 0;
            }
            if (t == 170) g_step = 4;
            break;
        }
        case 4:
            ShowPage(kSoundPage);
            g_playerAction = 0;
            g_direction = 0;
            break;
        case 10:  // free play: the directions and S stay locked
            UncoverForPlay();
            g_holdButtons = 0;
            g_lockConfirm = 0;
            StartCalmTune();
            g_step = 11;
            break;
        case 12:
            RunClearSequence();
            break;
        default:
            break;
    }
}

void RunStage2Script() {
    switch (g_step) {
        case 2:
        case 6:
        case 14:
        case 20:
            BeginDemo();
            break;
        case 3: {  // a strike in place, out of enemy 1's reach
            const int32_t t = TickScriptTimer();
            if (t == 30) {
                g_seqCounter = 0;
                g_playerAction = 8;
            }
            if (t == 120) g_step = 4;
            break;
        }
        case 4:
            ShowPage(kSoundPage);
            g_playerAction = 0;
            break;
        case 7: {  // walk up to enemy 1 and strike: the strike lands and holds
            const int32_t t = TickScriptTimer();
            if (t == 20) {
                Demo(4, 0);
                g_playerAction = 1;
            }
            if (t == 120) {
                g_direction = 0;
                g_seqCounter = 0;
                g_playerAction = 8;
            }
            if (t == 150) g_step = 8;
            break;
        }
        case 8:
        case 16:
            ShowPage(kSoundPage);
            break;
        case 15: {  // alternation in the hold, facing right
            const int32_t t = TickScriptTimer();
            if (t == 20 || t == 50 || t == 80) {
                Player().srcX = 2250;
                Enemy1().srcX += 150;
            }
            if (t == 35 || t == 65) {
                Player().srcX = 2100;
                Enemy1().srcX -= 150;
                StartFileSound(kSoundHoldCount, 1);
            }
            if (t == 120) g_step = 16;
            break;
        }
        case 21: {  // thrown off: the hold times out this very frame, with no chase tune
            const int32_t t = TickScriptTimer();
            if (t == 20) {
                g_bgmPlaying = 99;
                g_enemy1Timer = 999;
            }
            if (t == 150) {
                g_holdButtons = 1;
                g_lockConfirm = 1;
                g_step = 22;
            }
            break;
        }
        case 22:  // enemy 1 back at its start
            g_enemy1State = 6;
            g_enemy1Room = 0;
            Enemy1().x = 500;
            Enemy1().srcY = 720;
            g_msgSprites[1].height = 64;
            ShowPage(kSoundPageMark);
            break;
        case 24:  // free play, kept within the view
            UncoverForPlay();
            g_holdButtons = 0;
            g_lockConfirm = 0;
            g_doorMode = 9;
            g_propsLocked = 1;
            g_hud[7].fade = 0;
            g_hud[7].width = 0;
            g_alertMode = 0;
            StartCalmTune();
            g_step = 25;
            break;
        case 25:  // five alternations
            if (g_sceneCounter >= 5) {
                g_scriptTimer = 0;
                g_holdButtons = 1;
                g_lockConfirm = 1;
                g_step = 26;
            }
            break;
        case 26:
            RunClearSequence();
            break;
        default:
            break;
    }
}

void RunStage3Script() {
    switch (g_step) {
        case 2:
            BeginDemo();
            break;
        case 3: {  // walk to the locker and hide: up with A
            const int32_t t = TickScriptTimer();
            if (t == 30) Demo(4, 0);
            if (t == 90) g_direction = 0;
            if (t == 120) Demo(1, 2);
            if (t == 170) {
                Demo(0, 0);
                g_step = 4;
            }
            break;
        }
        case 4:
        case 10:
            ShowPage(kSoundPage);
            break;
        case 8:
            BeginDemo();
            g_seqCounter = 0;
            break;
        case 9: {  // out of the locker
            const int32_t t = TickScriptTimer();
            if (t == 30) {
                StartFileSound(kSoundLocker, 1);
                g_seqCounter = 0;
                g_hideState = 3;
            }
            if (t == 100) g_step = 10;
            break;
        }
        case 16:  // the chase: enemy 2 runs in from the right
            StartSoundHandle(g_bgmHandle[2], 3, 1);
            g_bgmPlaying = 2;
            UncoverForPlay();
            SetAllLocks(0);
            g_doorMode = 9;
            g_hud[7].fade = 1;
            g_hud[7].width = 150;
            g_hud[7].srcY = 16;
            g_alertMode = 9;
            g_enemy2Facing = 1;
            g_enemy2Room = 0;
            g_enemy2Noticed = 0;
            Enemy2().x = 1500;
            g_enemy2State = 4;
            g_scriptTimer = 0;
            g_step = 17;
            break;
        case 17:  // escaped once enemy 2 has run out of the view on the left
            if (Enemy2().x < -140) {
                StopThePlayer();
                g_enemy2State = 0;
                g_scriptTimer = 0;
                g_step = 18;
            }
            break;
        case 18:
            RunClearSequence();
            break;
        case 90:
            RunFailSequence();
            break;
        default:
            break;
    }
}

void RunStage4Script() {
    switch (g_step) {
        case 5:  // enemy 1 walks away, one way or the other, drawn anew each start
            UncoverForPlay();
            if (GetRandomUpTo(1) == 0) {
                g_enemy1State = 1;
                Enemy1().x = 870;
                Enemy1().srcY = 0;
            } else {
                g_enemy1State = 2;
                Enemy1().x = -380;
                Enemy1().srcY = 180;
            }
            g_enemy1Room = 0;
            g_lockDirs = 0;
            g_holdButtons = 0;
            g_lockConfirm = 1;
            g_lockCancel = 0;
            g_doorMode = 9;
            g_propsLocked = 1;
            g_step = 6;
            StartCalmTune();
            break;
        case 6: {
            // Enemy 1 has left the room: the stage is lost. Tested before the
            // distance, since its x then no longer counts on the screen.
            if (g_room != g_enemy1Room) {
                StopCurrentTune();
                StopThePlayer();
                g_scriptTimer = 0;
                g_step = 90;
                break;
            }
            const int32_t e = Enemy1().x;
            const int32_t p = Player().x;
            const bool caughtOnLeft = e < p && p - e < 200 && g_playerFacing == 1;
            const bool caughtOnRight =
                p < e && e - p < 200 && g_playerFacing == 0 && -50 < e && e < 540;
            if (caughtOnLeft || caughtOnRight) {
                StopThePlayer();
                g_enemy1State = 0;
                g_scriptTimer = 0;
                g_step = 7;
            }
            break;
        }
        case 7:
            RunClearSequence();
            break;
        case 90:
            RunFailSequence();
            break;
        default:
            break;
    }
}
