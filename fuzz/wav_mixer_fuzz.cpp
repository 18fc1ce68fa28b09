// WAV decoding and the mixer. The whole input is a sound file, decoded as
// given and loaded through a real file as the game loads its sounds; its last
// 12 bytes also say how it is played:
//   bytes 0..3   volume, bytes 4..7  pan (32-bit, little-endian, any value)
//   byte 8       bit 0 the handle loops, bit 1 also start it as the file sound,
//                bit 2 the file sound loops, bit 3 skip ahead between mixes
//   bytes 9..10  frames per mix, 1 + (value % 4096)
//   byte 11      mixes, 1 + (value % 8)
// Whatever it holds, every mixed sample is finite and within what the playing
// voices can reach (each at most full scale), the device's output within -1..1,
// and a decoded sound no longer than the file's bytes can carry.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/core.h"
#include "platform/headless.h"
#include "platform/platform.h"

namespace {

constexpr std::size_t kTrailer = 12;
// The densest sound file: 4-bit ADPCM, two samples a byte, at the lowest rate
// decoding accepts (1000 Hz), resampled to the mixer's.
constexpr std::uint64_t kMaxFramesPerByte = 2 * platform::kMixRate / 1000 + 1;

void CheckMix(const std::vector<float>& out, float bound, const std::string& what) {
    for (std::size_t i = 0; i < out.size(); ++i) {
        FUZZ_CHECK(std::isfinite(out[i]) && std::fabs(out[i]) <= bound,
                   what + ": sample " + std::to_string(i) + " is " + std::to_string(out[i]) + ", bound " +
                       std::to_string(bound));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SetUp();
    std::filesystem::create_directory(fuzz::ScratchDir() + "/SE");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::shared_ptr<const platform::SoundData> sound = platform::DecodeWav(data, size);
    if (sound) {
        FUZZ_CHECK(sound->samples.size() % platform::kMixChannels == 0, "half a frame");
        FUZZ_CHECK(sound->frames() <= kMaxFramesPerByte * size,
                   std::to_string(sound->frames()) + " frames from " + std::to_string(size) + " bytes");
    }
    if (size < kTrailer) return 0;

    const std::uint8_t* t = data + size - kTrailer;
    const int volume = fuzz::Read32(t);
    const int pan = fuzz::Read32(t + 4);
    const int flags = t[8];
    const int frames = 1 + (t[9] | (t[10] << 8)) % 4096;
    const int mixes = 1 + t[11] % 8;

    const platform::Gains g = platform::ComputeGains(volume, pan);
    FUZZ_CHECK(std::isfinite(g.left) && std::isfinite(g.right) && g.left >= 0 && g.left <= 1 && g.right >= 0 &&
                   g.right <= 1,
               "gains " + std::to_string(g.left) + ", " + std::to_string(g.right) + " for volume " +
                   std::to_string(volume) + " pan " + std::to_string(pan));

    fuzz::InScratch here;
    platform::ResetCore();  // also forgets decoded files, which are known by size and time
    fuzz::WriteBytes("SE/in.wav", data, size);
    const int handle = LoadSoundFromFile(".\\SE\\in.wav");
    FUZZ_CHECK((handle != -1) == (sound != nullptr), "the file and the bytes decode differently");
    if (handle == -1) return 0;
    SetSoundHandleVolume(volume, handle);
    SetSoundHandlePan(pan, handle);
    StartSoundHandle(handle, (flags & 1) ? 3 : 1, 1);
    if (flags & 2) StartFileSound(".\\SE\\in.wav", (flags & 4) ? 3 : 1);

    std::vector<float> out(static_cast<std::size_t>(frames) * platform::kMixChannels);
    for (int m = 0; m < mixes; ++m) {
        const float voices = static_cast<float>(platform::SoundIsPlaying(handle) + platform::SoundIsPlaying(0));
        std::fill(out.begin(), out.end(), 0.0f);
        platform::MixFrames(out.data(), frames);
        CheckMix(out, voices, "mix " + std::to_string(m));
        platform::MixForDevice(out.data(), frames);
        CheckMix(out, 1.0f, "device mix " + std::to_string(m));
        if (flags & 8) platform::AdvanceVoices(static_cast<std::uint64_t>(t[9]) * 97);
    }
    return 0;
}
