// The scene layouts of the screens (scenes 0, 50, 70, 80, 81, 82
// and 90). Each runs inside LoadScene after the release and the clearing; each
// image follows the image rule (LoadSlotImage stores the handle, tests it, and
// on failure sets g_quit, whereupon the layout returns at once). A field the
// tables give as 0 in x, y, srcX or srcY is what the clearing left; it is
// stored all the same, which changes nothing.
#include "platform/platform.h"
#include "runtime/globals.h"
#include "runtime/runtime.h"
#include "runtime/scene_layouts.h"

namespace {

void Set(LayerSlot& s, int32_t x, int32_t y, int32_t width, int32_t height, int32_t fade) {
    s.x = x;
    s.y = y;
    s.width = width;
    s.height = height;
    s.fade = fade;
}

bool LoadFullScreenLayer(const char* path, int32_t fade) {
    if (!LoadSlotImage(g_layers[0].image, path)) return false;
    Set(g_layers[0], 0, 0, 640, 480, fade);
    return true;
}

// Tens and units digit (cells of 8 pixels) of the speed 60 - g_frameDelay.
int32_t SpeedTensSrcX() { return 8 * ((60 - g_frameDelay) / 10); }
int32_t SpeedUnitsSrcX() { return 8 * ((60 - g_frameDelay) % 10); }

constexpr const char kCornerCaption[] = ".\\GDF\\08-08";  // 94 x 15, two rows
constexpr const char kMenuCursor[] = ".\\GDF\\01-02";     // 34 x 25
constexpr const char kDigits[] = ".\\GDF\\08-03";         // 8 x 15 per digit

bool AllStagesCleared() {
    for (int32_t cleared : g_stageCleared) {
        if (cleared != 1) return false;
    }
    return true;
}

}  // namespace

// Scene 0: title.
void LayoutTitle() {
    ResetSceneState(0);
    g_firstRunDone = 1;

    if (!LoadFullScreenLayer(".\\GDF\\bg01", 1)) return;
    SpriteSlot& panel = g_hud[0];
    if (!LoadPlacedSlot(panel, ".\\GDF\\01-01", {262, 255, 115, 150, g_titleAltMenu == 1 ? 115 : 0, 0, 0})) return;
    if (!LoadPlacedSlot(g_hud[1], kMenuCursor, {panel.x - 45, panel.y, 34, 25, 0, 0, 0})) return;
    if (!LoadPlacedSlot(g_hud[2], ".\\GDF\\01-00", {265, 415, 111, 15, 0, 0, 1})) return;
    if (!LoadPlacedSlot(g_hud[3], ".\\GDF\\01", {147, 30, 345, 138, 0, 0, 1})) return;
    if (!LoadPlacedSlot(g_props[1], ".\\GDF\\o-2", {242, 255, 155, 89, 0, 0, 1})) return;

    WriteSaveFile();  // reached only when all six images loaded
}

// Scene 50: stage select.
void LayoutStageSelect() {
    // The cursor's row from the stage just left, read before the reset clears it.
    g_hud[2].y = 156 + 34 * g_stage;
    ResetSceneState(0);

    if (!LoadFullScreenLayer(".\\GDF\\bg99", 1)) return;
    if (!LoadPlacedSlot(g_actors[0], ".\\GDF\\05-03", {35, 380, 570, 17, 0, 0, 1})) return;
    if (!LoadPlacedSlot(g_hud[0], ".\\GDF\\05-00", {264, 100, 111, 16, 0, 0, 1})) return;
    SpriteSlot& list = g_hud[1];
    if (!LoadPlacedSlot(list, ".\\GDF\\05-01", {255, 160, 129, 153, 0, 0, 1})) return;
    if (!LoadPlacedSlot(g_hud[2], kMenuCursor, {list.x - 45, g_hud[2].y, 34, 25, 0, 0, 1})) return;
    if (!LoadSlotImage(g_hud[3].image, ".\\GDF\\05-02")) return;
    for (int i = 0; i < 5; ++i) {  // the ticks share one image
        SpriteSlot& tick = g_hud[3 + i];
        tick.image = g_hud[3].image;
        PlaceSlot(tick, {list.x, list.y + 1 + 34 * i, 15, 15, 0, 0, g_stageCleared[i]});
    }
    if (!LoadPlacedSlot(g_hud[22], kCornerCaption, {560, 460, 94, 15, 0, 15, 1})) return;

    // The unlock notice, the first time all five stages are cleared.
    if (g_bonusUnlocked == 0 && AllStagesCleared()) {
        if (!LoadPlacedSlot(g_hud[24], ".\\GDF\\map0b", {0, 0, 640, 480, 0, 0, 100})) return;
        if (!LoadPlacedSlot(g_msgSprites[0], ".\\GDF\\04-03", {131, 212, 377, 56, 0, 0, 1})) return;
        StartFileSound(".\\SE\\07.wav", 1);
        g_bonusUnlocked = 1;
        g_bonusMarker = 1;
        g_step = 9;
    }
}

