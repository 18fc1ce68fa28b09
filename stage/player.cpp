#include "stage/stage.h"

// Not built yet.
void UpdatePlayer() {}
