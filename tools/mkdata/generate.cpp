// Building the set in memory and writing it out.
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "tools/mkdata/canvas.h"
#include "tools/mkdata/mkdata.h"

namespace mkdata {
namespace {

// Shifting, not copying memory, gives least significant byte first whatever the byte order of the
// host. For v = 22050 (0x5622) and two bytes it appends 22, then 56 in hex.
void PutLe(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
// Reads exactly four characters, so a shorter tag has to be padded with spaces, as in "fmt ".
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

std::vector<std::uint8_t> BuildImage(const ImageSpec& item) {
    // Checked before anything is drawn. A rectangle may touch the right or bottom edge: x + w
    // equal to the width passes, one more throws.
    for (const Rect& r : item.reads) {
        if (r.x < 0 || r.y < 0 || r.w <= 0 || r.h <= 0 || r.x + r.w > item.width || r.y + r.h > item.height) {
            throw std::runtime_error(item.name + ": the rectangle (" + std::to_string(r.x) + ", " +
                                     std::to_string(r.y) + ", " + std::to_string(r.w) + ", " +
                                     std::to_string(r.h) + ") of " + r.why + " lies outside " +
                                     std::to_string(item.width) + "x" + std::to_string(item.height));
        }
    }
    // Layers are opaque pictures; everything else starts see-through.
    Canvas canvas(item.width, item.height, item.layer ? 0x000000 : kSeeThrough);
    item.draw(canvas, item);
    if (item.layer) {
        // A layer starts out black, so a magenta pixel found here was put there by the draw
        // function.
        for (Rgb p : canvas.pixels()) {
            if (p == kSeeThrough) throw std::runtime_error(item.name + ": a layer holds a magenta pixel");
        }
    }
    return EncodeMaskedBmp(canvas);
}

}  // namespace

std::vector<std::uint8_t> EncodeWav(const std::vector<std::int16_t>& samples) {
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The size counts what follows this field: 4 for "WAVE", 24 for the format chunk and 8 for the
    // data chunk's header, 36 in all, plus the samples.
    PutLe(out, 36 + dataBytes, 4);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);  // PCM
    PutLe(out, 1, 2);  // mono
    PutLe(out, kSampleRate, 4);
    PutLe(out, kSampleRate * 2, 4);  // bytes per second
    PutLe(out, 2, 2);                // block align
    PutLe(out, 16, 2);               // bits per sample
    PutTag(out, "data");
    PutLe(out, dataBytes, 4);
    // Going through the unsigned type keeps the two's complement bits: -2 is written as FE FF.
    for (std::int16_t s : samples) PutLe(out, static_cast<std::uint16_t>(s), 2);
    return out;
}

std::vector<File> BuildAll() {
    std::vector<File> files;
    for (const ImageSpec& item : Images()) files.push_back({"GDF/" + item.name, BuildImage(item)});
    for (const SoundSpec& item : Sounds()) files.push_back({"SE/" + item.name, EncodeWav(item.synth())});
    return files;
}

bool Generate(const std::string& dir, std::string* error) {
    auto fail = [&](const std::string& message) {
        if (error) *error = message;
        return false;
    };
    std::vector<File> files;
    try {
        // Everything is built before the disk is touched, so a failed build leaves the folder as
        // it was.
        files = BuildAll();
    } catch (const std::exception& e) {
        return fail(std::string("cannot build the data set: ") + e.what());
    }
    std::error_code ec;
    for (const char* sub : {"GDF", "SE"}) {
        std::filesystem::create_directories(std::filesystem::path(dir) / sub, ec);
        if (ec) return fail("cannot create " + (std::filesystem::path(dir) / sub).string() + ": " + ec.message());
    }
    for (const File& f : files) {
        const std::string path = (std::filesystem::path(dir) / f.path).string();
        std::FILE* out = std::fopen(path.c_str(), "wb");
        if (!out) return fail("cannot write " + path);
        const bool ok = std::fwrite(f.bytes.data(), 1, f.bytes.size(), out) == f.bytes.size();
        // fclose comes first in the test so that the file is closed even after a short write, and
        // because buffered bytes may fail to reach the disk only at that point.
        if (std::fclose(out) != 0 || !ok) return fail("cannot write " + path);
    }
    return true;
}

std::uint64_t Digest(const std::vector<File>& files) {
    std::uint64_t h = 1469598103934665603ull;
    auto eat = [&](std::uint8_t b) {
        h ^= b;
        h *= 1099511628211ull;
    };
    for (const File& f : files) {
        for (char ch : f.path) eat(static_cast<std::uint8_t>(ch));
        // The zero after the path and the length before the content mark the borders, so a byte
        // moved from one field to the next changes what is hashed.
        eat(0);
        const std::uint64_t n = f.bytes.size();
        for (int i = 0; i < 8; ++i) eat(static_cast<std::uint8_t>(n >> (8 * i)));
        for (std::uint8_t b : f.bytes) eat(b);
    }
    return h;
}

}  // namespace mkdata
