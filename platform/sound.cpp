// WAV decoding (SDL2) into the mixer's format, the sound handle table, the
// file sound, and the mixer: one voice per sound handle plus the file sound.
#include <SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <numeric>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/core.h"
#include "platform/platform.h"

namespace platform {
namespace {

class Conversion;

struct Voice {
    std::shared_ptr<const SoundData> data;
    // Until it has been waited for, what is still making data's samples. Read
    // only by the game's thread: the mixer sees data only once playing is set.
    std::shared_ptr<Conversion> conversion;
    std::size_t pos = 0;
    bool playing = false;
    bool loop = false;
    int volume = 10000;
    int pan = 0;
    Gains gains{1.0f, 1.0f};
};

struct SoundState {
    // voices[i] is handle base + i (nullptr once released); below base all released.
    std::vector<std::unique_ptr<Voice>> voices;
    int base = 1;
    int next = 1;
    Voice fileVoice;
    std::string filePath;
};

SoundState g_snd;

Voice* Find(int handle) {
    if (handle < g_snd.base || handle >= g_snd.next) return nullptr;
    const auto index = static_cast<std::size_t>(handle - g_snd.base);
    if (index >= g_snd.voices.size()) return nullptr;
    return g_snd.voices[index].get();
}

void MixVoice(Voice& v, float* out, int frames) {
    const std::size_t n = v.data ? v.data->frames() : 0;
    if (n == 0) {
        v.playing = false;
        v.pos = 0;
        return;
    }
    const float gl = v.gains.left * (1.0f / 32768.0f);
    const float gr = v.gains.right * (1.0f / 32768.0f);
    int done = 0;
    while (done < frames) {
        if (v.pos >= n) v.pos = 0;
        const std::size_t avail = n - v.pos;
        const int chunk = static_cast<int>(std::min<std::size_t>(avail, static_cast<std::size_t>(frames - done)));
        const std::int16_t* p = v.data->samples.data() + v.pos * 2;
        float* o = out + static_cast<std::size_t>(done) * 2;
        for (int i = 0; i < chunk; ++i) {
            o[2 * i] += static_cast<float>(p[2 * i]) * gl;
            o[2 * i + 1] += static_cast<float>(p[2 * i + 1]) * gr;
        }
        done += chunk;
        v.pos += static_cast<std::size_t>(chunk);
        if (v.pos >= n) {
            v.pos = 0;
            if (!v.loop) {
                v.playing = false;
                return;
            }
        }
    }
}

void AdvanceVoice(Voice& v, std::uint64_t frames) {
    const std::size_t n = v.data ? v.data->frames() : 0;
    if (n == 0) {
        v.playing = false;
        v.pos = 0;
        return;
    }
    const std::uint64_t end = v.pos + frames;
    if (v.loop) {
        v.pos = static_cast<std::size_t>(end % n);
    } else if (end >= n) {
        v.playing = false;
        v.pos = 0;
    } else {
        v.pos = static_cast<std::size_t>(end);
    }
}

void Put32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// SDL allocates what a chunk declares before it reads the chunk, and real WAV
// writers sometimes leave wrong sizes. Brings every declared size down to what
// the file holds, walking the chunks as SDL does (RIFF header or a bare "WAVE",
// chunks padded to even lengths), so SDL reads exactly the bytes it read
// before. Fills *fixed with the patched copy only when a size was too large.
void BoundDeclaredSizes(const unsigned char* data, std::size_t size, std::vector<unsigned char>* fixed) {
    std::size_t pos;
    auto bound = [&](std::size_t at, std::uint64_t holds) -> std::uint64_t {
        const std::uint32_t declared = LoadLE32((fixed->empty() ? data : fixed->data()) + at);
        if (declared <= holds) return declared;
        if (fixed->empty()) fixed->assign(data, data + size);
        Put32(fixed->data() + at, static_cast<std::uint32_t>(holds));
        return holds;
    };
    if (size >= 12 && std::memcmp(data, "RIFF", 4) == 0) {
        bound(4, size - 8);
        pos = 12;
    } else if (size >= 4 && std::memcmp(data, "WAVE", 4) == 0) {
        pos = 4;
    } else {
        return;  // not a WAV SDL reads
    }
    while (size - pos >= 8) {
        const std::uint64_t length = bound(pos + 4, size - pos - 8);
        const std::uint64_t next = pos + 8 + length + (length & 1);
        if (next >= size) break;
        pos = static_cast<std::size_t>(next);
    }
}

// NaN and infinite float samples would reach SDL's resampler and its
// float-to-16-bit conversion, where they are undefined: NaN becomes silence,
// an infinity full scale.
void SilenceNonFiniteFloats(Uint8* buf, Uint32 len, SDL_AudioFormat format) {
    if (!SDL_AUDIO_ISFLOAT(format) || SDL_AUDIO_BITSIZE(format) != 32) return;
    const bool swapped = (SDL_AUDIO_ISBIGENDIAN(format) != 0) != (SDL_BYTEORDER == SDL_BIG_ENDIAN);
    for (Uint32 i = 0; i + 4 <= len; i += 4) {
        Uint32 bits;
        std::memcpy(&bits, buf + i, 4);
        if (swapped) bits = SDL_Swap32(bits);
        if ((bits & 0x7f800000u) != 0x7f800000u) continue;  // finite
        bits = (bits & 0x007fffffu) != 0 ? 0u : (bits & 0x80000000u) | 0x3f800000u;  // NaN: 0, inf: +-1
        if (swapped) bits = SDL_Swap32(bits);
        std::memcpy(buf + i, &bits, 4);
    }
}

// A WAV file that SDL has read and that passed the checks, with SDL's converter
// to the mixer's format made: whatever can refuse a file lies behind it.
struct WavSource {
    Uint8* buf = nullptr;
    Uint32 len = 0;
    SDL_AudioSpec audio{};  // the file's format, as SDL read it
    int frameBytes = 0;
    std::uint64_t frames = 0;  // at kMixRate, once converted
    SDL_AudioStream* stream = nullptr;

