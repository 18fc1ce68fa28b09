// Enemy 1: walks, runs and stands in the player's room, drawn only there and
// inside the screen; in any other room it wanders on by itself through the
// strip ends and the doors. It has no perception: apart from the end of its
// turn-and-flee, every change of state comes from outside.
//
// In the player's room x is a screen x and follows the map strip; in another
// room it is a room x, 0 to 3200 from the left end of that room's strip.
#include "platform/platform.h"
#include "runtime/globals.h"
#include "stage/rooms.h"
#include "stage/stage.h"

namespace {

enum : int32_t {
    kStand = 0,
    kWalkRight = 1,
    kWalkLeft = 2,
    kRunRight = 3,
    kRunLeft = 4,
    kPose = 6,
    kHeld = 9,
    kTurnAndFlee = 11,
};

constexpr int32_t kOpeningState = 90;
constexpr int32_t kPoseRow = 720;

SpriteSlot& Enemy() { return g_actors[0]; }
int32_t StripX() { return g_layers[0].x; }
int32_t StripRightEnd() { return g_layers[4].x + 640; }

// Own speed of a moving state, in pixels per frame.
int32_t Speed(int32_t state) {
    switch (state) {
        case kWalkRight: return 2;
        case kWalkLeft: return -2;
        case kRunRight: return 5;
        case kRunLeft: return -5;
        default: return 0;
    }
}

void WalkOrRunFrame(int32_t state) {
    SpriteSlot& e = Enemy();
    const bool left = state == kWalkLeft || state == kRunLeft;
    const bool running = state == kRunRight || state == kRunLeft;
    g_enemy1AlertStep = 0;  // no marker while it moves
    // First cell when it sets off from a row of another gait.
    const bool walking = !running;
    if (walking ? (e.srcY == 360 || e.srcY == kPoseRow) : (e.srcY == 0 || e.srcY == kPoseRow)) {
        e.srcX = left ? 2100 : 150;
    }
    g_enemy1Facing = left ? 1 : 0;
    e.srcY = 180 * (state - 1);
    ++g_enemy1Timer;
    if (g_enemy1Timer > (running ? 2 : 3)) {
        if (left) {
            e.srcX = e.srcX == 0 ? 2100 : e.srcX - 150;
        } else {
            e.srcX = e.srcX == 2250 ? 150 : e.srcX + 150;
        }
        g_enemy1Timer = 0;
        PlayEnemy1Footsteps(left ? 1 : 0, running ? 1 : 0);
    }
    e.x += Speed(state) + EnemyStripMove();
}

void StandFrame(int32_t state) {
    SpriteSlot& e = Enemy();
    if (state == kPose) g_enemy1AlertStep = 0;
    if (g_enemy1Facing == 0) {
        e.srcX = 0;
        e.srcY = state == kPose ? kPoseRow : 0;
    } else {
        e.srcX = 2250;
        e.srcY = state == kPose ? kPoseRow : 180;
    }
    e.x += EnemyStripMove();
    g_enemy1Timer = 0;
}

void TurnAndFleeFrame() {
    SpriteSlot& e = Enemy();
    const SpriteSlot& marker = g_hud[15];
    if (g_enemy1AlertStep == 0 || (marker.fade == 1 && marker.srcX == 0)) g_enemy1AlertStep = 10;
    ++g_enemy1Timer;
    if (e.x < g_actors[1].x) {
        g_enemy1Facing = 0;
        e.srcX = 150;
    } else {
        g_enemy1Facing = 1;
        e.srcX = 2100;
    }
    e.srcY = kPoseRow;
    e.x += EnemyStripMove();
    if (g_enemy1Timer >= 30) {  // runs away from the player
        if (g_enemy1Facing == 0) {
            g_enemy1State = kRunLeft;
            g_enemy1Facing = 1;
        } else {
            g_enemy1State = kRunRight;
            g_enemy1Facing = 0;
        }
        g_enemy1Timer = 0;
        // Slot 8 holds nothing in the opening, the only user of this state,
        // so this is silent there.
        StartSoundHandle(g_seHandle[8], 1, 1);
        TurnEnemy2ToPlayer();
    }
}

void StateFrame() {
    switch (g_enemy1State) {
        case kWalkRight:
        case kWalkLeft:
        case kRunRight:
        case kRunLeft: WalkOrRunFrame(g_enemy1State); break;
        case kStand:
        case kPose: StandFrame(g_enemy1State); break;
        case kTurnAndFlee: TurnAndFleeFrame(); break;
        default: break;  // held: the hold places it and picks its cells
    }
}

// Off a strip end into the other room of the floor; returns whether it left.
// Never in the opening, where it runs off the screen and stays in the room.
bool LeaveAtStripEnd() {
    if (g_state == kOpeningState) return false;
    SpriteSlot& e = Enemy();
    const bool offRight = g_enemy1Facing == 0 && e.x >= StripRightEnd();
    const bool offLeft = g_enemy1Facing == 1 && e.x <= StripX() - 150;
    if (!offRight && !offLeft) return false;
    g_enemy1Room = OtherRoomOfFloor(g_enemy1Room);
    e.x = offLeft ? 3130 : -80;
    return true;
}

// A door in the player's room is taken only out of sight; returns whether a
// draw was made.
bool TryDoorInPlayersRoom() {
    const int32_t roomX = Enemy().x - StripX();
    if (Enemy().fade != 0 || g_enemy1RoomWait != 0 || g_doorMode != 0 || g_state == kOpeningState ||
        !EnemyAtDoor(g_enemy1Room, roomX)) {
        return false;
    }
    DrawForDoor(g_enemy1Room, g_enemy1RoomWait, Enemy().x, roomX);
    return true;
}

// One frame in another room; returns whether a door draw was made.
bool Wander() {
    SpriteSlot& e = Enemy();
    const int32_t state = g_enemy1State;
    // It stands still for the 49 frames after it took a door.
    if (g_enemy1RoomWait <= 300) e.x += Speed(state);
    if (e.x >= 3200 && (state == kWalkRight || state == kRunRight)) {
        g_enemy1Room = OtherRoomOfFloor(g_enemy1Room);
        e.x = g_enemy1Room == g_room ? StripX() - 150 : -160;
    } else if (e.x < -150 && (state == kWalkLeft || state == kRunLeft)) {
        g_enemy1Room = OtherRoomOfFloor(g_enemy1Room);
        e.x = g_enemy1Room == g_room ? StripRightEnd() : 3210;
    } else if (RoomThroughDoor(g_enemy1Room) != g_room && g_enemy1RoomWait == 0 && g_doorMode == 0 &&
               EnemyAtDoor(g_enemy1Room, e.x)) {
        // Never through a door into the player's room.
        DrawForDoor(g_enemy1Room, g_enemy1RoomWait, Enemy().x, e.x);
        return true;
    }
    return false;
}

}  // namespace

void UpdateEnemy1() {
    bool drew = false;
    if (g_enemy1Room == g_room) {
        StateFrame();
        if (g_enemy1State != kHeld && !LeaveAtStripEnd()) drew = TryDoorInPlayersRoom();
    } else {
        drew = Wander();
    }
    // The frame of a draw keeps the wait it stored.
    if (!drew && g_enemy1RoomWait > 0) --g_enemy1RoomWait;
    const int32_t x = Enemy().x;
    Enemy().fade = (x > -150 && x < 640 && g_enemy1Room == g_room) ? 1 : 0;
}
