// The headless backend: no window and no device, a virtual clock, scripted
// input, and every operation the game calls recorded frame by frame.
#include "platform/headless.h"

#include <algorithm>
#include <cstring>

#include "platform/backend.h"
#include "platform/core.h"

namespace {

using platform::kMixRate;
using platform::kScreenHeight;
using platform::kScreenWidth;

// The virtual clock counts units of 1/60000 s: a millisecond is 60 units and a
// frame of 1/60 s is 1000, so every time is exact.
constexpr std::uint64_t kUnitsPerMs = 60;
constexpr std::uint64_t kUnitsPerFrame = 1000;

// Multiplies before dividing and rounds down, so a position is exact to within one mix frame.
std::uint64_t MixFramesAt(std::uint64_t units) { return units * kMixRate / 60000; }

struct State {
    headless::Options options;
    std::uint64_t units = 0;
    int presents = 0;
    // Until the first pump RecordCall files calls under frame 0; presents made earlier still
    // count, so two of them make the first pumped frame number 3.
    bool firstPumpDone = false;
    bool closed = false;
    std::vector<int> heldKeys;
    int padBits = 0;
    int strokes = 0;
    std::function<void(int)> presentHook;
    std::vector<headless::Call> calls;
    std::vector<std::uint32_t> presented;  // with keepPresented only
};

// Built on first use, so it is ready whatever order static objects are constructed in.
State& S() {
    static State state;
    return state;
}

bool g_installed = false;

// The voices get the difference of two absolute positions, not a converted step, so rounding never
// accumulates. At a rate of 44100, say, steps of 1 ms give 44 frames nine times and then 45, which
// makes 441 for 10 ms.
void Advance(std::uint64_t units) {
    State& s = S();
    const std::uint64_t before = MixFramesAt(s.units);
    s.units += units;
    platform::AdvanceVoices(MixFramesAt(s.units) - before);
}

class HeadlessBackend final : public platform::Backend {
public:
    int Init(const char*, bool) override { return S().options.initFails ? -1 : 0; }
    void End() override {}
    void SetWindowMode(bool) override {}

    int Pump() override {
        State& s = S();
        s.firstPumpDone = true;
        return s.closed ? -1 : 0;
    }

    bool CloseRequested() override { return S().closed; }

    void Present(const std::uint32_t* pixels) override {
        State& s = S();
        if (platform::g_record.compose && s.options.keepPresented) {
            std::memcpy(s.presented.data(), pixels, s.presented.size() * sizeof(std::uint32_t));
        }
        // The next frame boundary strictly after now: from 1000 units it is 2000, and a frame that
        // waited 17 ms from 0 (1020 units) also ends at 2000, one boundary late, as with a real
        // vertical sync.
        const std::uint64_t next = (s.units / kUnitsPerFrame + 1) * kUnitsPerFrame;
        Advance(next - s.units);
        ++s.presents;
        // Runs after the clock and the count have moved on, so calls recorded inside the hook
        // already belong to the next frame.
        if (s.presentHook) s.presentHook(s.presents);
    }

    int Wait(int ms) override {
        State& s = S();
        if (s.closed) return -1;
        if (ms > 0) Advance(static_cast<std::uint64_t>(ms) * kUnitsPerMs);
        return 0;
    }

    int WaitForKeyStroke() override {
        State& s = S();
        if (s.closed) return -1;
        if (s.strokes > 0) {
            --s.strokes;
            return 0;
        }
        // With no stroke left nothing could ever end the wait, so the window closes and later
        // pumps and waits return -1 too.
        s.closed = true;
        return -1;
    }

    bool KeyDown(int code) override {
        const auto& held = S().heldKeys;
        return std::find(held.begin(), held.end(), code) != held.end();
    }
    int PadCount() override { return S().options.padCount; }
    // Pads are numbered from 1, and only the first has scripted bits, however many padCount
    // reports.
    int PadBits(int pad) override {
        const State& s = S();
        return pad == 1 && s.options.padCount >= 1 ? s.padBits : 0;
    }
    std::uint64_t RandomSeed() override { return S().options.seed; }
};

HeadlessBackend g_backend;

}  // namespace

namespace platform {

void RecordCall(const char* name, std::initializer_list<headless::Arg> args) {
    State& s = S();
    s.calls.push_back(headless::Call{name, std::vector<headless::Arg>(args), s.firstPumpDone ? s.presents + 1 : 0});
}

}  // namespace platform

namespace headless {

// The state is replaced after ResetCore, so anything that call leaves in it is dropped. Held keys,
// strokes and the hook are cleared as well, so set them after Install.
void Install(const Options& options) {
    platform::SetCurrentBackend(&g_backend);
    platform::ResetCore();
    State& s = S();
    s = State{};
    s.options = options;
    // Sized here because Present copies as many pixels as this holds; until a composed present the
    // picture reads as black, not as nullptr.
    if (options.keepPresented) s.presented.assign(kScreenWidth * kScreenHeight, 0);
    platform::g_record.recording = true;
    platform::g_record.recordDraws = options.recordDraws;
    platform::g_record.compose = options.compose;
    platform::SeedRandom(options.seed);
    g_installed = true;
}

// Does nothing without a matching Install. Pointers from PresentedPixels and references into Calls
// must not be used past this point.
void Uninstall() {
    if (!g_installed) return;
    platform::ResetCore();
    S() = State{};
    platform::g_record = platform::RecordSettings{};
    platform::SetCurrentBackend(nullptr);
    g_installed = false;
}

void SetHeldKeys(const std::vector<int>& scanCodes) { S().heldKeys = scanCodes; }
void SetPadBits(int bits) { S().padBits = bits; }
void QueueKeyStroke() { ++S().strokes; }
void CloseWindow() { S().closed = true; }
void SetPresentHook(std::function<void(int frame)> hook) { S().presentHook = std::move(hook); }

// Rounds down: one frame gives 16 ms, three give exactly 50.
std::uint64_t NowMs() { return S().units / kUnitsPerMs; }
int FramesPresented() { return S().presents; }

std::vector<Call> TakeCalls() {
    std::vector<Call> out;
    out.swap(S().calls);
    return out;
}
const std::vector<Call>& Calls() { return S().calls; }

// With keepPresented the pointer stays the same from present to present while its pixels are
// overwritten, so copy them to compare two frames.
const std::uint32_t* PresentedPixels() {
    const State& s = S();
    if (s.options.keepPresented) return s.presented.data();
    return platform::BackBufferHoldsPresent() ? platform::BackBuffer() : nullptr;
}
const std::uint32_t* BackBufferPixels() { return platform::BackBuffer(); }

bool ImageSize(int handle, int* width, int* height) {
    const platform::Image* img = platform::FindImage(handle);
    if (!img) return false;
    if (width) *width = img->width;
    if (height) *height = img->height;
    return true;
}

bool IsSoundPlaying(int handle) { return platform::SoundIsPlaying(handle); }
std::string FileSoundPath() { return platform::LastFileSoundPath(); }

}  // namespace headless
