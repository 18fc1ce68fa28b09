// The player's meters (stamina, the exercise's countdown, health in the box)
// and the ground shadows under the characters. Bars are sprite widths, 50 px
// to a unit; nothing here calls the platform.
#include "runtime/globals.h"
#include "stage/stage.h"

namespace {

SpriteSlot& HealthBar() { return g_hud[4]; }
SpriteSlot& StaminaFrame() { return g_hud[1]; }
SpriteSlot& StaminaFrameEnd() { return g_hud[3]; }
SpriteSlot& StaminaBar() { return g_hud[5]; }
SpriteSlot& ExerciseGauge() { return g_hud[9]; }

constexpr int32_t kRowNormal = 11;     // stamina bar's colour rows
constexpr int32_t kRowExhausted = 22;
constexpr int32_t kGaugeBlinkA = 29;   // exercise gauge's blinking rows
constexpr int32_t kGaugeBlinkB = 58;
constexpr int32_t kFramesPerHealthPoint = 100;

bool InLocker() { return g_hideState == 1 || g_hideState == 2 || g_hideState == 3; }

void UpdateStamina() {
    if (g_roomChange != 0 || InLocker()) return;
    const int32_t full = 50 * g_staminaMax;
    SpriteSlot& bar = StaminaBar();
    if (g_exhausted == 1) {
        // The refill after an empty bar runs whatever the player does.
        bar.width += 1;
        if (bar.width >= full) {
            bar.srcY = kRowNormal;
            g_exhausted = 0;
        }
    } else if (g_playerAction == 2 || g_playerAction == 4) {
        if (g_staminaTick == 0) {  // every second running frame drains
            g_staminaTick = 1;
            return;
        }
        bar.width -= 1;
        g_staminaTick = 0;
        if (bar.width <= 0) {
            // Turned into a walk at once, so this frame's scroll is a walk's.
            g_playerAction = g_playerAction == 2 ? 1 : 3;
            bar.srcY = kRowExhausted;
            g_exhausted = 1;
        }
    } else if (g_playerAction >= 7) {
        // The special actions neither drain nor refill.
    } else if (bar.width < full) {
        bar.width += 1;
    }
}

void UpdateCountdown() {
    if (g_effectTimer <= 0) return;
    g_effectTimer -= 1;
    SpriteSlot& gauge = ExerciseGauge();
    if (g_effectTimer % 5 == 0) {
        if (gauge.srcY == kGaugeBlinkA) {
            gauge.srcY = kGaugeBlinkB;
        } else if (gauge.srcY == kGaugeBlinkB) {
            gauge.srcY = kGaugeBlinkA;
        }
    }
    if (g_effectTimer == 0) {  // the unit the exercise took comes back
        g_staminaMax += 1;
        gauge.srcY = 0;
        gauge.width = 0;
        StaminaFrame().width = 50 * g_staminaMax + 5;
        StaminaFrameEnd().x = StaminaFrame().x + StaminaFrame().width;
        StaminaBar().width += 50;
        if (StaminaBar().width > 50 * g_staminaMax) StaminaBar().width = 50 * g_staminaMax;
    }
}

void UpdateHealthInBox() {
    if (g_hideState != 11 || HealthBar().width >= 50 * g_playerHpMax) return;
    g_regenTick += 1;
    if (g_regenTick == kFramesPerHealthPoint) {
        g_regenTick = 0;
        HealthBar().width += 1;
    }
}

}  // namespace

void UpdateMeters() {
    UpdateStamina();
    UpdateCountdown();
    UpdateHealthInBox();
}

void UpdateShadows() {
    for (int i = 0; i < 4; ++i) {
        const SpriteSlot& actor = g_actors[i];
        SpriteSlot& shadow = g_shadows[i];
        // A hidden or blended character casts no shadow.
        if (actor.fade != 1) {
            shadow.fade = 0;
            continue;
        }
        shadow.fade = 1;
        shadow.x = actor.x + (actor.width - 120) / 2;
        shadow.y = actor.y + actor.height - 15;
    }
}
