#include "stage/stage.h"

// Not built yet.
void RunStageScript(int32_t) {}
void BeginDemo() {}
void ShowPage(const char*) {}
void StartCalmTune() {}
void RunClearSequence() {}
void RunFailSequence() {}
void RetryStage(int32_t) {}
