// Input polling. The only place where the game looks at the
// keyboard or the joypad; it keeps the direction and button latches and calls
// the button handlers right inside the poll.
#include "platform/platform.h"
#include "runtime/globals.h"
#include "screens/screens.h"

namespace {

// DirectInput scan codes of the keys the game reads.
constexpr int kKeyEscape = 1;
constexpr int kKeyA = 30;
constexpr int kKeyS = 31;
constexpr int kKeyUp = 200;
constexpr int kKeyLeft = 203;
constexpr int kKeyRight = 205;
constexpr int kKeyDown = 208;

// Bits of joypad 1.
constexpr int kPadDown = 1;
constexpr int kPadLeft = 2;
constexpr int kPadRight = 4;
constexpr int kPadUp = 8;
constexpr int kPadButton1 = 16;
constexpr int kPadButton2 = 32;

struct Input {
    int key;     // keyboard scan code
    int padBit;  // bit of joypad 1
};
constexpr Input kUp{kKeyUp, kPadUp};
constexpr Input kDown{kKeyDown, kPadDown};
constexpr Input kLeft{kKeyLeft, kPadLeft};
constexpr Input kRight{kKeyRight, kPadRight};
constexpr Input kConfirm{kKeyA, kPadButton1};
constexpr Input kCancel{kKeyS, kPadButton2};

// Each test reads the device's current state, from the source chosen for the
// whole poll.
bool Held(bool fromPad, const Input& input) {
    if (fromPad) return (GetPadInputBits(1) & input.padBit) != 0;
    return CheckKeyDown(input.key) != 0;
}

}  // namespace

void PollInput() {
    // 1. The source: joypad 1 while g_padInUse is nonzero, else the keyboard.
    const bool fromPad = g_padInUse != 0;

    // 2. Directions. A direction handler acts only while g_direction is 0, and
    // g_direction is written after it returns.
    if (g_lockDirs == 0) {
        if (Held(fromPad, kUp)) {
            if (g_direction == 0) {
                OnUp();
                g_direction = 1;
            }
        } else if (Held(fromPad, kLeft)) {
            OnLeft();
            g_direction = 3;
        } else if (Held(fromPad, kRight)) {
            OnRight();
            g_direction = 4;
        } else if (Held(fromPad, kDown)) {
            OnDown();
            g_direction = 2;
        } else {
            g_direction = 0;
        }
    }

    // 3. Buttons, first match only; the latch is written after the handler.
    if (Held(fromPad, kConfirm)) {
        if (g_buttonLatch == 0 && g_lockConfirm == 0) {
            OnConfirm();
            g_buttonLatch = 2;
            // Stage 3, step 17: without up held, confirm is not latched, so
            // the handler runs again in every frame the button stays down.
            if (g_state == 51 && g_stage == 3 && g_step == 17 && g_direction != 1) {
                g_buttonLatch = 0;
            }
        }
    } else if (Held(fromPad, kCancel)) {
        if (g_buttonLatch == 0 && g_lockCancel == 0) {
            OnCancel();
            g_buttonLatch = 1;
        }
    } else if (g_holdButtons == 0) {
        g_buttonLatch = 0;
    }

    // 4. Escape, always from the keyboard; no lock affects it.
    if (CheckKeyDown(kKeyEscape) != 0) {
        if (g_escLatch == 0) {
            OnEscape();
            g_escLatch = 1;
        }
    } else {
        g_escLatch = 0;
    }
}
