// The stage's reactions to the confirm, up and down buttons (the
// state-51 branches of OnConfirm, OnUp and OnDown). Not built yet:
// a press in a stage does nothing.
#include "screens/screen_branches.h"

void StageOnUp() {}
void StageOnDown() {}
void StageOnConfirm() {}
