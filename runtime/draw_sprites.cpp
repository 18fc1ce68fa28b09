// The draw step. Visits the 47 slots of the six tables in their
// fixed order with at most one draw and two blend changes each; allocates
// nothing and keeps no state.
#include "platform/platform.h"
#include "runtime/globals.h"
#include "runtime/runtime.h"

namespace {

// The rule of g_actors, g_hud and g_msgSprites: fade 1 opaque, above 1 blended
// at 255 - fade (the platform clamps the opacity), both with the transparent
// colour; 0 or below hidden.
inline void DrawFadedSprite(const SpriteSlot& s) {
    if (s.fade <= 0) return;
    if (s.fade == 1) {
        DrawGraphPart(s.x, s.y, s.srcX, s.srcY, s.width, s.height, s.image, 1, 0);
        return;
    }
    SetBlendState(1, 255 - s.fade);
    DrawGraphPart(s.x, s.y, s.srcX, s.srcY, s.width, s.height, s.image, 1, 0);
    SetBlendState(0, 0);
}

}  // namespace

void DrawSprites() {
    // Backgrounds: fade 1 opaque without the transparent colour, above 1 blended
    // with it. A layer's rectangle begins at the image's top-left corner.
    for (const LayerSlot& s : g_layers) {
        if (s.fade <= 0) continue;
        if (s.fade == 1) {
            DrawGraphPart(s.x, s.y, 0, 0, s.width, s.height, s.image, 0, 0);
        } else {
            SetBlendState(1, 255 - s.fade);
            DrawGraphPart(s.x, s.y, 0, 0, s.width, s.height, s.image, 1, 0);
            SetBlendState(0, 0);
        }
    }
    // Shadows: only at fade 1, and then always at opacity 110.
    for (const SpriteSlot& s : g_shadows) {
        if (s.fade != 1) continue;
        SetBlendState(1, 110);
        DrawGraphPart(s.x, s.y, s.srcX, s.srcY, s.width, s.height, s.image, 1, 0);
        SetBlendState(0, 0);
    }
    // Props: only at fade 1, opaque.
    for (const SpriteSlot& s : g_props) {
        if (s.fade != 1) continue;
        DrawGraphPart(s.x, s.y, s.srcX, s.srcY, s.width, s.height, s.image, 1, 0);
    }
    for (const SpriteSlot& s : g_actors) DrawFadedSprite(s);
    for (const SpriteSlot& s : g_hud) DrawFadedSprite(s);
    // The message sprites only in the stage select and in a stage.
    if (g_state == 50 || g_state == 51) {
        for (const SpriteSlot& s : g_msgSprites) DrawFadedSprite(s);
    }
}