    WavSource() = default;
    WavSource(const WavSource&) = delete;
    WavSource& operator=(const WavSource&) = delete;
    ~WavSource() {
        if (stream) SDL_FreeAudioStream(stream);
        SDL_FreeWAV(buf);
    }
};

std::unique_ptr<WavSource> PrepareWav(const void* data, std::size_t size) {
    if (!data || size == 0 || size > 0x7fffffff) return nullptr;
    std::vector<unsigned char> bounded;
    BoundDeclaredSizes(static_cast<const unsigned char*>(data), size, &bounded);
    if (!bounded.empty()) data = bounded.data();
    // Made before SDL's reader, which only SDL_LoadWAV_RW then frees.
    auto src = std::make_unique<WavSource>();
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!rw) return nullptr;
    if (!SDL_LoadWAV_RW(rw, 1, &src->audio, &src->buf, &src->len)) {
        src->buf = nullptr;
        SDL_ClearError();
        return nullptr;
    }
    const SDL_AudioSpec& in = src->audio;
    SilenceNonFiniteFloats(src->buf, src->len, in.format);
    src->frameBytes = (SDL_AUDIO_BITSIZE(in.format) / 8) * in.channels;
    // Rates and channel counts past what any sound file holds make SDL's
    // converter compute absurd buffer sizes: refuse them.
    if (src->frameBytes <= 0 || in.freq < 1000 || in.freq > 384000 || in.channels < 1 || in.channels > 8) {
        SDL_ClearError();
        return nullptr;
    }
    src->len -= src->len % static_cast<Uint32>(src->frameBytes);
    const std::uint64_t inFrames = src->len / static_cast<Uint32>(src->frameBytes);
    const auto rate = static_cast<std::uint64_t>(in.freq);
    src->frames = (inFrames * kMixRate + rate / 2) / rate;
    src->stream = SDL_NewAudioStream(in.format, in.channels, in.freq, AUDIO_S16SYS, kMixChannels, kMixRate);
    if (!src->stream || src->frames > (std::uint64_t{1} << 31)) {
        SDL_ClearError();
        return nullptr;
    }
    return src;
}

// How many frames SDL's own resampler keeps back at the end of every put: the
// reach of its filter, 512 frames of the file, more when it downsamples.
std::size_t ResamplerHoldback(int rate) {
    if (rate == kMixRate) return 0;
    if (rate < kMixRate) return 512;
    return static_cast<std::size_t>(std::ceil(512.0f * static_cast<float>(rate) / static_cast<float>(kMixRate)));
}

enum class Converted { kWhole, kStopped, kSdlFailed };

// Runs SDL's converter over the whole file into out. The file goes in in
// pieces, and `stop` (when given) is asked before each: true ends the
// conversion there.
//
// Each piece spans whole periods of both rates, and the first one also what
// SDL keeps back of it, so that every put starts where one of the whole file's
// output frames starts: the pieces then give the samples one put of the whole
// file gives (to within a step of rounding).
Converted ConvertWav(WavSource& src, SoundData* out, const std::function<bool()>& stop) {
    constexpr std::size_t kPieceFrames = 16384;  // of the file: a few ms of work, even for libsamplerate
    const auto rate = static_cast<std::size_t>(src.audio.freq);
    const std::size_t period = rate / std::gcd(rate, static_cast<std::size_t>(kMixRate));
    const std::size_t piece = period * std::max<std::size_t>(1, kPieceFrames / period);
    const auto frameBytes = static_cast<std::size_t>(src.frameBytes);
    const std::size_t inFrames = src.len / frameBytes;

    out->samples.resize(static_cast<std::size_t>(src.frames) * kMixChannels);
    auto* const to = reinterpret_cast<Uint8*>(out->samples.data());
    const std::size_t bytes = out->samples.size() * sizeof(std::int16_t);
    std::size_t got = 0;
    // What the converter has ready, up to the sound's exact length.
    auto take = [&] {
        while (got < bytes) {
            const int n = SDL_AudioStreamGet(src.stream, to + got, static_cast<int>(bytes - got));
            if (n < 0) return false;
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
        }
        return true;
    };
    auto put = [&](const Uint8* p, std::size_t n) { return SDL_AudioStreamPut(src.stream, p, static_cast<int>(n)) == 0; };

    for (std::size_t at = 0; at < inFrames;) {
        if (stop && stop()) return Converted::kStopped;
        const std::size_t n = std::min(at == 0 ? piece + ResamplerHoldback(src.audio.freq) : piece, inFrames - at);
        if (!put(src.buf + at * frameBytes, n * frameBytes) || !take()) return Converted::kSdlFailed;
        at += n;
    }
    // SDL's resampler keeps back a tail even through a flush: feed silence
    // after the sound and cut the output to its exact length.
    const std::size_t padFrames = 4096 + rate / 10;
    std::vector<Uint8> pad(padFrames * frameBytes, src.audio.format == AUDIO_U8 ? 0x80 : 0);
    if (!put(pad.data(), pad.size()) || SDL_AudioStreamFlush(src.stream) != 0) return Converted::kSdlFailed;
    // Whatever SDL did not deliver stays silent (the vector is zeroed).
    return take() ? Converted::kWhole : Converted::kSdlFailed;
}

// A file's conversion to the mixer's format. It runs on a background thread so
// that a scene's load does not wait for its tunes to be resampled; whoever needs
// the samples first and finds it not yet begun runs it itself. It ends whole,
// failed (SDL failed, memory ran out: the sound stays silent) or stopped (the
// platform ending, or the window closing while the game's thread ran it: the
// sound is not started); the last two with no samples.
class Conversion {
public:
    Conversion(std::unique_ptr<WavSource> source, std::shared_ptr<SoundData> out)
        : source_(std::move(source)), out_(std::move(out)) {}

