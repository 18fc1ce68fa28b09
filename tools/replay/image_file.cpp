// PNG and BMP writers for the replay harness's shots.
//
// The PNG holds its image data in stored (uncompressed) deflate blocks, so it
// needs no compression library: only the CRC-32 of each chunk and the Adler-32
// of the zlib stream, both computed here.
#include "tools/replay/image_file.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace replay {
namespace {

using Bytes = std::vector<unsigned char>;

// Entry n is what eight single-bit steps make of the byte n, which lets Crc32 take a whole byte
// per lookup. For n = 128, seven shifts bring the set bit down to 1 and the eighth leaves the
// polynomial itself, 0xEDB88320. Built on the first call and shared afterwards.
const std::array<std::uint32_t, 256>& CrcTable() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

// The register is inverted on entry and on return. Passing an earlier result as crc therefore
// undoes its last inversion and carries on, as if both pieces had been one block.
std::uint32_t Crc32(const unsigned char* data, size_t size, std::uint32_t crc = 0) {
    const auto& table = CrcTable();
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Most significant byte first, as PNG fields and the zlib checksum need it; the BMP fields use the
// Le writers instead.
void PutBe32(Bytes& out, std::uint32_t v) {
    out.push_back(static_cast<unsigned char>(v >> 24));
    out.push_back(static_cast<unsigned char>(v >> 16));
    out.push_back(static_cast<unsigned char>(v >> 8));
    out.push_back(static_cast<unsigned char>(v));
}

// Writes the low 16 bits and drops whatever lies above them.
void PutLe16(Bytes& out, std::uint32_t v) {
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

void PutLe32(Bytes& out, std::uint32_t v) {
    PutLe16(out, v & 0xFFFF);
    PutLe16(out, v >> 16);
}

// The length counts the body alone, while the CRC covers type and body but not the length; hence
// start is taken after the length is written. The 13-byte IHDR body becomes 25 bytes in the file.
void PutChunk(Bytes& out, const char type[4], const Bytes& body) {
    PutBe32(out, static_cast<std::uint32_t>(body.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    PutBe32(out, Crc32(out.data() + start, out.size() - start));
}

bool WriteFile(const std::string& path, const Bytes& bytes, std::string* error) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        if (error) *error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose writes out what is still buffered, so a full disk may show up only here. It stands
    // first in the condition so that the file is closed even after a short write.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok && error) *error = "cannot write " + path + ": " + std::strerror(errno);
    return ok;
}

// Only s is lowered, and only its ASCII letters, so the suffix must be given in lower case:
// "A.PNG" matches ".png".
bool EndsWith(const std::string& s, const char* suffix) {
    size_t n = std::strlen(suffix);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        char c = s[s.size() - n + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != suffix[i]) return false;
    }
    return true;
}

}  // namespace

// pixels holds width x height values, top row first with no gaps between rows, each 0xRRGGBB; the
// top eight bits are ignored.
bool WritePng(const std::string& path, const std::uint32_t* pixels, int width, int height,
              std::string* error) {
    // Raw scan lines: filter byte 0, then R, G, B per pixel.
    const size_t stride = static_cast<size_t>(width) * 3 + 1;
    Bytes raw(stride * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        unsigned char* row = raw.data() + stride * static_cast<size_t>(y);
        row[0] = 0;
        const std::uint32_t* src = pixels + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int x = 0; x < width; ++x) {
            row[1 + 3 * x] = static_cast<unsigned char>(src[x] >> 16);
            row[2 + 3 * x] = static_cast<unsigned char>(src[x] >> 8);
            row[3 + 3 * x] = static_cast<unsigned char>(src[x]);
        }
    }

    // zlib stream: header, stored blocks of at most 65535 bytes, Adler-32.
    Bytes z;
    // Each stored block costs 5 bytes of header. At 640 x 480, raw has 922080 bytes: 15 blocks
    // need 75 bytes, plus 6 for the zlib header and checksum, and 14 * 5 + 16 = 86 covers them.
    z.reserve(raw.size() + raw.size() / 65535 * 5 + 16);
    // 0x78 announces deflate with a 32 KB window. The second byte makes the pair, read as 0x7801,
    // a multiple of 31, which decoders check.
    z.push_back(0x78);
    z.push_back(0x01);
    size_t at = 0;
    // The body runs at least once, because the stream needs a block marked as final even when
    // there is no data.
    do {
        size_t len = raw.size() - at;
        if (len > 65535) len = 65535;
        bool last = at + len == raw.size();
        // The lowest bit marks the final block; the two type bits above it are 0 for "stored".
        z.push_back(last ? 1 : 0);
        PutLe16(z, static_cast<std::uint32_t>(len));
        // A stored block repeats its length with all bits flipped, as a check.
        PutLe16(z, static_cast<std::uint32_t>(~len & 0xFFFF));
        z.insert(z.end(), raw.begin() + static_cast<long>(at), raw.begin() + static_cast<long>(at + len));
        at += len;
    } while (at < raw.size());
    // The checksum runs over the raw scan lines, not over the stream with its block headers.
    std::uint32_t a = 1, b = 0;
    for (size_t i = 0; i < raw.size();) {
        // 5552 is the longest run for which b still fits in 32 bits when every byte is 255 and
        // both sums start at 65520.
        size_t n = raw.size() - i < 5552 ? raw.size() - i : 5552;  // no overflow before the modulo
        for (size_t k = 0; k < n; ++k) {
            a += raw[i + k];
            b += a;
        }
        a %= 65521;
        b %= 65521;
        i += n;
    }
    PutBe32(z, (b << 16) | a);

    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    PutBe32(ihdr, static_cast<std::uint32_t>(width));
    PutBe32(ihdr, static_cast<std::uint32_t>(height));
    ihdr.push_back(8);  // bit depth
    ihdr.push_back(2);  // colour type: RGB
    ihdr.push_back(0);  // compression
    ihdr.push_back(0);  // filter
    ihdr.push_back(0);  // no interlace
    PutChunk(out, "IHDR", ihdr);
    PutChunk(out, "IDAT", z);
    PutChunk(out, "IEND", {});
    return WriteFile(path, out, error);
}

bool WriteBmp(const std::string& path, const std::uint32_t* pixels, int width, int height,
              std::string* error) {
    // BMP rows are padded to a multiple of 4 bytes: a width of 5 gives 15 bytes of colour, and (15
    // + 3) & ~3 = 16.
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width) * 3 + 3) & ~3u;
    const std::uint32_t imageBytes = rowBytes * static_cast<std::uint32_t>(height);
    Bytes out;
    out.reserve(54 + imageBytes);
    out.push_back('B');
    out.push_back('M');
    // 54 is the 14-byte file header plus the 40-byte info header, so the pixels follow at once.
    PutLe32(out, 54 + imageBytes);  // file size
    PutLe32(out, 0);                // reserved
    PutLe32(out, 54);               // offset of the pixels
    PutLe32(out, 40);               // BITMAPINFOHEADER
    PutLe32(out, static_cast<std::uint32_t>(width));
    PutLe32(out, static_cast<std::uint32_t>(height));  // positive: bottom row first
    PutLe16(out, 1);                                   // planes
    PutLe16(out, 24);                                  // bits per pixel
    PutLe32(out, 0);                                   // no compression
    PutLe32(out, imageBytes);
    PutLe32(out, 2835);  // 72 dpi
    PutLe32(out, 2835);
    PutLe32(out, 0);
    PutLe32(out, 0);
    // Walks the rows upwards, since the positive height in the header promises the bottom row
    // first. Within a pixel the order is blue, green, red.
    for (int y = height - 1; y >= 0; --y) {
        const std::uint32_t* src = pixels + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int x = 0; x < width; ++x) {
            out.push_back(static_cast<unsigned char>(src[x]));
            out.push_back(static_cast<unsigned char>(src[x] >> 8));
            out.push_back(static_cast<unsigned char>(src[x] >> 16));
        }
        for (std::uint32_t pad = static_cast<std::uint32_t>(width) * 3; pad < rowBytes; ++pad)
            out.push_back(0);
    }
    return WriteFile(path, out, error);
}

// Accepts the same endings that WriteImage can write. A new format must be added to both, or a
// name that passes here would fail there.
bool IsImagePath(const std::string& path) { return EndsWith(path, ".png") || EndsWith(path, ".bmp"); }

// The ending of the name alone picks the format. error may be null, in which case only the result
// tells of a failure.
bool WriteImage(const std::string& path, const std::uint32_t* pixels, int width, int height,
                std::string* error) {
    if (EndsWith(path, ".png")) return WritePng(path, pixels, width, height, error);
    if (EndsWith(path, ".bmp")) return WriteBmp(path, pixels, width, height, error);
    if (error) *error = "shot " + path + ": the name must end in .png or .bmp";
    return false;
}

}  // namespace replay
