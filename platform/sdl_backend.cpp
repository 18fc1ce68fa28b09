// The sdl backend: the window (640x480 client area, or desktop full screen
// scaled with the aspect kept), presenting the back buffer through a streaming
// texture paced to a 1/60 s timer grid, the audio device pulling the mixer,
// the keyboard by physical key, and the joypads.
#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend.h"
#include "platform/core.h"
#include "platform/sdl_window.h"

namespace platform {
namespace {

// DirectInput scan codes (PC set 1) to SDL's physical scancodes.
std::array<SDL_Scancode, 256> MakeKeyTable() {
    std::array<SDL_Scancode, 256> t{};
    t.fill(SDL_SCANCODE_UNKNOWN);
    const SDL_Scancode digits[10] = {SDL_SCANCODE_1, SDL_SCANCODE_2, SDL_SCANCODE_3, SDL_SCANCODE_4,
                                     SDL_SCANCODE_5, SDL_SCANCODE_6, SDL_SCANCODE_7, SDL_SCANCODE_8,
                                     SDL_SCANCODE_9, SDL_SCANCODE_0};
    for (int i = 0; i < 10; ++i) t[static_cast<std::size_t>(2 + i)] = digits[i];
    const struct {
        int dik;
        SDL_Scancode sc;
    } pairs[] = {
        {1, SDL_SCANCODE_ESCAPE},      {12, SDL_SCANCODE_MINUS},       {13, SDL_SCANCODE_EQUALS},
        {14, SDL_SCANCODE_BACKSPACE},  {15, SDL_SCANCODE_TAB},         {16, SDL_SCANCODE_Q},
        {17, SDL_SCANCODE_W},          {18, SDL_SCANCODE_E},           {19, SDL_SCANCODE_R},
        {20, SDL_SCANCODE_T},          {21, SDL_SCANCODE_Y},           {22, SDL_SCANCODE_U},
        {23, SDL_SCANCODE_I},          {24, SDL_SCANCODE_O},           {25, SDL_SCANCODE_P},
        {26, SDL_SCANCODE_LEFTBRACKET}, {27, SDL_SCANCODE_RIGHTBRACKET}, {28, SDL_SCANCODE_RETURN},
        {29, SDL_SCANCODE_LCTRL},      {30, SDL_SCANCODE_A},           {31, SDL_SCANCODE_S},
        {32, SDL_SCANCODE_D},          {33, SDL_SCANCODE_F},           {34, SDL_SCANCODE_G},
        {35, SDL_SCANCODE_H},          {36, SDL_SCANCODE_J},           {37, SDL_SCANCODE_K},
        {38, SDL_SCANCODE_L},          {39, SDL_SCANCODE_SEMICOLON},   {40, SDL_SCANCODE_APOSTROPHE},
        {41, SDL_SCANCODE_GRAVE},      {42, SDL_SCANCODE_LSHIFT},      {43, SDL_SCANCODE_BACKSLASH},
        {44, SDL_SCANCODE_Z},          {45, SDL_SCANCODE_X},           {46, SDL_SCANCODE_C},
        {47, SDL_SCANCODE_V},          {48, SDL_SCANCODE_B},           {49, SDL_SCANCODE_N},
        {50, SDL_SCANCODE_M},          {51, SDL_SCANCODE_COMMA},       {52, SDL_SCANCODE_PERIOD},
        {53, SDL_SCANCODE_SLASH},      {54, SDL_SCANCODE_RSHIFT},      {55, SDL_SCANCODE_KP_MULTIPLY},
        {56, SDL_SCANCODE_LALT},       {57, SDL_SCANCODE_SPACE},       {58, SDL_SCANCODE_CAPSLOCK},
        {59, SDL_SCANCODE_F1},         {60, SDL_SCANCODE_F2},          {61, SDL_SCANCODE_F3},
        {62, SDL_SCANCODE_F4},         {63, SDL_SCANCODE_F5},          {64, SDL_SCANCODE_F6},
        {65, SDL_SCANCODE_F7},         {66, SDL_SCANCODE_F8},          {67, SDL_SCANCODE_F9},
        {68, SDL_SCANCODE_F10},        {69, SDL_SCANCODE_NUMLOCKCLEAR}, {70, SDL_SCANCODE_SCROLLLOCK},
        {71, SDL_SCANCODE_KP_7},       {72, SDL_SCANCODE_KP_8},        {73, SDL_SCANCODE_KP_9},
        {74, SDL_SCANCODE_KP_MINUS},   {75, SDL_SCANCODE_KP_4},        {76, SDL_SCANCODE_KP_5},
        {77, SDL_SCANCODE_KP_6},       {78, SDL_SCANCODE_KP_PLUS},     {79, SDL_SCANCODE_KP_1},
        {80, SDL_SCANCODE_KP_2},       {81, SDL_SCANCODE_KP_3},        {82, SDL_SCANCODE_KP_0},
        {83, SDL_SCANCODE_KP_PERIOD},  {87, SDL_SCANCODE_F11},         {88, SDL_SCANCODE_F12},
        {156, SDL_SCANCODE_KP_ENTER},  {157, SDL_SCANCODE_RCTRL},      {181, SDL_SCANCODE_KP_DIVIDE},
        {184, SDL_SCANCODE_RALT},      {199, SDL_SCANCODE_HOME},       {200, SDL_SCANCODE_UP},
        {201, SDL_SCANCODE_PAGEUP},    {203, SDL_SCANCODE_LEFT},       {205, SDL_SCANCODE_RIGHT},
        {207, SDL_SCANCODE_END},       {208, SDL_SCANCODE_DOWN},       {209, SDL_SCANCODE_PAGEDOWN},
        {210, SDL_SCANCODE_INSERT},    {211, SDL_SCANCODE_DELETE},     {219, SDL_SCANCODE_LGUI},
        {220, SDL_SCANCODE_RGUI},      {221, SDL_SCANCODE_APPLICATION},
    };
    for (const auto& p : pairs) t[static_cast<std::size_t>(p.dik)] = p.sc;
    return t;
}

const std::array<SDL_Scancode, 256> kKeys = MakeKeyTable();

constexpr std::size_t kMaxPads = 8;
constexpr int kDeadZone = 12000;  // of 32767, for sticks and raw axes

void QuietLog(void*, int, SDL_LogPriority, const char*) {}

// Runs f with standard error sent to /dev/null: audio back ends (ALSA in
// particular) print to it directly when no device is there.
template <class F>
void WithoutStderr(F f) {
    std::fflush(stderr);
    const int saved = ::dup(2);
    const int null = ::open("/dev/null", O_WRONLY);
    if (saved >= 0 && null >= 0) ::dup2(null, 2);
    f();
    std::fflush(stderr);
    if (saved >= 0) {
        ::dup2(saved, 2);
        ::close(saved);
    }
    if (null >= 0) ::close(null);
}

// The game says nothing when the platform fails to start; the player should
// still learn why the window never came.
void StartFailed(const char* reason) {
    std::fprintf(stderr, "quorvane: cannot open the game window: %s\n", reason && *reason ? reason : "unknown reason");
}

struct Pad {
    SDL_GameController* controller = nullptr;
    SDL_Joystick* joystick = nullptr;  // raw, where no mapping exists
};

void AudioCallback(void*, Uint8* stream, int len) {
    MixForDevice(reinterpret_cast<float*>(stream), len / static_cast<int>(sizeof(float) * kMixChannels));
}

// What the accelerated renderer is: SDL's flags, and for OpenGL the driver's
// renderer string, read while its context is current.
struct ProbeResult {
    RendererProbe probe{false, nullptr};
    std::string glRenderer;  // what probe.glRenderer points into
};

bool Probe(SDL_Renderer* renderer, ProbeResult* r) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
    r->probe.accelerated = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
    r->probe.glRenderer = nullptr;
    if (info.name && SDL_strncmp(info.name, "opengl", 6) == 0 && SDL_GL_GetCurrentContext()) {
        using GetString = const unsigned char* (*)(unsigned int);
        const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        constexpr unsigned int kGlRenderer = 0x1F01;
        const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
        if (name) {
            r->glRenderer = reinterpret_cast<const char*>(name);
            r->probe.glRenderer = r->glRenderer.c_str();
        }
    }
    return true;
}

class SdlBackendImpl final : public Backend {
public:
    int Init(const char* caption, bool windowed) override {
        SetHints();
        const char* wish = RendererWish();
        // The accelerated renderer is tried in a child process first, so that
        // when it is a software rasteriser none of it is ever loaded here.
        ChildProbe child;
        if (!RendererNamed(wish)) child.Start();
        caption_ = caption ? caption : "";
        // The child's verdict is waited for, up to ChildProbe::kLimitMs, once
        // this process's window is open.
        if (!StartVideo() || !OpenWindow() || !OpenRenderer(wish, child.Finish())) {
            End();  // copes with whatever of the start was never opened
            return -1;
        }
        ShowBlack();
        if (!windowed) SetWindowMode(false);
        OpenPads();
        OpenAudio();
        StartFrameGrid();
        return 0;
    }

