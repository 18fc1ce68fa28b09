// The replay engine: the game's own code on the headless backend, driven by an
// input script, with a per-frame trace and shots (docs/replay.md).
#include "tools/replay/replay.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "platform/headless.h"
#include "runtime/globals.h"
#include "runtime/runtime.h"
#include "tools/replay/image_file.h"
#include "tools/replay/script.h"
#include "tools/replay/trace.h"

namespace replay {
namespace {

// Run checks the script and the shot list before it touches the game, then opens the trace, enters
// the data directory, installs the headless backend and calls GameMain. The work of each frame
// happens in the present hook: trace record, shots, onFrame, then the input of the next frame.
// Output paths are settled before the directory changes, so they stay relative to the caller's
// directory. result.error keeps the first failure; later ones do not replace it, and a failed shot
// does not stop the run.
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

// The trace's destination: a file, or standard output for "-".
class TraceFile {
public:
    // Covers the early returns of Run. After an explicit Close, file_ is null and this does
    // nothing.
    ~TraceFile() { Close(nullptr); }

    bool Open(const std::string& path, std::string* error) {
        path_ = path;
        if (path == "-") {
            file_ = stdout;
        } else {
            file_ = std::fopen(path.c_str(), "wb");
            if (!file_) {
                *error = "cannot write the trace " + path + ": " + std::strerror(errno);
                return false;
            }
            // setvbuf has to come before any other operation on the stream.
            std::setvbuf(file_, nullptr, _IOFBF, 1 << 20);
        }
        buffer_.reserve(64 * 1024);
        return true;
    }
    bool IsOpen() const { return file_ != nullptr; }
    std::string& Buffer() { return buffer_; }

    // Writes the buffer out and empties it for the next record.
    void Flush() {
        if (!file_ || buffer_.empty()) return;
        // A failed write is only remembered here; the run goes on and Close reports it.
        if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) failed_ = true;
        buffer_.clear();
    }

    // Closes the file; false (and *error) if any write failed.
    bool Close(std::string* error) {
        if (!file_) return true;
        Flush();
        // Data may still sit in the stdio buffer, so a full disk can show up only at this flush or
        // at fclose.
        bool ok = !failed_ && std::fflush(file_) == 0;
        // fclose stands first so that it runs even when ok is already false. Standard output is
        // flushed but left open for the rest of the process.
        if (file_ != stdout) ok = (std::fclose(file_) == 0) && ok;
        file_ = nullptr;
        if (!ok && error) *error = "writing the trace " + path_ + " failed";
        return ok;
    }

private:
    std::string path_;
    std::FILE* file_ = nullptr;
    std::string buffer_;
    bool failed_ = false;
};

// Changes into a directory and back again when it goes out of scope.
class WorkingDirectory {
public:
    // Notes the current directory before changing it. An empty dir means the run stays where it
    // is, and the destructor then has nothing to undo.
    bool Enter(const std::string& dir, std::string* error) {
        std::error_code ec;
        previous_ = std::filesystem::current_path(ec);
        if (ec) {
            *error = "cannot tell the current directory: " + ec.message();
            return false;
        }
        if (dir.empty()) return true;
        if (::chdir(dir.c_str()) != 0) {
            *error = "cannot enter the data directory " + dir + ": " + std::strerror(errno);
            return false;
        }
        // Set only after chdir succeeded, so a failed Enter does not trigger a return.
        entered_ = true;
        return true;
    }
    ~WorkingDirectory() {
        if (entered_ && ::chdir(previous_.c_str()) != 0)
            std::fprintf(stderr, "quorvane-replay: cannot return to %s\n", previous_.c_str());
    }

private:
    std::filesystem::path previous_;
    bool entered_ = false;
};

// Passes on the complete held state, not a difference: for a "-" line both calls still happen,
// with no keys and no bits.
void ApplyInput(const InputChange& change) {
    headless::SetHeldKeys(change.scanCodes);
    headless::SetPadBits(change.padBits);
}

}  // namespace

