// A way for tests into the save's write: the calls after the temporary file is
// open fail only on a failing disk, which no test can make at will.
#pragma once

#include <functional>

// The calls of a write, in their order.
enum class SaveWriteStep { kWrite, kSync, kClose, kRename, kFolderSync };

// Asked before each step: an errno fails the step as the system would have
// (the call is not made; a close is still made, so that nothing leaks), 0
// lets it be made. Empty, as the game has it: every call is made.
void SetSaveWriteFault(std::function<int(SaveWriteStep)> fault);
