// The loads the out-of-memory suites sweep, and what a load could leave held.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace oomloads {

// What a load could leave behind.
struct Held {
    int descriptors;     // entries of /proc/self/fd
    std::size_t blocks;  // blocks of image memory handed out
    int sdl;             // SDL's allocations not yet freed
    bool operator==(const Held&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Held& h);
Held HeldNow();

struct LoadKind {
    const char* name;
    int (*load)(const char* path);
    bool issuesHandles;  // false: the file sound, 0 when it plays
    bool isImage;
};
extern const LoadKind kImage;
extern const LoadKind kSound;
extern const LoadKind kFileSound;

// How a load with one allocation failing ended.
struct Swept {
    enum Outcome { kPassed, kFault, kNotReached } outcome;
    std::string fault;  // kFault: what was wrong
};

// kind.load(file) with its n-th allocation failing, judged, and then the same
// load again with none failing. `next`: the handle a load would get now (0 for
// the file sound); `loads`: whether the file loads at all. A failure may be
// absorbed (a slice done on this thread instead of another, a conversion that
// fails leaving its sound silent) and the load succeed; otherwise it must
// fail as any load does: no exception, nothing of it held, no handle taken,
// and, before the background jobs finish, nothing of it handed over to them.
// kNotReached: the load made fewer than n allocations.
Swept LoadFailing(const LoadKind& kind, const std::string& file, bool loads, int next, long n);

// A WAV of `frames` at 22050 Hz (resampled for the mixer), each channel the
// same saw tooth.
std::vector<std::uint8_t> Tune(std::size_t frames, int step, int channels = 1);

}  // namespace oomloads
