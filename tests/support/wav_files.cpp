/*
 * Builds a WAV file in memory from the inside out: format fields, then the body from "WAVE"
 * through the chunks in file order, then the head and size before it. A size given in the shape
 * replaces only the number written, so the bytes stay whole whatever the file declares.
 */
#include "tests/support/wav_files.h"

#include <cstring>

#include "tests/support/le_bytes.h"

namespace testfiles {
namespace {

void PutId(std::vector<std::uint8_t>& out, const std::string& id) {
    // Pads a short id with blanks and cuts a long one to four.
    for (std::size_t i = 0; i < 4; ++i) out.push_back(i < id.size() ? static_cast<std::uint8_t>(id[i]) : ' ');
}
void PutChunk(std::vector<std::uint8_t>& out, const WavChunk& c) {
    PutId(out, c.id);
    Put32(out, c.declaredSize.value_or(static_cast<std::uint32_t>(c.bytes.size())));
    out.insert(out.end(), c.bytes.begin(), c.bytes.end());
    // Goes by the real length, not the declared one: 3 bytes are followed by one zero.
    if (c.bytes.size() % 2) out.push_back(0);
}

}  // namespace

std::vector<std::uint8_t> MakeWav(const WavShape& shape) {
    std::vector<std::uint8_t> fmt;
    // Stereo at 16 bits gives 4 bytes a frame, so 88200 bytes a second at rate 22050.
    const int blockAlign = shape.channels * shape.bits / 8;
    Put16(fmt, static_cast<std::uint32_t>(shape.format));
    Put16(fmt, static_cast<std::uint32_t>(shape.channels));
    Put32(fmt, static_cast<std::uint32_t>(shape.rate));
    Put32(fmt, static_cast<std::uint32_t>(shape.rate * blockAlign));
    Put16(fmt, static_cast<std::uint32_t>(blockAlign));
    Put16(fmt, static_cast<std::uint32_t>(shape.bits));

    std::vector<std::uint8_t> body;
    PutId(body, "WAVE");
    for (const WavChunk& c : shape.beforeFmt) PutChunk(body, c);
    PutChunk(body, {"fmt ", fmt, shape.fmtSize});
    for (const WavChunk& c : shape.beforeData) PutChunk(body, c);
    PutChunk(body, {"data", shape.data, shape.dataSize});
    for (const WavChunk& c : shape.afterData) PutChunk(body, c);

    std::vector<std::uint8_t> out;
    PutId(out, shape.head);
    // Counts "WAVE" but not the eight bytes before it: 4 data bytes and no extra chunks give 4 +
    // 24 + 12 = 40.
    Put32(out, shape.riffSize.value_or(static_cast<std::uint32_t>(body.size())));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

std::vector<std::uint8_t> FloatSampleBytes(const std::vector<float>& samples) {
    std::vector<std::uint8_t> out;
    for (float f : samples) {
        std::uint32_t bits;
        // Copies the bit pattern, not the value: 1.0f becomes 0x3F800000.
        std::memcpy(&bits, &f, sizeof bits);
        Put32(out, bits);
    }
    return out;
}

std::vector<std::uint8_t> S16SampleBytes(const std::vector<std::int16_t>& samples) {
    std::vector<std::uint8_t> out;
    for (std::int16_t s : samples) Put16(out, static_cast<std::uint16_t>(s));
    return out;
}

}  // namespace testfiles
