// The system and input operations, the game's file opens, and the choice of
// the current backend.
#include <cstdio>
#include <string>

#include "platform/backend.h"
#include "platform/core.h"
#include "platform/platform.h"

namespace platform {
namespace {

// Caption and mode can be set before InitPlatform, which hands both to the backend's Init.
struct SystemState {
    bool initialized = false;
    bool windowed = true;
    std::string caption;
};

SystemState g_sys;
Backend* g_backend = nullptr;

}  // namespace

RecordSettings g_record;

// The SDL backend stands in while none is set, also after SetCurrentBackend(nullptr). The choice
// is made on each call, so a switch takes effect at once.
Backend* CurrentBackend() { return g_backend ? g_backend : SdlBackend(); }

void SetCurrentBackend(Backend* backend) { g_backend = backend; }

// Clears the record without calling the backend's End; the next InitPlatform runs Init again.
void ResetSystem() { g_sys = SystemState{}; }

void ResetCore() {
    ResetSounds();
    ResetGraphics();
    ResetSystem();
}

}  // namespace platform

using namespace platform;

int SetLogFileEnabled(int flag) {
    Record("SetLogFileEnabled", flag);
    return 0;  // no log file is written either way
}

int SetWindowCaption(const char* text) {
    Record("SetWindowCaption", text);
    // A null text becomes the empty caption, since a std::string must not be assigned from null.
    // Only InitPlatform reads it.
    g_sys.caption = text ? text : "";
    return 0;
}

int ChangeWindowMode(int windowed) {
    Record("ChangeWindowMode", windowed);
    g_sys.windowed = windowed != 0;
    // Before InitPlatform the mode is only stored; afterwards the backend switches first and
    // ReleaseAllImages follows.
    if (g_sys.initialized) {
        CurrentBackend()->SetWindowMode(g_sys.windowed);
        ReleaseAllImages();
    }
    return 0;
}

int InitPlatform() {
    Record("InitPlatform");
    // A repeated call succeeds without a second Init and without reseeding.
    if (g_sys.initialized) return 0;
    Backend* b = CurrentBackend();
    // On failure initialized stays false, so a later call tries again and EndPlatform leaves the
    // backend alone.
    if (b->Init(g_sys.caption.c_str(), g_sys.windowed) != 0) return -1;
    g_sys.initialized = true;
    SeedRandom(b->RandomSeed());
    return 0;
}

int EndPlatform() {
    Record("EndPlatform");
    if (g_sys.initialized) {
        EndSoundWork();  // SDL's sound converters must not outlive SDL
        CurrentBackend()->End();
        g_sys.initialized = false;
    }
    return 0;
}

int PumpWindowMessages() {
    Record("PumpWindowMessages");
    return CurrentBackend()->Pump();
}

int WaitMilliseconds(int ms) {
    Record("WaitMilliseconds", ms);
    return CurrentBackend()->Wait(ms);
}

void Sleep(int ms) {
    Record("Sleep", ms);
    CurrentBackend()->Wait(ms);
}

int WaitForKeyStroke() {
    Record("WaitForKeyStroke");
    return CurrentBackend()->WaitForKeyStroke();
}

int GetRandomUpTo(int n) {
    Record("GetRandomUpTo", n);
    return RandomUpTo(n);
}

int CheckKeyDown(int scanCode) {
    Record("CheckKeyDown", scanCode);
    return CurrentBackend()->KeyDown(scanCode) ? 1 : 0;
}

int GetPadCount() {
    Record("GetPadCount");
    return CurrentBackend()->PadCount();
}

int GetPadInputBits(int pad) {
    Record("GetPadInputBits", pad);
    return CurrentBackend()->PadBits(pad);
}

std::FILE* OpenFile(const char* path, const char* mode) {
    Record("OpenFile", path, mode);
    // A null argument is answered like a failed open, before fopen could see it.
    if (!path || !mode) return nullptr;
    return std::fopen(TranslatePath(path).c_str(), mode);
}
