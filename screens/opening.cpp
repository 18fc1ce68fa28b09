// The opening sequence (state 90): one step per frame on fixed
// cues, the player's walk-in and the box, and the skip. The characters are
// animated by the stage-play routines of the two enemies, their alert icons and
// the shadows, called after the step's work in every frame.
#include "platform/platform.h"
#include "runtime/globals.h"
#include "runtime/runtime.h"
#include "screens/screen_branches.h"
#include "screens/screens.h"
#include "stage/stage.h"

namespace {

SpriteSlot& Enemy1() { return g_actors[0]; }
SpriteSlot& Player() { return g_actors[1]; }
SpriteSlot& Enemy2() { return g_actors[3]; }
SpriteSlot& Box() { return g_props[1]; }
SpriteSlot& Logo() { return g_hud[5]; }
SpriteSlot& PlayerIcon() { return g_hud[17]; }
SpriteSlot& WhiteScreen() { return g_hud[23]; }
SpriteSlot& FadePicture() { return g_hud[24]; }

constexpr int kWalkIn = 5;  // g_sceneCounter while the player walks in

void SetAllLocks(int value) {
    g_lockDirs = value;
    g_holdButtons = value;
    g_lockConfirm = value;
    g_lockCancel = value;
}

// Runs the current step's work. Returns false when the step has loaded the
// title, so that the character routines are not called in that frame.
bool RunStep() {
    switch (g_step) {
        case -1:  // one frame drawn with the white picture before the waits
            g_step = 0;
            break;
        case 0:
            WaitMilliseconds(600);
            WaitForKeyStroke();
            WhiteScreen().fade = 0;
            SetAllLocks(1);
            FadePicture().fade = 256;  // nothing visible
            g_step = 1;
            break;
        case 1:  // the picture fades in over black
            FadePicture().fade -= 5;
            if (FadePicture().fade == 1) {
                WaitMilliseconds(600);
                g_layers[0].fade = 1;
                Box().fade = 1;
                g_holdButtons = 0;
                g_lockConfirm = 0;
                g_step = 2;
            }
            break;
        case 2:  // and out over the background
            FadePicture().fade += 2;
            if (FadePicture().fade == 255) {
                g_enemy1State = 1;  // enemy 1 walks in from the left
                g_step = 3;
            }
            break;
        case 3:
            if (Enemy1().x > 400) {
                g_enemy1State = 6;  // it stops
                g_step = 4;
            }
            break;
        case 4:
            WaitMilliseconds(500);
            StartSoundHandle(g_bgmHandle[0], 3, 1);  // the calm tune, whatever g_musicOn says
            Player().x = -140;
            Player().fade = 1;
            g_sceneCounter = kWalkIn;
            g_step = 5;
            break;
        case 5:
            if (Player().x >= 220) {
                // The tune last started; a tune is stopped only while the
                // index holds 0 to 2 (it is 0 whenever the opening runs).
                if (g_bgmPlaying >= 0 && g_bgmPlaying <= 2) HaltSoundHandle(g_bgmHandle[g_bgmPlaying]);
                g_enemy1State = 11;  // enemy 1 notices the player
                g_enemy1Timer = 0;
                g_sceneCounter = 0;  // the player stands
                g_step = 6;
            }
            break;
        case 6:
            if (Enemy1().x > 1000) {  // it has run off
                StartSoundHandle(g_seHandle[1], 1, 1);
                PlayerIcon().x = Player().x + 64;
                PlayerIcon().y = 152;
                PlayerIcon().srcX = 21;  // second form
                PlayerIcon().fade = 1;
                g_seqCounter = 0;
                g_enemy1State = 0;
                g_step = 7;
            }
            break;
        case 7:
            ++g_seqCounter;
            if (g_seqCounter >= 2 && g_seqCounter <= 5) {
                PlayerIcon().y -= 3;
            } else if (g_seqCounter >= 6 && g_seqCounter <= 8) {
                PlayerIcon().y += 3;
            } else if (g_seqCounter == 35) {
                PlayerIcon().fade = 0;
                g_step = 8;
            }
            break;
        case 8:
            Player().fade = 0;
            Player().x = 245;  // inside the box
            g_seqCounter = 0;
            g_hideState = 10;  // the box closes
            StartFileSound(".\\SE\\15.wav", 1);
            Enemy2().x = 1000;
            g_enemy2State = 4;  // enemy 2 runs in from the right
            g_step = 9;
            break;
        case 9:
            if (Enemy2().x < 245) {
                g_enemy2State = 8;  // it stops by the box and looks about
                g_enemy2Timer = 0;
                g_step = 10;
            }
            break;
        case 10:
            if (Enemy2().x < -150) {  // it has left
                StartSoundHandle(g_bgmHandle[1], 3, 1);
                Logo().fade = 255;  // nothing visible
                g_step = 11;
            }
            break;
        case 11:
            Logo().fade -= 1;
            if (Logo().fade == 1) {
                LoadScene(0);
                g_state = 1;
                return false;
            }
            break;
        default: break;
    }
    return true;
}

}  // namespace

void UpdateOpening() {
    if (!RunStep()) return;
    UpdateOpeningWalk();
    UpdateEnemy1();       // stage play
    UpdateEnemy2();       // stage play
    UpdateAlertIcons();   // stage play
    UpdateShadows();      // stage play
}

void UpdateOpeningWalk() {
    if (g_sceneCounter == 0) {  // standing, facing right
        Player().srcX = 0;
        Player().srcY = 0;
    }
    if (g_sceneCounter == kWalkIn) {
        ++g_seqCounter;
        if (g_seqCounter > 5) {  // every 6th frame
            Player().srcX += 150;
            if (Player().srcX > 2250) Player().srcX = 150;
            Player().srcY = 720;
            Player().x += 5;
            g_seqCounter = 0;
        }
    }
    if (g_hideState == 10) StepBoxClosing();
}

void OpeningOnConfirm() {
    // The skip: only from step 2 on, and only when the first-run flag is
    // exactly 1 (so never at the first start); no sound.
    if (g_step >= 2 && g_firstRunDone == 1) {
        LoadScene(0);
        g_state = 1;
    }
}