    void End() override {
        if (audio_ != 0) {
            SDL_CloseAudioDevice(audio_);
            audio_ = 0;
        }
        for (Pad& p : pads_) {
            if (p.controller) SDL_GameControllerClose(p.controller);
            if (p.joystick) SDL_JoystickClose(p.joystick);
        }
        pads_.clear();
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        texture_ = nullptr;
        renderer_ = nullptr;
        window_ = nullptr;
        SDL_Quit();
    }

    void SetWindowMode(bool windowed) override {
        if (!window_) return;
        SDL_ShowCursor(windowed ? SDL_ENABLE : SDL_DISABLE);
        if (X11LacksWindowManager(window_)) {
            // Nobody would answer a full screen request: cover the display.
            SDL_Rect r{0, 0, kScreenWidth, kScreenHeight};
            if (!windowed) SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &r);
            SDL_SetWindowSize(window_, r.w, r.h);
            if (windowed) {
                SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
            } else {
                SDL_SetWindowPosition(window_, r.x, r.y);
            }
            return;
        }
        SDL_SetWindowFullscreen(window_, windowed ? 0u : static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP));
        if (windowed) {
            SDL_SetWindowSize(window_, kScreenWidth, kScreenHeight);
            SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        }
    }

    int Pump() override {
        if (!window_) return -1;
        PumpEvents();
        // Not the active window: the game pauses here until it is again.
        SDL_Event e;
        while (!closed_ && !focused_) {
            if (SDL_WaitEventTimeout(&e, 100)) Handle(e);
            PumpEvents();
        }
        return closed_ ? -1 : 0;
    }

    void Present(const std::uint32_t* pixels) override {
        if (!renderer_) return;
        SDL_UpdateTexture(texture_, nullptr, pixels, kScreenWidth * static_cast<int>(sizeof(std::uint32_t)));
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);

        // The next deadline of the 1/60 s grid after the previous one and after
        // now: a late frame skips ahead to the next free deadline.
        const Uint64 now = SDL_GetPerformanceCounter();
        std::uint64_t next = frame_ + 1;
        const std::uint64_t due = static_cast<std::uint64_t>(
            static_cast<unsigned __int128>(now - anchor_) * 60 / freq_);  // deadlines passed
        if (due + 1 > next) next = due + 1;
        frame_ = next;
        WaitUntil(Deadline(frame_));
    }

    int Wait(int ms) override {
        if (Pump() != 0) return -1;
        if (ms <= 0) return 0;
        const Uint64 end = SDL_GetPerformanceCounter() + static_cast<Uint64>(ms) * freq_ / 1000;
        for (;;) {
            if (Pump() != 0) return -1;
            const Uint64 now = SDL_GetPerformanceCounter();
            if (now >= end) return 0;
            const Uint64 left = (end - now) * 1000 / freq_;
            SDL_Delay(static_cast<Uint32>(left > 5 ? 5 : (left > 0 ? left : 0)));
        }
    }

    int WaitForKeyStroke() override {
        // Released, then pressed, then released again.
        for (int phase = 0; phase < 3; ++phase) {
            for (;;) {
                if (Pump() != 0) return -1;
                const bool any = AnythingPressed();
                if ((phase == 1) == any) break;
                SDL_Delay(5);
            }
        }
        return 0;
    }

    bool KeyDown(int dik) override {
        if (dik < 0 || dik > 255 || !window_) return false;
        const SDL_Scancode sc = kKeys[static_cast<std::size_t>(dik)];
        if (sc == SDL_SCANCODE_UNKNOWN) return false;
        int n = 0;
        const Uint8* state = SDL_GetKeyboardState(&n);
        return state && sc < n && state[sc] != 0;
    }

    int PadCount() override { return static_cast<int>(pads_.size()); }

    int PadBits(int pad) override {
        if (pad < 1 || pad > static_cast<int>(pads_.size())) return 0;
        SDL_GameControllerUpdate();
        return Bits(pads_[static_cast<std::size_t>(pad - 1)]);
    }

    bool CloseRequested() override {
        if (!window_) return false;
        PumpEvents();
        return closed_;
    }

    void LockAudio() override {
        if (audio_ != 0) SDL_LockAudioDevice(audio_);
    }
    void UnlockAudio() override {
        if (audio_ != 0) SDL_UnlockAudioDevice(audio_);
    }

    std::uint64_t RandomSeed() override {
        const auto t = std::chrono::high_resolution_clock::now().time_since_epoch().count();
        return static_cast<std::uint64_t>(t) ^ (static_cast<std::uint64_t>(::getpid()) << 32);
    }

