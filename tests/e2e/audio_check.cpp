// qv_audio_check RECORDING SOUND VOLUME FRAME...: checks what SDL's disk
// audio driver recorded of the real game against what the replay harness says
// it plays: SOUND (a 16-bit PCM WAV file) started once at each of the harness
// frames FRAME... (ascending), at VOLUME (0..10000), centred, and nothing else.
//
// The recording is the raw device format the sdl backend opens: 32-bit float,
// native byte order, stereo, 44100 Hz. Silence there is exact zero (the
// mixer adds nothing when no voice plays), so a stretch of sound is found
// exactly; its place in time is not: the disk driver paces itself by sleeping
// (not by a clock) and takes the mixer's output a device buffer (1024 frames)
// at a time, and a loaded machine makes both the game's frames and the
// driver's writes late. So the times are compared through a straight-line fit
// of the starts against the harness's frames, with tolerances, and the levels
// in dB with a tolerance, never sample by sample.
//
// Exit status 0: it matched; 1: it did not (what differed on standard error);
// 2: bad arguments or unreadable files.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;  // the device's rate, as the backend opens it
constexpr double kFrameSeconds = 1.0 / 60;
// A gap this long without a non-zero sample ends a stretch of sound.
constexpr int kGapFrames = kRate / 100;
// Tolerances (see the top of the file).
constexpr double kLevelDb = 1.0;            // a stretch's level against the file's
constexpr double kWindowDb = 2.0;           // each 10 ms of it, where it is loud
constexpr double kLengthSeconds = 0.005;    // a stretch's length against the file's
constexpr double kSlowest = 0.7, kFastest = 1.15;  // seconds per harness frame, over 1/60
constexpr double kOffSeconds = 0.1;         // a start off the fitted line

struct Sound {
    int rate = 0;
    int channels = 0;
    std::vector<double> left, right;  // -1..1
    double seconds() const { return rate > 0 ? static_cast<double>(left.size()) / rate : 0; }
};

bool ReadAll(const char* path, std::vector<unsigned char>* out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    out->assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return true;
}

std::uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t{p[3]} << 24); }
std::uint16_t U16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// The WAV's samples as they are in the file: the level is the file's own,
// not what our decoder makes of it.
bool ReadWav(const char* path, Sound* s, std::string* why) {
    std::vector<unsigned char> b;
    if (!ReadAll(path, &b)) return *why = "cannot read it", false;
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        return *why = "not a RIFF WAVE file", false;
    }
    int bits = 0;
    const unsigned char* data = nullptr;
    std::size_t dataSize = 0;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::size_t size = U32(&b[at + 4]);
        const std::size_t body = at + 8;
        const std::size_t have = std::min(size, b.size() - body);
        if (std::memcmp(&b[at], "fmt ", 4) == 0 && have >= 16) {
            if (U16(&b[body]) != 1) return *why = "not PCM", false;
            s->channels = U16(&b[body + 2]);
            s->rate = static_cast<int>(U32(&b[body + 4]));
            bits = U16(&b[body + 14]);
        } else if (std::memcmp(&b[at], "data", 4) == 0) {
            data = &b[body];
            dataSize = have;
        }
        at = body + size + (size & 1);
    }
    if (bits != 16 || s->channels < 1 || s->channels > 2 || s->rate <= 0) {
        return *why = "not 16-bit mono or stereo PCM", false;
    }
    if (!data) return *why = "no data chunk", false;
    const std::size_t frames = dataSize / (2u * static_cast<unsigned>(s->channels));
    for (std::size_t i = 0; i < frames; ++i) {
        const unsigned char* p = data + i * 2u * static_cast<unsigned>(s->channels);
        const double l = static_cast<std::int16_t>(U16(p)) / 32768.0;
        const double r = s->channels == 2 ? static_cast<std::int16_t>(U16(p + 2)) / 32768.0 : l;
        s->left.push_back(l);
        s->right.push_back(r);
    }
    return true;
}

double Db(double ratio) { return 20.0 * std::log10(ratio); }

double Rms(const std::vector<double>& v, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to && i < v.size(); ++i) sum += v[i] * v[i];
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0;
}

