// The room's two hiding places, the door marker and the minimap, placed on
// the tiles as the map update has just laid them.
#include <cstdint>

#include "runtime/globals.h"
#include "stage/stage_props.h"

namespace {

bool Shown(int32_t tile) { return g_layers[tile].fade == 1; }

// Where a room puts a prop: on a tile, at an offset from its left edge.
struct PropPlace {
    int32_t tile;
    int32_t prop;  // 0 the locker, 1 the box
    int32_t offset;
};
// Each room's first and second choice; the two tiles never show together.
// Room 0 has only its locker.
constexpr PropPlace kNoProp = {-1, 0, 0};
constexpr PropPlace kPropPlaces[4][2] = {
    {{2, 0, 400}, kNoProp},
    {{0, 1, 400}, {3, 0, 330}},
    {{2, 1, 300}, {4, 0, 262}},
    {{1, 0, 302}, {3, 1, 450}},
};

void PlaceProps() {
    SpriteSlot& box = g_props[1];
    for (const PropPlace& place : kPropPlaces[g_room]) {
        if (place.tile < 0 || !Shown(place.tile)) continue;
        SpriteSlot& placed = g_props[place.prop];
        placed.x = g_layers[place.tile].x + place.offset;
        placed.fade = 1;
        g_props[1 - place.prop].fade = 0;
        return;
    }
    g_props[0].fade = 0;
    box.fade = 0;
    box.srcY = 0;
}

// The door tile shown, or -1: tiles 1 and 3 in rooms 0 and 2, tile 2 in rooms
// 1 and 3.
int32_t ShownDoorTile() {
    if (g_room == 0 || g_room == 2) {
        if (Shown(1)) return 1;
        if (Shown(3)) return 3;
        return -1;
    }
    return Shown(2) ? 2 : -1;
}

// The marker rises 1 px every 3 frames from 354 to 350 and sinks back, in a
// cycle of 25 frames.
void BobDoorMarker() {
    SpriteSlot& marker = g_hud[17];
    ++g_markerBob;
    switch (g_markerBob) {
        case 1: marker.y = 353; break;
        case 4: marker.y = 352; break;
        case 7: marker.y = 351; break;
        case 10: marker.y = 350; break;
        case 13: marker.y = 351; break;
        case 16: marker.y = 352; break;
        case 19: marker.y = 353; break;
        case 22: marker.y = 354; break;
        case 25: g_markerBob = 0; break;
        default: break;
    }
}

void UpdateDoorMarker() {
    SpriteSlot& marker = g_hud[17];
    if (g_doorMode != 0) {
        marker.fade = 0;
        // After a door use the doors stay closed for 251 frames.
        if (g_doorMode == 1 && ++g_doorTimer > 250) {
            g_doorTimer = 0;
            g_doorMode = 0;
        }
        return;
    }
    const int32_t tile = ShownDoorTile();
    if (tile < 0) {
        marker.fade = 0;
        return;
    }
    marker.x = g_layers[tile].x + 300;
    marker.fade = 1;
    BobDoorMarker();
}

void BlinkPlayerMarker() {
    SpriteSlot& marker = g_hud[11];
    marker.fade = marker.fade == 255 ? 0 : marker.fade + 5;
}

// Enemy 1's room on the minimap: rooms 0 and 1 the lower row, 2 and 3 the
// upper; rooms 0 and 2 on the left.
void PlaceEnemy1RoomMarker() {
    SpriteSlot& marker = g_hud[12];
    if (marker.fade != 1) return;
    const SpriteSlot& minimap = g_hud[10];
    marker.x = minimap.x + (g_enemy1Room % 2 == 0 ? 6 : 117);
    marker.y = minimap.y + (g_enemy1Room < 2 ? 34 : 0);
}

}  // namespace

void UpdatePropsAndMinimap() {
    PlaceProps();
    UpdateDoorMarker();
    BlinkPlayerMarker();
    PlaceEnemy1RoomMarker();
}
