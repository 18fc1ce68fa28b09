// The scene loader's common frame: release, clearing, the choice of
// the layout, and the image and sound rules the layouts follow.
#include <cstdio>

#include "platform/platform.h"
#include "runtime/globals.h"
#include "runtime/runtime.h"
#include "runtime/scene_layouts.h"

bool LoadSlotImage(int32_t& image, const char* path) {
    image = LoadMaskedImage(path);  // stored before it is tested
    if (image == -1) {
        g_quit = 1;
        return false;
    }
    return true;
}

void PlaceSlot(SpriteSlot& slot, const SlotPlace& place) {
    slot.x = place.x;
    slot.y = place.y;
    slot.width = place.width;
    slot.height = place.height;
    slot.srcX = place.srcX;
    slot.srcY = place.srcY;
    slot.fade = place.fade;
}

bool LoadPlacedSlot(SpriteSlot& slot, const char* path, const SlotPlace& place) {
    if (!LoadSlotImage(slot.image, path)) return false;
    PlaceSlot(slot, place);
    return true;
}

void LoadSlotSound(int32_t& sound, const char* path) { sound = LoadSoundFromFile(path); }

void LoadCharacterSounds() {
    // Each file into its own handle: the two loads of 17.wav and of 18.wav
    // give independent sounds.
    LoadSlotSound(g_seHandle[0], ".\\SE\\10.wav");
    LoadSlotSound(g_seHandle[1], ".\\SE\\11.wav");
    LoadSlotSound(g_seHandle[2], ".\\SE\\17.wav");
    LoadSlotSound(g_seHandle[3], ".\\SE\\18.wav");
    LoadSlotSound(g_seHandle[4], ".\\SE\\19.wav");
    LoadSlotSound(g_seHandle[5], ".\\SE\\20.wav");
    LoadSlotSound(g_seHandle[6], ".\\SE\\17.wav");
    LoadSlotSound(g_seHandle[7], ".\\SE\\18.wav");
}

void FormatNumberedName(NameBuffer& buffer, const char* format, int32_t number) {
    std::snprintf(buffer, sizeof buffer, format, static_cast<int>(number));
}

namespace {

void ClearSlotPlacements() {
    for (LayerSlot& s : g_layers) {
        s.x = 0;
        s.y = 0;
    }
    for (SpriteSlot& s : g_shadows) s.x = s.y = s.srcX = s.srcY = 0;
    for (SpriteSlot& s : g_props) s.x = s.y = s.srcX = s.srcY = 0;
    for (SpriteSlot& s : g_actors) s.x = s.y = s.srcX = s.srcY = s.growX = s.growY = 0;
    for (SpriteSlot& s : g_hud) s.x = s.y = s.srcX = s.srcY = 0;
    for (SpriteSlot& s : g_msgSprites) s.x = s.y = s.srcX = s.srcY = 0;
}

}  // namespace

void LoadScene(int32_t scene) {
    FreeAllGraphHandles(0);
    FreeAllSoundHandles(0);
    ClearSlotPlacements();
    switch (scene) {
        case 0: LayoutTitle(); break;
        case 50: LayoutStageSelect(); break;
        case 51: LayoutStage(); break;
        case 70: LayoutGallery(); break;
        case 80: LayoutOptions(); break;
        case 81:
        case 82: LayoutSpeedSetting(scene); break;
        case 90: LayoutOpening(); break;
        default: break;  // no layout: only the release and the clearing
    }
}
