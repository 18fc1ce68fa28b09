// Stage play: the routines the stage frame and the opening call.
#pragma once

#include <cstdint>

void UpdateStagePlay();
void UpdateEnemy1();
void UpdateEnemy2();
void UpdateAlertIcons();
void UpdateShadows();
void RetryStage(int32_t stage);
