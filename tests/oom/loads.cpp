#include "tests/oom/loads.h"

#include <SDL.h>

#include <filesystem>

#include "platform/core.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "tests/support/test_files.h"

namespace oomloads {
namespace {

int StartLoopingFileSound(const char* path) { return StartFileSound(path, 3); }

}  // namespace

std::ostream& operator<<(std::ostream& os, const Held& h) {
    return os << h.descriptors << " descriptors, " << h.blocks << " blocks, " << h.sdl << " SDL allocations";
}

Held HeldNow() {
    int descriptors = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++descriptors;
    return {descriptors, platform::LiveBlocks(), SDL_GetNumAllocations()};
}

const LoadKind kImage{"image", LoadGraphFromFile, true, true};
const LoadKind kSound{"sound", LoadSoundFromFile, true, false};
const LoadKind kFileSound{"file sound", StartLoopingFileSound, false, false};

std::vector<std::uint8_t> Tune(std::size_t frames, int step, int channels) {
    std::vector<std::int16_t> samples(frames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const int f = static_cast<int>(i / static_cast<std::size_t>(channels));
        samples[i] = static_cast<std::int16_t>((f * step % 400 - 200) * 80);
    }
    return testfiles::MakeWav(samples, channels, 22050);
}

bool LoadedWhole(const LoadKind& kind, int handle) {
    if (kind.isImage) return headless::ImageSize(handle, nullptr, nullptr);
    if (kind.issuesHandles) StartSoundHandle(handle, 1, 1);
    float out[2] = {0.0f, 0.0f};
    platform::MixFrames(out, 1);
    return headless::IsSoundPlaying(kind.issuesHandles ? handle : 0);
}

}  // namespace oomloads
