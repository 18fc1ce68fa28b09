// BMP decoding through SDL2 into a packed XRGB8888 image of our own. SDL parses
// and validates the file into its surface; one pass then takes the surface's
// pixels, whatever their format, to the image's own block, with the top byte
// clear as the colour key's comparison needs it.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define QV_HAVE_SSSE3_PATH 1
#endif

#include "platform/core.h"

namespace platform {
namespace {

constexpr long long kMaxSide = 16384;
constexpr long long kMaxPixels = 64LL * 1024 * 1024;

std::int32_t Read32(const unsigned char* p) { return static_cast<std::int32_t>(LoadLE32(p)); }
std::uint16_t Read16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// An SDL surface freed however the decode that holds it ends.
struct FreeSurface {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, FreeSurface>;

// SDL's surface of the bytes, or nullptr when they are not a BMP it decodes.
Surface ParseBmp(const void* data, std::size_t size) {
    if (!data || size == 0 || size > 0x7fffffff) return nullptr;
    if (!PlausibleBmpHeader(static_cast<const unsigned char*>(data), size)) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!rw) return nullptr;
    Surface s(SDL_LoadBMP_RW(rw, 1));
    if (!s) {
        SDL_ClearError();
        return nullptr;
    }
    const int bits = s->format ? s->format->BitsPerPixel : 0;
    if (s->w <= 0 || s->h <= 0 || !s->pixels || bits < 1 || bits > 32 ||
        static_cast<long long>(s->pitch) * 8 < static_cast<long long>(s->w) * bits) {
        return nullptr;
    }
    return s;
}

struct Channel {
    std::uint32_t mask;
    int shift;
    int bits;
};
Channel ChannelOf(std::uint32_t mask) {
    Channel c{mask, 0, 0};
    if (mask == 0) return c;
    while (!((mask >> c.shift) & 1u)) ++c.shift;
    while (c.shift + c.bits < 32 && ((mask >> (c.shift + c.bits)) & 1u)) ++c.bits;
    return c;
}

// How SDL's own conversion widens each channel of a format to 8 bits: learnt
// by converting one row that holds every value of each channel (SDL's 16-bit
// blitters round, 13 of 5 bits becoming 106, not the 107 of repeating the bits).
struct ChannelTables {
    std::uint32_t format = SDL_PIXELFORMAT_UNKNOWN;
    Channel ch[3] = {};
    std::vector<std::uint32_t> table[3];  // value -> its byte at its place in 0x00RRGGBB
};

// The tables are learnt aside and replace *t whole, so that memory running
// out midway leaves the ones learnt before intact.
bool LearnChannels(const SDL_PixelFormat* f, ChannelTables* t) {
    const Channel ch[3] = {ChannelOf(f->Rmask), ChannelOf(f->Gmask), ChannelOf(f->Bmask)};
    int count = 0;
    for (const Channel& c : ch) {
        if (c.bits == 0 || c.bits > 12) return false;
        count += 1 << c.bits;
    }
    Surface row(SDL_CreateRGBSurfaceWithFormat(0, count, 1, f->BitsPerPixel, f->format));
    if (!row) {
        SDL_ClearError();
        return false;
    }
    auto* px = static_cast<unsigned char*>(row->pixels);
    for (const Channel& c : ch) {
        for (std::uint32_t v = 0; v < (1u << c.bits); ++v, px += f->BytesPerPixel) {
            const std::uint32_t value = v << c.shift;
            std::memcpy(px, &value, f->BytesPerPixel);  // little-endian, as SDL's masks mean
        }
    }
    const Surface conv(SDL_ConvertSurfaceFormat(row.get(), SDL_PIXELFORMAT_RGB888, 0));
    row.reset();
    if (!conv) {
        SDL_ClearError();
        return false;
    }
    const auto* out = static_cast<const std::uint32_t*>(conv->pixels);
    const std::uint32_t places[3] = {0xff0000u, 0x00ff00u, 0x0000ffu};
    ChannelTables learnt;
    for (int i = 0; i < 3; ++i) {
        learnt.ch[i] = ch[i];
        learnt.table[i].resize(1u << ch[i].bits);
        for (std::uint32_t& e : learnt.table[i]) e = *out++ & places[i];
    }
    learnt.format = f->format;
    *t = std::move(learnt);
    return true;
}

// Rows of 3-byte pixels stored B, G, R (SDL's BGR24, what 24-bit files give).
void Bgr24Row(std::uint32_t* out, const unsigned char* in, int n) {
    for (int i = 0; i < n; ++i, in += 3) {
        out[i] = static_cast<std::uint32_t>(in[0]) | (static_cast<std::uint32_t>(in[1]) << 8) |
                 (static_cast<std::uint32_t>(in[2]) << 16);
    }
}

#if defined(QV_HAVE_SSSE3_PATH)
__attribute__((target("ssse3"))) void Bgr24RowSsse3(std::uint32_t* out, const unsigned char* in, int n) {
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    int i = 0;
    // Each load takes 16 bytes for 4 pixels' 12: stop while 16 bytes remain
    // in the row, so that no load reaches past its end.
    for (; (i + 4) * 3 + 4 <= n * 3; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_shuffle_epi8(v, spread));
    }
    Bgr24Row(out + i, in + 3 * i, n - i);
}

bool HaveSsse3() {
    static const bool have = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("ssse3") != 0;
    }();
    return have;
}
#endif

