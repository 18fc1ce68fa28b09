/*
 * Sets the stage globals to a known start, runs the stage script over them and reads back the
 * recorded sound calls. StartStage comes first, since Script and Frame run whichever stage it
 * stored in g_stage. Frame passes held keys through PollInput before the script; Script leaves
 * input alone. StartStage does not drop sound calls already recorded.
 */
#include "tests/support/stage_scripts_fixture.h"

#include <cstring>

#include "platform/headless.h"
#include "screens/screens.h"
#include "stage/stage.h"

namespace stagetest {

void StartStage(int32_t stage) {
    g_state = 51;
    g_stage = stage;
    g_step = 0;
    g_lockDirs = 1;
    g_holdButtons = 0;
    g_lockConfirm = 0;
    g_lockCancel = 1;
    g_direction = 0;
    g_buttonLatch = 0;

    // Health counts 50 points a unit: stage 3 has 1 unit and 50 points, the others 3 and 150.
    const bool stage3 = stage == 3;
    g_playerHpMax = stage3 ? 1 : 3;
    g_playerHp = stage3 ? 50 : 150;
    g_staminaMax = stage3 ? 1 : 5;

    for (int i = 0; i < 5; ++i) {
        // The second field runs -1280, -640, 0, 640, 1280, so slot 2, the one flagged 1, sits at 0
        // and agrees with g_mapTile.
        g_layers[i] = LayerSlot{1 + i, -1280 + 640 * i, 80, 300, 640, i == 2 ? 1 : 0};
    }
    g_mapTile = 2;
    g_room = 0;
    g_actors[0] = SpriteSlot{};
    g_actors[0].x = stage == 2 ? 500 : 640;
    g_actors[0].srcY = stage == 2 ? 720 : 0;
    g_actors[0].fade = stage == 2 ? 1 : 0;
    // Only stage 2 starts with this enemy in the player's room 0.
    g_enemy1Room = stage == 2 ? 0 : 3;
    g_enemy1State = stage == 2 ? 6 : 0;
    g_actors[1] = SpriteSlot{};
    g_actors[1].x = 245;
    g_actors[1].y = 180;
    g_actors[1].fade = 1;
    g_actors[2].fade = 0;
    g_actors[2].srcY = 280;
    g_actors[3] = SpriteSlot{};
    g_actors[3].x = 120;
    g_enemy2Room = 3;

    g_hud[1].x = 20;
    g_hud[1].width = 50 * g_staminaMax + 5;
    // Needs the width set just above: five stamina units give 255 and x 275, one unit gives 55 and
    // x 75.
    g_hud[3].x = g_hud[1].x + g_hud[1].width;
    g_hud[4].width = g_playerHp;
    g_hud[5].width = 50 * g_staminaMax;
    g_hud[5].srcY = 11;
    g_hud[7] = SpriteSlot{};
    g_hud[7].x = 465;
    g_hud[7].y = 40;
    g_hud[9] = SpriteSlot{};
    g_hud[9].x = 32;
    g_hud[9].y = 45;
    g_hud[9].height = 29;
    g_hud[10].x = 400;
    g_hud[10].y = 408;
    g_hud[11].x = 447;
    g_hud[11].y = 445;
    g_hud[24].fade = 100;

    for (SpriteSlot& s : g_msgSprites) s = SpriteSlot{};
    g_msgSprites[0].fade = 1;
    g_msgSprites[0].srcY = 35 * stage;
    g_msgSprites[1].y = 220;
    g_msgSprites[1].height = 18;
    g_msgSprites[1].width = 640;
    g_msgSprites[2].x = 600;
    g_msgSprites[3].x = 281;
    // Stages 1 and 2 keep slot 4 at the zeros of the loop above.
    if (stage == 0) {
        g_msgSprites[4].x = 577;
        g_msgSprites[4].y = 445;
    } else if (stage == 3 || stage == 4) {
        g_msgSprites[4].x = 255;
        g_msgSprites[4].y = 186;
    }
    g_msgSprites[6].x = 158;
    g_msgSprites[6].y = 200;

    g_bgmHandle[0] = kCalmTune;
    g_bgmHandle[1] = kAlertTune;
    g_bgmHandle[2] = kChaseTune;
    g_seHandle[10] = kPressEffect;
}

std::vector<std::string> SoundCalls() {
    return gametest::DescribeCalls({"StartFileSound", "StartSoundHandle", "HaltSoundHandle"});
}

std::vector<std::string> TakeSoundCalls() {
    // Described before TakeCalls, which drops the record, other kinds of call included.
    std::vector<std::string> out = SoundCalls();
    headless::TakeCalls();
    return out;
}

void Script(int frames) {
    for (int i = 0; i < frames; ++i) RunStageScript(g_stage);
}

void Frame(const std::vector<int>& keys) {
    headless::SetHeldKeys(keys);
    PollInput();
    RunStageScript(g_stage);
}

bool SameState(const screensdata::GameState& a, const screensdata::GameState& b) {
    // Compares raw bytes, so any padding counts too.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace stagetest