// Scene 70: gallery.
void LayoutGallery() {
    if (!LoadFullScreenLayer(".\\GDF\\bg99", 1)) return;
    if (!LoadSlotImage(g_actors[0].image, ".\\GDF\\07a")) return;
    for (int i = 0; i < 3; ++i) {  // the three tabs share one image; tab 1 active
        g_actors[i].image = g_actors[0].image;
        PlaceSlot(g_actors[i], {85 + 184 * i, 25, 99, 21, 0, 21 * i, i == 0 ? 1 : 100});
    }
    if (!LoadSlotImage(g_imgLockedA, ".\\GDF\\07-99a")) return;
    if (!LoadSlotImage(g_imgLockedB, ".\\GDF\\07-99b")) return;
    for (int i = 0; i < 20; ++i) {  // first page: two rows of five, the rest hidden
        SpriteSlot& thumbnail = g_hud[i];
        thumbnail.image = g_imgLockedA;
        if (i < 10) {
            PlaceSlot(thumbnail, {10 + 125 * (i % 5), i < 5 ? 120 : 280, 120, 90, 0, 0, 1});
        } else {
            PlaceSlot(thumbnail, {0, 0, 120, 90, 0, 0, 0});
        }
    }
    if (!LoadPlacedSlot(g_hud[22], kCornerCaption, {560, 460, 94, 15, 0, 15, 1})) return;
    if (!LoadPlacedSlot(g_hud[23], ".\\GDF\\07-00", {g_hud[0].x, g_hud[0].y, 120, 99, 0, 0, 1})) return;
    PlaceSlot(g_hud[24], {0, 0, 640, 480, 0, 0, 0});  // no image; hidden whatever was there
}

// Scene 80: options.
void LayoutOptions() {
    if (!LoadFullScreenLayer(".\\GDF\\bg99", 1)) return;
    if (!LoadPlacedSlot(g_actors[0], ".\\GDF\\08-00", {280, 50, 79, 16, 0, 0, 1})) return;
    SpriteSlot& panel = g_hud[0];
    if (!LoadPlacedSlot(panel, ".\\GDF\\08-01", {180, 130, 111, 184, g_extraOptionAvail == 1 ? 111 : 0, 0, 1}))
        return;
    // On the speed row when coming back from the speed screen, else on row 0.
    const int32_t cursorY = g_state == 82 ? panel.y + 29 : panel.y - 4;
    if (!LoadPlacedSlot(g_hud[1], kMenuCursor, {panel.x - 45, cursorY, 34, 25, 0, 0, 1})) return;

    // The indicators of the rows full screen, joypad, music, bonus marker and
    // bonus enemy marker share one image.
    if (!LoadSlotImage(g_hud[2].image, ".\\GDF\\08-02")) return;
    const int32_t indicatorY[5] = {2, 68, 101, 134, 167};
    const int32_t indicatorSrcY[5] = {
        15 * g_fullScreen,
        15 * g_padInUse + 30,
        15 * (5 - g_musicOn),
        g_bonusUnlocked == 0 ? 75 : 15 * (5 - g_bonusMarker),
        15 * (5 - g_bonusEnemyMarker),
    };
    for (int i = 0; i < 5; ++i) {
        SpriteSlot& indicator = g_hud[2 + i];
        indicator.image = g_hud[2].image;
        const int32_t fade = (i == 4 && g_extraOptionAvail == 0) ? 0 : 1;
        PlaceSlot(indicator, {panel.x + 180, panel.y + indicatorY[i], 84, 15, 0, indicatorSrcY[i], fade});
    }

    if (!LoadSlotImage(g_hud[7].image, kDigits)) return;
    g_hud[8].image = g_hud[7].image;
    PlaceSlot(g_hud[7], {panel.x + 180, panel.y + 34, 8, 15, SpeedTensSrcX(), 0, 1});
    PlaceSlot(g_hud[8], {panel.x + 190, panel.y + 34, 8, 15, SpeedUnitsSrcX(), 0, 1});

    LoadPlacedSlot(g_hud[24], kCornerCaption, {560, 460, 94, 15, 0, 15, 1});
}

