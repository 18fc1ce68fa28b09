// Whether enemy 2 notices the player this frame, and how it reacts. It judges
// the player's position of this frame against enemy 2 as the previous frame's
// update left it, and only sets the state and timer that UpdateEnemy2 then
// carries out: 5 the lunge, 7 the alarm, 8 the search.
#include "runtime/globals.h"
#include "stage/stage.h"

void CheckEnemy2Sight() {
    const SpriteSlot& enemy = g_actors[3];
    const SpriteSlot& player = g_actors[1];
    const int32_t e = enemy.x;
    const int32_t p = player.x;
    // How far the player stands in front of enemy 2 (negative: behind it).
    const int32_t ahead = g_enemy2Facing == 0 ? p - e : e - p;
    const int32_t state = g_enemy2State;
    const bool enemyShown = enemy.fade == 1;
    const bool playerShown = player.fade == 1;

    if (enemyShown && playerShown && g_alertMode == 9) {
        if (ahead > 0 && ahead < 120 && state != 5 && state != 7) {
            g_enemy2Noticed = 1;
            g_enemy2Timer = 0;
            g_enemy2State = 5;
        }
        if (ahead > 0) {
            if (e > 0 && e < 490 && g_enemy2Noticed == 0) {
                g_enemy2State = 7;
                g_enemy2Noticed = 1;
                g_enemy2Timer = 30;
            }
            g_hud[7].width = 150;  // the chase does not cool down while in sight
        }
    } else if (enemyShown && playerShown && g_alertMode == 2) {
        if (state < 0 || state > 4) return;  // only while standing, walking or running
        const bool sneaking = g_playerAction == 5 || g_playerAction == 6;
        const bool running = g_playerAction == 2 || g_playerAction == 4;
        if ((sneaking && ahead > -70) || (running && ahead > 0 && ahead < 200)) {
            g_enemy2State = 7;
            StartAlertMusic(1);
            g_enemy2Noticed = 1;
            g_enemy2Timer = 0;
        }
    } else if (enemyShown && !playerShown) {
        // The player hides: once past the hiding place, it searches.
        if (g_enemy2Noticed == 1 && g_hideState != 0 && state != 8 && ahead < -50) {
            g_enemy2State = 8;
            g_enemy2Timer = 0;
        }
    }
}
