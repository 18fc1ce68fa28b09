// Parsing of the input script (docs/replay.md).
#include "tools/replay/script.h"

#include <charconv>
#include <cstring>
#include <string_view>

namespace replay {
namespace {

// Turns script text into a timeline of input changes and stroke frames, one line at a time. A line
// is cut at '#', split into words and read either as "stroke" or as a frame number followed by
// names looked up in kInputs. The outcome grows in a local Script and moves to the caller only at
// the end, so a failed parse leaves *script untouched. The replay loop walks both lists with
// forward-only indices and therefore needs their frames in ascending order, which the parser
// ensures.
struct InputName {
    const char* name;
    int scanCode;  // keyboard key, or 0
    int padBit;    // joypad 1 bit, or 0
};

// The scan codes and pad bits of the game's inputs.
constexpr InputName kInputs[] = {
    {"up", 200, 0},      {"down", 208, 0},     {"left", 203, 0},      {"right", 205, 0},
    {"a", 30, 0},        {"s", 31, 0},         {"r", 19, 0},          {"esc", 1, 0},
    {"pad.up", 0, 8},    {"pad.down", 0, 1},   {"pad.left", 0, 2},    {"pad.right", 0, 4},
    {"pad.1", 0, 16},    {"pad.2", 0, 32},
};

// Used only in the message for an unknown input; keep it in step with kInputs.
constexpr const char* kInputList =
    "up, down, left, right, a, s, r, esc, pad.up, pad.down, pad.left, pad.right, pad.1, pad.2";

// '\r' counts as space so that scripts with CRLF line ends parse too.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The words are views into the line, valid only as long as the script text lives.
std::vector<std::string_view> SplitWords(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsSpace(line[i])) ++i;
        size_t start = i;
        while (i < line.size() && !IsSpace(line[i])) ++i;
        // Trailing spaces leave start equal to i at the end of the line, which must not add an
        // empty word.
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// Always returns false, so a caller can report and leave in one statement. error may be null.
bool Fail(std::string* error, int lineNo, const std::string& what) {
    if (error) *error = "input script line " + std::to_string(lineNo) + ": " + what;
    return false;
}

}  // namespace

bool ParseScript(const std::string& text, Script* script, std::string* error) {
    Script result;
    int lineNo = 0;
    int strokeFrame = 1;  // frame of the last key line, 1 before the first
    size_t pos = 0;
    // "<=" also handles text without a final newline: end becomes the text size and pos then
    // passes it. Text ending in a newline yields one more, empty line, which is skipped.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        std::vector<std::string_view> words = SplitWords(line);
        if (words.empty()) continue;

        if (words[0] == "stroke") {
            if (words.size() != 1)
                return Fail(error, lineNo, "'stroke' takes nothing after it, found '" +
                                               std::string(words[1]) + "'");
            // A stroke takes the frame of the key line above it: "10 a" followed by two stroke
            // lines stores 10 twice.
            result.strokeFrames.push_back(strokeFrame);
            continue;
        }

        const std::string_view first = words[0];
        int frame = 0;
        auto [ptr, ec] = std::from_chars(first.data(), first.data() + first.size(), frame);
        // The pointer test refuses "12x", where from_chars stops after 12; ec catches words
        // without digits and numbers too large for int.
        if (ec != std::errc() || ptr != first.data() + first.size())
            return Fail(error, lineNo,
                        "expected a frame number or 'stroke' at the start, found '" +
                            std::string(first) + "'");
        if (frame < 1) return Fail(error, lineNo, "frame numbers start at 1, found " + std::string(first));
        // An equal frame is refused too, so all inputs of one frame must stand on one line.
        if (!result.changes.empty() && frame <= result.changes.back().frame)
            return Fail(error, lineNo,
                        "frame " + std::to_string(frame) + " does not come after frame " +
                            std::to_string(result.changes.back().frame) + " of an earlier line");
        if (words.size() == 1)
            return Fail(error, lineNo,
                        "frame " + std::to_string(frame) + " names no inputs (write '-' for none)");

        InputChange change;
        change.frame = frame;
        // The change is still stored with nothing in it; that is what releases the inputs held
        // before.
        if (words.size() == 2 && words[1] == "-") {
            // nothing held
        } else {
            for (size_t w = 1; w < words.size(); ++w) {
                const std::string_view word = words[w];
                if (word == "-")
                    return Fail(error, lineNo, "'-' (nothing held) must stand alone after the frame");
                const InputName* found = nullptr;
                for (const InputName& input : kInputs)
                    if (word == input.name) found = &input;
                if (!found)
                    return Fail(error, lineNo,
                                "unknown input '" + std::string(word) + "' (inputs: " + kInputList +
                                    "; '-' for none)");
                if (found->scanCode) {
                    bool already = false;
                    // Naming a key twice, as in "5 a a", stores its code once.
                    for (int code : change.scanCodes) already = already || code == found->scanCode;
                    if (!already) change.scanCodes.push_back(found->scanCode);
                }
                // "pad.up pad.1" gives 8 | 16 = 24. Repeats change nothing, and keyboard keys add
                // 0.
                change.padBits |= found->padBit;
            }
        }
        result.changes.push_back(change);
        strokeFrame = frame;
    }
    *script = std::move(result);
    return true;
}

}  // namespace replay