// Scenes 81 and 82: speed setting; they differ only in the heading's height.
void LayoutSpeedSetting(int32_t scene) {
    g_seqCounter = 0;  // the demonstration starts at its first frame

    if (!LoadSlotImage(g_layers[0].image, ".\\GDF\\map80")) return;
    Set(g_layers[0], 0, 80, 640, 300, 1);
    SpriteSlot& figure = g_actors[0];
    if (!LoadPlacedSlot(figure, ".\\GDF\\08-04", {230, 200, 180, 165, 0, 0, 1})) return;
    if (!LoadPlacedSlot(g_shadows[0], ".\\GDF\\c-03",
              {figure.x - 25, figure.y + figure.height - 17, 230, 24, 0, 0, 1}))
        return;
    if (!LoadPlacedSlot(g_hud[0], ".\\GDF\\08-05", {220, 25, 200, scene == 81 ? 39 : 18, 0, 0, 1})) return;
    SpriteSlot& bar = g_hud[1];
    if (!LoadPlacedSlot(bar, ".\\GDF\\08-06", {170, 430, 300, 25, 0, 0, 1})) return;
    SpriteSlot& knob = g_hud[2];
    if (!LoadPlacedSlot(knob, ".\\GDF\\08-07", {bar.x + 5 * (59 - g_frameDelay), bar.y - 8, 5, 9, 0, 0, 1})) return;
    if (!LoadSlotImage(g_hud[3].image, kDigits)) return;
    g_hud[4].image = g_hud[3].image;
    PlaceSlot(g_hud[3], {knob.x - 6, knob.y - 16, 8, 15, SpeedTensSrcX(), 0, 1});
    PlaceSlot(g_hud[4], {knob.x + 3, knob.y - 16, 8, 15, SpeedUnitsSrcX(), 0, 1});
    if (!LoadPlacedSlot(g_hud[5], kCornerCaption, {560, 460, 94, 15, 0, 0, 1})) return;

    LoadSlotSound(g_seHandle[0], ".\\SE\\30-1b.wav");
}

// Scene 90: opening.
void LayoutOpening() {
    ResetSceneState(0);
    if (g_firstRunDone == 0) g_step = -1;

    // Everything hidden except the white screen.
    if (!LoadFullScreenLayer(".\\GDF\\bg01", 0)) return;
    if (!LoadSlotImage(g_shadows[0].image, ".\\GDF\\c-02")) return;
    for (SpriteSlot& shadow : g_shadows) {  // one image for the four shadows
        shadow.image = g_shadows[0].image;
        PlaceSlot(shadow, {0, 0, 120, 18, 0, 0, 0});
    }
    if (!LoadPlacedSlot(g_props[1], ".\\GDF\\o-2", {242, 255, 155, 89, 0, 0, 0})) return;
    if (!LoadPlacedSlot(g_actors[0], ".\\GDF\\c-11", {-140, 180, 150, 180, 0, 0, 0})) return;
    if (!LoadPlacedSlot(g_actors[1], ".\\GDF\\c-01", {245, 180, 150, 180, 0, 0, 0})) return;
    if (!LoadPlacedSlot(g_actors[3], ".\\GDF\\c-20", {-140, 180, 150, 180, 0, 0, 0})) return;
    if (!LoadPlacedSlot(g_hud[5], ".\\GDF\\01", {147, 30, 345, 138, 0, 0, 0})) return;
    if (!LoadSlotImage(g_hud[15].image, ".\\GDF\\sys20")) return;
    for (int i = 15; i <= 17; ++i) {  // the alert markers share one image
        g_hud[i].image = g_hud[15].image;
        PlaceSlot(g_hud[i], {0, 0, 21, 25, 0, 0, 0});
    }
    if (!LoadPlacedSlot(g_hud[23], ".\\GDF\\bgw", {0, 0, 640, 480, 0, 0, 1})) return;
    if (!LoadPlacedSlot(g_hud[24], ".\\GDF\\00", {0, 0, 640, 480, 0, 0, 0})) return;

    LoadCharacterSounds();
    LoadSlotSound(g_bgmHandle[0], ".\\SE\\b01.wav");
    LoadSlotSound(g_bgmHandle[1], ".\\SE\\m07.wav");
}
