// Joypads through the sdl backend, on SDL's virtual joysticks, which SDL
// treats as plugged-in devices: a game controller (SDL gives it a mapping, so
// the backend reads it by its buttons and sticks) and a raw joystick (no
// mapping: read by its axes, hat and buttons). They are attached before the
// platform starts, since the backend counts the pads once, at start-up.
// Offscreen video and dummy audio: no display needed.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace {

constexpr int kDown = 1, kLeft = 2, kRight = 4, kUp = 8;
constexpr int kButton1 = 16, kButton2 = 32, kButton3 = 64;

enum class Kind { kController, kRaw };

struct Device {
    Kind kind;
    int axes, buttons, hats;
};

// SDL's mapping for a virtual controller puts controller axis i on axis i and
// controller button i on button i, so SDL_CONTROLLER_* name its inputs.
constexpr Device kController{Kind::kController, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0};
// Two stick axes and a third (a throttle or twist), four buttons, a hat.
constexpr Device kRaw{Kind::kRaw, 3, 4, 1};

struct Input {
    enum What { kAxis, kButton, kHat } what;
    int index;
    int value;
};

void Set(SDL_Joystick* j, const Input& in) {
    switch (in.what) {
        case Input::kAxis:
            SDL_JoystickSetVirtualAxis(j, in.index, static_cast<Sint16>(in.value));
            break;
        case Input::kButton:
            SDL_JoystickSetVirtualButton(j, in.index, static_cast<Uint8>(in.value));
            break;
        case Input::kHat:
            SDL_JoystickSetVirtualHat(j, in.index, static_cast<Uint8>(in.value));
            break;
    }
}

// A device's input moved by the count of SDL's updates of the joypads, so a
// wait that polls them meets each step however slowly it runs.
struct Script {
    SDL_Joystick* joystick = nullptr;  // none: not armed yet
    Input input{};
    std::vector<std::pair<int, int>> steps;  // from update n on, the input's value
    int updates = 0;
};

// Long past the last step: the wait missed the press; closing ends it.
constexpr int kGiveUpAfter = 1000;

void SDLCALL RunScript(void* data) {
    Script& s = *static_cast<Script*>(data);
    if (!s.joystick) return;
    ++s.updates;
    for (const auto& [from, value] : s.steps) {
        if (s.updates == from) Set(s.joystick, Input{s.input.what, s.input.index, value});
    }
    if (s.updates == kGiveUpAfter) {
        SDL_Event quit;
        SDL_zero(quit);
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
}

class SdlPadsTest : public ::testing::Test {
protected:
    // Attaches the devices in this order, starts the platform and takes our
    // own handles on the devices, to move their inputs. After a fatal failure
    // or a skip here, Stopped() tells the test to return.
    void Start(const std::vector<Device>& devices) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The offscreen window never gets keyboard focus, and SDL drops pad
        // input while no window of the program has it. (A real window has it
        // whenever the game runs: the game pauses without it.)
        setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        sdlUp_ = true;
        if (SDL_NumJoysticks() != 0) GTEST_SKIP() << "a real joypad is plugged in; these cases count the virtual ones";
        for (const Device& d : devices) {
            SDL_VirtualJoystickDesc desc;
            SDL_zero(desc);
            desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
            desc.type = static_cast<Uint16>(d.kind == Kind::kController ? SDL_JOYSTICK_TYPE_GAMECONTROLLER
                                                                        : SDL_JOYSTICK_TYPE_UNKNOWN);
            desc.naxes = static_cast<Uint16>(d.axes);
            desc.nbuttons = static_cast<Uint16>(d.buttons);
            desc.nhats = static_cast<Uint16>(d.hats);
            desc.name = d.kind == Kind::kController ? "virtual controller" : "virtual joystick";
            desc.Update = RunScript;
            desc.userdata = &script_;
            ASSERT_GE(SDL_JoystickAttachVirtualEx(&desc), 0) << "no virtual joysticks in this SDL: " << SDL_GetError();
        }
        if (InitPlatform() != 0) GTEST_SKIP() << "SDL's offscreen video driver is not available here";
        started_ = true;
        for (int i = 0; i < static_cast<int>(devices.size()); ++i) {
            // Else the case would not reach the path it is meant for.
            ASSERT_EQ(SDL_IsGameController(i) == SDL_TRUE, devices[static_cast<std::size_t>(i)].kind == Kind::kController)
                << "device " << i;
            SDL_Joystick* j = SDL_JoystickOpen(i);
            ASSERT_NE(j, nullptr) << SDL_GetError();
            handles_.push_back(j);
        }
    }

    void Stop() {
        script_.joystick = nullptr;
        for (SDL_Joystick* j : handles_) SDL_JoystickClose(j);
        handles_.clear();
        if (started_) {
            EndPlatform();  // SDL_Quit: the virtual devices go with it
        } else if (sdlUp_) {
            SDL_Quit();
        }
        started_ = sdlUp_ = false;
    }

    void TearDown() override { Stop(); }

    bool Stopped() const { return HasFatalFailure() || IsSkipped(); }

    // Every axis centred, every button up, every hat centred.
    void Rest(std::size_t device) {
        SDL_Joystick* j = handles_[device];
        for (int a = 0; a < SDL_JoystickNumAxes(j); ++a) SDL_JoystickSetVirtualAxis(j, a, 0);
        for (int b = 0; b < SDL_JoystickNumButtons(j); ++b) SDL_JoystickSetVirtualButton(j, b, 0);
        for (int h = 0; h < SDL_JoystickNumHats(j); ++h) SDL_JoystickSetVirtualHat(j, h, SDL_HAT_CENTERED);
    }
    void RestAll() {
        for (std::size_t d = 0; d < handles_.size(); ++d) Rest(d);
    }

    std::vector<SDL_Joystick*> handles_;
    Script script_;
    bool sdlUp_ = false;
    bool started_ = false;
};