private:
    static void SetHints() {
        SDL_LogSetOutputFunction(QuietLog, nullptr);
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        // The software renderer draws into the window's own surface; without
        // this SDL would show that surface through OpenGL again.
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    }

    static const char* RendererWish() {
        const char* wish = SDL_getenv("QV_RENDERER");
#if QV_ADDRESS_SANITIZER
        // Sanitizer builds draw in software: GPU drivers leak at exit on their
        // own, which would drown the leak check of our code. (QV_RENDERER in
        // the environment still chooses.)
        if (!wish) wish = "software";
#endif
        return wish;
    }

    // SDL's video; false (said) where there is no display.
    static bool StartVideo() {
        int started = -1;
        WithoutStderr([&started] { started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS); });
        // With no display SDL falls back to its invisible drivers; a window
        // nobody can see or close is no window, unless asked for by name.
        const char* driver = started == 0 ? SDL_GetCurrentVideoDriver() : nullptr;
        const bool invisible = driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
        if (started != 0 || !driver || (invisible && !SDL_getenv("SDL_VIDEODRIVER"))) {
            StartFailed(started != 0 ? SDL_GetError() : "no display to open a window on");
            return false;
        }
        return true;
    }

    // The window with its caption, open and in focus until SDL says
    // otherwise; false (said) where it cannot be made.
    bool OpenWindow() {
        closed_ = false;
        focused_ = true;
        window_ = SDL_CreateWindow(caption_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenWidth,
                                   kScreenHeight, 0);
        if (!window_) {
            StartFailed(SDL_GetError());
            return false;
        }
        return true;
    }

    // The renderer the probe chose (SDL's software one where the accelerated
    // one cannot be made) and the texture the back buffer is shown through;
    // false (said) where neither can be made.
    bool OpenRenderer(const char* wish, const ChildVerdict& told) {
        if (ChooseRenderer(wish, told) == Renderer::kAccelerated) {
            renderer_ = NewAcceleratedRenderer();
            ProbeResult probed;
            if (renderer_ && told.kind == ChildVerdict::Kind::kUndecided && Probe(renderer_, &probed) &&
                ChooseRenderer(wish, &probed.probe) == Renderer::kSoftware) {
                if (!ReopenWindowForSoftware()) return false;
            }
        }
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (renderer_) {
            SDL_RenderSetLogicalSize(renderer_, kScreenWidth, kScreenHeight);
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                         kScreenWidth, kScreenHeight);
        }
        if (!renderer_ || !texture_) {
            StartFailed(SDL_GetError());
            return false;
        }
        return true;
    }

    SDL_Renderer* NewAcceleratedRenderer() const {
        // Vsync only where the display runs at 60 Hz; the timer paces anyway.
        SDL_DisplayMode mode;
        const bool sixty =
            SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0 && mode.refresh_rate == 60;
        return SDL_CreateRenderer(window_, -1,
                                  static_cast<Uint32>(SDL_RENDERER_ACCELERATED) |
                                      (sixty ? static_cast<Uint32>(SDL_RENDERER_PRESENTVSYNC) : 0u));
    }

    // Where the child could not tell and the accelerated renderer turned out
    // to be a software rasteriser: a fresh window without OpenGL for the
    // software renderer (the rasteriser's libraries stay loaded, though).
    bool ReopenWindowForSoftware() {
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
        SDL_DestroyWindow(window_);
        return OpenWindow();
    }

    void ShowBlack() {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderPresent(renderer_);
    }

    // The 1/60 s grid of the presents starts now.
    void StartFrameGrid() {
        freq_ = SDL_GetPerformanceFrequency();
        anchor_ = SDL_GetPerformanceCounter();
        frame_ = 0;
    }

    // Every pending event. (SDL_PollEvent stops at the marker SDL leaves in
    // the queue after each pump, which would leave later events for later.)
    void PumpEvents() {
        SDL_PumpEvents();
        SDL_Event e;
        while (!closed_ && SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) Handle(e);
    }

    void Handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT:
                closed_ = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) closed_ = true;
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focused_ = false;
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focused_ = true;
                break;
            default:
                break;
        }
    }

    Uint64 Deadline(std::uint64_t k) const {
        return anchor_ + static_cast<Uint64>(static_cast<unsigned __int128>(k) * freq_ / 60);
    }

    void WaitUntil(Uint64 deadline) const {
        for (;;) {
            const Uint64 now = SDL_GetPerformanceCounter();
            if (now >= deadline) return;
            const Uint64 us = (deadline - now) * 1000000 / freq_;
            if (us > 2000) {
                SDL_Delay(static_cast<Uint32>((us - 1000) / 1000));
            } else if (us > 200) {
                SDL_Delay(0);
            }
        }
    }

    void OpenPads() {
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0) return;
        // The game counts at most eight joypads; its options sheet has a row for each.
        const int n = SDL_NumJoysticks();
        for (int i = 0; i < n && pads_.size() < kMaxPads; ++i) {
            Pad p;
            if (SDL_IsGameController(i)) p.controller = SDL_GameControllerOpen(i);
            if (!p.controller) p.joystick = SDL_JoystickOpen(i);
            if (p.controller || p.joystick) pads_.push_back(p);
        }
    }

    void OpenAudio() {
        WithoutStderr([this] {
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
            SDL_AudioSpec want;
            SDL_zero(want);
            want.freq = kMixRate;
            want.format = AUDIO_F32SYS;
            want.channels = kMixChannels;
            want.samples = 1024;
            want.callback = AudioCallback;
            SDL_AudioSpec have;
            audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
            if (audio_ != 0) SDL_PauseAudioDevice(audio_, 0);  // else: run silent
        });
    }

    static int Bits(const Pad& p) {
        int bits = 0;
        if (p.controller) {
            SDL_GameController* c = p.controller;
            const int ax = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
            const int ay = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY);
            if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN) || ay > kDeadZone) bits |= 1;
            if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT) || ax < -kDeadZone) bits |= 2;
            if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) || ax > kDeadZone) bits |= 4;
            if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_UP) || ay < -kDeadZone) bits |= 8;
            const SDL_GameControllerButton buttons[] = {
                SDL_CONTROLLER_BUTTON_A,         SDL_CONTROLLER_BUTTON_B,
                SDL_CONTROLLER_BUTTON_X,         SDL_CONTROLLER_BUTTON_Y,
                SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
                SDL_CONTROLLER_BUTTON_BACK,      SDL_CONTROLLER_BUTTON_START,
                SDL_CONTROLLER_BUTTON_LEFTSTICK, SDL_CONTROLLER_BUTTON_RIGHTSTICK,
            };
            int bit = 16;
            for (SDL_GameControllerButton b : buttons) {
                if (SDL_GameControllerGetButton(c, b)) bits |= bit;
                bit <<= 1;
            }
            return bits;
        }
        SDL_Joystick* j = p.joystick;
        if (!j) return 0;
        const int ax = SDL_JoystickNumAxes(j) > 0 ? SDL_JoystickGetAxis(j, 0) : 0;
        const int ay = SDL_JoystickNumAxes(j) > 1 ? SDL_JoystickGetAxis(j, 1) : 0;
        const Uint8 hat = SDL_JoystickNumHats(j) > 0 ? SDL_JoystickGetHat(j, 0) : SDL_HAT_CENTERED;
        if (ay > kDeadZone || (hat & SDL_HAT_DOWN)) bits |= 1;
        if (ax < -kDeadZone || (hat & SDL_HAT_LEFT)) bits |= 2;
        if (ax > kDeadZone || (hat & SDL_HAT_RIGHT)) bits |= 4;
        if (ay < -kDeadZone || (hat & SDL_HAT_UP)) bits |= 8;
        const int nb = SDL_JoystickNumButtons(j);
        for (int i = 0; i < nb && i < 27; ++i) {
            if (SDL_JoystickGetButton(j, i)) bits |= 16 << i;
        }
        return bits;
    }

    bool AnythingPressed() {
        int n = 0;
        const Uint8* keys = SDL_GetKeyboardState(&n);
        for (int i = 0; keys && i < n; ++i) {
            if (keys[i]) return true;
        }
        if (SDL_GetMouseState(nullptr, nullptr) != 0) return true;
        SDL_GameControllerUpdate();
        for (const Pad& p : pads_) {
            if (Bits(p) != 0) return true;
        }
        return false;
    }

    std::string caption_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_AudioDeviceID audio_ = 0;
    std::vector<Pad> pads_;
    bool closed_ = false;
    bool focused_ = true;
    Uint64 freq_ = 1;
    Uint64 anchor_ = 0;
    std::uint64_t frame_ = 0;
};

