// The sdl backend (placeholder until the window backend lands).
#include "platform/backend.h"

namespace platform {
namespace {

class SdlBackendImpl final : public Backend {
public:
    int Init(const char*, bool) override { return -1; }
    void End() override {}
    void SetWindowMode(bool) override {}
    int Pump() override { return -1; }
    void Present(const std::uint32_t*) override {}
    int Wait(int) override { return -1; }
    int WaitForKeyStroke() override { return -1; }
    bool KeyDown(int) override { return false; }
    int PadCount() override { return 0; }
    int PadBits(int) override { return 0; }
    std::uint64_t RandomSeed() override { return 1; }
};

SdlBackendImpl g_sdl;

}  // namespace

Backend* SdlBackend() { return &g_sdl; }

}  // namespace platform
