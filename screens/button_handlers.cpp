// The button handlers OnUp, OnDown, OnLeft, OnRight and OnConfirm: each is one
// function that dispatches on g_state to the screen that owns the branch.
// OnCancel and OnEscape belong to the screen state machine (state_machine.cpp).
//
// Contract of the four direction handlers: each returns at once,
// doing nothing, while g_direction is not 0, so a direction acts only on the
// first frame of a press that follows a frame with no direction.
#include "runtime/globals.h"
#include "screens/screen_branches.h"
#include "screens/screens.h"

void OnUp() {
    if (g_direction != 0) return;
    switch (g_state) {
        case 1: TitleOnUp(); break;
        case 50: StageSelectOnUp(); break;
        case 51: StageOnUp(); break;
        case 70: GalleryOnUp(); break;
        case 80: OptionsOnUp(); break;
        default: break;  // 0, 81, 82, 90: nothing
    }
}

void OnDown() {
    if (g_direction != 0) return;
    switch (g_state) {
        case 1: TitleOnDown(); break;
        case 50: StageSelectOnDown(); break;
        case 51: StageOnDown(); break;
        case 70: GalleryOnDown(); break;
        case 80: OptionsOnDown(); break;
        default: break;
    }
}

void OnLeft() {
    if (g_direction != 0) return;
    switch (g_state) {
        case 70: GalleryOnLeft(); break;
        case 81:
        case 82: SpeedOnLeft(); break;
        default: break;  // the title, the stage select, a stage and the options: nothing
    }
}

void OnRight() {
    if (g_direction != 0) return;
    switch (g_state) {
        case 70: GalleryOnRight(); break;
        case 81:
        case 82: SpeedOnRight(); break;
        default: break;
    }
}

void OnConfirm() {
    switch (g_state) {
        case 1: TitleOnConfirm(); break;
        case 50: StageSelectOnConfirm(); break;
        case 51: StageOnConfirm(); break;
        case 70: GalleryOnConfirm(); break;
        case 80: OptionsOnConfirm(); break;
        case 90: OpeningOnConfirm(); break;
        default: break;  // 0, 81, 82: nothing
    }
}
