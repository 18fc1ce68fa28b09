// The options screen (state 80). Slots of scene 80: g_hud[0] the
// captions of the rows, g_hud[1] the cursor, on row r at panel y - 4 + 33 r;
// the indicators g_hud[2] (full screen), g_hud[3] (joypad), g_hud[4] (music),
// g_hud[5] (bonus marker), g_hud[6] (bonus enemy marker); the speed digits
// g_hud[7] and g_hud[8]. Row 5 exists only when g_extraOptionAvail is 1.
#include "platform/platform.h"
#include "runtime/globals.h"
#include "runtime/runtime.h"
#include "screens/screen_branches.h"

namespace {

SpriteSlot& Panel() { return g_hud[0]; }
SpriteSlot& Cursor() { return g_hud[1]; }
SpriteSlot& PadIndicator() { return g_hud[3]; }
SpriteSlot& MusicIndicator() { return g_hud[4]; }
SpriteSlot& MarkerIndicator() { return g_hud[5]; }
SpriteSlot& EnemyMarkerIndicator() { return g_hud[6]; }

constexpr int kRowHeight = 33;
constexpr int kRowCount = 6;

int RowY(int row) { return Panel().y - 4 + kRowHeight * row; }
int LastRowY() { return Panel().y + kRowHeight * g_extraOptionAvail + 128; }

// The indicator rows of an on/off setting.
constexpr int kOn = 60;
constexpr int kOff = 75;

// Switches a 0/1 setting and shows it on its indicator.
void Toggle(int32_t& setting, SpriteSlot& indicator) {
    if (setting == 0) {
        setting = 1;
        indicator.srcY = kOn;
    } else {
        setting = 0;
        indicator.srcY = kOff;
    }
}

void ConfirmFullScreen() {
    StartFileSound(kSoundConfirm, 1);  // before the switch; the reload cuts it
    if (g_fullScreen == 0) {
        g_fullScreen = 1;
        ChangeWindowMode(0);
    } else {
        g_fullScreen = 0;
        ChangeWindowMode(1);
    }
    SelectDrawTarget(-2);
    LoadScene(80);  // g_state stays 80: the cursor comes back on row 0
}

void ConfirmSpeed() {
    LoadScene(82);
    g_state = 82;
    StartFileSound(kSoundConfirm, 1);
}

void ConfirmJoypad() {
    if (g_padInUse == 1) {
        g_padInUse = 0;
        StartFileSound(kSoundConfirm, 1);
    } else {
        g_padInUse = GetPadCount();
        StartFileSound(g_padInUse == 1 ? kSoundConfirm : kSoundRefuse, 1);
    }
    PadIndicator().srcY = 15 * g_padInUse + 30;
}

void ConfirmMusic() {
    Toggle(g_musicOn, MusicIndicator());  // no tune starts or stops here
    StartFileSound(kSoundConfirm, 1);
}

void ConfirmBonusMarker() {
    if (g_bonusUnlocked == 0) {
        StartFileSound(kSoundRefuse, 1);
        return;
    }
    Toggle(g_bonusMarker, MarkerIndicator());
    StartFileSound(kSoundConfirm, 1);
}

void ConfirmBonusEnemyMarker() {
    Toggle(g_bonusEnemyMarker, EnemyMarkerIndicator());  // no test of g_bonusUnlocked
    StartFileSound(kSoundConfirm, 1);
}

}  // namespace

void OptionsOnUp() {
    if (Cursor().y == RowY(0)) {
        Cursor().y = LastRowY();
    } else {
        Cursor().y -= kRowHeight;
    }
    StartFileSound(kSoundCursor, 1);
}

void OptionsOnDown() {
    if (Cursor().y == LastRowY()) {
        Cursor().y = RowY(0);
    } else {
        Cursor().y += kRowHeight;
    }
    StartFileSound(kSoundCursor, 1);
}

void OptionsOnConfirm() {
    int row = -1;
    for (int r = 0; r < kRowCount; ++r) {
        if (Cursor().y == RowY(r)) row = r;
    }
    switch (row) {
        case 0: ConfirmFullScreen(); break;
        case 1: ConfirmSpeed(); break;
        case 2: ConfirmJoypad(); break;
        case 3: ConfirmMusic(); break;
        case 4: ConfirmBonusMarker(); break;
        case 5: ConfirmBonusEnemyMarker(); break;
        default: break;
    }
}
