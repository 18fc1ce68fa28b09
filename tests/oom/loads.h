// The loads the out-of-memory suites sweep, and what a load could leave held.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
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

// A WAV of `frames` at 22050 Hz (resampled for the mixer), each channel the
// same saw tooth.
std::vector<std::uint8_t> Tune(std::size_t frames, int step, int channels = 1);

// Whether what a later load of kind gave (`handle`) shows or plays.
bool LoadedWhole(const LoadKind& kind, int handle);

}  // namespace oomloads
