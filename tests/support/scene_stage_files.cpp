/*
 * Holds the image and sound names of the stage's scene and writes small files from the same lists,
 * so what a suite expects and what is on disk cannot drift apart.
 */
#include "tests/support/scene_stage_files.h"

#include "tests/support/game_fixture.h"

namespace scenestage {

std::vector<std::string> StageImages(int stage) {
    std::vector<std::string> names = {"map_a1", "map_a2", "map_a3", "map_a4", "map_a5", "c-02",  "o-1",
                                      "o-2",    "c-11",   "c-01",   "c-01b",  "c-20",   "sys00", "sys01",
                                      "sys02",  "sys02-2", "sys03", "sys04",  "sys05",  "sys06", "sys07",
                                      "sys08",  "sys09",  "sys20",  "sys21",  "map0",   "tr0"};
    // Stages count from 0 but these names from 1: stage 0 adds tr01.
    names.push_back("tr0" + std::to_string(stage + 1));
    names.push_back("tr0-1");
    names.push_back("tr0-2");
    // The position matters, as the result is in load order: stage 3 ends with tr0-2, tr0-6, tr0-7,
    // tr0-5.
    if (stage == 0) names.push_back("tr0-4");
    if (stage == 3 || stage == 4) names.push_back("tr0-6");
    names.push_back("tr0-7");
    names.push_back("tr0-5");
    return names;
}

const std::vector<std::string>& StageSounds() {
    // 17.wav and 18.wav stand twice because each load has its own entry; removing the repeats
    // would break the order.
    static const std::vector<std::string> sounds = {"10.wav", "11.wav", "17.wav", "18.wav", "19.wav",
                                                    "20.wav", "17.wav", "18.wav", "24.wav", "14.wav",
                                                    "b01.wav", "b02.wav", "b03.wav"};
    return sounds;
}

void WriteStageFiles() {
    for (int stage = 0; stage < 5; ++stage) {
        for (const std::string& name : StageImages(stage)) gametest::WriteImage(name, 2, 2, 0x336699);
    }
    for (const char* room : {"b", "c", "d"}) {
        // The tiles of room a are already written, being in StageImages.
        for (int n = 1; n <= 5; ++n) gametest::WriteImage(std::string("map_") + room + std::to_string(n), 2, 2, 0x996633);
    }
    for (const std::string& name : StageSounds()) gametest::WriteSound(name);
}

}  // namespace scenestage
