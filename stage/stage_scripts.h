// The five stage scripts (stage_scripts.cpp), which RunStageScript
// (script_blocks.cpp) dispatches to, and what the scripts and the stage's
// button reactions share.
#pragma once

#include <cstdint>

#include "runtime/globals.h"

// One frame of each stage's script, acting on g_step.
void RunStage0Script();
void RunStage1Script();
void RunStage2Script();
void RunStage3Script();
void RunStage4Script();

// Sounds the scripts and the stage's buttons play by name.
inline constexpr const char kSoundPage[] = ".\\SE\\02.wav";       // a page shows
inline constexpr const char kSoundPageMark[] = ".\\SE\\04.wav";   // a page that marks a turn
inline constexpr const char kSoundResult[] = ".\\SE\\m01.wav";    // cleared or failed
inline constexpr const char kSoundHoldCount[] = ".\\SE\\13.wav";  // an alternation counted
inline constexpr const char kSoundLocker[] = ".\\SE\\16.wav";     // leaving the locker
inline constexpr const char kSoundGaugeFull[] = ".\\SE\\25.wav";  // stage 1's gauge filled

// A timed step's frame count: incremented first, then compared, so an event
// listed at N happens in the N-th frame of the step.
inline int32_t TickScriptTimer() { return ++g_scriptTimer; }

// Sets all four input locks to `value`.
inline void SetAllLocks(int32_t value) {
    g_lockDirs = value;
    g_holdButtons = value;
    g_lockConfirm = value;
    g_lockCancel = value;
}

// Stops the tune g_bgmPlaying names, if it names one; g_bgmPlaying keeps it.
void StopCurrentTune();