SdlBackendImpl g_sdl;

bool SameText(const char* a, const char* b) { return a && SDL_strcasecmp(a, b) == 0; }

}  // namespace

Renderer ChooseRenderer(const char* wish, const RendererProbe* probe) {
    if (SameText(wish, "software")) return Renderer::kSoftware;
    if (SameText(wish, "accelerated") || !probe) return Renderer::kAccelerated;
    if (!probe->accelerated) return Renderer::kSoftware;
    if (probe->glRenderer) {
        for (const char* rasteriser : {"llvmpipe", "softpipe", "swrast", "software rasterizer"}) {
            const std::size_t n = SDL_strlen(rasteriser);
            for (const char* p = probe->glRenderer; *p; ++p) {
                if (SDL_strncasecmp(p, rasteriser, n) == 0) return Renderer::kSoftware;
            }
        }
    }
    return Renderer::kAccelerated;
}

Renderer ChooseRenderer(const char* wish, const ChildVerdict& told) {
    if (told.kind == ChildVerdict::Kind::kNone || told.kind == ChildVerdict::Kind::kFailed) return Renderer::kSoftware;
    const RendererProbe answer = told.Probe();
    return ChooseRenderer(wish, told.kind == ChildVerdict::Kind::kAnswered ? &answer : nullptr);
}

