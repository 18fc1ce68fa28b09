// Sound synthesis with integer oscillators only: a 32-bit phase accumulator
// per voice, frequencies in thousandths of a hertz, envelopes in 1/32768.
#include "tools/mkdata/sounds.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "tools/mkdata/fixed_math.h"
#include "tools/mkdata/mkdata.h"

namespace mkdata {
namespace {

constexpr int kRate = kSampleRate;

// Samples of a duration in milliseconds.
constexpr int Ms(int ms) { return static_cast<int>(static_cast<long long>(ms) * kRate / 1000); }

// Frequency of a MIDI note in thousandths of a hertz (A4 = 69 = 440 Hz), from
// the equal-tempered octave above middle C.
std::int64_t NoteMilliHz(int midi) {
    static constexpr std::int64_t kOctave4[12] = {261626, 277183, 293665, 311127, 329628, 349228,
                                                  369994, 391995, 415305, 440000, 466164, 493883};
    // Each octave doubles or halves the table value. Note 81 gives octave 1 and entry 9, so 440000
    // << 1 = 880000; note 45 gives octave -2, so 440000 >> 2 = 110000. The note must not be
    // negative, since it also indexes the table.
    const int octave = midi / 12 - 5;  // MIDI 60..71 is octave 0 here
    std::int64_t f = kOctave4[midi % 12];
    return octave >= 0 ? f << octave : f >> -octave;
}

// Phase step per sample for a frequency, the full circle being 2^32.
std::uint32_t PhaseStep(std::int64_t milliHz) {
    // 440000 gives 85704562, the fraction being dropped. The shift needs the 64-bit type, and a
    // frequency below the sample rate keeps the result within 32 bits.
    return static_cast<std::uint32_t>((milliHz << 32) / (static_cast<std::int64_t>(kRate) * 1000));
}

enum class Wave { kSquare, kPulse, kTriangle, kSaw, kSine };

// One oscillator sample, -32768..32767, of a phase.
int Oscillate(Wave w, std::uint32_t phase) {
    switch (w) {
        case Wave::kSquare: return phase < 0x80000000u ? 32767 : -32767;
        // High for a quarter of the circle against the square's half, which gives a thinner tone
        // at the same volume.
        case Wave::kPulse: return phase < 0x40000000u ? 32767 : -32767;
        case Wave::kSaw: return static_cast<int>(phase >> 16) - 32768;
        case Wave::kTriangle: {
            const int p = static_cast<int>(phase >> 16);  // 0..65535
            // Starts at the lowest point, climbs by 2 per unit to 32766 at p = 32767, then falls
            // from 32767 to -32767 at p = 65535.
            return p < 32768 ? p * 2 - 32768 : 32767 - (p - 32768) * 2;
        }
        case Wave::kSine:
        default: {
            // The phase is widened before the product so it cannot overflow. The angle comes out
            // as a whole degree from 0 to 359: phase 0x40000000 gives 90.
            const int deg = static_cast<int>((static_cast<std::uint64_t>(phase) * 360) >> 32);
            return SinQ16(deg) / 2;
        }
    }
}

// With decay set, release has no effect, because EnvelopeAt returns from the decay branch first.
// With all fields at their defaults a note stays at full level throughout.
struct Envelope {
    int attack = 0;   // samples of the rise from 0
    int release = 0;  // samples of the fall to 0 at the end (linear shape)
    bool decay = false;  // after the attack, fall as the square of the time left
};

// Envelope value 0..32768 at sample i of a note of n samples.
int EnvelopeAt(const Envelope& e, int i, int n) {
    // The attack is tested first. If attack and release together are longer than the note, the
    // level jumps where the attack ends.
    if (e.attack > 0 && i < e.attack) return static_cast<int>(static_cast<std::int64_t>(i) * 32768 / e.attack);
    if (e.decay) {
        // At the end of the attack left equals span, so the fall begins at the full 32768 and
        // joins the rise without a step. Halfway through the fall the level is a quarter, 8192.
        // The squares need 64 bits for long notes.
        const std::int64_t left = n - i, span = std::max(1, n - e.attack);
        return static_cast<int>(left * left * 32768 / (span * span));
    }
    // Counts back from the end: the last sample still has 32768 / release, and zero would come one
    // sample after the note.
    if (e.release > 0 && i >= n - e.release) {
        return static_cast<int>(static_cast<std::int64_t>(n - i) * 32768 / e.release);
    }
    return 32768;
}

// A mixing buffer of fixed length. Voices are added on top of each other in any order, parts
// outside the buffer are dropped, and nothing is limited to 16 bits until Done, so sums may run
// higher in between.
class Track {
public:
    explicit Track(int samples) : mix_(static_cast<std::size_t>(samples), 0) {}