    // Converts, unless some thread has already begun to or it was stopped.
    // `onGameThread`: the window closing stops it too.
    void Run(bool onGameThread) {
        if (!Claim()) return;
        auto stop = [this, onGameThread] { return stop_.load() || (onGameThread && CurrentBackend()->CloseRequested()); };
        State end = State::kFailed;  // stays so when memory runs out
        try {
            const Converted result = ConvertWav(*source_, out_.get(), stop);
            // Only where SDL has said why: SDL keeps its message per thread, and
            // the first touch allocates it on this one for good.
            if (result == Converted::kSdlFailed) SDL_ClearError();
            if (result == Converted::kWhole) end = State::kWhole;
            if (result == Converted::kStopped) end = State::kStopped;
        } catch (const std::bad_alloc&) {
        }
        End(end);
    }

    // Runs it here or waits for it, unless the window closes: runs it on this
    // (the game's) thread if no thread has begun it, else waits for the one
    // that has. True once it has ended whole or failed; false when it was
    // stopped, or the window closed while another thread still ran it.
    bool Finish() {
        Run(true);
        std::unique_lock<std::mutex> lock(mutex_);
        while (!ended_.wait_for(lock, std::chrono::milliseconds(10), [this] { return state_ >= State::kWhole; })) {
            lock.unlock();
            const bool closing = CurrentBackend()->CloseRequested();
            lock.lock();
            if (closing && state_ < State::kWhole) return false;
        }
        return state_ != State::kStopped;
    }

