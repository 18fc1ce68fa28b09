// The stage's reactions to the confirm, up and down buttons (the state-51
// branches of OnConfirm, OnUp and OnDown): the title box, page turns, the
// exercises of stages 1 and 2, leaving the locker in stage 3's chase, the
// continue choice of stages 3 and 4, and the way back after a clear.
// Presses that fit no step are ignored without a sound.
#include "platform/platform.h"
#include "runtime/globals.h"
#include "runtime/runtime.h"
#include "screens/screen_branches.h"
#include "stage/stage.h"
#include "stage/stage_scripts.h"

namespace {

SpriteSlot& Sheet() { return g_msgSprites[1]; }
SpriteSlot& Arrow() { return g_msgSprites[2]; }
SpriteSlot& Choice() { return g_msgSprites[4]; }
SpriteSlot& Player() { return g_actors[1]; }
SpriteSlot& Enemy1() { return g_actors[0]; }
SpriteSlot& Gauge() { return g_hud[9]; }

// The pages whose turn does more than the plain one; the step is the one
// before the press.
struct PageTurn {
    int32_t stage;
    int32_t step;
    const char* sound;
    int32_t newHeight;  // 0: the height stays
    bool showTarget;    // stage 0's target marker
    bool unlockAll;     // all four locks freed
};
constexpr PageTurn kPageTurns[] = {
    {0, 11, kSoundPageMark, 0, false, false},
    {0, 18, kSoundPageMark, 0, false, false},
    {0, 27, kSoundPageMark, 46, true, false},
    {1, 8, kSoundPageMark, 46, false, false},
    {2, 11, kSoundPageMark, 0, false, false},
    {2, 23, kSoundPage, 0, false, true},
    {3, 14, kSoundPageMark, 64, false, false},
    {4, 3, kSoundPageMark, 64, false, false},
};

void TurnPage() {
    const PageTurn* turn = nullptr;
    for (const PageTurn& t : kPageTurns) {
        if (t.stage == g_stage && t.step == g_step) turn = &t;
    }
    StartFileSound(turn != nullptr ? turn->sound : kSoundPage, 1);
    Sheet().srcY += Sheet().height;  // by the height of the page just left
    Arrow().fade = 1;
    if (turn != nullptr) {
        if (turn->newHeight != 0) Sheet().height = turn->newHeight;
        if (turn->showTarget) Choice().fade = 1;
        if (turn->unlockAll) SetAllLocks(0);
    }
    g_step += 1;
}

void OpenFirstPage() {
    StartFileSound(kSoundPageMark, 1);
    Arrow().fade = 1;
    g_msgSprites[0].fade = 0;
}

// Stage 1's exercise: each press works the pose and widens the gauge.
void MashGauge() {
    if (g_direction != 0 || g_playerAction > 7 || g_exhausted != 0) return;
    g_seqCounter = 0;
    if (g_playerBusy == 0) {  // the first press only takes the pose
        g_playerBusy = 1;
        Player().srcX = 0;
        Player().srcY = 1080;
        g_playerAction = 7;
        return;
    }
    if (Player().srcX == 0) {
        Player().srcX = 150;
        StartSoundHandle(g_seHandle[10], 1, 1);
    } else if (Player().srcX == 150) {
        Player().srcX = 0;
    }
    Player().srcY = 1080;

    if (Gauge().srcY != 0) return;  // blinking: full already
    Gauge().width += 4;
    if (Gauge().width < 120) return;
    g_holdButtons = 1;
    g_lockConfirm = 1;
    StartFileSound(kSoundGaugeFull, 1);
    // One stamina unit is taken away until g_effectTimer runs out.
    g_staminaMax -= 1;
    Gauge().srcY = 29;
    g_effectTimer = 2000;
    g_hud[1].width = 50 * g_staminaMax + 5;
    g_hud[3].x = g_hud[1].x + g_hud[1].width;
    if (g_hud[5].width > 50 * g_staminaMax) g_hud[5].width = 50 * g_staminaMax;
    g_scriptTimer = 0;
    g_step += 1;
}

// Stage 2's task: a strike with a direction held, or, in a hold, the swing
// of both characters; every swing back counts one alternation.
void StrikeOrAlternate() {
    if (g_playerAction == 9) {
        if (g_playerFacing == 0) {
            if (Player().srcX == 2100) {
                Player().srcX = 2250;
                Enemy1().srcX += 150;
            } else if (Player().srcX == 2250) {
                Player().srcX = 2100;
                Enemy1().srcX -= 150;
                StartFileSound(kSoundHoldCount, 1);
                g_sceneCounter += 1;
            }
        } else if (g_playerFacing == 1) {
            if (Player().srcX == 150) {
                Player().srcX = 0;
                Enemy1().srcX -= 150;
            } else if (Player().srcX == 0) {
                Player().srcX = 150;
                Enemy1().srcX += 150;
                StartFileSound(kSoundHoldCount, 1);
                g_sceneCounter += 1;
            }
        }
        return;
    }
    const bool strikeDirection = g_direction == 2 || g_direction == 3 || g_direction == 4;
    if (strikeDirection && g_exhausted == 0 && g_playerAction != 8) {
        g_playerAction = 8;
        g_seqCounter = 0;
    }
}

// Stage 3's chase: the player routine plays the way out and frees the lock.
void LeaveLocker() {
    if (g_hideState != 2) return;
    StartFileSound(kSoundLocker, 1);
    g_seqCounter = 0;
    g_lockConfirm = 1;
    g_hideState = 3;
}

void ShowContinueChoice() {
    StartFileSound(kSoundConfirm, 1);
    Choice().fade = 1;
    g_hud[24].fade = 100;
    g_msgSprites[6].fade = 0;
    if (g_stage == 4) g_lockDirs = 0;  // stage 4's failure locked them
    g_step = 92;
}

void ToStageSelect() {
    LoadScene(50);
    g_state = 50;
}

bool ChoiceShows() { return (g_stage == 3 || g_stage == 4) && g_step == 92; }

void MoveChoice() {
    if (!ChoiceShows()) return;
    Choice().srcY = Choice().srcY == 0 ? 88 : 0;
    StartFileSound(kSoundCursor, 1);
}

}  // namespace

void StageOnUp() { MoveChoice(); }

void StageOnDown() { MoveChoice(); }

void StageOnConfirm() {
    if (Arrow().fade != 0) {
        TurnPage();
        return;
    }
    const bool canFail = g_stage == 3 || g_stage == 4;
    if (g_step == 0) {
        OpenFirstPage();
    } else if (g_stage == 1 && g_step == 11) {
        MashGauge();
    } else if (g_stage == 2 && g_step == 25) {
        StrikeOrAlternate();
    } else if (g_stage == 3 && g_step == 17) {
        LeaveLocker();
    } else if (canFail && g_step == 91) {
        ShowContinueChoice();
    } else if (canFail && g_step == 92) {
        if (Choice().srcY == 0) {
            RetryStage(g_stage);
        } else {
            ToStageSelect();  // give up: no sound, the flag untouched
        }
    } else if (g_step == 99) {
        g_stageCleared[g_stage] = 1;
        ToStageSelect();
    }
}