// Counted at start-up, at most eight, in SDL's order; pad k reads the k-th
// device alone: its first button pressed shows on that pad and no other, and
// a device past the eighth on none.
TEST_F(SdlPadsTest, PadsAreCountedAtStartUpAndEachReadsItsOwnDevice) {
    const Device C = kController, R = kRaw;
    const struct {
        const char* what;
        std::vector<Device> devices;
        int count;
    } cases[] = {
        {"none", {}, 0},
        {"a controller", {C}, 1},
        {"a raw joystick", {R}, 1},
        {"controller, then raw", {C, R}, 2},
        {"raw, then controller", {R, C}, 2},
        {"eight", {C, R, R, C, C, R, C, R}, 8},
        {"ten: the first eight", {R, C, C, R, R, C, C, R, C, R}, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start(c.devices);
        if (Stopped()) return;
        EXPECT_EQ(GetPadCount(), c.count);
        for (std::size_t pressed = 0; pressed < c.devices.size(); ++pressed) {
            RestAll();
            SDL_JoystickSetVirtualButton(handles_[pressed], 0, 1);
            for (int pad = -1; pad <= c.count + 1; ++pad) {
                const bool own = pad == static_cast<int>(pressed) + 1 && pad <= c.count;
                EXPECT_EQ(GetPadInputBits(pad), own ? kButton1 : 0) << "device " << pressed + 1 << ", pad " << pad;
            }
        }
        Stop();
    }
}

// Both kinds of device, each through its own path: the controller by its
// mapping (left stick, d-pad, A B X), the raw joystick by axes 0 and 1, its
// first hat and buttons 0 1 2. The two share the indices of the sticks'
// axes and of the first buttons, so those rows serve both.
TEST_F(SdlPadsTest, DirectionsAndButtonsGiveTheirBits) {
    Start({kController, kRaw});
    if (Stopped()) return;
    enum Which { kBoth, kControllerOnly, kRawOnly };
    constexpr int kEdge = 12000;  // of 32767: the dead zone's last value
    const struct {
        const char* what;
        Which which;
        std::vector<Input> inputs;
        int bits;
    } cases[] = {
        {"at rest", kBoth, {}, 0},
        {"x at the dead zone's edge", kBoth, {{Input::kAxis, 0, kEdge}}, 0},
        {"x just past it", kBoth, {{Input::kAxis, 0, kEdge + 1}}, kRight},
        {"x full right", kBoth, {{Input::kAxis, 0, 32767}}, kRight},
        {"-x at the edge", kBoth, {{Input::kAxis, 0, -kEdge}}, 0},
        {"-x just past it", kBoth, {{Input::kAxis, 0, -kEdge - 1}}, kLeft},
        {"x full left", kBoth, {{Input::kAxis, 0, -32768}}, kLeft},
        {"y at the edge", kBoth, {{Input::kAxis, 1, kEdge}}, 0},
        {"y just past it: down", kBoth, {{Input::kAxis, 1, kEdge + 1}}, kDown},
        {"y full down", kBoth, {{Input::kAxis, 1, 32767}}, kDown},
        {"-y at the edge", kBoth, {{Input::kAxis, 1, -kEdge}}, 0},
        {"-y just past it: up", kBoth, {{Input::kAxis, 1, -kEdge - 1}}, kUp},
        {"y full up", kBoth, {{Input::kAxis, 1, -32768}}, kUp},
        {"up and left", kBoth, {{Input::kAxis, 0, -20000}, {Input::kAxis, 1, -20000}}, kUp | kLeft},
        {"down and right", kBoth, {{Input::kAxis, 0, 20000}, {Input::kAxis, 1, 20000}}, kDown | kRight},
        {"one axis past, the other inside", kBoth, {{Input::kAxis, 0, 30000}, {Input::kAxis, 1, -kEdge}}, kRight},
        {"the third axis steers nothing", kBoth, {{Input::kAxis, 2, 32767}}, 0},
        {"first button", kBoth, {{Input::kButton, 0, 1}}, kButton1},
        {"second button", kBoth, {{Input::kButton, 1, 1}}, kButton2},
        {"third button", kBoth, {{Input::kButton, 2, 1}}, kButton3},
        {"fourth button", kBoth, {{Input::kButton, 3, 1}}, 128},
        {"first two buttons", kBoth, {{Input::kButton, 0, 1}, {Input::kButton, 1, 1}}, kButton1 | kButton2},
        {"stick and button", kBoth, {{Input::kAxis, 1, -32768}, {Input::kButton, 0, 1}}, kUp | kButton1},

        {"d-pad up", kControllerOnly, {{Input::kButton, SDL_CONTROLLER_BUTTON_DPAD_UP, 1}}, kUp},
        {"d-pad down", kControllerOnly, {{Input::kButton, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 1}}, kDown},
        {"d-pad left", kControllerOnly, {{Input::kButton, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1}}, kLeft},
        {"d-pad right", kControllerOnly, {{Input::kButton, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1}}, kRight},
        {"d-pad up, stick down", kControllerOnly,
         {{Input::kButton, SDL_CONTROLLER_BUTTON_DPAD_UP, 1}, {Input::kAxis, SDL_CONTROLLER_AXIS_LEFTY, 32767}},
         kUp | kDown},
        {"right stick", kControllerOnly,
         {{Input::kAxis, SDL_CONTROLLER_AXIS_RIGHTX, -32768}, {Input::kAxis, SDL_CONTROLLER_AXIS_RIGHTY, 32767}}, 0},
        {"triggers", kControllerOnly,
         {{Input::kAxis, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767},
          {Input::kAxis, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767}},
         0},
        {"guide", kControllerOnly, {{Input::kButton, SDL_CONTROLLER_BUTTON_GUIDE, 1}}, 0},

        {"hat up", kRawOnly, {{Input::kHat, 0, SDL_HAT_UP}}, kUp},
        {"hat down", kRawOnly, {{Input::kHat, 0, SDL_HAT_DOWN}}, kDown},
        {"hat left", kRawOnly, {{Input::kHat, 0, SDL_HAT_LEFT}}, kLeft},
        {"hat right", kRawOnly, {{Input::kHat, 0, SDL_HAT_RIGHT}}, kRight},
        {"hat up-left", kRawOnly, {{Input::kHat, 0, SDL_HAT_LEFTUP}}, kUp | kLeft},
        {"hat down-right", kRawOnly, {{Input::kHat, 0, SDL_HAT_RIGHTDOWN}}, kDown | kRight},
        {"hat left, stick right", kRawOnly, {{Input::kHat, 0, SDL_HAT_LEFT}, {Input::kAxis, 0, 32767}},
         kLeft | kRight},
    };
    const struct {
        const char* name;
        int pad;
        Which only;
    } devices[] = {{"controller", 1, kControllerOnly}, {"raw joystick", 2, kRawOnly}};
    for (const auto& d : devices) {
        const std::size_t device = static_cast<std::size_t>(d.pad - 1);
        for (const auto& c : cases) {
            if (c.which != kBoth && c.which != d.only) continue;
            RestAll();
            for (const Input& in : c.inputs) Set(handles_[device], in);
            EXPECT_EQ(GetPadInputBits(d.pad), c.bits) << d.name << ": " << c.what;
        }
    }
}

// The wait the opening ends with: a joypad's press ends it, once released;
// a press held when the wait begins must be let go of first.
TEST_F(SdlPadsTest, AJoypadPressEndsTheWaitForAKeyStroke) {
    const struct {
        const char* what;
        std::size_t device;
        Input input;
        std::vector<std::pair<int, int>> steps;
    } cases[] = {
        {"controller button A", 0, {Input::kButton, SDL_CONTROLLER_BUTTON_A, 0}, {{20, 1}, {60, 0}}},
        {"controller d-pad", 0, {Input::kButton, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0}, {{20, 1}, {60, 0}}},
        {"raw joystick's stick", 1, {Input::kAxis, 1, 0}, {{20, -32768}, {60, 0}}},
        {"raw joystick's button, held at the start", 1, {Input::kButton, 1, 0}, {{1, 1}, {40, 0}, {80, 1}, {120, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start({kController, kRaw});
        if (Stopped()) return;
        EXPECT_EQ(GetPadInputBits(1) | GetPadInputBits(2), 0);  // at rest
        script_.input = c.input;
        script_.steps = c.steps;
        script_.updates = 0;
        script_.joystick = handles_[c.device];
        EXPECT_EQ(WaitForKeyStroke(), 0);
        // Not before the last release.
        EXPECT_GE(script_.updates, c.steps.back().first);
        Stop();
    }
}

// A pad plugged in after start-up is not counted nor read; one pulled out
// reads as nothing pressed, and the others keep their numbers.
TEST_F(SdlPadsTest, PadsPluggedInOrPulledOutAfterStartUp) {
    Start({kController, kRaw});
    if (Stopped()) return;
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
    desc.nbuttons = 2;
    const int late = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(late, 0) << SDL_GetError();
    SDL_Joystick* lateHandle = SDL_JoystickOpen(late);
    ASSERT_NE(lateHandle, nullptr) << SDL_GetError();
    handles_.push_back(lateHandle);
    SDL_JoystickSetVirtualButton(lateHandle, 0, 1);
    EXPECT_EQ(PumpWindowMessages(), 0);  // the device-added events
    EXPECT_EQ(GetPadCount(), 2);
    EXPECT_EQ(GetPadInputBits(3), 0);

    SDL_JoystickSetVirtualButton(handles_[0], 0, 1);
    SDL_JoystickSetVirtualButton(handles_[1], 1, 1);
    EXPECT_EQ(GetPadInputBits(1), kButton1);
    EXPECT_EQ(GetPadInputBits(2), kButton2);
    ASSERT_EQ(SDL_JoystickDetachVirtual(0), 0) << SDL_GetError();  // the controller
    EXPECT_EQ(PumpWindowMessages(), 0);                           // the device-removed events
    EXPECT_EQ(GetPadCount(), 2);
    EXPECT_EQ(GetPadInputBits(1), 0);
    EXPECT_EQ(GetPadInputBits(2), kButton2);
}

}  // namespace
