// The enemies' footsteps: on each new walking or running cell in the player's
// room, both step sounds of the enemy are placed in the stereo field and made
// fainter with its distance from the player, and on the cells where a foot
// comes down one of them plays.
#include "platform/platform.h"
#include "runtime/globals.h"
#include "stage/stage.h"

namespace {

// The two cells of a cycle where a foot comes down, and the sound slot each
// plays, by gait: walk right, run right, walk left, run left.
struct StepCells {
    int32_t cell[2];
    int32_t sound[2];
};
using Gaits = StepCells[4];

constexpr Gaits kEnemy1Steps = {
    {{750, 1800}, {4, 5}},
    {{900, 2100}, {4, 5}},
    {{1500, 450}, {4, 5}},
    {{1350, 150}, {4, 5}},
};
constexpr Gaits kEnemy2Steps = {
    {{750, 1800}, {6, 6}},
    {{1050, 2100}, {7, 7}},
    {{450, 1500}, {6, 6}},
    {{150, 1200}, {7, 7}},
};

void PlayFootsteps(const SpriteSlot& enemy, const int32_t (&sounds)[2], int32_t& distance,
                   const Gaits& steps, int32_t movingLeft, int32_t running) {
    const int32_t p = g_actors[1].x;
    const int32_t e = enemy.x;
    const bool shown = enemy.fade == 1;
    int32_t pan = 0;
    int32_t d = 0;
    if (e > p + 150) {
        if (shown) {
            pan = 1000;
        } else {
            d = e - p - 245;
            pan = 10000;
        }
    } else if (e < p - 150) {
        if (shown) {
            pan = -1000;
        } else {
            d = -150 - e;  // from the screen's left edge, wherever the player is
            pan = -10000;
        }
    }
    distance = d;
    if (d > 1000) return;  // too far to hear; the sounds keep their last placement
    // A d below 0 gives a volume above 10000, which plays at full volume.
    const int32_t volume = 10000 - 3 * d;
    for (int32_t slot : sounds) {
        SetSoundHandlePan(pan, g_seHandle[slot]);
        SetSoundHandleVolume(volume, g_seHandle[slot]);
    }
    const StepCells& gait = steps[(movingLeft != 0 ? 2 : 0) + (running != 0 ? 1 : 0)];
    for (int i = 0; i < 2; ++i) {
        if (enemy.srcX == gait.cell[i]) StartSoundHandle(g_seHandle[gait.sound[i]], 1, 1);
    }
}

}  // namespace

void PlayEnemy1Footsteps(int32_t movingLeft, int32_t running) {
    static constexpr int32_t kSounds[2] = {4, 5};
    PlayFootsteps(g_actors[0], kSounds, g_enemy1Distance, kEnemy1Steps, movingLeft, running);
}

void PlayEnemy2Footsteps(int32_t movingLeft, int32_t running) {
    static constexpr int32_t kSounds[2] = {6, 7};
    PlayFootsteps(g_actors[3], kSounds, g_enemy2Distance, kEnemy2Steps, movingLeft, running);
}