// Takes rows [y0, y1) of the surface's pixels to `out` (w * h, packed rows).
using RowsCopy = std::function<void(int y0, int y1)>;

// How the surface's rows become ours; empty for a format no BMP gives.
RowsCopy RowsCopyFor(SDL_Surface* s, std::uint32_t* out) {
    const SDL_PixelFormat* f = s->format;
    const int w = s->w;
    const auto row = [s](int y) {
        return static_cast<const unsigned char*>(s->pixels) + static_cast<std::size_t>(y) * static_cast<std::size_t>(s->pitch);
    };
    const auto outRow = [out, w](int y) { return out + static_cast<std::size_t>(y) * static_cast<std::size_t>(w); };

    if (f->palette) {  // 1, 2, 4 or 8 bits an index, as the surface's format orders them
        const int bits = f->BitsPerPixel;
        if (bits != 1 && bits != 2 && bits != 4 && bits != 8) return {};
        std::array<std::uint32_t, 256> colours{};
        for (int i = 0; i < f->palette->ncolors && i < 256; ++i) {
            const SDL_Color& c = f->palette->colors[i];
            colours[static_cast<std::size_t>(i)] =
                (static_cast<std::uint32_t>(c.r) << 16) | (static_cast<std::uint32_t>(c.g) << 8) | c.b;
        }
        const bool lowFirst = SDL_PIXELORDER(f->format) == SDL_BITMAPORDER_4321;
        const unsigned indexMask = (1u << bits) - 1u;
        return [=](int y0, int y1) {
            const std::uint32_t* pal = colours.data();
            for (int y = y0; y < y1; ++y) {
                const unsigned char* in = row(y);
                std::uint32_t* o = outRow(y);
                if (bits == 8) {
                    for (int x = 0; x < w; ++x) o[x] = pal[in[x]];
                    continue;
                }
                for (int x = 0; x < w; ++x) {
                    const int bit = x * bits;
                    const int shift = lowFirst ? bit % 8 : 8 - bits - bit % 8;
                    o[x] = pal[(in[bit / 8] >> shift) & indexMask];
                }
            }
        };
    }

    const int bytes = f->BytesPerPixel;
    if (bytes < 2 || bytes > 4) return {};
    const bool standard = f->Rmask == 0x00ff0000u && f->Gmask == 0x0000ff00u && f->Bmask == 0x000000ffu;
    if (standard && bytes == 3) {
#if defined(QV_HAVE_SSSE3_PATH)
        if (HaveSsse3()) {
            return [=](int y0, int y1) {
                for (int y = y0; y < y1; ++y) Bgr24RowSsse3(outRow(y), row(y), w);
            };
        }
#endif
        return [=](int y0, int y1) {
            for (int y = y0; y < y1; ++y) Bgr24Row(outRow(y), row(y), w);
        };
    }
    if (standard && bytes == 4) {  // XRGB or ARGB: the alpha byte dropped
        return [=](int y0, int y1) {
            for (int y = y0; y < y1; ++y) {
                const unsigned char* in = row(y);
                std::uint32_t* o = outRow(y);
                for (int x = 0; x < w; ++x) {
                    std::uint32_t v;
                    std::memcpy(&v, in + 4 * x, 4);
                    o[x] = v & 0x00ffffffu;
                }
            }
        };
    }
    // Any other masks (16-bit 555 and 565, 32-bit in other orders or with
    // 10-bit channels): each channel through its mask and SDL's widening,
    // learnt here, before any slice reads the tables.
    static ChannelTables tables;
    if (tables.format != f->format && !LearnChannels(f, &tables)) return {};
    const ChannelTables* t = &tables;
    return [=](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const unsigned char* in = row(y);
            std::uint32_t* o = outRow(y);
            for (int x = 0; x < w; ++x, in += bytes) {
                std::uint32_t v = 0;
                std::memcpy(&v, in, static_cast<std::size_t>(bytes));  // little-endian, as SDL's masks mean
                o[x] = t->table[0][(v & t->ch[0].mask) >> t->ch[0].shift] |
                       t->table[1][(v & t->ch[1].mask) >> t->ch[1].shift] |
                       t->table[2][(v & t->ch[2].mask) >> t->ch[2].shift];
            }
        }
    };
}