    // Before the platform ends: a queued conversion ends at once, a running
    // one at its next piece (wait for the background jobs to see it end).
    void Stop() {
        stop_ = true;
        if (Claim()) End(State::kStopped);
    }

    // Ended with no samples: failed or stopped.
    bool Failed() {
        std::lock_guard<std::mutex> lock(mutex_);
        return state_ >= State::kFailed;
    }

private:
    enum class State { kQueued, kRunning, kWhole, kFailed, kStopped };

    // Takes it off the queue; false when some thread already has.
    bool Claim() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (state_ != State::kQueued) return false;
        state_ = State::kRunning;
        return true;
    }

    // Frees SDL's part before anyone learns it has ended.
    void End(State end) {
        if (end != State::kWhole) {
            out_->samples.clear();
            out_->samples.shrink_to_fit();
        }
        source_.reset();
        out_.reset();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            state_ = end;
        }
        ended_.notify_all();
    }

    std::unique_ptr<WavSource> source_;
    std::shared_ptr<SoundData> out_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable ended_;
    State state_ = State::kQueued;
};

// A loaded file: its samples, and while they are still being made, the
// conversion that makes them.
struct LoadedSound {
    std::shared_ptr<const SoundData> data;
    std::shared_ptr<Conversion> conversion;
};

// Decoded files by path, size and modification time: scenes load the same
// tunes again and again, and the file sound is started by name each time. A
// conversion still running is shared from here too; one that failed is dropped
// at the next lookup, so that a later load tries again.
struct CachedSound {
    std::string path;
    off_t size;
    struct timespec mtime;
    LoadedSound sound;
    std::size_t bytes;  // of the samples, known before they are made
};
std::vector<CachedSound> g_cache;
std::size_t g_cacheBytes = 0;
constexpr std::size_t kCacheLimit = 256u << 20;

void CountCache() {
    g_cacheBytes = 0;
    for (const CachedSound& c : g_cache) g_cacheBytes += c.bytes;
}

// Every conversion someone still holds, ended ones too (the cache keeps
// them), to be stopped before the platform ends: SDL's converters must not
// outlive it, and stopping one that has ended does nothing. Those nobody
// holds any more are dropped at the next load.
std::vector<std::weak_ptr<Conversion>> g_conversions;