    int size() const { return static_cast<int>(mix_.size()); }

    // A tone from one frequency to another (a sweep when they differ).
    void Tone(int start, int length, Wave w, std::int64_t fromMilliHz, std::int64_t toMilliHz, int volume,
              const Envelope& e) {
        std::uint32_t phase = 0;
        // Kept signed so that the difference is negative for a falling sweep.
        const std::int64_t s0 = PhaseStep(fromMilliHz), s1 = PhaseStep(toMilliHz);
        for (int i = 0; i < length; ++i) {
            const int at = start + i;
            // Skipped samples do not advance the phase, so a tone that starts before 0 begins its
            // wave at the track's first sample, while its envelope and sweep still count from
            // start.
            if (at < 0 || at >= size()) continue;
            // Volume is the peak on the 16-bit scale: a square of 32767 at volume 9000 gives 8999
            // before the envelope.
            const std::int64_t v = static_cast<std::int64_t>(Oscillate(w, phase)) * volume / 32768;
            mix_[static_cast<std::size_t>(at)] += static_cast<int>(v * EnvelopeAt(e, i, length) / 32768);
            // The step moves in a straight line from s0 towards s1. A sweep from 1800 to 1500 Hz
            // is at 1650 Hz halfway, and the last sample stops just short of the target.
            phase += static_cast<std::uint32_t>(s0 + (s1 - s0) * i / std::max(1, length));
        }
    }

    void Note(int start, int length, Wave w, int midi, int volume, const Envelope& e) {
        Tone(start, length, w, NoteMilliHz(midi), NoteMilliHz(midi), volume, e);
    }

    // Seeded noise; `smooth` 0 is white, each step more muffled (a one-pole
    // low-pass with a gain of 1/2^smooth).
    void Noise(int start, int length, int volume, const Envelope& e, std::uint32_t seed, int smooth) {
        // A xorshift state of zero would stay zero for good, so the lowest bit is forced on. An
        // even seed and the odd one above it therefore give the same noise, 0xd002 and 0xd003 for
        // example.
        std::uint32_t x = seed | 1u;
        int y = 0;
        for (int i = 0; i < length; ++i) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            const int white = static_cast<int>(x >> 16) - 32768;
            // Moves y part of the way to the new value. With smooth 2 and a steady input of 4000,
            // y goes 0, 1000, 1750. With smooth 0 it equals the input.
            y += (white - y) >> smooth;
            // The range is tested after the generator and filter have moved on, so cutting off the
            // front of a burst does not change the noise in the rest.
            const int at = start + i;
            if (at < 0 || at >= size()) continue;
            // The low-pass loses level; make some of it up.
            const int sample = smooth == 0 ? white : std::clamp(y * (1 << std::min(smooth, 2)), -32767, 32767);
            const std::int64_t v = static_cast<std::int64_t>(sample) * volume / 32768;
            mix_[static_cast<std::size_t>(at)] += static_cast<int>(v * EnvelopeAt(e, i, length) / 32768);
        }
    }

