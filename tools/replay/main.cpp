// quorvane-replay: runs the game's own code on the headless backend with a
// scripted input, as fast as it can, and writes a trace and shots
// (docs/replay.md).
#include <string>
#include <vector>

#include "tools/replay/cli.h"

int main(int argc, char** argv) {
    return replay::RunCommandLine(std::vector<std::string>(argv + 1, argv + argc));
}