bool RendererNamed(const char* wish) { return SameText(wish, "software") || SameText(wish, "accelerated"); }

ChildVerdict JudgeChild(int status, const std::string& answer) {
    ChildVerdict v;
    v.kind = ChildVerdict::Kind::kFailed;
    if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        const char* name = ::strsignal(sig);
        v.failure = "was killed by signal " + std::to_string(sig) + (name ? std::string(" (") + name + ")" : "");
        return v;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        v.failure = "exited with status " + std::to_string(WEXITSTATUS(status));
        return v;
    }
    if (answer == "none\n") {
        v.kind = ChildVerdict::Kind::kNone;
        return v;
    }
    const bool oneLine = !answer.empty() && answer.find('\n') == answer.size() - 1;
    if (!oneLine || answer.size() < 3 || (answer[0] != '0' && answer[0] != '1') || answer[1] != ' ') {
        v.failure = answer.empty() ? "ended without an answer" : "gave an answer that makes no sense";
        return v;
    }
    v.kind = ChildVerdict::Kind::kAnswered;
    v.accelerated = answer[0] == '1';
    v.glRenderer = answer.substr(2, answer.size() - 3);
    return v;
}

std::string ProbeAcceleratedRenderer() {
    if (SDL_Init(SDL_INIT_VIDEO) == 0) {
        SDL_Window* w = SDL_CreateWindow("", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
        SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED) : nullptr;
        ProbeResult result;
        if (r && Probe(r, &result)) return (result.probe.accelerated ? "1 " : "0 ") + result.glRenderer + "\n";
    }
    return "none\n";
}

