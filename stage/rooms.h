// What the map's routines and both enemies agree on about the four rooms.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "runtime/globals.h"

// Two rooms to a floor: past either strip end lies the other room of the
// floor (0-1, 2-3); a door leads to the room of the other floor (0-2, 1-3).
inline int32_t OtherRoomOfFloor(int32_t room) { return room ^ 1; }
inline int32_t RoomThroughDoor(int32_t room) { return room ^ 2; }

// Where an enemy may take a door, by its room x: the door tiles' ranges.
inline bool EnemyAtDoor(int32_t room, int32_t roomX) {
    if (room == 0 || room == 2) return (roomX >= 890 && roomX <= 1030) || (roomX >= 2170 && roomX <= 2310);
    return roomX >= 1530 && roomX <= 1670;
}

// How far the strip will move in this frame, by the player's action, as the
// enemies reckon it: they run before the map and move with it themselves.
inline int32_t EnemyStripMove() {
    if (g_scrollEnd != 0) return 0;
    switch (g_playerAction) {
        case 1: return -2;
        case 2: return -4;
        case 3: return 2;
        case 4: return 4;
        case 5: return -1;
        case 6: return 1;
        default: return 0;
    }
}

// An enemy at a door draws: one in three takes it, and either way the next
// draw waits. `roomX` is already a room x on both sides of the door.
inline void DrawForDoor(int32_t& room, int32_t& wait, int32_t& x, int32_t roomX) {
    if (GetRandomUpTo(2) == 1) {
        room = RoomThroughDoor(room);
        x = roomX;
        wait = 349;
    } else {
        wait = 299;
    }
}