LoadedSound LoadWavFile(const char* path) {
    if (!path) return {};
    const std::string p = TranslatePath(path);
    struct stat st;
    if (::stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    for (auto c = g_cache.begin(); c != g_cache.end(); ++c) {
        if (c->path == p && c->size == st.st_size && c->mtime.tv_sec == st.st_mtim.tv_sec &&
            c->mtime.tv_nsec == st.st_mtim.tv_nsec) {
            if (!c->sound.conversion || !c->sound.conversion->Failed()) return c->sound;
            g_cache.erase(c);
            CountCache();
            break;
        }
    }
    FileBytes bytes;
    if (!ReadFileInto(p, &bytes)) return {};
    std::unique_ptr<WavSource> source = PrepareWav(bytes.block.data, bytes.size);
    bytes = FileBytes{};  // SDL has its own copy of the samples
    if (!source) return {};
    const std::size_t bytesUsed = static_cast<std::size_t>(source->frames) * kMixChannels * sizeof(std::int16_t);
    auto data = std::make_shared<SoundData>();
    LoadedSound loaded{data, std::make_shared<Conversion>(std::move(source), data)};
    // What can run out of memory comes before the conversion is handed over,
    // and nothing after it can fail: a load that fails leaves none running and
    // the cache as it was.
    const bool cached = bytesUsed <= kCacheLimit;
    CachedSound entry{cached ? p : std::string(), st.st_size, st.st_mtim, loaded, bytesUsed};
    if (cached) MakeRoom(g_cache, g_cache.size() + 1);
    std::erase_if(g_conversions, [](const std::weak_ptr<Conversion>& c) { return c.expired(); });
    g_conversions.push_back(loaded.conversion);
    RunInBackground([c = loaded.conversion] { c->Run(false); });
    if (g_cacheBytes + bytesUsed > kCacheLimit) {
        g_cache.clear();
        g_cacheBytes = 0;
    }
    if (cached) {
        std::erase_if(g_cache, [&p](const CachedSound& c) { return c.path == p; });
        g_cache.push_back(std::move(entry));
        CountCache();
    }
    return loaded;
}

// Before a start: runs the sound's conversion here or waits for it, unless the
// window closes (the mixer must not see samples still being made). False when
// the window closed first or the conversion was stopped: the game is ending,
// and the sound stays off. The conversion is let go only once it has ended
// whole or failed, so a later start asks again.
bool Ready(std::shared_ptr<Conversion>& conversion) {
    if (!conversion) return true;
    if (!conversion->Finish()) return false;
    conversion.reset();
    return true;
}

}  // namespace

void EndSoundWork() {
    for (const std::weak_ptr<Conversion>& c : g_conversions) {
        if (const std::shared_ptr<Conversion> live = c.lock()) live->Stop();
    }
    g_conversions.clear();
    FinishBackgroundJobs();  // the running ones stop at their next piece
    std::erase_if(g_cache, [](const CachedSound& c) { return c.sound.conversion && c.sound.conversion->Failed(); });
    CountCache();
}

std::shared_ptr<const SoundData> DecodeWav(const void* data, std::size_t size) {
    std::unique_ptr<WavSource> source = PrepareWav(data, size);
    if (!source) return nullptr;
    auto out = std::make_shared<SoundData>();
    if (ConvertWav(*source, out.get(), nullptr) != Converted::kWhole) {
        SDL_ClearError();
        return nullptr;
    }
    return out;
}

Gains ComputeGains(int volume, int pan) {
    Gains g{1.0f, 1.0f};
    if (volume < 10000) {
        const double db = (10000.0 - static_cast<double>(volume)) / 100.0;
        const float v = static_cast<float>(std::pow(10.0, -db / 20.0));
        g.left = v;
        g.right = v;
    }
    if (pan > 0) {
        g.left *= static_cast<float>(std::pow(10.0, -(static_cast<double>(pan) / 100.0) / 20.0));
    } else if (pan < 0) {
        g.right *= static_cast<float>(std::pow(10.0, (static_cast<double>(pan) / 100.0) / 20.0));
    }
    return g;
}

void MixFrames(float* out, int frames) {
    if (frames <= 0) return;
    for (auto& v : g_snd.voices) {
        if (v && v->playing) MixVoice(*v, out, frames);
    }
    if (g_snd.fileVoice.playing) MixVoice(g_snd.fileVoice, out, frames);
}

void MixForDevice(float* out, int frames) {
    if (frames <= 0) return;
    std::memset(out, 0, static_cast<std::size_t>(frames) * kMixChannels * sizeof(float));
    MixFrames(out, frames);
    for (int i = 0; i < frames * kMixChannels; ++i) {
        out[i] = out[i] > 1.0f ? 1.0f : (out[i] < -1.0f ? -1.0f : out[i]);
    }
}

void AdvanceVoices(std::uint64_t frames) {
    if (frames == 0) return;
    for (auto& v : g_snd.voices) {
        if (v && v->playing) AdvanceVoice(*v, frames);
    }
    if (g_snd.fileVoice.playing) AdvanceVoice(g_snd.fileVoice, frames);
}

void ResetSounds() {
    EndSoundWork();
    std::vector<std::unique_ptr<Voice>> old;
    std::shared_ptr<const SoundData> oldFile;
    {
        AudioLock lock;
        old.swap(g_snd.voices);
        oldFile = std::move(g_snd.fileVoice.data);
        g_snd.fileVoice = Voice{};
        g_snd.base = 1;
        g_snd.next = 1;
    }
    g_snd.filePath.clear();
    g_cache.clear();
    g_cacheBytes = 0;
}

