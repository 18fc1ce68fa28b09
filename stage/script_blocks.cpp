// The stage script's dispatch and the blocks every stage uses: entering a
// demonstration, showing the page after one, the calm tune, the clear and
// failure sequences, and the retry set-up of the continue choice.
#include "platform/platform.h"
#include "runtime/globals.h"
#include "stage/stage.h"
#include "stage/stage_scripts.h"

void RunStageScript(int32_t stage) {
    switch (stage) {
        case 0: RunStage0Script(); break;
        case 1: RunStage1Script(); break;
        case 2:
            // A hold ends when the hold timer passes 100; only the throw-off
            // demonstration may let it run.
            if (g_step != 21) g_enemy1Timer = 0;
            RunStage2Script();
            break;
        case 3: RunStage3Script(); break;
        case 4: RunStage4Script(); break;
        default: break;
    }
}

void BeginDemo() {
    g_msgSprites[2].fade = 0;
    g_msgSprites[3].fade = 1;
    g_holdButtons = 1;
    g_lockConfirm = 1;
    // S as well: a missed strike of an earlier demonstration frees it, and a
    // press would then leave the run latch held, turning a walk into a run.
    g_lockCancel = 1;
    g_hud[24].fade = 0;
    g_scriptTimer = 0;
    g_step += 1;
}

// The sheet already stands on the page: the confirm that left the page
// before the demonstration moved it there.
void ShowPage(const char* sound) {
    StartFileSound(sound, 1);
    g_msgSprites[2].fade = 1;
    g_msgSprites[3].fade = 0;
    g_holdButtons = 0;
    g_lockConfirm = 0;
    g_hud[24].fade = 100;
    g_step += 1;
}

void StartCalmTune() {
    StartSoundHandle(g_bgmHandle[0], 3, 1);
    g_bgmPlaying = 0;
}

void StopCurrentTune() {
    if (g_bgmPlaying >= 0 && g_bgmPlaying <= 2) HaltSoundHandle(g_bgmHandle[g_bgmPlaying]);
}

void RunClearSequence() {
    const int32_t frame = TickScriptTimer();
    if (frame == 1) {
        StopCurrentTune();
    } else if (frame == 90) {
        StartFileSound(kSoundResult, 1);
        g_msgSprites[6].fade = 1;
        // A failure before may have left the banner on its failed half.
        if (g_stage == 3 || g_stage == 4) g_msgSprites[6].srcY = 0;
    } else if (frame == 130) {
        g_stageCleared[g_stage] = 1;
        g_holdButtons = 0;
        g_lockConfirm = 0;
        g_step = 99;
    }
}

void RunFailSequence() {
    const int32_t frame = TickScriptTimer();
    if (frame == 30) {
        StartFileSound(kSoundResult, 1);
        g_msgSprites[6].fade = 1;
        g_msgSprites[6].srcY = 52;
    } else if (frame == 70) {
        g_step = 91;
        g_holdButtons = 0;
        g_lockConfirm = 0;
    }
}

// Back to the last page before the task; leaving that page sets the task up
// afresh. The overlay, the room, the locks and the enemies' rooms stay.
void RetryStage(int32_t stage) {
    StartFileSound(kSoundPageMark, 1);

    g_msgSprites[4].fade = 0;
    g_msgSprites[2].fade = 1;
    if (stage == 3) g_msgSprites[1].srcY = 162;
    if (stage == 4) g_msgSprites[1].srcY = 72;

    for (int32_t i = 0; i < 5; ++i) g_layers[i].x = -1280 + 640 * i;
    g_layers[2].fade = 1;
    g_mapTile = 2;
    g_scrollEnd = 0;
    g_hud[11].x = g_hud[10].x + 47;

    g_actors[1].x = 245;
    g_playerAction = 0;
    g_seqCounter = 0;
    g_hud[5].width = 50 * g_staminaMax;

    if (stage == 3) {
        g_actors[1].fade = 1;
        g_actors[2].fade = 0;
        g_playerHp = 50;
        g_hud[4].width = 50;
        g_enemy2State = 0;
        g_actors[3].fade = 0;
        g_actors[3].x = 1500;
        g_step = 15;
    }
    if (stage == 4) {
        g_actors[1].srcX = 0;
        g_actors[1].srcY = 0;
        g_playerFacing = 0;
        g_step = 4;
    }
}
