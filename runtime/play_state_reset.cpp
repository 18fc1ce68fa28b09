// The play-state reset. Exactly these stores; every
// other global is left as it stands.
#include "runtime/globals.h"
#include "runtime/runtime.h"

// Mode 0 runs both blocks. Any other value skips the first, so a call with 1 keeps g_stage,
// g_playerHp, the two maxima and the four lock and hold flags as they were.
void ResetSceneState(int32_t mode) {
    if (mode == 0) {  // full reset
        g_stage = 0;
        g_playerHpMax = 3;
        g_staminaMax = 5;
        g_playerHp = 150;
        g_lockDirs = 0;
        g_holdButtons = 0;
        g_lockConfirm = 0;
        g_lockCancel = 0;
    }
    // Both resets.
    g_buttonLatch = 0;
    g_direction = 0;
    g_escLatch = 0;
    // g_step returns to 0 while g_state keeps its value.
    g_step = 0;
    g_playerAction = 0;
    g_enemy1State = 0;
    g_enemy2State = 0;
    g_seqCounter = 0;
    g_enemy1Timer = 0;
    g_enemy2Timer = 0;
    g_playerFacing = 0;
    g_enemy1Facing = 0;
    g_enemy2Facing = 0;
    g_room = 0;
    g_enemy1Room = 0;
    g_enemy2Room = 0;
    g_mapTile = 0;
    g_scrollEnd = 0;
    g_roomChange = 0;
    g_playerBusy = 0;
    g_exhausted = 0;
    g_effectTimer = 0;
    g_hideState = 0;
    g_alertMode = 0;
    g_alertDecay = 0;
    g_enemy1RoomWait = 0;
    g_enemy2RoomWait = 0;
    g_enemy2Noticed = 0;
    g_enemy1AlertStep = 0;
    g_enemy2AlertStep = 0;
    g_timeUp = 0;
    g_bonusApplied = 0;
    g_regenTick = 0;
    g_doorMode = 0;
    g_propsLocked = 0;
    g_sceneCounter = 0;
    g_doorTimer = 0;
    // The loop variable is a reference, so the array itself is written. Its three elements become
    // 3 here, whereas RestoreProgramStartState leaves them at 0.
    for (int32_t& uses : g_propUses) uses = 3;
}
