// The shared core of the platform layer: what both backends use. The operations
// of platform/platform.h are written over this; tests reach the pieces directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

#include "platform/headless.h"

// Builds under AddressSanitizer (GCC names it one way, clang another).
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(QV_ADDRESS_SANITIZER)
#define QV_ADDRESS_SANITIZER 1
#endif

namespace platform {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kMixRate = 44100;     // the mixer's format: 44100 Hz, stereo,
constexpr int kMixChannels = 2;     // signed 16-bit samples, mixed in float

// A little-endian 32-bit field of a file's bytes.
inline std::uint32_t LoadLE32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// ---- Paths ----------------------------------------------------------------

// '\\' becomes '/', a leading ".\\" (or "./") is dropped, and where the exact
// name is missing each component is matched without regard to ASCII case.
// A component that matches nothing is kept as written (so new files can be
// created under it).
std::string TranslatePath(const char* path);

// ---- Images and the compositor -------------------------------------------

// Memory for images and the files they come from. Large blocks are mapped
// pages that a small bounded pool keeps when they are released, for the next
// loads: a stage entered again reloads the same sizes, and a page already
// faulted in costs far less than a fresh one. Small blocks come from malloc.
// Blocks are never cleared.
struct Block {
    void* data = nullptr;
    std::size_t capacity = 0;  // bytes
};
// None of them throws: blocks are released in destructors.
Block AcquireBlock(std::size_t bytes) noexcept;  // {nullptr, 0} when memory is exhausted
void ReleaseBlock(Block block) noexcept;
// A block of at least `bytes` in place of `block`, whose contents need not be
// kept; {nullptr, 0} (and `block` released) when memory is exhausted.
Block RegrowBlock(Block block, std::size_t bytes) noexcept;
std::size_t PooledBytes() noexcept;  // what the pool keeps for the next loads
std::size_t LiveBlocks() noexcept;   // blocks handed out and not yet released
void EmptyPool() noexcept;

// The pixels of an image: the parts of std::vector<std::uint32_t> that images
// need, over a Block. Unlike a vector it can be sized without clearing
// (AssignUninitialized), which a decoder about to write every pixel wants.
class PixelBuffer {
public:
    using value_type = std::uint32_t;
    using size_type = std::size_t;
    using iterator = std::uint32_t*;
    using const_iterator = const std::uint32_t*;

    PixelBuffer() = default;
    PixelBuffer(const PixelBuffer& other);
    PixelBuffer(PixelBuffer&& other) noexcept;
    PixelBuffer& operator=(const PixelBuffer& other);
    PixelBuffer& operator=(PixelBuffer&& other) noexcept;
    ~PixelBuffer();

    // Takes `block` as the storage of `count` pixels, their values as the
    // block holds them (the caller writes them all).
    void Adopt(Block block, std::size_t count) noexcept;
    // `count` pixels whose values are unspecified until written. False (and
    // empty) when memory is exhausted.
    bool AssignUninitialized(std::size_t count);

    void resize(std::size_t count);  // new pixels are 0
    void push_back(std::uint32_t v);
    void clear() { size_ = 0; }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::uint32_t* data() { return static_cast<std::uint32_t*>(block_.data); }
    const std::uint32_t* data() const { return static_cast<const std::uint32_t*>(block_.data); }
    std::uint32_t& operator[](std::size_t i) { return data()[i]; }
    const std::uint32_t& operator[](std::size_t i) const { return data()[i]; }
    iterator begin() { return data(); }
    iterator end() { return data() + size_; }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + size_; }

private:
    bool Reserve(std::size_t count);  // keeps the pixels

    Block block_;
    std::size_t size_ = 0;
};
bool operator==(const PixelBuffer& a, const PixelBuffer& b);
bool operator==(const PixelBuffer& a, const std::vector<std::uint32_t>& b);

struct Image {
    int width = 0;
    int height = 0;
    std::uint32_t key = 0;  // colour key, 0xRRGGBB, taken at load
    PixelBuffer pixels;     // width * height, 0x00RRGGBB, top row first
};

// Refuses BMP headers whose sizes would make the decoder allocate absurd
// amounts (over 16384 px a side or 64 Mpx); everything else is SDL's to judge.
bool PlausibleBmpHeader(const unsigned char* bytes, std::size_t size);

// Decodes BMP bytes (through SDL2) into a packed XRGB8888 image; nullptr when
// SDL cannot decode them. Never reads outside the buffer or SDL's surface.
std::unique_ptr<Image> DecodeBmp(const void* data, std::size_t size);

// A whole file (path as it stands) read into a block, one read at the size the
// file has: images and sounds alike. The block is released with it, unless
// taken first (a load that fails midway, out of memory, leaves nothing).
struct FileBytes {
    Block block;
    std::size_t size = 0;

    FileBytes() = default;
    FileBytes(Block b, std::size_t n) : block(b), size(n) {}
    FileBytes(FileBytes&& other) noexcept;
    FileBytes& operator=(FileBytes&& other) noexcept;
    ~FileBytes() { ReleaseBlock(block); }
};
bool ReadFileInto(const std::string& path, FileBytes* out);  // false: *out empty
// DecodeBmp over a file's block, which it releases or keeps as the image's
// pixels once SDL has parsed the bytes: the file's memory is the image's.
std::unique_ptr<Image> DecodeBmp(FileBytes&& bytes);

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

// ---- Background threads for the loads ---------------------------------------

