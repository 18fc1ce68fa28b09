// BMP decoding through SDL2 into a packed XRGB8888 image of our own.
#include <SDL.h>

#include <cstring>

#include "platform/core.h"

namespace platform {
namespace {

constexpr long long kMaxSide = 16384;
constexpr long long kMaxPixels = 64LL * 1024 * 1024;

std::int32_t Read32(const unsigned char* p) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                     (static_cast<std::uint32_t>(p[2]) << 16) |
                                     (static_cast<std::uint32_t>(p[3]) << 24));
}
std::uint16_t Read16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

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
    if (!data || size == 0 || size > 0x7fffffff) return nullptr;
    if (!PlausibleBmpHeader(static_cast<const unsigned char*>(data), size)) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!rw) return nullptr;
    SDL_Surface* loaded = SDL_LoadBMP_RW(rw, 1);
    if (!loaded) {
        SDL_ClearError();
        return nullptr;
    }
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(loaded);
    if (!conv) {
        SDL_ClearError();
        return nullptr;
    }
    std::unique_ptr<Image> img;
    if (conv->w > 0 && conv->h > 0 && conv->pitch >= conv->w * 4 && conv->pixels &&
        SDL_LockSurface(conv) == 0) {
        img = std::make_unique<Image>();
        img->width = conv->w;
        img->height = conv->h;
        img->pixels.resize(static_cast<std::size_t>(conv->w) * static_cast<std::size_t>(conv->h));
        const auto* src = static_cast<const unsigned char*>(conv->pixels);
        for (int y = 0; y < conv->h; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(src + static_cast<std::size_t>(y) * conv->pitch);
            std::uint32_t* out = img->pixels.data() + static_cast<std::size_t>(y) * conv->w;
            for (int x = 0; x < conv->w; ++x) out[x] = row[x] & 0x00ffffffu;
        }
        SDL_UnlockSurface(conv);
    }
    SDL_FreeSurface(conv);
    return img;
}

}  // namespace platform