ChildProbe::~ChildProbe() { Reap(0, nullptr); }

void ChildProbe::Start(Body body) {
    int fds[2];
    // Close-on-exec: a program the child's SDL starts (and leaves running)
    // must not keep the child's end open, or its answer would never end.
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    std::fflush(nullptr);
    pid_ = ::fork();
    if (pid_ < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return;
    }
    if (pid_ == 0) {
        ::close(fds[0]);
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) ::dup2(null, 2);  // drivers talk
        const std::string line = body();
        const ssize_t written = line.empty() ? 0 : ::write(fds[1], line.data(), line.size());
        static_cast<void>(written);  // one that could not be written is judged as no answer
        ::_exit(0);  // nothing of this process's own to clean up or flush
    }
    ::close(fds[1]);
    fd_ = fds[0];
}

ChildVerdict ChildProbe::Finish(int limitMs) {
    if (fd_ < 0) return {};
    std::string answer;
    bool pipeEnded = false;  // the child closed its end: it is exiting
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!pipeEnded) {
        // Rounded up: a poll cut short by the rounding would end the wait
        // before the limit.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
        if (left <= 0) break;
        pollfd p{fd_, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char buf[256];
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        if (n == 0) {
            pipeEnded = true;
        } else {
            answer.append(buf, static_cast<std::size_t>(n));
        }
    }
    // The child's end is waited for in what is left of the same limit.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    int status = 0;
    const Ended ended = Reap(pipeEnded && left.count() > 0 ? static_cast<int>(left.count()) : 0, &status);
    // Too slow (now killed), or the pipe failed: not the driver's fault.
    if (!pipeEnded) return {};
    // Killed after its answer ended, or reaped elsewhere: its answer alone
    // tells. A killed one without a well-formed answer was merely too slow.
    ChildVerdict verdict = JudgeChild(ended == Ended::kByItself ? status : 0, answer);
    if (ended == Ended::kKilled && verdict.kind == ChildVerdict::Kind::kFailed) return {};
    if (verdict.kind == ChildVerdict::Kind::kFailed) {
        std::fprintf(stderr, "quorvane: the probe of the accelerated renderer %s; the game draws in software\n",
                     verdict.failure.c_str());
    }
    return verdict;
}

