// The scene layouts that LoadScene runs after its release and clearing.
#pragma once

#include <cstdint>

#include "runtime/globals.h"

// The image rule: loads the file, stores the handle into `image` at once and
// tests it. On failure sets g_quit and returns false; the layout must then
// return at once.
bool LoadSlotImage(int32_t& image, const char* path);

// Where a layout puts a sprite slot and which part of its image it shows.
struct SlotPlace {
    int32_t x, y, width, height, srcX, srcY, fade;
};
void PlaceSlot(SpriteSlot& slot, const SlotPlace& place);
// The image rule for one slot, then its place once the image has loaded.
bool LoadPlacedSlot(SpriteSlot& slot, const char* path, const SlotPlace& place);

// The sound rule: stores LoadSoundFromFile's result as it comes, untested
// (-1 leaves the sound silent and the scene loads on).
void LoadSlotSound(int32_t& sound, const char* path);
// The sounds of the four characters, g_seHandle[0] to [7], that the opening
// and the stage both load first: the alert markers' two forms, the player's
// and both enemies' footsteps.
void LoadCharacterSounds();

// The name buffer of the numbered file names (".\\GDF\\map_a%d", ".\\GDF\\c-%d",
// ".\\GDF\\tr0%d"), filled with snprintf so that it can never overflow.
using NameBuffer = char[24];
void FormatNumberedName(NameBuffer& buffer, const char* format, int32_t number);

void LayoutTitle();                  // scene 0
void LayoutStageSelect();            // scene 50
void LayoutStage();                  // scene 51
void LayoutGallery();                // scene 70
void LayoutOptions();                // scene 80
void LayoutSpeedSetting(int32_t scene);  // scenes 81 and 82
void LayoutOpening();                // scene 90
