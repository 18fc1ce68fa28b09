// Stage play: the routines of one stage frame, and those the opening and the
// stage's button reactions share with it. Each lives in the file named beside
// it; all act on the globals of runtime/globals.h.
#pragma once

#include <cstdint>

// stage_frame.cpp
void UpdateStagePlay();

// script_blocks.cpp
void RunStageScript(int32_t stage);
void BeginDemo();
void ShowPage(const char* sound);
void StartCalmTune();
void RunClearSequence();
void RunFailSequence();
void RetryStage(int32_t stage);

// stage_map.cpp: tiles, rooms and floors, then the props, door marker and minimap
int32_t UpdateStageMap();

// meters.cpp
void UpdateMeters();
void UpdateShadows();

// player.cpp (movement, hiding) and player_actions.cpp (strike, hold, damage, defeat)
void UpdatePlayer();
// One frame of the box closing over the player (hide state 10, then 11);
// the opening's walk into the box uses it too.
void StepBoxClosing();

// alert.cpp
void StartAlertMusic(int32_t kind);
void UpdateAlertCooldown();
void UpdateAlertIcons();

// enemy1.cpp
void UpdateEnemy1();

// enemy2.cpp
void UpdateEnemy2();
void TurnEnemy2ToPlayer();

// enemy2_sight.cpp
void CheckEnemy2Sight();

// enemy_footsteps.cpp
void PlayEnemy1Footsteps(int32_t movingLeft, int32_t running);
void PlayEnemy2Footsteps(int32_t movingLeft, int32_t running);
