#include "stage/stage.h"

// Stage play is not built yet: a stage shows what its scene left, and the
// characters of the opening stand still.
void UpdateStagePlay() {}
void UpdateEnemy1() {}
void UpdateEnemy2() {}
void UpdateAlertIcons() {}
void UpdateShadows() {}
void RetryStage(int32_t) {}
