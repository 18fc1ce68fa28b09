#include "stage/stage.h"

// Not built yet.
void CheckEnemy2Sight() {}