// Takes the surface's pixels to `out` (w * h, packed rows), a large image in
// slices of rows on the background threads too. False for a format no BMP gives.
bool CopyPixels(SDL_Surface* s, std::uint32_t* out) {
    const RowsCopy copy = RowsCopyFor(s, out);
    if (!copy) return false;
    constexpr std::size_t kSliceBytes = 1u << 20;  // of the image's own pixels
    const std::size_t rowBytes = static_cast<std::size_t>(s->w) * sizeof(std::uint32_t);
    const std::size_t slices = rowBytes * static_cast<std::size_t>(s->h) / kSliceBytes;
    return RunInSlices(static_cast<std::size_t>(s->h), std::max<std::size_t>(slices, 1),
                       [&copy](std::size_t y0, std::size_t y1) { copy(static_cast<int>(y0), static_cast<int>(y1)); });
}

// The surface's pixels into the file's block (grown to fit, its old contents
// dropped), which the image then owns.
std::unique_ptr<Image> ImageFromSurface(Surface s, FileBytes file) {
    const std::size_t count = static_cast<std::size_t>(s->w) * static_cast<std::size_t>(s->h);
    const std::size_t bytes = count * sizeof(std::uint32_t);
    // Made first: from taking the file's block until the image holds it, nothing may throw.
    auto img = std::make_unique<Image>();
    Block block = std::exchange(file.block, Block{});
    // A block far larger than the image (a kept one) goes back for a better fit.
    if (block.data && block.capacity / 2 > bytes) {
        ReleaseBlock(block);
        block = {};
    }
    block = RegrowBlock(block, bytes);
    if (!block.data) return nullptr;
    img->width = s->w;
    img->height = s->h;
    img->pixels.Adopt(block, count);
    // Memory running out in the copy leaves the surface locked: freeing it unlocks it.
    bool ok = SDL_LockSurface(s.get()) == 0;
    if (ok) {
        ok = CopyPixels(s.get(), img->pixels.data());
        SDL_UnlockSurface(s.get());
    }
    if (!ok) return nullptr;
    return img;
}

}  // namespace

// The sizes are read as SDL reads them: the 12-byte OS/2 core header holds
// unsigned 16-bit ones, every header of 40 bytes or more signed 32-bit ones
// (negative height: top-down rows); SDL takes no other header size.
bool PlausibleBmpHeader(const unsigned char* b, std::size_t size) {
    if (size < 26 || b[0] != 'B' || b[1] != 'M') return false;
    const std::int32_t infoSize = Read32(b + 14);
    long long w = 0, h = 0;
    if (infoSize == 12) {
        w = Read16(b + 18);
        h = Read16(b + 20);
    } else if (infoSize >= 40) {
        w = Read32(b + 18);
        h = Read32(b + 22);
    } else {
        return false;
    }
    if (w < 0) w = -w;
    if (h < 0) h = -h;
    return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels;
}

std::unique_ptr<Image> DecodeBmp(const void* data, std::size_t size) {
    Surface s = ParseBmp(data, size);
    if (!s) return nullptr;
    return ImageFromSurface(std::move(s), FileBytes{});
}

std::unique_ptr<Image> DecodeBmp(FileBytes&& bytes) {
    FileBytes file = std::move(bytes);
    Surface s = ParseBmp(file.block.data, file.size);
    if (!s) return nullptr;
    // SDL has copied what it needs: the file's block can take the pixels.
    return ImageFromSurface(std::move(s), std::move(file));
}

}  // namespace platform
