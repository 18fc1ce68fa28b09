#include "stage/stage.h"

// Not built yet.
void UpdateEnemy2() {}
void TurnEnemy2ToPlayer() {}
