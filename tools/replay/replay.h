// The replay engine: runs the game's own code on the headless backend with a
// scripted input, as fast as it can, and reports what happened frame by frame.
// The command line (quorvane-replay) and the scenario tests both use it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace replay {

struct Config {
    std::string dataDir;        // working directory of the run (GDF/, SE/, save0)
    std::string input;          // the input script's text (format in docs/replay.md)
    int frames = 0;             // after this frame the window counts as closed; 0: no limit
    std::uint64_t seed = 1;     // seed of GetRandomUpTo
    int pads = 0;               // joypads found at start-up
    bool draws = false;         // record the per-slot draw and blend calls in the trace
    bool compose = true;        // compose the picture (off only for speed)
    std::string tracePath;      // JSON lines, one object per frame; empty: none
    std::vector<std::pair<int, std::string>> shots;  // frame and .png/.bmp path
    // Called after each frame's present, with the frame's number; the game's
    // globals hold the state after that frame, and headless::PresentedPixels()
    // is its picture (only here: the harness keeps no copy of it).
    std::function<void(int frame)> onFrame;
};

struct Result {
    int exitStatus = 0;   // what the game returned
    int framesRun = 0;
    std::string error;    // a bad script or an unwritable output, else empty
};

// Parses the script, restores the program-start state, installs the headless
// backend, runs the game in dataDir and returns to the previous directory.
Result Run(const Config& config);

}  // namespace replay
