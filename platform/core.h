// The shared core of the platform layer: what both backends use. The operations
// of platform/platform.h are written over this; tests reach the pieces directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless.h"

namespace platform {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kMixRate = 44100;     // the mixer's format: 44100 Hz, stereo,
constexpr int kMixChannels = 2;     // signed 16-bit samples, mixed in float

// ---- Paths ----------------------------------------------------------------

// '\\' becomes '/', a leading ".\\" (or "./") is dropped, and where the exact
// name is missing each component is matched without regard to ASCII case.
// A component that matches nothing is kept as written (so new files can be
// created under it).
std::string TranslatePath(const char* path);

// Reads a whole file (path as it stands) into out; false if it can't be read.
bool ReadFileBytes(const std::string& path, std::vector<unsigned char>* out);

// ---- Images and the compositor -------------------------------------------

struct Image {
    int width = 0;
    int height = 0;
    std::uint32_t key = 0;             // colour key, 0xRRGGBB, taken at load
    std::vector<std::uint32_t> pixels; // width * height, 0x00RRGGBB, top row first
};

// Refuses BMP headers whose sizes would make the decoder allocate absurd
// amounts (over 16384 px a side or 64 Mpx); everything else is SDL's to judge.
bool PlausibleBmpHeader(const unsigned char* bytes, std::size_t size);

// Decodes BMP bytes (through SDL2) into a packed XRGB8888 image; nullptr when
// SDL cannot decode them. Never reads outside the buffer or SDL's surface.
std::unique_ptr<Image> DecodeBmp(const void* data, std::size_t size);

// A 32-bit destination: 0x00RRGGBB pixels, `pitch` pixels per row.
struct Target {
    std::uint32_t* pixels;
    int width;
    int height;
    int pitch;
};

// Draws as DrawGraphPart does: image pixel (srcX, srcY) onto (x, y), limited to
// the width x height rectangle, to the image and to the target. keyed skips
// pixels equal to the image's key. alpha < 0: opaque; 0..255: blended
// dst = (src*a + dst*(255-a)) / 255 per channel. mirrored flips horizontally
// inside the rectangle.
void Blit(const Target& dst, int x, int y, int srcX, int srcY, int width, int height,
          const Image& image, bool keyed, int alpha, bool mirrored);

// Tests: true selects the baseline row loops (SSE2, or plain C++), false the
// best the processor offers. Returns whether a faster set than the baseline is
// now in use.
bool UseBaselineKernels(bool baseline);

// The exact per-channel blend the compositor uses (scalar reference).
inline std::uint32_t BlendChannel(std::uint32_t s, std::uint32_t d, std::uint32_t a) {
    const std::uint32_t t = s * a + d * (255u - a);
    return (t + 1u + (t >> 8)) >> 8;  // == t / 255 for t <= 255 * 255
}

// ---- Sounds and the mixer ---------------------------------------------------

struct SoundData {
    std::vector<std::int16_t> samples;  // interleaved stereo at kMixRate
    std::size_t frames() const { return samples.size() / kMixChannels; }
};

// Decodes WAV bytes (SDL_LoadWAV_RW) and converts them to the mixer's format;
// nullptr on failure. Declared chunk sizes past the end of the bytes are
// brought down to what is there before SDL sees them (the bytes that are there
// still play), and float samples that are NaN or infinite become silence or
// full scale.
std::shared_ptr<const SoundData> DecodeWav(const void* data, std::size_t size);

struct Gains {
    float left;
    float right;
};
// Volume v (0..10000) attenuates by (10000 - v) / 100 dB, above 10000 full;
// pan p > 0 attenuates the left channel by p / 100 dB, p < 0 the right by -p / 100 dB.
Gains ComputeGains(int volume, int pan);

// Mixes `frames` stereo frames of every playing voice into out (interleaved
// float, added to what is there; not clamped), advancing the voices.
// Takes the backend's audio lock itself only through MixForDevice.
void MixFrames(float* out, int frames);
// Advances the voices by `frames` without producing samples (headless clock).
void AdvanceVoices(std::uint64_t frames);
// For the audio device callback: zero, mix, clamp to -1..1. Call under the audio lock.
void MixForDevice(float* out, int frames);

// ---- Random -------------------------------------------------------------

void SeedRandom(std::uint64_t seed);
// Uniform 0..n (n <= 0 gives 0), identical on every standard library.
int RandomUpTo(int n);

// ---- State ---------------------------------------------------------------

// Argument conversion and the recording hook used by every operation.
inline headless::Arg ToArg(int v) { return static_cast<long long>(v); }
inline headless::Arg ToArg(const char* s) { return std::string(s ? s : ""); }

// Releases every image, every sound and the file sound; resets the handle
// counters to 1, the colour key to magenta, the blend state, the back buffer.
void ResetCore();

std::uint32_t* BackBuffer();  // 640x480, 0x00RRGGBB
void ReleaseAllImages();
const Image* FindImage(int handle);
int GraphHandlesIssued();  // handles issued so far (next one is this + 1)

// Recording, for the headless backend. When recording is on, every operation
// calls RecordCall; with recordDraws off, DrawGraphPart and SetBlendState don't.
struct RecordSettings {
    bool recording = false;
    bool recordDraws = true;
    bool compose = true;
};
extern RecordSettings g_record;
void RecordCall(const char* name, std::initializer_list<headless::Arg> args);
template <class... A>
inline void Record(const char* name, const A&... args) {
    if (g_record.recording) RecordCall(name, {ToArg(args)...});
}
template <class... A>
inline void RecordDraw(const char* name, const A&... args) {
    if (g_record.recording && g_record.recordDraws) RecordCall(name, {ToArg(args)...});
}

// Pieces of ResetCore, one per concern.
void ResetGraphics();
void ResetSounds();
void ResetSystem();

// Sound state queries for the headless backend.
bool SoundIsPlaying(int handle);  // 0: the file sound
std::string LastFileSoundPath();

}  // namespace platform