    Samples Done() const {
        Samples out(mix_.size());
        for (std::size_t i = 0; i < mix_.size(); ++i) {
            // Loud sums are flattened at the limit instead of wrapping round to the opposite sign:
            // 40000 becomes 32767.
            out[i] = static_cast<std::int16_t>(std::clamp(mix_[i], -32767, 32767));
        }
        return out;
    }

private:
    std::vector<int> mix_;
};

// No release is needed, as the squared decay itself runs down to zero at the note's end. An attack
// of 0 starts at full level, which gives a hard click.
Envelope Percussive(int attackMs = 2) { return {Ms(attackMs), 0, true}; }
Envelope Held(int attackMs, int releaseMs) { return {Ms(attackMs), Ms(releaseMs), false}; }

// Notes of a tune: {first step, steps, MIDI note}.
using Notes = std::vector<std::array<int, 3>>;

// Gaps between notes are rests, and notes may overlap. Each note gets the envelope afresh. With
// steps of 6890 samples, {2, 1, 79} starts at sample 13780 and lasts 6890.
void Play(Track& t, int stepSamples, const Notes& notes, Wave w, int volume, const Envelope& e) {
    for (const auto& n : notes) t.Note(n[0] * stepSamples, n[1] * stepSamples, w, n[2], volume, e);
}

// A footstep: a muffled noise burst over a low thump.
Samples Step(int ms, int noiseVolume, int thumpHz, int thumpVolume, int smooth, std::uint32_t seed) {
    Track t(Ms(ms));
    t.Noise(0, Ms(ms), noiseVolume, Percussive(1), seed, smooth);
    // The thump lasts two thirds of the step and drops to 60% of its pitch, from 90 to 54 Hz for a
    // thumpHz of 90.
    t.Tone(0, Ms(ms) * 2 / 3, Wave::kSine, thumpHz * 1000, thumpHz * 600, thumpVolume, Percussive(1));
    return t.Done();
}

}  // namespace

// ---- Menus and messages ---------------------------------------------------

Samples SynthCursor() {
    Track t(Ms(40));
    t.Tone(0, Ms(40), Wave::kSquare, 1800000, 1500000, 9000, Percussive(1));
    return t.Done();
}

Samples SynthConfirm() {
    Track t(Ms(150));
    t.Note(0, Ms(60), Wave::kSquare, 81, 8000, Held(2, 10));
    t.Note(Ms(60), Ms(90), Wave::kSquare, 88, 8000, Percussive(2));
    return t.Done();
}

Samples SynthChime() {
    Track t(Ms(360));
    t.Note(0, Ms(360), Wave::kSine, 84, 9000, Percussive(2));
    // Each later note starts 70 ms after the one before and is shorter by as much, so the three
    // build up a chord and die away together at 360 ms.
    t.Note(Ms(70), Ms(290), Wave::kSine, 88, 8000, Percussive(2));
    t.Note(Ms(140), Ms(220), Wave::kSine, 91, 8000, Percussive(2));
    return t.Done();
}

Samples SynthTick() {
    Track t(Ms(25));
    t.Noise(0, Ms(25), 9000, Percussive(0), 0x5eed05u, 1);
    t.Tone(0, Ms(15), Wave::kSquare, 2500000, 2500000, 5000, Percussive(0));
    return t.Done();
}

Samples SynthRefuse() {
    Track t(Ms(260));
    t.Note(0, Ms(110), Wave::kSquare, 45, 9000, Held(2, 15));
    // Starts 20 ms after the first note ends, so the two low notes are heard apart.
    t.Note(Ms(130), Ms(130), Wave::kSquare, 41, 9000, Held(2, 40));
    return t.Done();
}

