// The command line of quorvane-replay: parses the arguments, runs the replay
// and gives the exit status: the game's own, or kHarnessErrorStatus (with a
// message on standard error) for bad arguments, a bad script or an output that
// could not be written.
#pragma once

#include <string>
#include <vector>

namespace replay {

constexpr int kHarnessErrorStatus = 2;

// args without the program name.
int RunCommandLine(const std::vector<std::string>& args);

}  // namespace replay
