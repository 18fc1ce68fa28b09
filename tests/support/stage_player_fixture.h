// A stage as its scene leaves it, built in code for the player and meter
// suites: room 0 with tile 2 in view, the player standing at (245, 180), the
// meters of a three-unit health and five-unit stamina stage, and sound handles
// with known numbers (effect i is 100 + i, tune i is 200 + i). No image is
// loaded; the headless backend records the sound calls all the same.
#pragma once

#include <string>
#include <vector>

#include "platform/headless.h"
#include "runtime/globals.h"
#include "stage/stage.h"
#include "tests/support/game_fixture.h"

class StagePlayerTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        g_state = 51;
        for (int i = 0; i < 5; ++i) {
            g_layers[i] = LayerSlot{0, -1280 + 640 * i, 80, 300, 640, i == 2 ? 1 : 0};
        }
        g_mapTile = 2;
        // SpriteSlot: image, x, y, height, width, fade, growX, growY, srcX, srcY
        Enemy1() = SpriteSlot{1, 640, 180, 180, 150, 0, 0, 0, 0, 0, 0, 0};
        Player() = SpriteSlot{2, 245, 180, 180, 150, 1, 0, 0, 0, 0, 0, 0};
        FallenPose() = SpriteSlot{3, 0, 0, 140, 187, 0, 0, 0, 0, 280, 0, 0};
        g_actors[3] = SpriteSlot{4, 120, 180, 180, 150, 0, 0, 0, 0, 0, 0, 0};
        Locker() = SpriteSlot{5, 0, 80, 256, 53, 0, 0, 0, 0, 0, 0, 0};
        Box() = SpriteSlot{6, 50, 255, 89, 155, 0, 0, 0, 0, 0, 0, 0};
        g_playerHpMax = 3;
        g_playerHp = 150;
        g_staminaMax = 5;
        g_hud[1] = SpriteSlot{7, 20, 24, 18, 255, 1, 0, 0, 0, 19, 0, 0};
        g_hud[3] = SpriteSlot{7, 275, 24, 18, 5, 1, 0, 0, 405, 19, 0, 0};
        HealthBar() = SpriteSlot{8, 25, 11, 11, 150, 1, 0, 0, 0, 0, 0, 0};
        StaminaBar() = SpriteSlot{8, 25, 25, 11, 250, 1, 0, 0, 0, 11, 0, 0};
        g_hud[9] = SpriteSlot{9, 32, 45, 29, 0, 1, 0, 0, 0, 0, 0, 0};
        for (int i = 0; i < 12; ++i) g_seHandle[i] = 100 + i;
        for (int i = 0; i < 3; ++i) g_bgmHandle[i] = 200 + i;
        headless::TakeCalls();
    }

    static SpriteSlot& Enemy1() { return g_actors[0]; }
    static SpriteSlot& Player() { return g_actors[1]; }
    static SpriteSlot& FallenPose() { return g_actors[2]; }
    static SpriteSlot& Locker() { return g_props[0]; }
    static SpriteSlot& Box() { return g_props[1]; }
    static SpriteSlot& HealthBar() { return g_hud[4]; }
    static SpriteSlot& StaminaBar() { return g_hud[5]; }

    // The player standing, with the cell of its facing.
    static void StandFacing(int facing) {
        g_playerFacing = facing;
        Player().srcX = facing == 0 ? 0 : 2250;
        Player().srcY = facing == 0 ? 0 : 180;
    }

    static void Input(int direction, int latch) {
        g_direction = direction;
        g_buttonLatch = latch;
    }

    static void RunPlayer(int frames) {
        for (int i = 0; i < frames; ++i) UpdatePlayer();
    }

    // The sound calls recorded since the last take, taking them.
    static std::vector<std::string> TakeSounds() {
        std::vector<std::string> out = gametest::DescribeCalls(
            {"StartSoundHandle", "StartFileSound", "HaltSoundHandle", "SetSoundHandleVolume"});
        headless::TakeCalls();
        return out;
    }
};
