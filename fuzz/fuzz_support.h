// What the fuzz targets share: the headless platform with nothing recorded, a
// scratch folder of their own, and a check that says what failed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace fuzz {

// Installs the headless backend without recording (millions of calls would
// pile up) and makes the scratch folder under TMPDIR, removed when the
// process ends.
void SetUp();
const std::string& ScratchDir();

// While alive, the working directory is the scratch folder: the game names its
// files relative to it. Leaving it again keeps libFuzzer's relative paths
// (corpus, artifacts) meaning what they meant at start.
class InScratch {
public:
    InScratch();
    ~InScratch();
    InScratch(const InScratch&) = delete;
    InScratch& operator=(const InScratch&) = delete;
};

// While alive, what the code under test prints through stderr goes to a file
// in the scratch folder instead; Take() ends that and returns it. Only the C
// stream is swapped (glibc lets a program assign stderr): libFuzzer and the
// sanitizers keep reporting to the real standard error meanwhile.
class CaptureStderr {
public:
    CaptureStderr();
    ~CaptureStderr();
    std::string Take();
    CaptureStderr(const CaptureStderr&) = delete;
    CaptureStderr& operator=(const CaptureStderr&) = delete;

private:
    std::FILE* real_ = nullptr;
    std::FILE* file_ = nullptr;
};

void WriteBytes(const std::string& path, const std::uint8_t* data, std::size_t size);
std::vector<std::uint8_t> ReadBytes(const std::string& path);
bool Exists(const std::string& path);

// Reads a little-endian 32-bit value at p.
std::int32_t Read32(const std::uint8_t* p);

[[noreturn]] void Fail(const char* file, int line, const std::string& what);

}  // namespace fuzz

// Ends the run as a crash (so libFuzzer keeps the input) with the condition and
// what it means; `what` is only built when the check fails.
#define FUZZ_CHECK(cond, what)                                                   \
    do {                                                                         \
        if (!(cond)) ::fuzz::Fail(__FILE__, __LINE__, std::string(#cond " -- ") + (what)); \
    } while (0)
