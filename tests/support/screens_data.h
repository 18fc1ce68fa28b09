// Test data and scenario helpers for the screens outside a stage.
//
// WriteScreenData writes, into the current directory's GDF/ and SE/, a tiny
// masked BMP for every image that scenes 0, 50, 70, 80, 81, 82 and 90 load
// (each as large as the widest rectangle the screens cut from it; character
// sheets one cell) and a short WAV for every sound the screens load or play,
// after the stage's files (scenestage::WriteStageFiles), so that a stage chosen
// in a scenario loads too.
// RunScenario runs the whole game on the replay engine in the current
// directory and keeps every recorded call with its frame.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "runtime/globals.h"
#include "tests/support/game_fixture.h"
#include "tools/replay/replay.h"

namespace screensdata {

// The images (name in GDF/, width, height) the screens' scenes load.
struct ImageFile {
    const char* name;
    int width;
    int height;
};
const std::vector<ImageFile>& ScreenImages();
// The sound files (name in SE/) the screens load or play by name.
const std::vector<const char*>& ScreenSounds();

void WriteScreenData();
// Removes GDF/<name>, so that its load fails.
void RemoveImage(const std::string& name);

// The 44 values of "save0" by save number (values[0] is value 1, the first-run
// flag); defaults: all 0 except the music option (value 6), 1.
using SaveValues = std::array<int, 44>;
SaveValues DefaultSave();
// A save file as the game writes it (a low byte 10 as 13 10).
void WriteSave(const SaveValues& values);
// Save numbers of the values the screens use.
enum SaveNumber {
    kFirstRunDone = 1,
    kTitleAltMenu = 4,
    kFrameDelay = 5,
    kMusicOn = 6,
    kBonusUnlocked = 7,
    kBonusMarker = 8,
    kExtraOptionAvail = 9,
    kBonusEnemyMarker = 10,
    kStageCleared0 = 12,  // to 16
};
inline void SetValue(SaveValues& v, int number, int value) { v[number - 1] = value; }
// A save of a later start: the first-run flag set, everything else default.
SaveValues LaterStartSave();

// A copy of every global of the game, members named as the globals.
struct GameState {
#define QV_STATE_SCALAR(name, start) int32_t name;
#define QV_STATE_ARRAY(name, count) int32_t name[count];
#define QV_STATE_TABLE(type, name, count) type name[count];
    QV_SCALAR_GLOBALS(QV_STATE_SCALAR)
    QV_ARRAY_GLOBALS(QV_STATE_ARRAY)
    QV_SLOT_TABLES(QV_STATE_TABLE)
#undef QV_STATE_SCALAR
#undef QV_STATE_ARRAY
#undef QV_STATE_TABLE
    static GameState Capture();
};

// An input script built frame by frame: line 1 holds nothing; each call goes
// on from the first frame not yet scripted.
class ScriptBuilder {
public:
    ScriptBuilder();
    // Holds `keys` (script names, e.g. "a" or "down a") in one frame and nothing
    // in the next; returns the frame of the press.
    int Tap(const std::string& keys);
    // Holds `keys` from the next frame for `frames` frames, then nothing;
    // returns the first frame held.
    int Hold(const std::string& keys, int frames);
    // Holds `keys` from the next frame on until a later call; returns the frame.
    int Start(const std::string& keys);
    // Lets `frames` frames pass with the input as it stands.
    void Idle(int frames);
    // Goes on at `frame` (not before the next free frame).
    void IdleUntil(int frame);
    // Queues one key stroke for WaitForKeyStroke.
    void Stroke();
    int Next() const { return next_; }  // the first frame not yet scripted
    const std::string& Text() const { return text_; }

private:
    void Line(int frame, const std::string& keys);
    std::string text_;
    int next_ = 2;
};

// Every call recorded during a run, with its frame, and the state after each
// frame.
struct Scenario {
    replay::Result result;
    std::vector<headless::Call> calls;
    std::vector<GameState> states;  // states[f]: after frame f (states[0]: unused)

    const GameState& At(int frame) const { return states.at(frame); }

    // The calls with this name (in any frame, or in the given frame).
    std::vector<headless::Call> Named(const std::string& name) const;
    std::vector<headless::Call> Named(const std::string& name, int frame) const;
    // The file sounds started, as "frame:path", in order.
    std::vector<std::string> FileSounds() const;
    // The calls of one frame that have one of these names, described as text
    // ("WaitMilliseconds(600)"), in order.
    std::vector<std::string> CallsIn(int frame, const std::vector<std::string>& names) const;
    // The frames in which the call with this name and first text argument was made.
    std::vector<int> FramesOf(const std::string& name, const std::string& firstArg) const;
};

// Runs the game with the input script for at most `frames` frames (0: until it
// ends), calling onFrame(frame) after each present, with `pads` joypads.
Scenario RunScenario(const std::string& script, int frames,
                     const std::function<void(int)>& onFrame = {}, int pads = 0);

// A later start (save with the first-run flag 1, or `save`) goes to the title
// by the opening's skip: the stroke of step 0 is queued, confirm is tapped at
// kSkipFrame (step 2 began in the frame before), and the title loads in that
// frame. The builder goes on after it.
constexpr int kSkipFrame = 54;
int ScriptToTitle(ScriptBuilder& script);

}  // namespace screensdata

// The fixture of the screens' suites: GameTest's fresh state and directory,
// with the screens' data written into it; the replay engine starts the platform.
class ScreensTest : public GameTest {
protected:
    ScreensTest() { startPlatform = false; }
    void SetUp() override {
        GameTest::SetUp();
        screensdata::WriteScreenData();
    }
};