Samples SynthFanfare() {
    Track t(Ms(900));
    const int s = Ms(110);
    Play(t, s, {{0, 1, 72}, {1, 1, 76}, {2, 1, 79}}, Wave::kSquare, 6000, Held(2, 20));
    // The closing chord takes whatever is left after three steps, counted in samples, so it ends
    // exactly with the track despite the rounding in Ms.
    t.Note(3 * s, Ms(900) - 3 * s, Wave::kSquare, 84, 6500, Percussive(5));
    t.Note(3 * s, Ms(900) - 3 * s, Wave::kTriangle, 72, 9000, Percussive(5));
    t.Note(3 * s, Ms(900) - 3 * s, Wave::kTriangle, 76, 7000, Percussive(5));
    return t.Done();
}

Samples SynthLeave() {
    Track t(Ms(320));
    t.Tone(0, Ms(320), Wave::kTriangle, 880000, 220000, 14000, Held(2, 80));
    return t.Done();
}

// ---- Stage effects ---------------------------------------------------------

Samples SynthQuestion() {
    Track t(Ms(180));
    t.Tone(0, Ms(180), Wave::kSquare, 600000, 1200000, 7000, Held(3, 50));
    return t.Done();
}

Samples SynthAlarm() {
    Track t(Ms(260));
    t.Note(0, Ms(110), Wave::kSaw, 93, 9000, Held(1, 20));
    t.Note(Ms(130), Ms(130), Wave::kSaw, 96, 9000, Percussive(1));
    return t.Done();
}

Samples SynthCaught() {
    Track t(Ms(300));
    t.Noise(0, Ms(120), 11000, Percussive(0), 0xca0617u, 2);
    t.Tone(0, Ms(300), Wave::kSine, 120000, 55000, 15000, Percussive(1));
    return t.Done();
}

Samples SynthSwing() {
    Track t(Ms(140));
    t.Noise(0, Ms(90), 9000, Held(20, 60), 0x5a1495u, 3);
    // The low thud comes in at 80 ms, while the last 10 ms of the swish are still fading.
    t.Tone(Ms(80), Ms(60), Wave::kSine, 140000, 80000, 16000, Percussive(1));
    return t.Done();
}

Samples SynthPop() {
    Track t(Ms(60));
    t.Tone(0, Ms(60), Wave::kSine, 900000, 300000, 16000, Percussive(1));
    return t.Done();
}

Samples SynthRustle() {
    Track t(Ms(380));
    for (int k = 0; k < 5; ++k) {
        // Bursts of 90 ms every 70 ms overlap by 20 ms, and their volume falls from 7000 to 3400.
        // The last ends at 370 ms, inside the track. The seed changes with k so that the bursts do
        // not repeat the same noise.
        t.Noise(Ms(70 * k), Ms(90), 7000 - 900 * k, Percussive(4), 0xb0c5u + static_cast<std::uint32_t>(k) * 7919u, 2);
    }
    return t.Done();
}

Samples SynthClank() {
    Track t(Ms(300));
    t.Tone(0, Ms(300), Wave::kSquare, 523000, 515000, 5000, Percussive(0));
    // The ratio to the first tone, about 2.65, is not a whole number, which makes the pair ring
    // like metal and not like a musical note.
    t.Tone(0, Ms(260), Wave::kSquare, 1387000, 1380000, 3500, Percussive(0));
    t.Noise(0, Ms(40), 9000, Percussive(0), 0xc1a4u, 1);
    return t.Done();
}

Samples SynthStepSoft() { return Step(70, 7000, 90, 9000, 3, 0x57e9u); }
Samples SynthStepHard() { return Step(55, 11000, 110, 12000, 2, 0x4a2du); }
Samples SynthBootA() { return Step(90, 9000, 70, 16000, 3, 0xb007u); }
// Differs from SynthBootA only in the thump, 60 Hz instead of 70, and in the seed.
Samples SynthBootB() { return Step(90, 9000, 60, 16000, 3, 0xb008u); }
Samples SynthFigureStep() { return Step(50, 8000, 120, 8000, 2, 0xf16eu); }