bool SoundIsPlaying(int handle) {
    AudioLock lock;
    if (handle == 0) return g_snd.fileVoice.playing;
    const Voice* v = Find(handle);
    return v && v->playing;
}

std::string LastFileSoundPath() { return g_snd.filePath; }

}  // namespace platform

using namespace platform;

int LoadSoundFromFile(const char* path) {
    Record("LoadSoundFromFile", path);
    // What can run out of memory comes before the file is read: once its
    // conversion is handed over and its samples cached the load must not
    // fail, or the conversion would run for no one.
    std::unique_ptr<Voice> voice;
    LoadedSound sound;
    try {
        voice = std::make_unique<Voice>();
        {
            AudioLock lock;  // the mixer walks the table
            MakeRoom(g_snd.voices, static_cast<std::size_t>(g_snd.next - g_snd.base) + 1);
        }
        sound = LoadWavFile(path);
    } catch (const std::bad_alloc&) {
        return -1;  // out of memory: a failed load like any other
    }
    if (!sound.data) return -1;
    voice->data = std::move(sound.data);
    voice->conversion = std::move(sound.conversion);
    AudioLock lock;
    const int handle = g_snd.next++;
    g_snd.voices.resize(static_cast<std::size_t>(handle - g_snd.base));
    g_snd.voices.push_back(std::move(voice));
    return handle;
}

int StartSoundHandle(int handle, int playType, int fromStart) {
    Record("StartSoundHandle", handle, playType, fromStart);
    // Only this thread changes the handle table, so the voice is looked up
    // without the lock, and a conversion still running holds up no mixing.
    if (Voice* waiting = Find(handle); waiting && !Ready(waiting->conversion)) return -1;
    AudioLock lock;
    Voice* v = Find(handle);
    if (!v) return -1;
    if (fromStart) v->pos = 0;
    v->loop = playType == 3;
    v->playing = true;
    return 0;
}

int HaltSoundHandle(int handle) {
    Record("HaltSoundHandle", handle);
    AudioLock lock;
    Voice* v = Find(handle);
    if (!v) return -1;
    v->playing = false;
    return 0;
}

int SetSoundHandleVolume(int volume, int handle) {
    Record("SetSoundHandleVolume", volume, handle);
    AudioLock lock;
    Voice* v = Find(handle);
    if (!v) return -1;
    v->volume = volume;
    v->gains = ComputeGains(v->volume, v->pan);
    return 0;
}

int SetSoundHandlePan(int pan, int handle) {
    Record("SetSoundHandlePan", pan, handle);
    AudioLock lock;
    Voice* v = Find(handle);
    if (!v) return -1;
    v->pan = pan;
    v->gains = ComputeGains(v->volume, v->pan);
    return 0;
}

int FreeAllSoundHandles(int logFlag) {
    Record("FreeAllSoundHandles", logFlag);
    std::vector<std::unique_ptr<Voice>> old;
    std::shared_ptr<const SoundData> oldFile;
    AudioLock lock;
    old.swap(g_snd.voices);
    g_snd.base = g_snd.next;
    oldFile = std::move(g_snd.fileVoice.data);
    g_snd.fileVoice = Voice{};
    return 0;
}

int StartFileSound(const char* path, int playType) {
    Record("StartFileSound", path, playType);
    LoadedSound sound;
    bool pathKept = false;
    try {
        g_snd.filePath = path ? path : "";
        pathKept = true;
        sound = LoadWavFile(path);
    } catch (const std::bad_alloc&) {
        // Out of memory: not played, as a file that cannot be. A path that
        // could not be kept is none, rather than the one before it.
        if (!pathKept) g_snd.filePath.clear();
    }
    const bool ready = Ready(sound.conversion);
    std::shared_ptr<const SoundData> old;
    AudioLock lock;
    old = std::move(g_snd.fileVoice.data);
    g_snd.fileVoice = Voice{};
    if (!sound.data || !ready) return -1;
    g_snd.fileVoice.data = std::move(sound.data);
    g_snd.fileVoice.loop = playType == 3;
    g_snd.fileVoice.playing = true;
    return 0;
}
