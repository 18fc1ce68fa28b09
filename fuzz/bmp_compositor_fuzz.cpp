// BMP decoding and the compositor. The whole input is decoded as a BMP; its
// last bytes are also read as up to four draws of the decoded image onto the
// 640x480 back buffer's shape, each checked pixel for pixel against a plain
// per-pixel drawing of the same rectangle. Every argument is allowed: the
// compositor must be defined for all of them (the sanitizers watch that).
//
// The draws, read backwards from the end:
//   last byte        number of draws, modulo 5 (as many as fit)
//   before it        the draws, 26 bytes each, the first one last:
//     byte 0         bit 0 mirrored, bit 1 keyed, bit 2 blended (else opaque),
//                    bit 3 wide (else each number is its low 16 bits, signed),
//                    bit 4 the baseline row loops (else the fastest)
//     byte 1         alpha, 0..255, when blended
//     bytes 2..25    x, y, srcX, srcY, width, height: 32-bit, little-endian
// The image's colour key is its top-left pixel, as in sprites drawn over
// magenta.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/core.h"
#include "tests/support/blit_model.h"

namespace {

using platform::kScreenHeight;
using platform::kScreenWidth;
constexpr std::size_t kPixels = static_cast<std::size_t>(kScreenWidth) * kScreenHeight;
constexpr std::size_t kDrawBytes = 26;

struct Draw {
    int x, y, srcX, srcY, width, height;
    bool mirrored, keyed, baseline;
    int alpha;  // -1 opaque
};

Draw ReadDraw(const std::uint8_t* p) {
    const bool wide = (p[0] & 8) != 0;
    int v[6];
    for (int k = 0; k < 6; ++k) {
        const std::int32_t raw = fuzz::Read32(p + 2 + 4 * k);
        v[k] = wide ? raw : static_cast<std::int16_t>(raw & 0xffff);
    }
    return Draw{v[0], v[1], v[2], v[3], v[4], v[5], (p[0] & 1) != 0, (p[0] & 2) != 0, (p[0] & 16) != 0,
                (p[0] & 4) != 0 ? p[1] : -1};
}

std::string Describe(const Draw& d) {
    return "draw x " + std::to_string(d.x) + " y " + std::to_string(d.y) + " src " + std::to_string(d.srcX) + "," +
           std::to_string(d.srcY) + " size " + std::to_string(d.width) + "x" + std::to_string(d.height) +
           (d.mirrored ? " mirrored" : "") + (d.keyed ? " keyed" : "") + " alpha " + std::to_string(d.alpha) +
           (d.baseline ? " baseline" : "");
}

std::unique_ptr<std::uint32_t[]> g_screen, g_expected, g_start;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SetUp();
    // Buffers of exactly the screen's size, so that any write outside is caught.
    g_screen = std::make_unique<std::uint32_t[]>(kPixels);
    g_expected = std::make_unique<std::uint32_t[]>(kPixels);
    g_start = std::make_unique<std::uint32_t[]>(kPixels);
    std::uint32_t h = 0x12345678u;
    for (std::size_t i = 0; i < kPixels; ++i) {
        h = h * 1664525u + 1013904223u;
        g_start[i] = h >> 8;
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::unique_ptr<platform::Image> img = platform::DecodeBmp(data, size);
    if (!img) return 0;
    const std::string size_text = std::to_string(img->width) + " x " + std::to_string(img->height);
    FUZZ_CHECK(img->width >= 1 && img->height >= 1 && img->width <= 16384 && img->height <= 16384 &&
                   static_cast<long long>(img->width) * img->height <= 64LL * 1024 * 1024,
               "decoded at " + size_text);
    FUZZ_CHECK(img->pixels.size() == static_cast<std::size_t>(img->width) * static_cast<std::size_t>(img->height),
               "pixels do not fill " + size_text);
    for (std::uint32_t p : img->pixels) FUZZ_CHECK((p >> 24) == 0, "a pixel with its top byte set");
    img->key = img->pixels[0];

    std::size_t draws = size > 0 ? data[size - 1] % 5u : 0;
    if (size > 0) draws = std::min(draws, (size - 1) / kDrawBytes);
    if (draws == 0) return 0;

    std::memcpy(g_screen.get(), g_start.get(), kPixels * sizeof(std::uint32_t));
    std::memcpy(g_expected.get(), g_start.get(), kPixels * sizeof(std::uint32_t));
    const platform::Target target{g_screen.get(), kScreenWidth, kScreenHeight, kScreenWidth};
    const platform::Target expected{g_expected.get(), kScreenWidth, kScreenHeight, kScreenWidth};
    for (std::size_t k = 0; k < draws; ++k) {
        const Draw d = ReadDraw(data + size - 1 - (k + 1) * kDrawBytes);
        platform::UseBaselineKernels(d.baseline);
        platform::Blit(target, d.x, d.y, d.srcX, d.srcY, d.width, d.height, *img, d.keyed, d.alpha, d.mirrored);
        testfiles::ModelBlit(expected, d.x, d.y, d.srcX, d.srcY, d.width, d.height, *img, d.keyed, d.alpha,
                             d.mirrored);
        if (std::memcmp(g_screen.get(), g_expected.get(), kPixels * sizeof(std::uint32_t)) != 0) {
            std::size_t at = 0;
            while (g_screen[at] == g_expected[at]) ++at;
            fuzz::Fail(__FILE__, __LINE__, Describe(d) + " of a " + size_text + " image: pixel (" +
                                  std::to_string(at % kScreenWidth) + ", " + std::to_string(at / kScreenWidth) +
                                  ") is " + std::to_string(g_screen[at]) + ", not " +
                                  std::to_string(g_expected[at]));
        }
    }
    return 0;
}
