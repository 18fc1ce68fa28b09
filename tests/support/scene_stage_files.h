// Files of the stage's scene for the suites of the stage layout and the map:
// a tiny masked image for every picture scene 51 loads in any stage, the tiles
// of all four rooms, and a short WAV for every sound it loads.
#pragma once

#include <string>
#include <vector>

namespace scenestage {

// Image names in GDF/ in the order scene 51 loads them for `stage`.
std::vector<std::string> StageImages(int stage);
// Sound names in SE/ in the order scene 51 loads them (one entry per load).
const std::vector<std::string>& StageSounds();

// Writes every file above, for all five stages, and the tiles map_a1 to map_d5.
void WriteStageFiles();

}  // namespace scenestage
