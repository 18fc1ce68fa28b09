// The graphics operations: the image handle table, the colour key, the blend
// state, the back buffer, and presenting it through the current backend.
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/backend.h"
#include "platform/core.h"
#include "platform/platform.h"

namespace platform {
namespace {

constexpr std::uint32_t kMagenta = 0xff00ffu;

struct GraphicsState {
    // images[i] holds handle base + i; handles below base are all released.
    std::vector<std::unique_ptr<Image>> images;
    int base = 1;
    int next = 1;
    std::uint32_t colorKey = kMagenta;
    int blendAlpha = -1;  // -1: no blending
};

GraphicsState g_gfx;
alignas(64) std::uint32_t g_back[kScreenWidth * kScreenHeight];

Image* Find(int handle) {
    if (handle < g_gfx.base || handle >= g_gfx.next) return nullptr;
    const auto index = static_cast<std::size_t>(handle - g_gfx.base);
    if (index >= g_gfx.images.size()) return nullptr;
    return g_gfx.images[index].get();
}

bool ReadWholeFile(const std::string& path, std::vector<unsigned char>* out) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    out->clear();
    unsigned char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out->insert(out->end(), buf, buf + n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

int Clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

}  // namespace

std::uint32_t* BackBuffer() { return g_back; }

const Image* FindImage(int handle) { return Find(handle); }

int GraphHandlesIssued() { return g_gfx.next - 1; }

void ReleaseAllImages() {
    g_gfx.images.clear();
    g_gfx.base = g_gfx.next;
}

void ResetGraphics() {
    g_gfx.images.clear();
    g_gfx.images.shrink_to_fit();
    g_gfx.base = 1;
    g_gfx.next = 1;
    g_gfx.colorKey = kMagenta;
    g_gfx.blendAlpha = -1;
    std::memset(g_back, 0, sizeof g_back);
}

bool ReadFileBytes(const std::string& path, std::vector<unsigned char>* out) { return ReadWholeFile(path, out); }

}  // namespace platform

using namespace platform;

int LoadGraphFromFile(const char* path) {
    Record("LoadGraphFromFile", path);
    std::vector<unsigned char> bytes;
    if (!path || !ReadWholeFile(TranslatePath(path), &bytes)) return -1;
    std::unique_ptr<Image> img = DecodeBmp(bytes.data(), bytes.size());
    if (!img) return -1;
    img->key = g_gfx.colorKey;
    const int handle = g_gfx.next++;
    g_gfx.images.resize(static_cast<std::size_t>(handle - g_gfx.base));
    g_gfx.images.push_back(std::move(img));
    return handle;
}

int FreeGraphHandle(int handle) {
    Record("FreeGraphHandle", handle);
    Image* img = Find(handle);
    if (!img) return -1;
    g_gfx.images[static_cast<std::size_t>(handle - g_gfx.base)].reset();
    return 0;
}

int FreeGraphHandle(int handle, int logFlag) {
    Record("FreeGraphHandle", handle, logFlag);
    Image* img = Find(handle);
    if (!img) return -1;
    g_gfx.images[static_cast<std::size_t>(handle - g_gfx.base)].reset();
    return 0;
}

int FreeAllGraphHandles(int logFlag) {
    Record("FreeAllGraphHandles", logFlag);
    ReleaseAllImages();
    return 0;
}

int SelectDrawTarget(int target) {
    Record("SelectDrawTarget", target);
    return target == -2 ? 0 : -1;  // the back buffer is the only target
}

int SetColorKey(int r, int g, int b) {
    Record("SetColorKey", r, g, b);
    g_gfx.colorKey = (static_cast<std::uint32_t>(Clamp255(r)) << 16) |
                     (static_cast<std::uint32_t>(Clamp255(g)) << 8) | static_cast<std::uint32_t>(Clamp255(b));
    return 0;
}

int ClearDrawTarget() {
    Record("ClearDrawTarget");
    if (g_record.compose) std::memset(g_back, 0, sizeof g_back);
    return 0;
}

int SetBlendState(int mode, int param) {
    RecordDraw("SetBlendState", mode, param);
    g_gfx.blendAlpha = mode == 1 ? Clamp255(param) : -1;
    return 0;
}

int DrawGraphPart(int x, int y, int srcX, int srcY, int width, int height, int handle, int transparent,
                  int mirrored) {
    RecordDraw("DrawGraphPart", x, y, srcX, srcY, width, height, handle, transparent, mirrored);
    const Image* img = Find(handle);
    if (!img) return -1;
    if (!g_record.compose) return 0;
    const Target target{g_back, kScreenWidth, kScreenHeight, kScreenWidth};
    Blit(target, x, y, srcX, srcY, width, height, *img, transparent != 0, g_gfx.blendAlpha, mirrored != 0);
    return 0;
}

int PresentScreen() {
    Record("PresentScreen");
    CurrentBackend()->Present(g_back);
    return 0;
}
