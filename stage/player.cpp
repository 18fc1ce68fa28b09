// The player character, once per stage frame: the input turned into an action,
// a facing and an animation cell; footsteps; the sprite's own movement where
// the strip stands at an end; the room change at the screen edges and the
// floor change at a door; getting into the locker and the box. The special
// actions are in player_actions.cpp.
#include "platform/platform.h"
#include "runtime/globals.h"
#include "stage/player_actions.h"
#include "stage/stage.h"

namespace {

SpriteSlot& Player() { return g_actors[1]; }
SpriteSlot& Locker() { return g_props[0]; }
SpriteSlot& Box() { return g_props[1]; }
SpriteSlot& Overlay() { return g_hud[24]; }

constexpr int32_t kRunButton = 1;   // S held
constexpr int32_t kActButton = 2;   // A held
constexpr int32_t kResumeFromRightEnd = 255;
constexpr int32_t kResumeFromLeftEnd = 235;

void Stand() {
    Player().srcX = g_playerFacing == 0 ? 0 : 2250;
    Player().srcY = g_playerFacing == 0 ? 0 : 180;
    g_playerAction = 0;
    g_seqCounter = 0;
}

// The next cell of a move's cycle: 150 .. 2250 facing right, 2100 .. 0 facing
// left; the standing cell is left on the first step.
int32_t NextCell(int32_t srcX, bool right) {
    if (right) return srcX >= 2250 ? 150 : srcX + 150;
    return srcX <= 0 ? 2100 : srcX - 150;
}

// Walks the sprite back toward the middle in 1 px steps, at most `steps` of
// them, stopping when scrolling resumes on the resume point.
void StepBackToResume(int32_t steps, int32_t dx, int32_t resume) {
    for (int32_t i = 0; i < steps; ++i) {
        Player().x += dx;
        if (Player().x == resume) {
            g_scrollEnd = 0;
            return;
        }
    }
}

// On the way back from a strip end (right: from the left end), whether the
// sprite stands on the resume point or already beyond it, having turned back
// before it got past the point toward the end. Either way scrolling resumes
// at once: such a sprite would never meet the point and would walk off the
// other screen edge, into a room change the map takes for the strip's other end.
bool OnOrPastResume(bool right, int32_t resume) {
    return right ? Player().x >= resume : Player().x <= resume;
}

// Where the strip stands at an end, the sprite moves itself (walking or
// running; called every frame of the move).
void MoveAtStripEnd(bool right, bool running) {
    const int32_t towardEnd = right ? 1 : 2;      // the g_scrollEnd this move pushes into
    if (g_scrollEnd == 0) return;
    const int32_t dx = right ? 1 : -1;
    if (g_scrollEnd == towardEnd) {
        Player().x += dx * (running ? 4 : 2);
        return;
    }
    const int32_t resume = g_scrollEnd == 1 ? kResumeFromRightEnd : kResumeFromLeftEnd;
    if (OnOrPastResume(right, resume)) {  // scrolling resumes, no move
        g_scrollEnd = 0;
        return;
    }
    StepBackToResume(2, dx, resume);
    // A run takes two more steps even after resuming, so it may end 2 px past.
    if (running) StepBackToResume(2, dx, resume);
}

// The same for a sneak, once per cell step.
void SneakAtStripEnd(bool right) {
    const int32_t towardEnd = right ? 1 : 2;
    if (g_scrollEnd == 0) return;
    const int32_t dx = right ? 1 : -1;
    if (g_scrollEnd == towardEnd) {
        Player().x += dx * 5;
        return;
    }
    const int32_t resume = g_scrollEnd == 1 ? kResumeFromRightEnd : kResumeFromLeftEnd;
    if (OnOrPastResume(right, resume)) {
        g_scrollEnd = 0;
        return;
    }
    StepBackToResume(5, dx, resume);
}

void Move(bool right) {
    if (g_buttonLatch == kActButton && g_exhausted == 0) {
        Stand();
        return;
    }
    g_seqCounter += 1;
    g_playerFacing = right ? 0 : 1;
    const bool running = g_buttonLatch == kRunButton && g_exhausted == 0;
    SpriteSlot& p = Player();
    if (running) {
        p.srcY = right ? 360 : 540;
        // A run never shows the standing column.
        if (right && p.srcX == 0) p.srcX = 150;
        if (!right && p.srcX == 2250) p.srcX = 2100;
        if (g_seqCounter > 2) {
            p.srcX = NextCell(p.srcX, right);
            const bool step = right ? (p.srcX == 1050 || p.srcX == 2100)
                                    : (p.srcX == 150 || p.srcX == 1200);
            if (step) StartSoundHandle(g_seHandle[3], 1, 1);
            g_seqCounter = 0;
        }
    } else {
        p.srcY = right ? 0 : 180;
        if (g_seqCounter > 3) {
            p.srcX = NextCell(p.srcX, right);
            const bool step = right ? (p.srcX == 750 || p.srcX == 1950)
                                    : (p.srcX == 300 || p.srcX == 1500);
            if (step) StartSoundHandle(g_seHandle[2], 1, 1);
            g_seqCounter = 0;
        }
    }
    MoveAtStripEnd(right, running);
    if (right) {
        g_playerAction = running ? 2 : 1;
    } else {
        g_playerAction = running ? 4 : 3;
    }
}

// The latch and exhaustion play no part; the facing stays.
void Sneak() {
    const bool right = g_playerFacing == 0;
    g_seqCounter += 1;
    if (g_seqCounter > 5) {
        Player().srcX = NextCell(Player().srcX, right);
        Player().srcY = right ? 720 : 900;
        SneakAtStripEnd(right);
        g_seqCounter = 0;
    }
    g_playerAction = 5 + g_playerFacing;
}

void HideInProp() {
    const int32_t x = Player().x;
    const SpriteSlot& box = Box();
    const SpriteSlot& locker = Locker();
    if (box.fade == 1 && box.x < x + 75 && x + 75 < box.x + box.width) {
        StartFileSound(".\\SE\\15.wav", 1);
        Player().fade = 0;
        g_seqCounter = 0;
        g_lockCancel = 1;
        g_regenTick = 0;
        g_hideState = 10;
    } else if (locker.fade == 1 && x + 30 < locker.x + 35 &&
               locker.x + 35 < x + Player().width - 30) {
        StartFileSound(".\\SE\\16.wav", 1);
        Player().fade = 0;
        g_seqCounter = 0;
        g_lockCancel = 1;
        g_hideState = 1;
    }
}

void TryDoor() {
    // Rooms 0 and 2 have doors on tiles 1 and 3, rooms 1 and 3 on tile 2.
    const int32_t x = Player().x;
    bool atDoor = false;
    if (g_room == 0 || g_room == 2) {
        for (int k = 1; k <= 3; k += 2) {
            if (g_layers[k].x + 190 < x && x < g_layers[k].x + 300) atDoor = true;
        }
    } else if (g_layers[2].x + 190 < x && x < g_layers[2].x + 300) {
        atDoor = true;
    }
    if (!atDoor) return;
    StartFileSound(".\\SE\\29.wav", 1);
    Overlay().fade = 250;
    g_roomChange = 10;
    g_doorMode = 1;
}

void Up() {
    if (g_buttonLatch == kActButton) {
        if (g_propsLocked != 0) {
            Stand();
        } else {
            HideInProp();  // the action is not changed by getting in
        }
        return;
    }
    if (g_doorMode != 0) {
        Stand();
        return;
    }
    if (g_buttonLatch == kRunButton) TryDoor();
}

void RunHiding() {
    switch (g_hideState) {
        case 1:  // into the locker
            g_seqCounter += 1;
            if (g_seqCounter == 3) {
                Locker().srcX = 53;
            } else if (g_seqCounter == 6) {
                Locker().srcX = 106;
                g_hideState = 2;
            }
            break;
        case 3:  // out of the locker
            g_seqCounter += 1;
            if (g_seqCounter == 3) {
                Locker().srcX = 53;
            } else if (g_seqCounter == 6) {
                Locker().srcX = 0;
                Player().fade = 1;
            } else if (g_seqCounter == 12) {
                g_lockConfirm = 0;
                g_lockCancel = 0;
                g_hideState = 0;
            }
            break;
        case 10:  // into the box
            StepBoxClosing();
            break;
        default:  // 2 and 11: inside, nothing to do; the box has no way out
            break;
    }
}

bool Hiding() {
    return g_hideState == 1 || g_hideState == 2 || g_hideState == 3 || g_hideState == 10 ||
           g_hideState == 11;
}

// Every branch but the room change's ends here.
void Tail() {
    SpriteSlot& p = Player();
    if (g_doorMode == 9) {  // confined to the screen
        if (p.x < 0) p.x = 0;
        if (p.x > 490) p.x = 490;
        return;
    }
    if (p.x >= 640 || p.x <= -150) {
        Overlay().fade = 250;
        g_roomChange = 1;
    }
}

}  // namespace

void StepBoxClosing() {
    g_seqCounter += 1;
    if (g_seqCounter == 1) {
        Box().srcY = 89;
    } else if (g_seqCounter == 5) {
        Box().srcY = 178;
    } else if (g_seqCounter == 9) {
        Box().srcY = 0;
        g_hideState = 11;
    }
}

void UpdatePlayer() {
    if (g_roomChange != 0) return;
    if (g_playerAction == 99) {
        RunDefeat();
    } else if (g_playerAction == 10) {
        RunHitByEnemy2();
    } else if (Hiding()) {
        RunHiding();
    } else if (g_playerAction == 11) {
        RunThrownOff();
    } else if (g_playerAction == 8) {
        RunStrike();
    } else if (g_playerAction == 9) {
        RunHold();
    } else if (g_playerBusy == 1) {
        RunMashingPose();
    } else if (g_direction == 2) {
        Sneak();
    } else if (g_direction == 3) {
        Move(false);
    } else if (g_direction == 4) {
        Move(true);
    } else if (g_direction == 1) {
        Up();
    } else {
        Stand();
    }
    Tail();
}