// Runs job on one of a few background threads, or at once on this thread if
// none can be started or the queue cannot take it. Either way a job that
// throws ends there.
void RunInBackground(std::function<void()> job);
// Completes every job handed over so far (the ones still queued run here).
// A job that throws ends there; nothing else learns of it.
void FinishBackgroundJobs();
// How many background threads there are (started if they were not).
std::size_t BackgroundThreads();
// Calls part(begin, end) for up to `slices` consecutive ranges covering
// [0, count), on this thread and the background threads; returns when all are
// done. With no background thread it is one call on this thread. False when a
// call threw (the exception goes no further; the other ranges still ran).
bool RunInSlices(std::size_t count, std::size_t slices, const std::function<void(std::size_t, std::size_t)>& part);

// ---- The sdl backend's renderer ----------------------------------------------

enum class Renderer { kAccelerated, kSoftware };
// What SDL's accelerated renderer turned out to be.
struct RendererProbe {
    bool accelerated;        // SDL counts it as accelerated
    const char* glRenderer;  // its OpenGL renderer string; null when not OpenGL
};
// The renderer to draw with. `wish` is QV_RENDERER's value: "software" or
// "accelerated" (in any case) choose that one; anything else, or none, leaves
// it to the probe of the accelerated renderer (null before there is one: try
// it): SDL's software renderer where it reports no acceleration or its OpenGL
// renderer string names a software rasteriser (llvmpipe, softpipe, swrast),
// which costs far more CPU and memory than the software renderer does.
Renderer ChooseRenderer(const char* wish, const RendererProbe* probe);
// Whether `wish` names a renderer ("software" or "accelerated", in any case):
// then nothing is probed.
bool RendererNamed(const char* wish);

// What the child process that tried the accelerated renderer came to.
struct ChildVerdict {
    enum class Kind {
        kUndecided,  // no child, or no answer in time: the probe in this process decides
        kAnswered,   // the accelerated renderer is as `accelerated` and `glRenderer` say
        kNone,       // there is no accelerated renderer: draw in software
        kFailed,     // the child crashed, failed or answered nonsense: draw in software
    };
    Kind kind = Kind::kUndecided;
    bool accelerated = false;
    std::string glRenderer;  // empty where not OpenGL
    std::string failure;     // kFailed: what happened, e.g. "was killed by signal 11 (...)"
    RendererProbe Probe() const { return {accelerated, glRenderer.empty() ? nullptr : glRenderer.c_str()}; }
};
// The verdict on a child that ended with waitpid's `status` after writing
// `answer`: one line, "1 " or "0 " (accelerated) and the OpenGL renderer
// string, or "none". A child killed by a signal or exiting non-zero has
// failed whatever it wrote.
ChildVerdict JudgeChild(int status, const std::string& answer);

// The renderer the child's verdict leaves: as ChooseRenderer reads its answer;
// software where it found nothing accelerated or failed (the driver then
// stays out of this process); undecided, the accelerated one to probe here.
Renderer ChooseRenderer(const char* wish, const ChildVerdict& told);

// The child's work by default: SDL's accelerated renderer in a hidden window,
// told as the answer line JudgeChild reads.
std::string ProbeAcceleratedRenderer();

// The probe of the accelerated renderer in a child process, started before
// this process starts SDL: a software rasteriser's threads and its tens of
// megabytes of code and buffers then stay in the child, which exits.
class ChildProbe {
public:
    using Body = std::string (*)();  // runs in the child; returns its answer
    static constexpr int kLimitMs = 10000;

    ChildProbe() = default;
    ChildProbe(const ChildProbe&) = delete;
    ChildProbe& operator=(const ChildProbe&) = delete;
    ~ChildProbe();

    // Nothing is started where the pipe or the process cannot be made.
    void Start(Body body = ProbeAcceleratedRenderer);
    // Waits up to limitMs in all, from the call on, for the child's answer
    // and then for the child's end. A child still running at the limit is
    // killed: one whose answer had ended (a driver hanging in its teardown)
    // is judged by the answer alone, which counts where it is well formed;
    // any other leaves the verdict undecided, and nothing is said. A failed
    // one is said once on standard error.
    ChildVerdict Finish(int limitMs = kLimitMs);

private:
    enum class Ended { kByItself, kKilled, kUnknown };
    // Waits up to waitMs for the child to end, then kills it; *status is
    // waitpid's where it ended by itself. kUnknown: there was no child, or it
    // was reaped elsewhere.
    Ended Reap(int waitMs, int* status);

    pid_t pid_ = -1;
    int fd_ = -1;
};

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
// Whether the back buffer still holds the picture last presented: from a
// present until the next clear or draw.
bool BackBufferHoldsPresent();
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

// Room in a handle table for `n` entries, grown as push_back grows it. A load
// makes it before it takes a handle, so that one that cannot issues none.
template <class T>
void MakeRoom(std::vector<T>& table, std::size_t n) {
    if (table.capacity() < n) table.reserve(n > 2 * table.capacity() ? n : 2 * table.capacity());
}

// Pieces of ResetCore, one per concern.
void ResetGraphics();
void ResetSounds();
void ResetSystem();

// Before the platform ends (SDL with it): stops every sound conversion, queued
// or running, and frees what of SDL they hold. Their sounds stay silent, and
// the cache keeps only whole ones.
void EndSoundWork();

// Sound state queries for the headless backend.
bool SoundIsPlaying(int handle);  // 0: the file sound
std::string LastFileSoundPath();

}  // namespace platform
