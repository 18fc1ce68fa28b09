// The fixture of the stage-script and stage-button suites: GameTest's fresh
// state, with the globals a stage's scene load leaves (the slots and values
// the scripts and the button reactions read), set directly without loading
// any file. Stage routines other than the script are not run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/globals.h"
#include "tests/support/game_fixture.h"
#include "tests/support/screens_data.h"

namespace stagetest {

// DirectInput scan codes of the keys a stage reads.
constexpr int kKeyA = 30, kKeyS = 31, kKeyUp = 200, kKeyLeft = 203, kKeyRight = 205,
              kKeyDown = 208;

// The page sounds as recorded: a page shows, and a page that marks a turn.
inline const std::string kPageSoundCall = "StartFileSound(\".\\SE\\02.wav\",1)";
inline const std::string kPageMarkSoundCall = "StartFileSound(\".\\SE\\04.wav\",1)";

// Handles the fixture puts in the sound tables, to tell the calls apart.
constexpr int32_t kCalmTune = 101, kAlertTune = 102, kChaseTune = 103, kPressEffect = 110;

// The stage's start as the stage select's choice and scene 51 leave it:
// g_state 51, step 0, title box shown, map covered, locks dirs 1 and cancel 1,
// and the meters, minimap, map strip and message window at their start.
void StartStage(int32_t stage);

// The sound calls recorded so far (StartFileSound, StartSoundHandle,
// HaltSoundHandle), described; and the same, dropping the record.
std::vector<std::string> SoundCalls();
std::vector<std::string> TakeSoundCalls();

// Runs the script `frames` times for g_stage.
void Script(int frames = 1);
// One frame of input and script: the keys held, the poll (which calls the
// button reactions), then the script.
void Frame(const std::vector<int>& keys = {});

// Whole-state comparison, for "nothing changes".
bool SameState(const screensdata::GameState& a, const screensdata::GameState& b);

}  // namespace stagetest

class StageTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        stagetest::StartStage(0);
    }
};