Samples SynthDefeat() {
    Track t(Ms(800));
    t.Tone(0, Ms(800), Wave::kTriangle, 440000, 110000, 14000, Held(5, 300));
    // Runs an octave below the triangle all the way down, as both sweeps fall to a quarter of
    // their starting frequency.
    t.Tone(0, Ms(800), Wave::kSquare, 220000, 55000, 3500, Held(5, 300));
    return t.Done();
}

Samples SynthWhoosh() {
    Track t(Ms(170));
    t.Noise(0, Ms(170), 12000, Held(60, 100), 0x3005u, 2);
    return t.Done();
}

Samples SynthBreakFree() {
    Track t(Ms(320));
    t.Noise(0, Ms(320), 9000, Held(10, 120), 0xf8eeu, 1);
    t.Tone(0, Ms(320), Wave::kSaw, 150000, 450000, 6000, Held(10, 120));
    return t.Done();
}

Samples SynthGaugeFull() {
    Track t(Ms(480));
    Play(t, Ms(70), {{0, 1, 72}, {1, 1, 76}, {2, 1, 79}, {3, 1, 84}}, Wave::kSquare, 6000, Held(2, 15));
    t.Note(Ms(280), Ms(200), Wave::kSquare, 88, 6000, Percussive(2));
    return t.Done();
}

Samples SynthDoor() {
    Track t(Ms(450));
    t.Noise(0, Ms(380), 7000, Held(40, 120), 0xd002u, 3);
    t.Tone(0, Ms(380), Wave::kSaw, 180000, 140000, 3000, Held(40, 120));
    // The shutting thud begins just as the sliding noise and its tone have faded out.
    t.Noise(Ms(380), Ms(70), 14000, Percussive(0), 0xd003u, 2);
    return t.Done();
}

// ---- Tunes -----------------------------------------------------------------

Samples SynthCalmTune() {
    // 96 beats a minute, steps of an eighth, two bars (5 s).
    const int s = 6890;
    // The length is a whole number of steps with no tail, so the beat holds when the tune is
    // repeated.
    Track t(16 * s);
    Play(t, s, {{0, 2, 76}, {2, 1, 79}, {3, 1, 81}, {4, 2, 79}, {6, 2, 76}, {8, 2, 74}, {10, 1, 72},
                {11, 1, 74}, {12, 4, 76}},
         Wave::kTriangle, 9000, Held(8, 60));
    Play(t, s, {{0, 4, 45}, {4, 4, 41}, {8, 4, 48}, {12, 4, 43}}, Wave::kPulse, 3500, Held(10, 80));
    Notes arpeggio;
    const int chords[4][3] = {{57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62}};
    // The chord changes every four steps but the note index cycles through three and is not reset,
    // so the chords start on entries 0, 1, 2 and 0. Step 4 plays chords[1][1], note 57.
    for (int i = 0; i < 16; ++i) arpeggio.push_back({i, 1, chords[i / 4][i % 3]});
    Play(t, s, arpeggio, Wave::kSine, 5000, Percussive(4));
    return t.Done();
}

Samples SynthAlertTune() {
    // 120 beats a minute, steps of an eighth, two bars (4 s).
    const int s = 5512;
    Track t(16 * s);
    Notes bass;
    const int pattern[4] = {38, 38, 39, 38};
    for (int i = 0; i < 16; ++i) bass.push_back({i, 1, pattern[i % 4]});
    Play(t, s, bass, Wave::kSquare, 5000, Held(2, 40));
    Play(t, s, {{0, 6, 69}, {6, 2, 70}, {8, 6, 69}, {14, 2, 68}}, Wave::kSaw, 3500, Held(30, 60));
    // Ticks of a third of a step, louder on the even steps to mark the beat.
    for (int i = 0; i < 16; ++i) t.Noise(i * s, s / 3, i % 2 ? 2500 : 4000, Percussive(0), 0xa1e7u + static_cast<std::uint32_t>(i), 0);
    return t.Done();
}

