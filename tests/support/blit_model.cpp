/*
 * Draws an image rectangle straight from the per-pixel rule. The target range is clipped up front,
 * then each source coordinate is worked out from its target one and tested separately, and a pixel
 * that survives is copied or mixed.
 */
#include "tests/support/blit_model.h"

#include <algorithm>

namespace testfiles {

void ModelBlit(const platform::Target& dst, int x, int y, int srcX, int srcY, int width, int height,
               const platform::Image& img, bool keyed, int alpha, bool mirrored) {
    // Summed in 64 bits, so a large y plus height cannot overflow; a rectangle wholly outside
    // leaves an empty range.
    const long long y0 = std::max(0LL, static_cast<long long>(y));
    const long long y1 = std::min<long long>(dst.height, static_cast<long long>(y) + height);
    const long long x0 = std::max(0LL, static_cast<long long>(x));
    const long long x1 = std::min<long long>(dst.width, static_cast<long long>(x) + width);
    for (long long ty = y0; ty < y1; ++ty) {
        const long long iy = srcY + (ty - y);
        if (iy < 0 || iy >= img.height) continue;
        for (long long tx = x0; tx < x1; ++tx) {
            const long long i = tx - x;
            // With srcX 10 and width 4, i = 0 reads column 10, or 13 when mirrored.
            const long long ix = mirrored ? srcX + (static_cast<long long>(width) - 1 - i) : srcX + i;
            if (ix < 0 || ix >= img.width) continue;
            const std::uint32_t s = img.pixels[static_cast<std::size_t>(iy * img.width + ix)];
            if (keyed && s == img.key) continue;
            std::uint32_t& out = dst.pixels[ty * dst.pitch + tx];
            if (alpha < 0) {
                out = s;
                continue;
            }
            const std::uint32_t a = static_cast<std::uint32_t>(alpha);
            std::uint32_t r = 0;
            for (int shift = 0; shift <= 16; shift += 8) {
                // s 200, d 100, alpha 128: 38300 / 255 gives 150, rounded down.
                const std::uint32_t sc = (s >> shift) & 0xff, dc = (out >> shift) & 0xff;
                r |= ((sc * a + dc * (255 - a)) / 255) << shift;
            }
            out = r;
        }
    }
}

}  // namespace testfiles
