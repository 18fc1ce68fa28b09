#include "stage/stage.h"

// Not built yet.
void UpdateMeters() {}
void UpdateShadows() {}