Samples SynthChaseTune() {
    // 150 beats a minute, steps of a sixteenth, two bars (3.2 s).
    const int s = 2205;
    Track t(32 * s);
    Notes bass;
    const int roots[4] = {40, 40, 43, 38};
    // Each root holds for four notes of two steps, with every second note an octave higher: i = 9
    // starts at step 18 and plays 43 + 12 = 55.
    for (int i = 0; i < 16; ++i) bass.push_back({2 * i, 2, roots[i / 4] + (i % 2 ? 12 : 0)});
    Play(t, s, bass, Wave::kSquare, 5500, Held(1, 20));
    Play(t, s, {{0, 2, 64}, {2, 2, 67}, {4, 2, 69}, {6, 2, 71}, {8, 4, 72}, {12, 4, 71},
                {16, 2, 67}, {18, 2, 69}, {20, 2, 71}, {22, 2, 74}, {24, 6, 76}, {30, 2, 74}},
         Wave::kPulse, 4500, Held(2, 25));
    // A beat is four steps. The kick falls on each beat, the snare on every second one, and the
    // hat two steps later, halfway to the next beat.
    for (int beat = 0; beat < 8; ++beat) {
        t.Tone(beat * 4 * s, s * 2, Wave::kSine, 150000, 45000, 12000, Percussive(0));  // kick
        if (beat % 2 == 1) t.Noise(beat * 4 * s, s * 2, 7000, Percussive(0), 0x54a2u + static_cast<std::uint32_t>(beat), 1);  // snare
        t.Noise(beat * 4 * s + 2 * s, s / 2, 3000, Percussive(0), 0x4a70u + static_cast<std::uint32_t>(beat), 0);  // hat
    }
    return t.Done();
}

Samples SynthClosingTune() {
    // 84 beats a minute, steps of an eighth, two bars (5.7 s).
    const int s = 7875;
    Track t(16 * s);
    Play(t, s, {{0, 3, 72}, {3, 1, 74}, {4, 4, 76}, {8, 2, 77}, {10, 2, 76}, {12, 4, 72}},
         Wave::kPulse, 5000, Held(10, 80));
    Play(t, s, {{0, 4, 48}, {4, 4, 53}, {8, 4, 55}, {12, 4, 48}}, Wave::kTriangle, 9000, Held(10, 100));
    Notes arpeggio;
    const int chords[4][4] = {{60, 64, 67, 72}, {60, 65, 69, 72}, {59, 62, 67, 71}, {60, 64, 67, 72}};
    // Four notes to a chord of four steps, so each chord is played once upwards from its lowest
    // note.
    for (int i = 0; i < 16; ++i) arpeggio.push_back({i, 1, chords[i / 4][i % 4]});
    Play(t, s, arpeggio, Wave::kSine, 5000, Percussive(3));
    return t.Done();
}

Samples SynthJingle() {
    Track t(Ms(1400));
    const int s = Ms(100);
    Play(t, s, {{0, 1, 72}, {1, 1, 76}, {2, 1, 79}, {3, 1, 84}}, Wave::kSquare, 5500, Held(2, 20));
    // 30870 - 4 * 2205 = 22050 samples, one second for the final chord. Its four volumes add up to
    // 26500, below the limit in Done, so the chord is not flattened.
    const int rest = Ms(1400) - 4 * s;
    t.Note(4 * s, rest, Wave::kTriangle, 72, 9000, Percussive(5));
    t.Note(4 * s, rest, Wave::kTriangle, 76, 7000, Percussive(5));
    t.Note(4 * s, rest, Wave::kTriangle, 79, 7000, Percussive(5));
    t.Note(4 * s, rest, Wave::kSquare, 84, 3500, Percussive(5));
    return t.Done();
}

}  // namespace mkdata
