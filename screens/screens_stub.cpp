#include "screens/screens.h"

// No input is read and no screen runs yet.
void PollInput() {}
void UpdateState() {}
