#include "stage/stage.h"

// Not built yet.
void StartAlertMusic(int32_t) {}
void UpdateAlertCooldown() {}
void UpdateAlertIcons() {}
