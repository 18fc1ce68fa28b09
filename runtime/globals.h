// Every global of the game, in one list. The declarations, the values at
// program start (restored by tests), and the replay harness's state dump are
// all derived from these lists, so a global cannot be added in one place only.
#pragma once

#include <cstdint>

struct SpriteSlot {
    int32_t image, x, y, height, width, fade, growX, growY, srcX, srcY, angleDeg, reserved;
};
static_assert(sizeof(SpriteSlot) == 12 * sizeof(int32_t));

struct LayerSlot {
    int32_t image, x, y, height, width, fade;
};
static_assert(sizeof(LayerSlot) == 6 * sizeof(int32_t));

// X(name, start value)
#define QV_SCALAR_GLOBALS(X) \
    X(g_quit, 0) X(g_state, 0) X(g_step, 0) X(g_stage, 0) X(g_seqCounter, 0) \
    X(g_sceneCounter, 0) X(g_scriptTimer, 0) X(g_frameDelay, 0) X(g_firstRunDone, 0) \
    X(g_fullScreen, 0) \
    X(g_padInUse, 0) X(g_direction, 0) X(g_buttonLatch, 0) X(g_escLatch, 0) \
    X(g_lockDirs, 0) X(g_holdButtons, 0) X(g_lockConfirm, 0) X(g_lockCancel, 0) \
    X(g_musicOn, 1) X(g_titleAltMenu, 0) X(g_bonusUnlocked, 0) X(g_bonusMarker, 0) \
    X(g_extraOptionAvail, 0) X(g_bonusEnemyMarker, 0) X(g_saveSpare2, 0) \
    X(g_saveSpare3, 0) X(g_saveSpare11, 0) \
    X(g_playerAction, 0) X(g_playerFacing, 0) X(g_playerBusy, 0) X(g_hideState, 0) \
    X(g_propsLocked, 0) X(g_playerHp, 0) X(g_playerHpMax, 0) X(g_staminaMax, 0) \
    X(g_exhausted, 0) X(g_effectTimer, 0) X(g_regenTick, 0) X(g_staminaTick, 0) \
    X(g_timeUp, 0) X(g_bonusApplied, 0) \
    X(g_room, 0) X(g_mapTile, 0) X(g_scrollEnd, 0) X(g_roomChange, 0) X(g_doorMode, 0) \
    X(g_doorTimer, 0) X(g_markerBob, 0) \
    X(g_enemy1State, 0) X(g_enemy1Timer, 0) X(g_enemy1Facing, 0) X(g_enemy1Room, 0) \
    X(g_enemy1RoomWait, 0) X(g_enemy1Distance, 0) \
    X(g_enemy2State, 0) X(g_enemy2Timer, 0) X(g_enemy2Facing, 0) X(g_enemy2Room, 0) \
    X(g_enemy2RoomWait, 0) X(g_enemy2Noticed, 0) X(g_enemy2Distance, 0) \
    X(g_alertMode, 0) X(g_alertDecay, 0) X(g_enemy1AlertStep, 0) X(g_enemy2AlertStep, 0) \
    X(g_bgmPlaying, 0) X(g_imgLockedA, 0) X(g_imgLockedB, 0)

// X(name, element count); every element starts at 0
#define QV_ARRAY_GLOBALS(X) \
    X(g_stageCleared, 5) X(g_saveSpareB, 10) X(g_saveSpareA, 15) X(g_saveSpareC, 3) \
    X(g_propUses, 3) X(g_seHandle, 12) X(g_bgmHandle, 3)

// X(record type, name, slot count), in draw order; every slot starts zeroed
#define QV_SLOT_TABLES(X) \
    X(LayerSlot, g_layers, 5) X(SpriteSlot, g_shadows, 4) X(SpriteSlot, g_props, 2) \
    X(SpriteSlot, g_actors, 4) X(SpriteSlot, g_hud, 25) X(SpriteSlot, g_msgSprites, 7)

// X(record type, field) in record order, for dumps
#define QV_LAYER_FIELDS(X) X(image) X(x) X(y) X(height) X(width) X(fade)
#define QV_SPRITE_FIELDS(X) \
    X(image) X(x) X(y) X(height) X(width) X(fade) X(growX) X(growY) X(srcX) X(srcY) \
    X(angleDeg) X(reserved)

#define QV_DECLARE_SCALAR(name, start) extern int32_t name;
#define QV_DECLARE_ARRAY(name, count) extern int32_t name[count];
#define QV_DECLARE_TABLE(type, name, count) extern type name[count];
QV_SCALAR_GLOBALS(QV_DECLARE_SCALAR)
QV_ARRAY_GLOBALS(QV_DECLARE_ARRAY)
QV_SLOT_TABLES(QV_DECLARE_TABLE)
#undef QV_DECLARE_SCALAR
#undef QV_DECLARE_ARRAY
#undef QV_DECLARE_TABLE

// Not a global of the game, so it stands outside the lists (no dump, no save):
// set by a failed image load so that GameMain ends the program with
// exit status 1 instead of 0 (a correction of the design).
extern bool qv_imageLoadFailed;

// Also outside the lists: set when "save0" exists but could not be read, so
// that no later write replaces the player's file (a correction of the design).
extern bool qv_saveUnreadable;

// Puts every global back to its value at program start (qv_imageLoadFailed
// and qv_saveUnreadable included).
void RestoreProgramStartState();
