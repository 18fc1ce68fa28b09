// The map strip: the scroll with the player's action, the tile under the
// view, the changes of room at the strip ends and of floor at the doors
// (under the overlay's fade), the enemies' coordinates at those changes, and
// the laying of the five tiles. The props, door marker and minimap follow in
// the same call (stage_props.cpp).
//
// The strip x is g_layers[0].x, the screen x of the room's left end (-2560 to
// 0). The x of an enemy in the player's room is a screen x; in any other room
// it is a room x, from that room's left end: room x = screen x - strip x.
#include <cstdint>

#include "platform/platform.h"
#include "runtime/globals.h"
#include "runtime/runtime.h"
#include "runtime/scene_layouts.h"
#include "stage/rooms.h"
#include "stage/stage.h"
#include "stage/stage_props.h"

namespace {

constexpr int32_t kStripLeftEnd = 0;       // strip x with the room's left end in view
constexpr int32_t kStripRightEnd = -2560;  // strip x with tile 4 filling the screen

// Rooms 0 and 1 are one floor, 2 and 3 the other. Past either strip end a
// room leads to the other room of its floor, through a door to the room
// above or below.
constexpr const char* kTilePattern[4] = {".\\GDF\\map_a%d", ".\\GDF\\map_b%d", ".\\GDF\\map_c%d",
                                         ".\\GDF\\map_d%d"};

int32_t& StripX() { return g_layers[0].x; }

// The strip's move for the player's action this frame: negative to the left.
int32_t ScrollStep() {
    switch (g_playerAction) {
        case 1: return -2;
        case 2: return -4;
        case 3: return 2;
        case 4: return 4;
        case 5:
        case 6: return g_playerFacing == 0 ? -1 : 1;
        default: return 0;
    }
}

// Moves the strip, stopping exactly at its ends, and follows the tile under
// the view with a 340 px hysteresis; the minimap marker goes with it.
void Scroll() {
    if (g_scrollEnd != 0) return;
    const int32_t step = ScrollStep();
    if (step == 0) return;
    int32_t& stripX = StripX();
    stripX += step;
    if (step < 0) {
        if (stripX <= kStripRightEnd) {
            stripX = kStripRightEnd;
            g_scrollEnd = 1;
        }
        if (g_mapTile < 4 && stripX + 640 * g_mapTile < -340) {
            ++g_mapTile;
            g_hud[11].x += 19;
        }
    } else {
        if (stripX >= kStripLeftEnd) {
            stripX = kStripLeftEnd;
            g_scrollEnd = 2;
        }
        if (g_mapTile > 0 && stripX + 640 * g_mapTile > 340) {
            --g_mapTile;
            g_hud[11].x -= 19;
        }
    }
}

// Replaces the five tile images with the room's; false (and g_quit set) when
// one failed to load, the slots loaded so far keeping their new images.
bool LoadRoomTiles(int32_t room) {
    NameBuffer name;
    for (int32_t number = 1; number <= 5; ++number) {
        LayerSlot& tile = g_layers[number - 1];
        FormatNumberedName(name, kTilePattern[room], number);
        FreeGraphHandle(tile.image, 0);
        tile.image = LoadMaskedImage(name);
        if (tile.image == -1) {
            g_quit = 1;
            return false;
        }
    }
    return true;
}

// Enemy 2, left behind in a room, has noticed the player when it stood within
// 300 px and faced the player.
int32_t Enemy2FacesPlayerNearby() {
    const int32_t ahead = g_actors[3].x - g_actors[1].x;  // > 0: enemy 2 right of the player
    if (ahead > 0 && ahead < 300 && g_enemy2Facing == 1) return 1;
    if (-ahead > 0 && -ahead < 300 && g_enemy2Facing == 0) return 1;
    return 0;
}

void FadeIn() {
    g_hud[24].fade += 10;
    if (g_hud[24].fade >= 251) {
        g_hud[24].fade = 0;
        g_roomChange = 0;
    }
}

// Fading out; true in the frame in which the overlay turns opaque.
bool FadeOut() {
    g_hud[24].fade -= 10;
    if (g_hud[24].fade > 0) return false;
    g_hud[24].fade = 1;
    return true;
}

// An enemy entering the view from a strip end must not stand on the player.
int32_t ClearOfEntry(int32_t x, int32_t facing, bool enteredAtLeftEnd) {
    if (enteredAtLeftEnd) {
        const int32_t least = facing == 0 ? 150 : 200;
        return x < least ? least : x;
    }
    const int32_t most = facing == 1 ? 340 : 300;
    return x > most ? most : x;
}

// Through a strip end into the other room of the floor. False when a tile failed.
bool SwapAtStripEnd() {
    if (g_enemy1Room == g_room) g_actors[0].x -= StripX();
    if (g_enemy2Room == g_room) {
        g_enemy2Noticed = Enemy2FacesPlayerNearby();
        g_actors[3].x -= StripX();
    }

    const int32_t destination = OtherRoomOfFloor(g_room);
    if (!LoadRoomTiles(destination)) return false;

    SpriteSlot& player = g_actors[1];
    const bool enteredAtLeftEnd = player.x > 0;  // left past the right end
    if (enteredAtLeftEnd) {
        StripX() = kStripLeftEnd;
        g_mapTile = 0;
        g_scrollEnd = 2;
        player.x = 0;
        player.srcX = 0;  // standing, facing right
        player.srcY = 0;
    } else {
        StripX() = kStripRightEnd;
        g_mapTile = 4;
        g_scrollEnd = 1;
        player.x = 490;
        player.srcX = 2250;  // standing, facing left
        player.srcY = 180;
    }
    g_room = destination;

    // The minimap marker jumps between the end tiles of the two rooms' cells.
    SpriteSlot& marker = g_hud[11];
    const int32_t minimapX = g_hud[10].x;
    switch (marker.x - minimapX) {
        case 85: marker.x = minimapX + 120; break;
        case 196: marker.x = minimapX + 9; break;
        case 9: marker.x = minimapX + 196; break;
        case 120: marker.x = minimapX + 85; break;
        default: break;
    }

    if (g_enemy1Room == g_room) {
        g_actors[0].x = ClearOfEntry(g_actors[0].x + StripX(), g_enemy1Facing, enteredAtLeftEnd);
    }
    if (g_enemy2Room == g_room) {
        g_actors[3].x = ClearOfEntry(g_actors[3].x + StripX(), g_enemy2Facing, enteredAtLeftEnd);
    }
    return true;
}

// Through a door to the other floor, at the same place of the strip. False
// when a tile failed.
bool SwapAtDoor() {
    const int32_t destination = RoomThroughDoor(g_room);
    if (!LoadRoomTiles(destination)) return false;
    if (g_enemy1Room == g_room) g_actors[0].x -= StripX();
    if (g_enemy2Room == g_room) g_actors[3].x -= StripX();
    g_hud[11].y += g_room < 2 ? -34 : 34;
    g_room = destination;
    // No clamp here: the player has not moved.
    if (g_enemy1Room == g_room) g_actors[0].x += StripX();
    if (g_enemy2Room == g_room) g_actors[3].x += StripX();
    g_enemy2Noticed = 0;
    return true;
}

// One step of a room or door change; false when a tile failed to load.
bool StepRoomChange() {
    switch (g_roomChange) {
        case 1:
            if (FadeOut()) g_roomChange = 2;
            break;
        case 2:
            if (!SwapAtStripEnd()) return false;
            g_roomChange = 3;
            FadeIn();
            break;
        case 3: FadeIn(); break;
        case 10:
            if (FadeOut()) g_roomChange = 11;
            break;
        case 11:
            if (!SwapAtDoor()) return false;
            g_roomChange = 3;  // the overlay stays opaque one more frame
            break;
        default: break;
    }
    return true;
}

// Tile k at strip x + 640 k, shown while any of it is on the screen.
void LayTiles() {
    for (int32_t k = 1; k < 5; ++k) g_layers[k].x = StripX() + 640 * k;
    for (LayerSlot& tile : g_layers) tile.fade = tile.x > -640 && tile.x < 640 ? 1 : 0;
}

}  // namespace

// Returns -1 in a frame in which a tile failed to load (the program then
// ends after the frame), else 0.
int32_t UpdateStageMap() {
    Scroll();
    if (!StepRoomChange()) return -1;  // overlay opaque; nothing further this frame
    LayTiles();
    UpdatePropsAndMinimap();
    return 0;
}
