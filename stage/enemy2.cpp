// Enemy 2, the pursuer: stands, walks and runs like enemy 1, and besides
// raises the alarm, lunges at the player during a chase and searches about
// for a player who has hidden. Its perception (enemy2_sight.cpp) sets the
// lunge, alarm and search states; this file carries them out. While enemy 2
// is in the player's room its x is a screen x, otherwise a room x (0 at the
// left end of its room's strip).
#include "platform/platform.h"
#include "runtime/globals.h"
#include "stage/rooms.h"
#include "stage/stage.h"

namespace {

SpriteSlot& Enemy() { return g_actors[3]; }
SpriteSlot& Player() { return g_actors[1]; }
SpriteSlot& Marker() { return g_hud[16]; }

enum : int32_t {
    kStand = 0,
    kWalkRight = 1,
    kWalkLeft = 2,
    kRunRight = 3,
    kRunLeft = 4,
    kLunge = 5,
    kAlarm = 7,
    kSearch = 8,
};

constexpr int32_t kOpening = 90;      // g_state of the opening
constexpr int32_t kChase = 9;         // g_alertMode of a chase
constexpr int32_t kDefeated = 99;     // g_playerAction of a defeated player
constexpr int32_t kHitByEnemy2 = 10;  // g_playerAction of a caught player
constexpr int32_t kRoomWidth = 3200;

int32_t OwnSpeed(int32_t state) {
    switch (state) {
        case kWalkRight: return 2;
        case kWalkLeft: return -2;
        case kRunRight: return 4;
        case kRunLeft: return -4;
        default: return 0;
    }
}

void FollowStrip() { Enemy().x += EnemyStripMove(); }

void StandingPose() {
    if (g_enemy2Facing == 0) {
        Enemy().srcX = 0;
        Enemy().srcY = 0;
    } else {
        Enemy().srcX = 2250;
        Enemy().srcY = 180;
    }
}

void Face(bool right) {
    g_enemy2Facing = right ? 0 : 1;
    StandingPose();
}

void Stand() {
    StandingPose();
    FollowStrip();
    g_enemy2Timer = 0;
}

void WalkOrRun(int32_t state) {
    const bool left = state == kWalkLeft || state == kRunLeft;
    const bool running = state == kRunRight || state == kRunLeft;
    g_enemy2AlertStep = 0;
    g_enemy2Facing = left ? 1 : 0;
    static constexpr int32_t kRows[] = {0, 0, 180, 360, 540};
    Enemy().srcY = kRows[state];
    ++g_enemy2Timer;
    if (g_enemy2Timer > (running ? 2 : 3)) {
        if (left) {
            Enemy().srcX = Enemy().srcX == 0 ? 2100 : Enemy().srcX - 150;
        } else {
            Enemy().srcX = Enemy().srcX == 2250 ? 150 : Enemy().srcX + 150;
        }
        g_enemy2Timer = 0;
        PlayEnemy2Footsteps(left ? 1 : 0, running ? 1 : 0);
    }
    Enemy().x += OwnSpeed(state) + EnemyStripMove();
}

void CatchTest() {
    const int32_t e = Enemy().x;
    const int32_t p = Player().x;
    const bool inReach = g_enemy2Facing == 0 ? (e - 55 < p && p <= e + 80)
                                             : (e - 80 <= p && p < e + 55);
    if (!inReach || Player().fade != 1 || g_roomChange != 0 || g_hideState != 0) return;
    g_playerAction = kHitByEnemy2;
    g_playerFacing = g_enemy2Facing == 0 ? 1 : 0;  // the player turns to the enemy
    g_seqCounter = 0;
    g_lockConfirm = 1;
    g_lockCancel = 1;
    StartFileSound(".\\SE\\12.wav", 1);
}

void Lunge() {
    const bool right = g_enemy2Facing == 0;
    const int32_t step = right ? 150 : -150;
    ++g_enemy2Timer;
    g_enemy2AlertStep = 0;
    switch (g_enemy2Timer) {
        case 1:  // the lunge forward
            Enemy().srcX = right ? 0 : 2250;
            Enemy().srcY = 720;
            Enemy().x += right ? 55 : -55;
            break;
        case 4:
        case 5:
        case 24:
            Enemy().srcX += step;
            break;
        case 6:
            Enemy().srcX += step;
            CatchTest();
            break;
        case 27:  // back
            StandingPose();
            Enemy().x += right ? -55 : 55;
            break;
        case 45: {
            g_enemy2Timer = 0;
            const bool defeated = g_playerAction == kDefeated;
            if (Player().x >= Enemy().x) {
                g_enemy2Facing = 0;
                g_enemy2State = defeated ? kWalkRight : kRunRight;
            } else {
                g_enemy2Facing = 1;
                g_enemy2State = defeated ? kWalkLeft : kRunLeft;
            }
            break;
        }
        default:
            break;
    }
    FollowStrip();
}

void Alarm() {
    if (g_enemy2AlertStep == 0 || (Marker().fade == 1 && Marker().srcX == 0)) {
        g_enemy2AlertStep = 10;  // the marker's second form
    }
    ++g_enemy2Timer;
    Face(Enemy().x < Player().x);
    FollowStrip();
    StartAlertMusic(1);
    if (g_enemy2Timer >= 60) {
        g_enemy2Timer = 0;
        g_enemy2State = Player().x <= Enemy().x ? kRunLeft : kRunRight;
    }
}

// Looks away from the player's place first, toward it at 40, away at 65.
void Search() {
    ++g_enemy2Timer;
    const bool playerLeft = Enemy().x > Player().x;
    switch (g_enemy2Timer) {
        case 1:
            if (g_enemy2AlertStep == 0) g_enemy2AlertStep = 1;
            Face(playerLeft);
            break;
        case 40:
            g_enemy2AlertStep = 0;
            Face(!playerLeft);
            break;
        case 65:
            Face(playerLeft);
            break;
        default:
            break;
    }
    // Now and then it looks about once more; never in the opening.
    if (g_enemy2Timer == 90 && g_state != kOpening && GetRandomUpTo(2) == 1) {
        g_enemy2Timer = 1;
    }
    FollowStrip();
    if (g_enemy2Timer >= 100) {
        g_enemy2Noticed = 0;
        g_enemy2Timer = 0;
        g_enemy2State = g_enemy2Facing == 0 ? kRunRight : kRunLeft;
    }
}

void RunStateFrame() {
    switch (g_enemy2State) {
        case kStand:
            Stand();
            break;
        case kWalkRight:
        case kWalkLeft:
        case kRunRight:
        case kRunLeft:
            WalkOrRun(g_enemy2State);
            break;
        case kLunge:
            Lunge();
            break;
        case kAlarm:
            Alarm();
            break;
        case kSearch:
            Search();
            break;
        default:
            break;
    }
}

// Walking out past a strip end of the player's room. Returns true when it
// left.
bool LeaveAtStripEnd() {
    if (g_state == kOpening) return false;
    if (g_enemy2Facing == 0 && Enemy().x >= g_layers[4].x + 640) {
        g_enemy2Room = OtherRoomOfFloor(g_enemy2Room);
        Enemy().x = -80;
        return true;
    }
    if (g_enemy2Facing == 1 && Enemy().x <= g_layers[0].x - 150) {
        g_enemy2Room = OtherRoomOfFloor(g_enemy2Room);
        Enemy().x = 3130;
        return true;
    }
    return false;
}

// A door of the player's room, taken only while out of sight. Returns true
// when the wait was set (it then stays as stored for this frame).
bool TryDoorInPlayersRoom() {
    const int32_t roomX = Enemy().x - g_layers[0].x;
    if (Enemy().fade != 0 || g_enemy2RoomWait != 0 || g_doorMode != 0 || g_state == kOpening ||
        !EnemyAtDoor(g_enemy2Room, roomX)) {
        return false;
    }
    if (g_alertMode == kChase) {  // it keeps after the player
        g_enemy2RoomWait = 299;
        return true;
    }
    DrawForDoor(g_enemy2Room, g_enemy2RoomWait, Enemy().x, roomX);
    return true;
}

// One frame in a room the player is not in. Returns true when a door draw
// was made.
bool WanderElsewhere() {
    if (g_enemy2State == kLunge) {
        g_enemy2State = g_enemy2Facing == 0 ? kRunRight : kRunLeft;
        g_enemy2Timer = 0;
    }
    if (g_enemy2RoomWait <= 300) Enemy().x += OwnSpeed(g_enemy2State);

    if (Enemy().x >= kRoomWidth && g_enemy2Facing == 0) {
        g_enemy2Room = OtherRoomOfFloor(g_enemy2Room);
        Enemy().x = g_enemy2Room == g_room ? g_layers[0].x - 150 : -180;
        return false;
    }
    if (Enemy().x < -150 && g_enemy2Facing == 1) {
        g_enemy2Room = OtherRoomOfFloor(g_enemy2Room);
        Enemy().x = g_enemy2Room == g_room ? g_layers[4].x + 640 : 3230;
        return false;
    }
    // Never through a door into the player's room, and not during a chase.
    if (RoomThroughDoor(g_enemy2Room) == g_room || g_enemy2RoomWait != 0 || g_doorMode != 0 ||
        g_alertMode == kChase || !EnemyAtDoor(g_enemy2Room, Enemy().x)) {
        return false;
    }
    DrawForDoor(g_enemy2Room, g_enemy2RoomWait, Enemy().x, Enemy().x);  // a room x already
    return true;
}

}  // namespace

void UpdateEnemy2() {
    bool doorWaitSet = false;
    if (g_enemy2Room == g_room) {
        RunStateFrame();
        if (!LeaveAtStripEnd()) doorWaitSet = TryDoorInPlayersRoom();
    } else {
        doorWaitSet = WanderElsewhere();
    }

    if (!doorWaitSet && g_enemy2RoomWait > 0) --g_enemy2RoomWait;

    Enemy().fade = (Enemy().x > -150 && Enemy().x < 640 && g_enemy2Room == g_room) ? 1 : 0;
}

void TurnEnemy2ToPlayer() {
    if (g_enemy2Room != g_room) return;
    const bool shown = Enemy().fade == 1;
    const int32_t e = Enemy().x;
    const int32_t p = Player().x;
    if (e < p && g_enemy2Facing == 1) {
        g_enemy2Facing = 0;
        g_enemy2State = shown ? kStand : kWalkRight;
    } else if (e > p && g_enemy2Facing == 0) {
        g_enemy2Facing = 1;
        g_enemy2State = shown ? kStand : kWalkLeft;
    }
}