Result Run(const Config& config) {
    Result result;

    Script script;
    if (!ParseScript(config.input, &script, &result.error)) return result;

    struct Shot {
        int frame;
        std::string path;  // absolute, as the data directory is entered
        std::string named; // as the caller gave it
        bool written;
    };
    std::vector<Shot> shots;
    for (const auto& [frame, path] : config.shots) {
        // Refused now, since the hook counts from frame 1 and the mistake would otherwise show
        // only after the whole run.
        if (frame < 1) {
            result.error = "shot " + path + ": frame numbers start at 1";
            return result;
        }
        if (!IsImagePath(path)) {
            result.error = "shot " + path + ": the name must end in .png or .bmp";
            return result;
        }
        if (!config.compose) {
            result.error = "shot " + path + ": shots need the picture composed";
            return result;
        }
        // Output paths are the caller's, not the data directory's.
        std::error_code ec;
        // Must come before cwd.Enter, which changes what a relative path means. If it cannot be
        // resolved, the path is used as given.
        std::filesystem::path absolute = std::filesystem::absolute(path, ec);
        shots.push_back({frame, ec ? path : absolute.string(), path, false});
    }

    TraceFile trace;
    if (!config.tracePath.empty() && !trace.Open(config.tracePath, &result.error)) return result;

    WorkingDirectory cwd;
    if (!cwd.Enter(config.dataDir, &result.error)) return result;

    RestoreProgramStartState();
    headless::Options options;
    options.padCount = config.pads;
    options.seed = config.seed;
    options.recordDraws = config.draws;
    options.compose = config.compose;
    options.keepPresented = false;  // shots and onFrame read the picture in the present hook
    headless::Install(options);

    // Input of frame 1, and the strokes queued before it.
    size_t nextChange = 0;
    size_t nextStroke = 0;
    // Applies everything due up to and including this frame. Both indices only move forward, so
    // each entry is used once; with strokes at 1, 1 and 5, inputFor(1) queues two and inputFor(5)
    // the third.
    auto inputFor = [&](int frame) {
        while (nextChange < script.changes.size() && script.changes[nextChange].frame <= frame)
            ApplyInput(script.changes[nextChange++]);
        while (nextStroke < script.strokeFrames.size() && script.strokeFrames[nextStroke] <= frame) {
            headless::QueueKeyStroke();
            ++nextStroke;
        }
    };
    inputFor(1);

    // The lambda refers to locals of Run, so the hook has to be removed before Run returns.
    headless::SetPresentHook([&](int frame) {
        result.framesRun = frame;
        if (trace.IsOpen()) {
            AppendFrameRecord(trace.Buffer(), frame, headless::NowMs(), headless::Calls());
            trace.Flush();
        }
        for (Shot& shot : shots) {
            // No break after a match: several shots may name the same frame, for example one .png
            // and one .bmp.
            if (shot.frame != frame) continue;
            std::string error;
            if (!WriteImage(shot.path, headless::PresentedPixels(), kScreenWidth, kScreenHeight,
                            &error) &&
                result.error.empty())
                result.error = "shot " + shot.named + " of frame " + std::to_string(frame) + ": " + error;
            // Means the frame was reached, even if writing failed; that failure has its own
            // message, and the check after the run must not call the frame missing.
            shot.written = true;
        }
        if (config.onFrame) config.onFrame(frame);
        // Comes after the trace record and onFrame, so that both can still read this frame's
        // calls.
        headless::TakeCalls();
        // Input for frame + 1 is set at the end of this present, before the game goes on to that
        // frame.
        inputFor(frame + 1);
        if (config.frames > 0 && frame >= config.frames) headless::CloseWindow();
    });

    result.exitStatus = GameMain();
    headless::SetPresentHook(nullptr);

    if (trace.IsOpen()) {
        // Carries the calls logged after the last present, which belong to no frame record.
        AppendEndRecord(trace.Buffer(), result.framesRun, headless::NowMs(), result.exitStatus,
                        headless::Calls());
        std::string error;
        if (!trace.Close(&error) && result.error.empty()) result.error = error;
    }
    // With a shot at frame 12 and a run that ends after frame 10, this reports frame 12 as never
    // presented.
    for (const Shot& shot : shots) {
        if (!shot.written && result.error.empty())
            result.error = "shot " + shot.named + ": frame " + std::to_string(shot.frame) +
                           " was never presented (the run ended after frame " +
                           std::to_string(result.framesRun) + ")";
    }
    return result;
}

}  // namespace replay
