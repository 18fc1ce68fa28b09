// The narrow interface between the shared core and a backend (sdl, headless).
// Everything else (handles, decoding, compositor, mixer, paths, random) is shared.
#pragma once

#include <cstdint>

namespace platform {

class Backend {
public:
    virtual ~Backend() = default;

    // Starts the window (caption UTF-8, windowed or desktop full screen), the
    // input devices and the audio output. 0, or -1 on failure.
    virtual int Init(const char* caption, bool windowed) = 0;
    virtual void End() = 0;
    // After Init: switch at once between window and full screen.
    virtual void SetWindowMode(bool windowed) = 0;

    // 0 while the window is open, -1 once closed; blocks while the window
    // lacks input focus (until focus returns or the window closes).
    virtual int Pump() = 0;
    // Shows the 640x480 XRGB8888 picture, returning at the next 1/60 s deadline
    // after the previous one.
    virtual void Present(const std::uint32_t* pixels) = 0;
    // Waits ms milliseconds, keeping the window alive; ends early on close
    // (then -1, else 0).
    virtual int Wait(int ms) = 0;
    // Waits until everything is released, something pressed, then released;
    // -1 early on close, else 0.
    virtual int WaitForKeyStroke() = 0;

    virtual bool KeyDown(int dikScanCode) = 0;
    virtual int PadCount() = 0;
    virtual int PadBits(int pad) = 0;

    // Whether the window has been closed, looking at the events that came
    // meanwhile: for the game's thread inside a long wait of its own.
    virtual bool CloseRequested() { return false; }

    // Guards the mixer against the audio thread, if there is one.
    virtual void LockAudio() {}
    virtual void UnlockAudio() {}

    // Seed of GetRandomUpTo at InitPlatform.
    virtual std::uint64_t RandomSeed() = 0;
};

Backend* CurrentBackend();
void SetCurrentBackend(Backend* backend);  // nullptr: the sdl backend
Backend* SdlBackend();

class AudioLock {
public:
    AudioLock() { CurrentBackend()->LockAudio(); }
    ~AudioLock() { CurrentBackend()->UnlockAudio(); }
    AudioLock(const AudioLock&) = delete;
    AudioLock& operator=(const AudioLock&) = delete;
};

}  // namespace platform
