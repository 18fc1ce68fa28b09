// The alert level (0 calm, 9 chase, 2 after a chase), its tunes, the alert
// gauge that drains while enemy 2 is unaware of the player, the status icon,
// and the two markers that bounce over the enemies' heads.
#include "platform/platform.h"
#include "runtime/globals.h"
#include "stage/stage.h"

namespace {

constexpr int32_t kCalm = 0;
constexpr int32_t kAfterChase = 2;
constexpr int32_t kChase = 9;

constexpr int32_t kAlertTune = 1;
constexpr int32_t kChaseTune = 2;
constexpr int32_t kFullVolume = 10000;
constexpr int32_t kGaugeFull = 150;
constexpr int32_t kGaugeChaseRow = 16;

SpriteSlot& StatusIcon() { return g_hud[6]; }
SpriteSlot& Gauge() { return g_hud[7]; }

bool MusicOn() { return g_musicOn == 1; }

// The tune last started, when the index names one; stopping it stops nothing
// otherwise (99 is stored for none).
void HaltCurrentTune() {
    if (g_bgmPlaying >= 0 && g_bgmPlaying <= 2) HaltSoundHandle(g_bgmHandle[g_bgmPlaying]);
}

void ShowFullChaseGauge() {
    Gauge().width = kGaugeFull;
    Gauge().srcY = kGaugeChaseRow;
    Gauge().fade = 1;
}

// Both enemies go back to walking the way they face.
void SendEnemiesWalking() {
    g_enemy1State = g_enemy1Facing == 0 ? 1 : 2;
    g_enemy2State = g_enemy2Facing == 0 ? 1 : 2;
    g_enemy1Timer = 0;
    g_enemy2Timer = 0;
}

void EndChase() {
    Gauge().fade = 0;
    if (MusicOn()) {
        HaltCurrentTune();
        SetSoundHandleVolume(kFullVolume, g_bgmHandle[kAlertTune]);
        StartSoundHandle(g_bgmHandle[kAlertTune], 3, 1);
        g_bgmPlaying = kAlertTune;
    }
    g_alertMode = kAfterChase;
    SendEnemiesWalking();
}

void DrainGauge() {
    ++g_alertDecay;
    const int32_t due = g_hideState != 0 ? 8 : 15;
    if (g_alertDecay < due) return;
    g_alertDecay = 0;
    Gauge().width -= 1;
    const int32_t width = Gauge().width;
    // The chase tune fades over the last third of the gauge.
    if (width < 50 && MusicOn()) SetSoundHandleVolume(8 * (5 * width + 1000), g_bgmHandle[kChaseTune]);
    if (width == 0) EndChase();
}

// One marker: its slot, its step, its enemy and where it sits over it.
struct Marker {
    SpriteSlot& slot;
    int32_t& step;
    const SpriteSlot& enemy;
    const int32_t& facing;
    int32_t startY;
    int32_t offsetRight;
    int32_t offsetLeft;
    bool secondFormStopsEnemy2;
};

void StartMarker(Marker& m, int32_t form, int32_t sound) {
    m.slot.srcX = form;
    StartSoundHandle(g_seHandle[sound], 1, 1);
    if (form == 21 && m.secondFormStopsEnemy2 && g_actors[3].fade == 1) g_enemy2State = 0;
    m.slot.y = m.startY;
    m.slot.fade = 1;
    m.step = 2;
}

void BounceMarker(Marker& m) {
    if (m.step == 1) {
        StartMarker(m, 0, 0);
        return;
    }
    if (m.step == 10) {
        StartMarker(m, 21, 1);
        return;
    }
    // Shown again here too, so a marker hidden with its enemy reappears where
    // its bounce stood.
    m.slot.fade = 1;
    if (m.step >= 2 && m.step <= 5) {
        m.slot.y -= 3;
        ++m.step;
    } else if (m.step >= 6 && m.step <= 8) {
        m.slot.y += 3;
        ++m.step;
    } else if (m.step == 9) {
        // At rest: the first marker to settle in a chase brings in its tune.
        if (g_alertMode == kChase && g_bgmPlaying != kChaseTune && MusicOn()) {
            StartSoundHandle(g_bgmHandle[kChaseTune], 3, 1);
            g_bgmPlaying = kChaseTune;
        }
    }
}

void UpdateMarker(Marker m) {
    if (m.step == 0 || m.enemy.fade == 0) {
        // The step stays, so the bounce resumes where it was when the enemy
        // shows again.
        m.slot.fade = 0;
    } else {
        BounceMarker(m);
    }
    if (m.step != 0) m.slot.x = m.enemy.x + (m.facing == 0 ? m.offsetRight : m.offsetLeft);
}

}  // namespace

void StartAlertMusic(int32_t kind) {
    if (kind != 1) return;  // 1 raises a chase; no caller passes anything else
    Gauge().width = kGaugeFull;
    Gauge().fade = 1;
    if (MusicOn()) {
        // The chase tune is started by the first marker at rest; if it is
        // already current it plays on, back at full volume.
        if (g_bgmPlaying != kChaseTune) HaltCurrentTune();
        SetSoundHandleVolume(kFullVolume, g_bgmHandle[kChaseTune]);
    }
    Gauge().srcY = kGaugeChaseRow;
    g_alertMode = kChase;
}

void UpdateAlertCooldown() {
    if (g_playerAction == 9) {  // holding enemy 1 keeps the chase at its height
        g_alertMode = kChase;
        ShowFullChaseGauge();
        StatusIcon().srcY = 36;
        return;
    }
    if (g_alertMode == kChase && g_enemy2Noticed == 0) DrainGauge();
    if (g_alertMode == kCalm) {
        StatusIcon().srcY = 0;
    } else if (g_alertMode == kAfterChase) {
        StatusIcon().srcY = 18;
    } else if (g_alertMode == kChase) {
        StatusIcon().srcY = 36;
    }
}

void UpdateAlertIcons() {
    UpdateMarker({g_hud[15], g_enemy1AlertStep, g_actors[0], g_enemy1Facing, 155, 62, 67, true});
    UpdateMarker({g_hud[16], g_enemy2AlertStep, g_actors[3], g_enemy2Facing, 152, 68, 62, false});
}
