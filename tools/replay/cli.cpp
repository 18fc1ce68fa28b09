// The command line of quorvane-replay (docs/replay.md), in the engine library
// so that tests run it in process.
#include "tools/replay/cli.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "tools/replay/replay.h"

namespace replay {

namespace {

// Goes to standard output for --help. Also appended to the error message when an argument is
// unknown or lacks its value.
const char kUsage[] =
    "usage: quorvane-replay [options]\n"
    "  --data DIR      working directory of the game (GDF/, SE/, save0); default: .\n"
    "  --input FILE    input script ('-' for standard input); default: nothing pressed\n"
    "  --frames N      after frame N the window counts as closed; default: no limit\n"
    "  --seed N        seed of GetRandomUpTo; default: 1\n"
    "  --pads N        joypads found at start-up; default: 0\n"
    "  --trace FILE    one JSON object per frame ('-' for standard output)\n"
    "  --draws         also trace the per-slot DrawGraphPart and SetBlendState calls\n"
    "  --shot F:FILE   the picture presented at frame F, as .png or .bmp (repeatable)\n"
    "  --no-compose    skip composing the picture (for speed; no shots)\n"
    "See docs/replay.md for the script and trace formats.\n";

// Prints and hands back the status in one call, so that a bad argument can end the run with a
// plain "return Fail(...)".
int Fail(const std::string& message) {
    std::fprintf(stderr, "quorvane-replay: %s\n", message.c_str());
    return kHarnessErrorStatus;
}

// Accepts the text only if all of it is one number: for "12x" from_chars stops at the x, so end
// falls short of the text's end and the result is false. A number too large for T comes back as an
// error in ec. *value is written on success only.
template <typename T>
bool ParseNumber(std::string_view text, T* value, T least) {
    T v{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || v < least) return false;
    *value = v;
    return true;
}

// Appends to *text rather than replacing it, so a second --input adds its script after the first.
bool ReadAll(const std::string& path, std::string* text) {
    std::FILE* f = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text->append(buffer, n);
    // fread gives 0 both at the end of the file and on an error; only ferror tells them apart, and
    // it must be asked before the file is closed.
    bool ok = !std::ferror(f);
    if (f != stdin) std::fclose(f);
    return ok;
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& args) {
    replay::Config config;
    config.dataDir = ".";
    const size_t argc = args.size();
    for (size_t i = 0; i < argc; ++i) {
        const std::string_view arg = args[i];
        // Steps i on to the value, so that the loop does not read it again as an option; call it
        // once per option. The value is taken as it stands: "--data --draws" names a directory
        // "--draws". Null means that the option came last.
        auto value = [&]() -> const char* { return i + 1 < argc ? args[++i].c_str() : nullptr; };
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--draws") {
            config.draws = true;
        } else if (arg == "--no-compose") {
            config.compose = false;
        } else if (arg == "--data" || arg == "--input" || arg == "--frames" || arg == "--seed" ||
                   arg == "--pads" || arg == "--trace" || arg == "--shot") {
            const char* v = value();
            if (!v) return Fail(std::string(arg) + " needs a value\n" + kUsage);
            const std::string_view text = v;
            if (arg == "--data") {
                config.dataDir = v;
            } else if (arg == "--input") {
                if (!ReadAll(v, &config.input))
                    return Fail("cannot read the input script " + std::string(v) + ": " +
                                std::strerror(errno));
            } else if (arg == "--frames") {
                if (!ParseNumber(text, &config.frames, 1))
                    return Fail("--frames needs a whole number of at least 1, not '" + std::string(v) + "'");
            } else if (arg == "--seed") {
                // The type is spelled out because the plain 0 is an int, which would clash with
                // the type deduced from the seed's pointer.
                if (!ParseNumber<std::uint64_t>(text, &config.seed, 0))
                    return Fail("--seed needs a whole number of 0 or more, not '" + std::string(v) + "'");
            } else if (arg == "--pads") {
                if (!ParseNumber(text, &config.pads, 0) || config.pads > 8)
                    return Fail("--pads needs a number from 0 to 8, not '" + std::string(v) + "'");
            } else if (arg == "--trace") {
                config.tracePath = v;
            } else {
                // Only the first colon splits, so the file name may hold more: "12:C:/a.png" is
                // frame 12 and "C:/a.png". An empty name, as in "12:", is refused.
                const size_t colon = text.find(':');
                int frame = 0;
                if (colon == std::string_view::npos || !ParseNumber(text.substr(0, colon), &frame, 1) ||
                    colon + 1 == text.size())
                    return Fail("--shot needs FRAME:FILE with a frame of at least 1, not '" +
                                std::string(v) + "'");
                config.shots.emplace_back(frame, std::string(text.substr(colon + 1)));
            }
        } else {
            return Fail("unknown argument '" + std::string(arg) + "'\n" + kUsage);
        }
    }

    // Reached only once every argument has been accepted, so a mistake in the last one still stops
    // the replay before it starts.
    const replay::Result result = replay::Run(config);
    // An error from the replay outranks the game's own exit status.
    if (!result.error.empty()) return Fail(result.error);
    return result.exitStatus;
}

}  // namespace replay
