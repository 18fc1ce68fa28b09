// Scene 51: the stage's starting picture. Runs inside LoadScene after the
// release and the clearing; each image follows the image rule (LoadSlotImage
// stores the handle, tests it, and on failure sets g_quit, whereupon the layout
// returns at once, before any later slot, preset or sound).
#include "platform/platform.h"
#include "runtime/globals.h"
#include "runtime/runtime.h"
#include "runtime/scene_layouts.h"

namespace {

// The five tiles of room 0's strip, tile 2 in view.
bool LoadFirstStrip() {
    NameBuffer name;
    for (int32_t i = 0; i < 5; ++i) {
        LayerSlot& tile = g_layers[i];
        FormatNumberedName(name, ".\\GDF\\map_a%d", i + 1);
        if (!LoadSlotImage(tile.image, name)) return false;
        tile.x = -1280 + 640 * i;
        tile.y = 80;
        tile.width = 640;
        tile.height = 300;
        tile.fade = 0;
    }
    g_layers[2].fade = 1;
    g_mapTile = 2;
    return true;
}

bool LoadCharacters() {
    if (!LoadSlotImage(g_shadows[0].image, ".\\GDF\\c-02")) return false;
    for (SpriteSlot& shadow : g_shadows) {  // one image under the four characters
        shadow.image = g_shadows[0].image;
        PlaceSlot(shadow, {0, 0, 120, 18, 0, 0, 0});
    }
    if (!LoadPlacedSlot(g_props[0], ".\\GDF\\o-1", {0, 80, 53, 256, 0, 0, 1})) return false;
    if (!LoadPlacedSlot(g_props[1], ".\\GDF\\o-2", {50, 255, 155, 89, 0, 0, 0})) return false;

    // Enemy 1 stands in the player's room only in stage 2; elsewhere it waits,
    // hidden, in room 3 until the script places it.
    NameBuffer name;
    FormatNumberedName(name, ".\\GDF\\c-%d", 11);
    const bool stage2 = g_stage == 2;
    if (!LoadPlacedSlot(g_actors[0], name, {stage2 ? 500 : 640, 180, 150, 180, 0, stage2 ? 720 : 0, stage2 ? 1 : 0}))
        return false;
    if (stage2) {
        g_enemy1Room = 0;
        g_enemy1State = 6;
    } else {
        g_enemy1Room = 3;
    }
    if (!LoadPlacedSlot(g_actors[1], ".\\GDF\\c-01", {245, 180, 150, 180, 0, 0, 1})) return false;
    if (!LoadPlacedSlot(g_actors[2], ".\\GDF\\c-01b", {0, 0, 187, 140, 0, 280, 0})) return false;
    if (!LoadPlacedSlot(g_actors[3], ".\\GDF\\c-20", {120, 180, 150, 180, 0, 0, 0})) return false;
    g_enemy2Room = 3;
    return true;
}

// Frames and bars of the health and stamina meters, in units of 50.
bool LoadMeters() {
    const int32_t m = g_playerHpMax;
    const int32_t s = g_staminaMax;
    SpriteSlot& healthFrame = g_hud[0];
    SpriteSlot& staminaFrame = g_hud[1];
    if (!LoadSlotImage(healthFrame.image, ".\\GDF\\sys00")) return false;
    for (int i = 1; i < 4; ++i) g_hud[i].image = healthFrame.image;
    PlaceSlot(healthFrame, {20, 5, 50 * m + 5, 19, 0, 0, 1});
    PlaceSlot(staminaFrame, {20, 24, 50 * s + 5, 18, 0, 19, 1});
    PlaceSlot(g_hud[2], {healthFrame.x + healthFrame.width, 5, 5, 19, 405, 0, 1});
    PlaceSlot(g_hud[3], {staminaFrame.x + staminaFrame.width, 24, 5, 18, 405, 19, 1});

    if (!LoadSlotImage(g_hud[4].image, ".\\GDF\\sys01")) return false;
    g_hud[5].image = g_hud[4].image;
    PlaceSlot(g_hud[4], {healthFrame.x + 5, healthFrame.y + 6, g_playerHp, 11, 0, 0, 1});
    PlaceSlot(g_hud[5], {staminaFrame.x + 5, staminaFrame.y + 1, 50 * s, 11, 0, 11, 1});
    return true;
}

bool LoadGaugesAndMinimap() {
    SpriteSlot& icon = g_hud[6];
    if (!LoadPlacedSlot(icon, ".\\GDF\\sys02", {465, 20, 150, 18, 0, 0, 1})) return false;
    if (!LoadPlacedSlot(g_hud[7], ".\\GDF\\sys02-2", {icon.x, icon.y + 20, 150, 16, 0, 0, 0})) return false;
    SpriteSlot& exerciseFrame = g_hud[8];
    if (!LoadPlacedSlot(exerciseFrame, ".\\GDF\\sys03", {30, 43, 124, 33, 0, 0, 1})) return false;
    if (!LoadPlacedSlot(g_hud[9], ".\\GDF\\sys04", {exerciseFrame.x + 2, exerciseFrame.y + 2, 0, 29, 0, 0, 1}))
        return false;
    SpriteSlot& minimap = g_hud[10];
    if (!LoadPlacedSlot(minimap, ".\\GDF\\sys05", {400, 408, 221, 56, 0, 0, 1})) return false;
    // The player's marker on room 0, tile 2.
    if (!LoadPlacedSlot(g_hud[11], ".\\GDF\\sys06", {minimap.x + 47, minimap.y + 37, 16, 16, 0, 0, 0})) return false;
    if (!LoadPlacedSlot(g_hud[12], ".\\GDF\\sys07", {0, 0, 98, 22, 0, 0, 0})) return false;
    SpriteSlot& timeFrame = g_hud[13];
    if (!LoadPlacedSlot(timeFrame, ".\\GDF\\sys08", {15, 410, 184, 39, 0, 0, 1})) return false;
    if (!LoadPlacedSlot(g_hud[14], ".\\GDF\\sys09", {timeFrame.x + 34, timeFrame.y + 30, 0, 5, 0, 0, 1})) return false;
    if (!LoadSlotImage(g_hud[15].image, ".\\GDF\\sys20")) return false;
    g_hud[16].image = g_hud[15].image;  // the markers over the two enemies share one image
    PlaceSlot(g_hud[15], {0, 0, 21, 25, 0, 0, 0});
    PlaceSlot(g_hud[16], {0, 0, 21, 25, 0, 0, 0});
    if (!LoadPlacedSlot(g_hud[17], ".\\GDF\\sys21", {300, 354, 39, 25, 0, 0, 1})) return false;
    // The cover over the map, at opacity 155 under the title box.
    return LoadPlacedSlot(g_hud[24], ".\\GDF\\map0", {0, 80, 640, 300, 0, 0, 100});
}

bool LoadMessageWindow() {
    const SpriteSlot& overlay = g_hud[24];
    SpriteSlot& titleBox = g_msgSprites[0];
    if (!LoadPlacedSlot(titleBox, ".\\GDF\\tr0",
              {215, overlay.y + (overlay.height - 35) / 2, 209, 35, 0, 35 * g_stage, 1}))
        return false;
    NameBuffer name;
    FormatNumberedName(name, ".\\GDF\\tr0%d", g_stage + 1);
    if (!LoadPlacedSlot(g_msgSprites[1], name, {0, titleBox.y + (35 - 18) / 2, 640, 18, 0, 0, 0})) return false;
    if (!LoadPlacedSlot(g_msgSprites[2], ".\\GDF\\tr0-1", {600, overlay.y + 275, 17, 10, 0, 0, 0})) return false;
    if (!LoadPlacedSlot(g_msgSprites[3], ".\\GDF\\tr0-2", {281, 385, 77, 19, 0, 0, 0})) return false;
    if (g_stage == 0) {
        // The target on the minimap: room 1, tile 3.
        if (!LoadPlacedSlot(g_msgSprites[4], ".\\GDF\\tr0-4", {577, 445, 16, 16, 0, 0, 0})) return false;
    } else if (g_stage == 3 || g_stage == 4) {
        if (!LoadPlacedSlot(g_msgSprites[4], ".\\GDF\\tr0-6", {255, 186, 130, 88, 0, 0, 0})) return false;
    }
    if (!LoadPlacedSlot(g_msgSprites[5], ".\\GDF\\tr0-7", {284, 445, 72, 28, 0, 0, 1})) return false;
    return LoadPlacedSlot(g_msgSprites[6], ".\\GDF\\tr0-5", {158, 200, 324, 52, 0, 0, 0});
}

}  // namespace

// Scene 51: stage.
void LayoutStage() {
    // Keeps g_stage, the locks the stage select has just set and the meter values.
    ResetSceneState(1);

    if (!LoadFirstStrip()) return;
    if (!LoadCharacters()) return;
    if (g_stage == 3) {  // stage 3 is played with one health and one stamina unit
        g_playerHpMax = 1;
        g_playerHp = 50;
        g_staminaMax = 1;
    }
    if (!LoadMeters()) return;
    if (!LoadGaugesAndMinimap()) return;
    if (!LoadMessageWindow()) return;

    // Slots 9 and 11 stay as the release left them.
    LoadCharacterSounds();
    LoadSlotSound(g_seHandle[8], ".\\SE\\24.wav");
    LoadSlotSound(g_seHandle[10], ".\\SE\\14.wav");
    LoadSlotSound(g_bgmHandle[0], ".\\SE\\b01.wav");
    LoadSlotSound(g_bgmHandle[1], ".\\SE\\b02.wav");
    LoadSlotSound(g_bgmHandle[2], ".\\SE\\b03.wav");
}
