// The title (state 1): the prompt's blink and the main menu.
// Slots of scene 0: g_hud[0] the menu panel (six rows 25 pixels
// apart), g_hud[1] the menu cursor, g_hud[2] the prompt. The menu is open
// exactly while the panel is shown; g_step is the row under the cursor.
#include "platform/platform.h"
#include "runtime/globals.h"
#include "runtime/runtime.h"
#include "screens/screen_branches.h"
#include "screens/screens.h"

namespace {

SpriteSlot& Panel() { return g_hud[0]; }
SpriteSlot& Cursor() { return g_hud[1]; }
SpriteSlot& Prompt() { return g_hud[2]; }

constexpr int kRowHeight = 25;
constexpr int kLastRow = 5;

bool MenuClosed() { return Panel().fade == 0; }

void ChangeScreen(int scene) {
    LoadScene(scene);
    g_state = scene;
    StartFileSound(kSoundConfirm, 1);
}

}  // namespace

void UpdateTitle() {
    if (!MenuClosed()) return;
    ++g_seqCounter;
    if (g_seqCounter == 20) {
        Prompt().fade = 0;
    } else if (g_seqCounter >= 40) {
        Prompt().fade = 1;
        g_seqCounter = 0;
    }
}

void TitleOnConfirm() {
    if (MenuClosed()) {
        Panel().fade = 1;
        Cursor().fade = 1;
        Prompt().fade = 0;
        StartFileSound(kSoundConfirm, 1);
        return;  // g_step stays 0: the cursor is on row 0
    }
    switch (g_step) {
        case 0:
        case 1:
        case 2: StartFileSound(kSoundRefuse, 1); break;  // no content in this edition
        case 3: ChangeScreen(70); break;  // gallery
        case 4: ChangeScreen(50); break;  // stage select
        case 5: ChangeScreen(80); break;  // options
        default: break;
    }
}

void TitleOnUp() {
    if (MenuClosed()) return;
    if (Cursor().y == Panel().y) {
        Cursor().y = Panel().y + kRowHeight * kLastRow;
        g_step = kLastRow;
    } else {
        Cursor().y -= kRowHeight;
        g_step -= 1;
    }
    StartFileSound(kSoundCursor, 1);
}

void TitleOnDown() {
    if (MenuClosed()) return;
    if (Cursor().y == Panel().y + kRowHeight * kLastRow) {
        Cursor().y = Panel().y;
        g_step = 0;
    } else {
        Cursor().y += kRowHeight;
        g_step += 1;
    }
    StartFileSound(kSoundCursor, 1);
}