struct Stretch {
    std::size_t start, end;  // frames of the recording, end past its last non-zero frame
    bool whole;              // not cut off by the end of the recording
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: qv_audio_check RECORDING SOUND.wav VOLUME FRAME...\n");
        return 2;
    }
    const char* recordingPath = argv[1];
    const char* soundPath = argv[2];
    const int volume = std::atoi(argv[3]);
    std::vector<int> frames;
    for (int i = 4; i < argc; ++i) frames.push_back(std::atoi(argv[i]));

    Sound sound;
    std::string why;
    if (!ReadWav(soundPath, &sound, &why)) {
        std::fprintf(stderr, "qv_audio_check: %s: %s\n", soundPath, why.c_str());
        return 2;
    }
    std::vector<unsigned char> raw;
    if (!ReadAll(recordingPath, &raw)) {
        std::fprintf(stderr, "qv_audio_check: %s: cannot read it\n", recordingPath);
        return 2;
    }
    // The recording may end inside a frame (copied while the driver wrote).
    const std::size_t n = raw.size() / (2 * sizeof(float));
    std::vector<double> left(n), right(n);
    for (std::size_t i = 0; i < n; ++i) {
        float l, r;
        std::memcpy(&l, &raw[i * 8], 4);
        std::memcpy(&r, &raw[i * 8 + 4], 4);
        left[i] = l;
        right[i] = r;
    }

    // The volume law: (10000 - v) / 100 dB down, full above 10000; no pan.
    const double gain = volume >= 10000 ? 1.0 : std::pow(10.0, -((10000.0 - volume) / 100.0) / 20.0);
    const double wantL = Rms(sound.left, 0, sound.left.size()) * gain;
    const double wantR = Rms(sound.right, 0, sound.right.size()) * gain;
    const double loudest = std::max(wantL, wantR);
    if (loudest <= 0) {
        std::fprintf(stderr, "qv_audio_check: %s is silent: nothing to look for\n", soundPath);
        return 2;
    }

    // The stretches of sound.
    std::vector<Stretch> stretches;
    for (std::size_t i = 0; i < n;) {
        while (i < n && left[i] == 0 && right[i] == 0) ++i;
        if (i >= n) break;
        const std::size_t start = i;
        std::size_t last = i;
        while (i < n && i - last < static_cast<std::size_t>(kGapFrames)) {
            if (left[i] != 0 || right[i] != 0) last = i;
            ++i;
        }
        stretches.push_back({start, last + 1, i - last >= static_cast<std::size_t>(kGapFrames)});
    }

    int faults = 0;
    auto fault = [&faults](const std::string& what) {
        std::fflush(stdout);
        std::fprintf(stderr, "qv_audio_check: %s\n", what.c_str());
        ++faults;
    };
    const double recorded = static_cast<double>(n) / kRate;
    std::printf("qv_audio_check: %.2f s recorded, %zu stretches of sound; %s: %.1f ms at %.1f dB (volume %d)\n",
                recorded, stretches.size(), soundPath, sound.seconds() * 1000, Db(loudest), volume);

    if (stretches.size() < 3) {
        fault("only " + std::to_string(stretches.size()) +
              " stretches of sound recorded: too few to check the rhythm of the starts (at least 3)");
        return 1;
    }
    if (stretches.size() > frames.size()) {
        fault("more stretches of sound (" + std::to_string(stretches.size()) + ") than the harness's starts (" +
              std::to_string(frames.size()) + "): something plays that the harness does not start");
        return 1;
    }

    // Each whole stretch: the sound's length and level.
    const double wantSeconds = sound.seconds();
    for (std::size_t k = 0; k < stretches.size(); ++k) {
        const Stretch& s = stretches[k];
        if (!s.whole) continue;
        const double seconds = static_cast<double>(s.end - s.start) / kRate;
        char line[256];
        if (std::fabs(seconds - wantSeconds) > kLengthSeconds) {
            std::snprintf(line, sizeof line, "stretch %zu (at %.3f s) lasts %.1f ms, the sound %.1f ms", k + 1,
                          static_cast<double>(s.start) / kRate, seconds * 1000, wantSeconds * 1000);
            fault(line);
            continue;
        }
        const std::size_t len = static_cast<std::size_t>(std::lround(wantSeconds * kRate));
        const double gotL = Rms(left, s.start, s.start + len), gotR = Rms(right, s.start, s.start + len);
        if (std::fabs(Db(gotL / wantL)) > kLevelDb || std::fabs(Db(gotR / wantR)) > kLevelDb) {
            std::snprintf(line, sizeof line, "stretch %zu (at %.3f s) is at %.2f / %.2f dB, the sound at %.2f / %.2f dB",
                          k + 1, static_cast<double>(s.start) / kRate, Db(gotL), Db(gotR), Db(wantL), Db(wantR));
            fault(line);
            continue;
        }
        // Its shape: every loud 10 ms, against the same 10 ms of the file.
        const int win = kRate / 100;
        for (std::size_t w = 0; (w + 1) * static_cast<std::size_t>(win) <= len; ++w) {
            const double t0 = static_cast<double>(w * static_cast<std::size_t>(win)) / kRate;
            const auto a = static_cast<std::size_t>(t0 * sound.rate);
            const auto b = static_cast<std::size_t>((t0 + 0.01) * sound.rate);
            const double want = Rms(sound.left, a, b) * gain;
            if (Db(want / loudest) < -20) continue;
            const double got = Rms(left, s.start + w * static_cast<std::size_t>(win), s.start + (w + 1) * static_cast<std::size_t>(win));
            if (got <= 0 || std::fabs(Db(got / want)) > kWindowDb) {
                std::snprintf(line, sizeof line, "stretch %zu, %.0f to %.0f ms in: %.2f dB, the sound's %.2f dB", k + 1,
                              t0 * 1000, t0 * 1000 + 10, got > 0 ? Db(got) : -999.0, Db(want));
                fault(line);
                break;
            }
        }
    }

    // When: the starts against the harness's frames, through a fitted line.
    const std::size_t m = stretches.size();
    const double md = static_cast<double>(m);
    double sf = 0, st = 0, sff = 0, sft = 0;
    for (std::size_t k = 0; k < m; ++k) {
        const double f = frames[k], t = static_cast<double>(stretches[k].start) / kRate;
        sf += f;
        st += t;
        sff += f * f;
        sft += f * t;
    }
    const double slope = (md * sft - sf * st) / (md * sff - sf * sf);
    const double at0 = (st - slope * sf) / md;
    char line[256];
    if (slope < kSlowest * kFrameSeconds || slope > kFastest * kFrameSeconds) {
        std::snprintf(line, sizeof line,
                      "the starts come %.1f ms of recording apart per harness frame, not about %.1f ms (1/60 s)",
                      slope * 1000, kFrameSeconds * 1000);
        fault(line);
    }
    for (std::size_t k = 0; k < m; ++k) {
        const double t = static_cast<double>(stretches[k].start) / kRate;
        const double off = t - (at0 + slope * frames[k]);
        const Stretch& s = stretches[k];
        std::printf("qv_audio_check: start %zu at %.3f s, harness frame %d, %+.0f ms off the line; %.1f ms at %.2f dB\n",
                    k + 1, t, frames[k], off * 1000, static_cast<double>(s.end - s.start) * 1000 / kRate,
                    Db(std::max(Rms(left, s.start, s.end), Rms(right, s.start, s.end))));
        if (std::fabs(off) > kOffSeconds) {
            std::snprintf(line, sizeof line, "start %zu (at %.3f s, harness frame %d) is %.0f ms off the others' rhythm",
                          k + 1, t, frames[k], off * 1000);
            fault(line);
        }
    }
    // Nothing before the first start: the frames before it take their time.
    const double first = static_cast<double>(stretches[0].start) / kRate;
    const double earliest = (frames[0] - 1) * kFrameSeconds / kFastest - kOffSeconds / 4;
    if (first < earliest) {
        std::snprintf(line, sizeof line, "the first sound is heard at %.3f s, before harness frame %d can have come",
                      first, frames[0]);
        fault(line);
    }
    // No start missing at the end: the next one is due after the recording.
    if (m < frames.size()) {
        const double due = at0 + slope * frames[m];
        if (due + kOffSeconds < recorded) {
            std::snprintf(line, sizeof line,
                          "the start of harness frame %d, due at %.3f s, is missing from the recording (%.3f s long)",
                          frames[m], due, recorded);
            fault(line);
        }
    } else {
        fault("the harness's starts end inside the recording: run the harness longer");
    }
    if (faults == 0) std::printf("qv_audio_check: the sound is heard where the harness starts it, at its level\n");
    return faults == 0 ? 0 : 1;
}
