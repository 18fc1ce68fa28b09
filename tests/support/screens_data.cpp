/*
 * Prepares files, a save and scripted input for runs of the whole game, and collects what happened
 * in them. The data must be in the current directory before RunScenario starts, since the replay
 * engine reads from there. ScriptBuilder produces the input text; during the run a callback after
 * each frame appends the recorded calls and a copy of the globals to a Scenario. The Scenario's
 * query methods then only filter those stored calls, so they work after the run is over.
 */
#include "tests/support/screens_data.h"

#include <cstdio>
#include <filesystem>

#include "tests/support/game_fixture.h"
#include "tests/support/scene_stage_files.h"
#include "tests/support/test_files.h"

namespace screensdata {

const std::vector<ImageFile>& ScreenImages() {
    static const std::vector<ImageFile> images = {
        // scene 0
        {"bg01", 640, 480}, {"01-01", 230, 150}, {"01-02", 34, 25}, {"01-00", 111, 15},
        {"01", 345, 138}, {"o-2", 155, 267},
        // scene 50
        {"bg99", 640, 480}, {"05-03", 570, 17}, {"05-00", 111, 16}, {"05-01", 129, 153},
        {"05-02", 15, 15}, {"08-08", 94, 30}, {"map0b", 640, 480}, {"04-03", 377, 56},
        // scene 70
        {"07a", 198, 63}, {"07-99a", 120, 90}, {"07-99b", 120, 90}, {"07-00", 120, 99},
        // scene 80
        {"08-00", 79, 16}, {"08-01", 222, 184}, {"08-02", 84, 90}, {"08-03", 80, 15},
        // scenes 81, 82
        {"map80", 640, 300}, {"08-04", 360, 825}, {"c-03", 230, 24}, {"08-05", 200, 39},
        {"08-06", 300, 25}, {"08-07", 5, 9},
        // scene 90
        {"c-02", 120, 18}, {"c-11", 150, 180}, {"c-01", 150, 180}, {"c-20", 150, 180},
        {"sys20", 42, 25}, {"bgw", 640, 480}, {"00", 640, 480},
    };
    return images;
}

const std::vector<const char*>& ScreenSounds() {
    static const std::vector<const char*> sounds = {
        "01.wav", "02.wav", "05.wav", "06.wav", "07.wav", "08.wav", "15.wav", "30-1b.wav",
        "10.wav", "11.wav", "17.wav", "18.wav", "19.wav", "20.wav", "b01.wav", "m07.wav",
    };
    return sounds;
}

void WriteScreenData() {
    std::filesystem::create_directories("GDF");
    std::filesystem::create_directories("SE");
    // The stage's files first, so that the screens' sizes hold for the files
    // both load: choosing a stage then loads it without a missing file.
    scenestage::WriteStageFiles();
    std::uint32_t colour = 0x204060;
    for (const ImageFile& image : ScreenImages()) {
        // Each image gets its own colour, 0x204060, then 0x234567 and so on, so that pictures can
        // be told apart; bgw alone is white.
        const std::uint32_t rgb = std::string(image.name) == "bgw" ? 0xffffff : colour;
        gametest::WriteImage(image.name, image.width, image.height, rgb);
        colour += 0x030507;
    }
    for (const char* sound : ScreenSounds()) gametest::WriteSound(sound);
}

void RemoveImage(const std::string& name) { std::filesystem::remove("GDF/" + name); }

SaveValues DefaultSave() {
    SaveValues v{};
    // Save numbers count from 1, so kMusicOn (6) sets index 5.
    SetValue(v, kMusicOn, 1);
    return v;
}

SaveValues LaterStartSave() {
    SaveValues v = DefaultSave();
    SetValue(v, kFirstRunDone, 1);
    return v;
}

void WriteSave(const SaveValues& values) {
    std::vector<std::uint8_t> bytes;
    for (int value : values) {
        // Only the low byte of a value is kept: 256 is written as 0, and 266 as 13 10, just like
        // 10. The file is therefore one byte longer for each such value.
        const std::uint8_t low = static_cast<std::uint8_t>(value & 0xff);
        if (low == 10) bytes.push_back(13);
        bytes.push_back(low);
    }
    testfiles::WriteFile("save0", bytes);
}

GameState GameState::Capture() {
    GameState s;
// s.name is the member and ::name the global of the same name. The lists that declare the members
// also drive the copying, so a global added to a list is captured without a change here.
#define QV_CAPTURE_SCALAR(name, start) s.name = ::name;
#define QV_CAPTURE_ARRAY(name, count) \
    for (int i = 0; i < count; ++i) s.name[i] = ::name[i];
#define QV_CAPTURE_TABLE(type, name, count) \
    for (int i = 0; i < count; ++i) s.name[i] = ::name[i];
    QV_SCALAR_GLOBALS(QV_CAPTURE_SCALAR)
    QV_ARRAY_GLOBALS(QV_CAPTURE_ARRAY)
    QV_SLOT_TABLES(QV_CAPTURE_TABLE)
#undef QV_CAPTURE_SCALAR
#undef QV_CAPTURE_ARRAY
#undef QV_CAPTURE_TABLE
    return s;
}

// The line for frame 1 is written here, which is why next_ starts at 2.
ScriptBuilder::ScriptBuilder() { text_ = "1 -\n"; }

void ScriptBuilder::Line(int frame, const std::string& keys) {
    text_ += std::to_string(frame) + " " + keys + "\n";
}

// On a new builder, Tap("a") writes "2 a" and "3 -", returns 2 and leaves 4 as the next frame. The
// empty frame is part of the tap, so two taps in a row stay separate presses.
int ScriptBuilder::Tap(const std::string& keys) {
    const int frame = next_;
    Line(frame, keys);
    Line(frame + 1, "-");
    next_ = frame + 2;
    return frame;
}

// Hold("down", 3) at frame 4 writes "4 down" and "7 -", so the key is held in 4, 5 and 6 and the
// script goes on at 8. It needs at least 1 frame; with 0 both lines would name the same frame.
int ScriptBuilder::Hold(const std::string& keys, int frames) {
    const int frame = next_;
    Line(frame, keys);
    Line(frame + frames, "-");
    next_ = frame + frames + 1;
    return frame;
}

// No release line is written, so the keys stay held through Idle until the next call that writes a
// frame line.
int ScriptBuilder::Start(const std::string& keys) {
    const int frame = next_;
    Line(frame, keys);
    next_ = frame + 1;
    return frame;
}

void ScriptBuilder::Idle(int frames) { next_ += frames; }

void ScriptBuilder::IdleUntil(int frame) {
    // A frame already passed is ignored, which keeps the script's frame numbers ascending.
    if (frame > next_) next_ = frame;
}

// The line carries no frame number and leaves next_ alone.
void ScriptBuilder::Stroke() { text_ += "stroke\n"; }

// On a new builder this gives "1 -", "stroke", "54 a", "55 -" and returns 54. If the builder is
// already past kSkipFrame the tap falls later, so use the returned frame.
int ScriptToTitle(ScriptBuilder& script) {
    script.Stroke();
    script.IdleUntil(kSkipFrame);
    return script.Tap("a");
}

std::vector<headless::Call> Scenario::Named(const std::string& name) const {
    std::vector<headless::Call> out;
    for (const headless::Call& c : calls) {
        if (c.name == name) out.push_back(c);
    }
    return out;
}

std::vector<headless::Call> Scenario::Named(const std::string& name, int frame) const {
    std::vector<headless::Call> out;
    for (const headless::Call& c : calls) {
        if (c.name == name && c.frame == frame) out.push_back(c);
    }
    return out;
}

std::vector<std::string> Scenario::FileSounds() const {
    std::vector<std::string> out;
    for (const headless::Call& c : Named("StartFileSound")) {
        // Throws if the first argument is absent or not text, whereas FramesOf passes over such
        // calls.
        out.push_back(std::to_string(c.frame) + ":" + std::get<std::string>(c.args.at(0)));
    }
    return out;
}

std::vector<std::string> Scenario::CallsIn(int frame, const std::vector<std::string>& names) const {
    std::vector<std::string> out;
    for (const headless::Call& c : calls) {
        if (c.frame != frame) continue;
        // Calls keep their recorded order, whatever the order of names; a name given twice yields
        // its calls twice.
        for (const std::string& n : names)
            if (c.name == n) out.push_back(gametest::Describe(c));
    }
    return out;
}

std::vector<int> Scenario::FramesOf(const std::string& name, const std::string& firstArg) const {
    std::vector<int> out;
    for (const headless::Call& c : Named(name)) {
        const std::string* arg = c.args.empty() ? nullptr : std::get_if<std::string>(&c.args[0]);
        if (arg && *arg == firstArg) out.push_back(c.frame);
    }
    return out;
}

Scenario RunScenario(const std::string& script, int frames, const std::function<void(int)>& onFrame,
                     int pads) {
    Scenario scenario;
    replay::Config config;
    config.dataDir = "";  // the current directory
    config.input = script;
    config.frames = frames;
    config.pads = pads;
    config.draws = false;
    config.compose = false;
    // Fills index 0, so that a frame's number is its index in states.
    scenario.states.emplace_back();  // frame 0
    config.onFrame = [&](int frame) {
        const std::vector<headless::Call>& calls = headless::Calls();
        // Relies on the record holding just the calls since the previous present; otherwise
        // earlier calls would be appended again.
        scenario.calls.insert(scenario.calls.end(), calls.begin(), calls.end());
        // Cutting or filling to `frame` entries makes the push below land at states[frame], even
        // if a frame number was skipped.
        scenario.states.resize(frame);
        scenario.states.push_back(GameState::Capture());
        // Runs after the capture, so globals changed by onFrame first show in the next frame's
        // state.
        if (onFrame) onFrame(frame);
    };
    scenario.result = replay::Run(config);
    // The calls after the last present (the shutdown).
    const std::vector<headless::Call>& rest = headless::Calls();
    scenario.calls.insert(scenario.calls.end(), rest.begin(), rest.end());
    return scenario;
}

}  // namespace screensdata
