// quorvane-replay: runs the game's own code on the headless backend with a
// scripted input, as fast as it can, and writes a trace and shots
// (docs/replay.md).
#include <malloc.h>

#include <string>
#include <vector>

#include "tools/replay/cli.h"

int main(int argc, char** argv) {
    mallopt(M_ARENA_MAX, 1);  // one heap for every thread, as the game has it (runtime/main.cpp)
    return replay::RunCommandLine(std::vector<std::string>(argv + 1, argv + argc));
}
