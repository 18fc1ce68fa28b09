// Input polling, the screen state machine and the screens outside a stage.
#pragma once

void PollInput();
void UpdateState();

void OnUp();
void OnDown();
void OnLeft();
void OnRight();
void OnConfirm();
void OnCancel();
void OnEscape();

void UpdateBoot();
void UpdateTitle();
void UpdateSpeedScreen();
void UpdateOpening();
void UpdateOpeningWalk();
