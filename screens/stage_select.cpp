// The stage select (state 50). Slots of scene 50: g_hud[1] the
// list of the five stages (rows 34 pixels apart), g_hud[2] the cursor, on row i
// at list y - 4 + 34 i; g_step 9 while the unlock notice (g_hud[24] and
// g_msgSprites[0]) shows.
#include "platform/platform.h"
#include "runtime/globals.h"
#include "runtime/runtime.h"
#include "screens/screen_branches.h"

namespace {

SpriteSlot& List() { return g_hud[1]; }
SpriteSlot& Cursor() { return g_hud[2]; }

constexpr int kRowHeight = 34;
constexpr int kFirstRow = -4;   // cursor y - list y on row 0
constexpr int kLastRow = 132;   // on row 4

bool NoticeShows() { return g_step == 9; }

}  // namespace

void StageSelectOnUp() {
    if (NoticeShows()) return;
    if (Cursor().y == List().y + kFirstRow) {
        Cursor().y = List().y + kLastRow;
    } else {
        Cursor().y -= kRowHeight;
    }
    StartFileSound(kSoundCursor, 1);
}

void StageSelectOnDown() {
    if (NoticeShows()) return;
    if (Cursor().y == List().y + kLastRow) {
        Cursor().y = List().y + kFirstRow;
    } else {
        Cursor().y += kRowHeight;
    }
    StartFileSound(kSoundCursor, 1);
}

void StageSelectOnConfirm() {
    if (NoticeShows()) {
        StartFileSound(kSoundConfirm, 1);
        g_hud[24].fade = 0;
        g_msgSprites[0].fade = 0;
        g_step = 0;
        return;
    }
    // The choice: the sound first, then the wait, the stage and the locks,
    // and only then the load (its stage reset keeps g_stage and the locks).
    StartFileSound(kSoundConfirm, 1);
    WaitMilliseconds(200);
    const int offset = Cursor().y - List().y;
    for (int stage = 0; stage < 5; ++stage) {
        if (offset == kFirstRow + kRowHeight * stage) g_stage = stage;
    }
    g_lockDirs = 1;
    g_lockConfirm = 0;
    g_lockCancel = 1;
    LoadScene(51);
    g_state = 51;
}
