// The speed-setting screens (states 81 and 82). Slots of scenes 81
// and 82: g_actors[0] the demonstration figure (cells 180 x 165, two columns of
// five), g_hud[2] the slider knob, g_hud[3] and g_hud[4] the tens and units
// digits of 60 - g_frameDelay riding on it; g_seHandle[0] the figure's sound.
#include "platform/platform.h"
#include "runtime/globals.h"
#include "screens/screen_branches.h"
#include "screens/screens.h"

namespace {

SpriteSlot& Figure() { return g_actors[0]; }
SpriteSlot& Knob() { return g_hud[2]; }
SpriteSlot& Tens() { return g_hud[3]; }
SpriteSlot& Units() { return g_hud[4]; }

constexpr int kCellWidth = 180;
constexpr int kCellHeight = 165;
constexpr int kKnobStep = 5;
constexpr int kSlowest = 59;

// The frames of the 32-frame cycle at which the figure moves one cell down.
bool IsCellStep(int n) {
    switch (n) {
        case 3: case 6: case 9: case 12: case 18: case 21: case 24: case 27: return true;
        default: return false;
    }
}

}  // namespace

void UpdateSpeedScreen() {
    const int n = ++g_seqCounter;
    if (IsCellStep(n)) {
        Figure().srcY += kCellHeight;
        if (n == 6) StartSoundHandle(g_seHandle[0], 1, 1);
    } else if (n == 15) {
        Figure().srcX = kCellWidth;
        Figure().srcY = 0;
    } else if (n >= 32) {
        Figure().srcX = 0;
        Figure().srcY = 0;
        g_seqCounter = 0;
    }
    // Every frame: the digits follow the knob and show the speed.
    const int speed = 60 - g_frameDelay;
    Tens().x = Knob().x - 6;
    Units().x = Knob().x + 3;
    Tens().srcX = (speed / 10) * 8;
    Units().srcX = (speed % 10) * 8;
}

void SpeedOnLeft() {  // one step slower
    if (g_frameDelay >= kSlowest) return;
    g_frameDelay += 1;
    Knob().x -= kKnobStep;
    StartFileSound(kSoundStep, 1);
}

void SpeedOnRight() {  // one step faster
    if (g_frameDelay <= 0) return;
    g_frameDelay -= 1;
    Knob().x += kKnobStep;
    StartFileSound(kSoundStep, 1);
}
