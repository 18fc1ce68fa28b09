// The screen state machine: the per-frame dispatcher, the boot
// update, and the two handlers not tied to one screen's menu (OnCancel and
// OnEscape). Every change of screen is LoadScene(N), then g_state, then the
// confirm sound where the trigger has one (the load stops every sound).
#include "platform/platform.h"
#include "runtime/globals.h"
#include "runtime/runtime.h"
#include "screens/screen_branches.h"
#include "screens/screens.h"
#include "stage/stage.h"

void UpdateState() {
    switch (g_state) {
        case 0: UpdateBoot(); break;
        case 1: UpdateTitle(); break;
        case 51: UpdateStagePlay(); break;  // stage play
        case 81:
        case 82: UpdateSpeedScreen(); break;
        case 90: UpdateOpening(); break;
        default: break;  // 50, 70, 80 and every other value: nothing
    }
}

void UpdateBoot() {
    ReadSaveFile();
    if (g_firstRunDone == 0) {
        LoadScene(81);  // the speed setting of the first start
        g_state = 81;
    } else {
        LoadScene(90);  // the opening
        g_state = 90;
    }
}

void OnEscape() {
    switch (g_state) {
        case 1:
            g_quit = 1;  // the frame finishes, then the main loop ends
            break;
        case 51:
            StartFileSound(".\\SE\\08.wav", 1);  // before the wait and the load
            WaitMilliseconds(500);
            LoadScene(50);
            g_state = 50;
            break;
        default: break;
    }
}

void OnCancel() {
    switch (g_state) {
        case 50:
            if (g_step == 9) break;  // the unlock notice shows
            LoadScene(0);
            g_state = 1;
            break;
        case 70:
        case 80:
            LoadScene(0);
            g_state = 1;
            break;
        case 81:
            LoadScene(90);
            g_state = 90;
            StartFileSound(kSoundConfirm, 1);
            break;
        case 82:
            LoadScene(80);  // while g_state is still 82: the cursor goes to the speed row
            g_state = 80;
            StartFileSound(kSoundConfirm, 1);
            break;
        default: break;  // 1, 51, 90: nothing
    }
}
