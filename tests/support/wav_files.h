// WAV files of any shape, built in code: the format chunk's fields, the sample
// bytes, extra chunks, and declared sizes that need not be true (as some real
// writers leave them, and as damaged files have them).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testfiles {

struct WavChunk {
    std::string id;  // four characters
    std::vector<std::uint8_t> bytes;
    std::optional<std::uint32_t> declaredSize;  // stored in place of bytes.size()
};

struct WavShape {
    std::string head = "RIFF";     // "RIFF", or anything else for a file SDL must refuse
    int format = 1;                // 1 PCM, 3 IEEE float
    int channels = 1;
    int rate = 22050;
    int bits = 16;
    std::vector<std::uint8_t> data;  // the data chunk's bytes as they stand
    std::optional<std::uint32_t> riffSize;  // stored in place of the true sizes
    std::optional<std::uint32_t> fmtSize;
    std::optional<std::uint32_t> dataSize;
    std::vector<WavChunk> beforeFmt;   // chunks between "WAVE" and "fmt "
    std::vector<WavChunk> beforeData;  // chunks between "fmt " and "data"
    std::vector<WavChunk> afterData;
};

// Chunks are padded to an even length as RIFF has it (the pad is not counted
// in the declared size).
std::vector<std::uint8_t> MakeWav(const WavShape& shape);

// Samples as the bytes of a data chunk: 32-bit little-endian floats, 16-bit
// little-endian integers.
std::vector<std::uint8_t> FloatSampleBytes(const std::vector<float>& samples);
std::vector<std::uint8_t> S16SampleBytes(const std::vector<std::int16_t>& samples);

}  // namespace testfiles
