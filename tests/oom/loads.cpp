/*
 * Runs one load with a chosen allocation failing and judges what it left behind. LoadFailing takes
 * a Held snapshot, arms the counter, loads and compares a second snapshot with the first, then
 * loads the same file again to show that loading still works. The LoadKind values let one sequence
 * serve images, sounds and the file sound, whose rules differ by issuesHandles and isImage.
 */
#include "tests/oom/loads.h"

#include <SDL.h>

#include <filesystem>
#include <sstream>

#include "platform/core.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "tests/oom/failing_new.h"
#include "tests/support/test_files.h"

namespace oomloads {
namespace {

int StartLoopingFileSound(const char* path) { return StartFileSound(path, 3); }

template <class... A>
Swept Fault(const A&... what) {
    std::ostringstream os;
    (os << ... << what);
    return {Swept::kFault, os.str()};
}

// Whether what a later load of kind gave (`handle`) shows or plays.
bool LoadedWhole(const LoadKind& kind, int handle) {
    if (kind.isImage) return headless::ImageSize(handle, nullptr, nullptr);
    if (kind.issuesHandles) StartSoundHandle(handle, 1, 1);
    float out[2] = {0.0f, 0.0f};
    platform::MixFrames(out, 1);
    return headless::IsSoundPlaying(kind.issuesHandles ? handle : 0);
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const Held& h) {
    return os << h.descriptors << " descriptors, " << h.blocks << " blocks, " << h.sdl << " SDL allocations";
}

Held HeldNow() {
    int descriptors = 0;
    // The iterator's own descriptor is in each count, so it cancels out when two snapshots are
    // compared.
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
        // Stays between -16000 and 15920, inside 16 bits. With step 3, frame 0 gives -16000 and
        // frame 134 has wrapped to (402 % 400 - 200) * 80 = -15840.
        samples[i] = static_cast<std::int16_t>((f * step % 400 - 200) * 80);
    }
    return testfiles::MakeWav(samples, channels, 22050);
}

Swept LoadFailing(const LoadKind& kind, const std::string& file, bool loads, int next, long n) {
    const Held before = HeldNow();
    failing_new::Arm(n);
    int got = -2;
    try {
        got = kind.load(file.c_str());
    } catch (...) {
        failing_new::Disarm();
        return Fault("an exception left the load");
    }
    if (got == -1) {
        // Disarmed before judging, since HeldNow and the fault messages allocate too.
        failing_new::Disarm();
        if (const Held now = HeldNow(); now != before)
            return Fault("the failed load holds ", now, " where there were ", before);
        if (!failing_new::g_failed) {
            // A file that cannot load gives -1 anyway, so here it only means that n lies past the
            // last allocation.
            return loads ? Fault("the load failed with every allocation made") : Swept{Swept::kNotReached, {}};
        }
        platform::FinishBackgroundJobs();
    } else {
        platform::FinishBackgroundJobs();  // a conversion's allocations are the load's
        failing_new::Disarm();
        if (!loads) return Fault("a file that is no ", kind.name, " loaded as one: ", got);
        if (!failing_new::g_failed) {
            return got == next ? Swept{Swept::kNotReached, {}}
                               : Fault("the load gave ", got, " with every allocation made");
        }
        if (got != next) return Fault("the load returned ", got);
        if (kind.isImage) FreeGraphHandle(got);
        if (const Held now = HeldNow(); now != before)
            return Fault("after the load ", now, " are held where there were ", before);
    }
    if (!kind.issuesHandles) {
        // The file sound must play exactly when the load gave 0: after a failed load, an earlier
        // one may not go on.
        if (headless::IsSoundPlaying(0) != (got == 0)) return Fault("the previous file sound was not stopped");
        const std::string path = headless::FileSoundPath();
        if (path != file && !path.empty()) return Fault("the file sound's path is ", path);
    }

    const int again = kind.load(file.c_str());
    // A handle once given is not expected again, even for the image freed above: with next 1, a
    // load that gave 1 is followed by 2, a failed one by 1. The file sound gives 0 both times.
    const int expected = !loads ? -1 : kind.issuesHandles && got > 0 ? next + 1 : next;
    if (again != expected) return Fault("a later load gave ", again, ", not ", expected);
    if (loads && !LoadedWhole(kind, again)) return Fault("the later load's image or sound is not there");
    return {Swept::kPassed, {}};
}

}  // namespace oomloads
