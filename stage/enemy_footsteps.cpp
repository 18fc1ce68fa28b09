#include "stage/stage.h"

// Not built yet.
void PlayEnemy1Footsteps(int32_t, int32_t) {}
void PlayEnemy2Footsteps(int32_t, int32_t) {}
