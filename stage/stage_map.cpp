#include "stage/stage.h"

// Not built yet.
int32_t UpdateStageMap() { return 0; }
