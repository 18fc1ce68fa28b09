// The replay harness's input script: which keys and pad inputs are held from
// which frame on, and when key strokes are queued (format in docs/replay.md).
#pragma once

#include <string>
#include <vector>

namespace replay {

// From `frame` on exactly these inputs are held, until the next change.
struct InputChange {
    int frame = 1;
    std::vector<int> scanCodes;  // DirectInput scan codes of the keys held
    int padBits = 0;             // bits of joypad 1
};

struct Script {
    std::vector<InputChange> changes;  // frames strictly increasing
    std::vector<int> strokeFrames;     // one entry per stroke: queued before this frame
};

// Parses the script's text. On a bad line returns false and sets *error to a
// message that names the line ("input script line 3: ...").
bool ParseScript(const std::string& text, Script* script, std::string* error);

}  // namespace replay
