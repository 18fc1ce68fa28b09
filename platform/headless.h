// The headless backend: no window, no device, a virtual clock, scripted input,
// and every platform call recorded. Tests and the replay harness run the game on it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace headless {

using Arg = std::variant<long long, std::string>;

struct Call {
    std::string name;       // the operation, e.g. "StartFileSound"
    std::vector<Arg> args;  // as the game passed them; paths untranslated
    int frame;              // 0 before the main loop's first pump, then presents + 1
};

struct Options {
    int padCount = 0;          // joypads found at start-up
    std::uint64_t seed = 1;    // seed of GetRandomUpTo
    bool recordDraws = true;   // record DrawGraphPart and SetBlendState too
    bool compose = true;       // actually compose the back buffer
    bool initFails = false;    // InitPlatform returns -1
    // Copy each presented picture, so that PresentedPixels() holds it while
    // the next frame is drawn (what tests reading the shown picture between
    // frames ask for). Off, nothing is copied: PresentedPixels() is then the
    // back buffer itself, which holds the presented picture from the present
    // until the game's next clear or draw (so in the present hook, where the
    // replay harness reads it), and nullptr after.
    bool keepPresented = true;
};

// Makes the headless backend current with a fresh state: no handles (the next
// one issued is 1), clock at 0, nothing held, no strokes queued, window open,
// no calls recorded. Uninstall returns to the real backend.
void Install(const Options& options = {});
void Uninstall();

// Input, in effect from the next device read on.
void SetHeldKeys(const std::vector<int>& scanCodes);  // keyboard keys held
void SetPadBits(int bits);                            // joypad 1
void QueueKeyStroke();  // one stroke for WaitForKeyStroke; with none queued the wait closes the window
void CloseWindow();     // PumpWindowMessages returns -1 from now on

// Called right after every PresentScreen with the number of the frame just
// presented (1 for the first); the replay harness sets the next frame's input here.
void SetPresentHook(std::function<void(int frame)> hook);

std::uint64_t NowMs();       // virtual time
int FramesPresented();
std::vector<Call> TakeCalls();             // recorded calls since the last take
const std::vector<Call>& Calls();          // the same without taking them
const std::uint32_t* PresentedPixels();    // 640x480 XRGB8888 of the last present (see keepPresented)
const std::uint32_t* BackBufferPixels();   // 640x480 XRGB8888 as composed so far

// Size of a live image; false for 0, -1, released or never issued handles.
bool ImageSize(int handle, int* width, int* height);

// Sound state for tests: whether a handle (or the file sound, handle 0) plays.
bool IsSoundPlaying(int handle);
std::string FileSoundPath();  // path of the last file sound started, untranslated

}  // namespace headless