ChildProbe::Ended ChildProbe::Reap(int waitMs, int* status) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    const pid_t pid = pid_;
    pid_ = -1;
    if (pid <= 0) return Ended::kUnknown;
    // A child whose pipe has ended is exiting, normally at once; one hanging
    // in a driver's teardown must not hold the start past the limit.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    int s = 0;
    for (;;) {
        const pid_t reaped = ::waitpid(pid, &s, WNOHANG);
        if (reaped == pid) {
            if (status) *status = s;
            return Ended::kByItself;
        }
        if (reaped < 0 && errno != EINTR) return Ended::kUnknown;
        if (std::chrono::steady_clock::now() >= end) break;
        if (reaped == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::kill(pid, SIGKILL);
    // Killed, it ends at once; waited for so that no zombie is left.
    while (::waitpid(pid, &s, 0) < 0 && errno == EINTR) {
    }
    return Ended::kKilled;
}

Backend* SdlBackend() { return &g_sdl; }

}  // namespace platform

#if QV_ADDRESS_SANITIZER
// The system libraries SDL drives keep allocations past their shutdown
// (D-Bus in particular); the leak check is about our code.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:libasound.so\nleak:libpulse.so\nleak:libpulsecommon\n";
}
// Libraries SDL loads for a device stay loaded under the leak check, so what
// they keep past shutdown is still known by its library's name.
extern "C" int dlclose(void*) { return 0; }
#endif
