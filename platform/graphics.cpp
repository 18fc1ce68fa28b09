// The graphics operations: the image handle table, the memory of images (a
// small pool of their blocks), the colour key, the blend state, the back
// buffer, and presenting it through the current backend.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/core.h"
#include "platform/platform.h"

#if QV_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

namespace platform {
namespace {

constexpr std::uint32_t kMagenta = 0xff00ffu;

// ---- Blocks and their pool ---------------------------------------------------
//
// Blocks of kPooledMin bytes and more are page mappings; released, they stay
// mapped in the pool (at most kPoolKeeps bytes, the oldest unmapped first) and
// the next request they fit without wasting over half of them takes them.
// Under AddressSanitizer they are malloc'd instead, so that the sanitizer still
// knows every block's bounds, and poisoned while the pool keeps them.
constexpr std::size_t kPooledMin = 256u << 10;
constexpr std::size_t kPoolKeeps = 64u << 20;
constexpr std::size_t kPage = 4096;
// Every kept block has kPooledMin bytes or more.
constexpr std::size_t kMostKept = kPoolKeeps / kPooledMin;

struct Pool {
    // Oldest first. Of a fixed size: releases happen in destructors, where
    // growing a list that cannot grow would end the program.
    std::array<Block, kMostKept> kept{};
    std::size_t count = 0;
    std::size_t keptBytes = 0;
    std::size_t live = 0;  // blocks handed out and not yet released, kept ones not among them
    ~Pool() { Empty(); }
    void Empty() noexcept;
    Block Remove(std::size_t i) noexcept;
};
// Defined before the handle table, so that it outlives the images at exit.
Pool g_pool;

std::size_t RoundToPage(std::size_t n) { return (n + kPage - 1) / kPage * kPage; }

// Under the sanitizer: only the first `bytes` of the block may be touched.
void Expose(const Block& b, std::size_t bytes) noexcept {
#if QV_ADDRESS_SANITIZER
    if (!b.data) return;
    ASAN_UNPOISON_MEMORY_REGION(b.data, std::min(bytes, b.capacity));
    if (bytes < b.capacity) ASAN_POISON_MEMORY_REGION(static_cast<char*>(b.data) + bytes, b.capacity - bytes);
#else
    (void)b;
    (void)bytes;
#endif
}

#if !QV_ADDRESS_SANITIZER
// Every page of a block is written at once (a file read into it, or an image
// decoded), so its pages are faulted in up front, in one call instead of one
// trap each.
void Populate(void* p, std::size_t bytes) noexcept {
#if defined(MADV_POPULATE_WRITE)
    madvise(p, bytes, MADV_POPULATE_WRITE);  // older kernels: faulted as written
#else
    (void)p;
    (void)bytes;
#endif
}
#endif

void* MapPages(std::size_t bytes) noexcept {
#if QV_ADDRESS_SANITIZER
    return std::malloc(bytes);
#else
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    Populate(p, bytes);
    return p;
#endif
}

void UnmapPages(const Block& b) noexcept {
#if QV_ADDRESS_SANITIZER
    Expose(b, b.capacity);
    std::free(b.data);
#else
    munmap(b.data, b.capacity);
#endif
}

void Pool::Empty() noexcept {
    for (std::size_t i = 0; i < count; ++i) UnmapPages(kept[i]);
    count = 0;
    keptBytes = 0;
}

// Takes the i-th kept block out of the pool.
Block Pool::Remove(std::size_t i) noexcept {
    const Block b = kept[i];
    std::copy(kept.begin() + static_cast<std::ptrdiff_t>(i) + 1, kept.begin() + static_cast<std::ptrdiff_t>(count),
              kept.begin() + static_cast<std::ptrdiff_t>(i));
    --count;
    keptBytes -= b.capacity;
    return b;
}

// The kept block that fits `bytes` most closely, taken out of the pool.
Block TakeKept(std::size_t bytes) noexcept {
    std::size_t best = g_pool.count;
    for (std::size_t i = 0; i < g_pool.count; ++i) {
        const std::size_t c = g_pool.kept[i].capacity;
        if (c >= bytes && c / 2 <= bytes && (best == g_pool.count || c < g_pool.kept[best].capacity)) best = i;
    }
    if (best == g_pool.count) return {};
    return g_pool.Remove(best);
}

}  // namespace

Block AcquireBlock(std::size_t bytes) noexcept {
    if (bytes == 0) return {};
    Block b;
    if (bytes < kPooledMin) {
        b = {std::malloc(bytes), bytes};
    } else {
        b = TakeKept(bytes);
        if (!b.data) b = {MapPages(RoundToPage(bytes)), RoundToPage(bytes)};
    }
    if (!b.data) return {};
    ++g_pool.live;
    Expose(b, bytes);
    return b;
}

void ReleaseBlock(Block b) noexcept {
    if (!b.data) return;
    --g_pool.live;
    if (b.capacity < kPooledMin) {
        std::free(b.data);
        return;
    }
    if (b.capacity > kPoolKeeps) {
        UnmapPages(b);
        return;
    }
    Expose(b, 0);
    // Room made first, the oldest unmapped, so that the pool never holds more
    // than it keeps and its blocks never outnumber its places.
    while (g_pool.keptBytes + b.capacity > kPoolKeeps) UnmapPages(g_pool.Remove(0));
    g_pool.kept[g_pool.count++] = b;
    g_pool.keptBytes += b.capacity;
}

Block RegrowBlock(Block b, std::size_t bytes) noexcept {
    if (b.data && b.capacity >= bytes) {
        Expose(b, bytes);
        return b;
    }
#if !QV_ADDRESS_SANITIZER
    // A mapping grows in place or moves without copying; unless the pool has
    // pages already faulted in that fit.
    if (b.data && b.capacity >= kPooledMin) {
        Block kept = TakeKept(bytes);
        if (kept.data) {
            ReleaseBlock(b);
            ++g_pool.live;
            return kept;
        }
        void* p = mremap(b.data, b.capacity, RoundToPage(bytes), MREMAP_MAYMOVE);
        if (p != MAP_FAILED) {
            Populate(static_cast<char*>(p) + b.capacity, RoundToPage(bytes) - b.capacity);
            return {p, RoundToPage(bytes)};
        }
    }
#endif
    ReleaseBlock(b);
    return AcquireBlock(bytes);
}

std::size_t PooledBytes() noexcept { return g_pool.keptBytes; }

std::size_t LiveBlocks() noexcept { return g_pool.live; }

void EmptyPool() noexcept { g_pool.Empty(); }

FileBytes::FileBytes(FileBytes&& other) noexcept
    : block(std::exchange(other.block, Block{})), size(std::exchange(other.size, 0)) {}

FileBytes& FileBytes::operator=(FileBytes&& other) noexcept {
    if (this == &other) return *this;
    ReleaseBlock(block);
    block = std::exchange(other.block, Block{});
    size = std::exchange(other.size, 0);
    return *this;
}

// ---- PixelBuffer --------------------------------------------------------------

PixelBuffer::PixelBuffer(const PixelBuffer& other) { *this = other; }

PixelBuffer::PixelBuffer(PixelBuffer&& other) noexcept
    : block_(std::exchange(other.block_, Block{})), size_(std::exchange(other.size_, 0)) {}

PixelBuffer& PixelBuffer::operator=(const PixelBuffer& other) {
    if (this == &other) return *this;
    if (!AssignUninitialized(other.size_)) return *this;
    if (size_ > 0) std::memcpy(data(), other.data(), size_ * sizeof(std::uint32_t));
    return *this;
}

PixelBuffer& PixelBuffer::operator=(PixelBuffer&& other) noexcept {
    if (this == &other) return *this;
    ReleaseBlock(block_);
    block_ = std::exchange(other.block_, Block{});
    size_ = std::exchange(other.size_, 0);
    return *this;
}

PixelBuffer::~PixelBuffer() { ReleaseBlock(block_); }

void PixelBuffer::Adopt(Block block, std::size_t count) noexcept {
    ReleaseBlock(block_);
    block_ = block;
    size_ = block.data ? count : 0;
    Expose(block_, size_ * sizeof(std::uint32_t));
}

bool PixelBuffer::AssignUninitialized(std::size_t count) {
    const std::size_t bytes = count * sizeof(std::uint32_t);
    if (block_.capacity < bytes) {
        ReleaseBlock(std::exchange(block_, Block{}));
        block_ = AcquireBlock(bytes);
        if (!block_.data && count > 0) {
            size_ = 0;
            return false;
        }
    }
    Expose(block_, bytes);
    size_ = count;
    return true;
}

// Grown as a vector grows, its whole block open to the pixels to come.
bool PixelBuffer::Reserve(std::size_t count) {
    const std::size_t bytes = count * sizeof(std::uint32_t);
    if (block_.capacity < bytes) {
        Block grown = AcquireBlock(bytes);
        if (!grown.data) return false;
        if (size_ > 0) std::memcpy(grown.data, block_.data, size_ * sizeof(std::uint32_t));
        ReleaseBlock(block_);
        block_ = grown;
    }
    Expose(block_, block_.capacity);
    return true;
}

void PixelBuffer::resize(std::size_t count) {
    if (count > size_) {
        if (!Reserve(count)) std::abort();  // as a vector would throw
        std::fill(data() + size_, data() + count, 0u);
    }
    size_ = count;
}

void PixelBuffer::push_back(std::uint32_t v) {
    if ((size_ + 1) * sizeof(std::uint32_t) > block_.capacity && !Reserve(size_ < 8 ? 16 : size_ * 2)) std::abort();
    data()[size_++] = v;
}

bool operator==(const PixelBuffer& a, const PixelBuffer& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

bool operator==(const PixelBuffer& a, const std::vector<std::uint32_t>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

namespace {

// ---- Images -------------------------------------------------------------------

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
bool g_backIsPresent = false;  // the back buffer unchanged since the last present

Image* Find(int handle) {
    if (handle < g_gfx.base || handle >= g_gfx.next) return nullptr;
    const auto index = static_cast<std::size_t>(handle - g_gfx.base);
    if (index >= g_gfx.images.size()) return nullptr;
    return g_gfx.images[index].get();
}

// Reads up to `size` bytes from `offset` (fewer if the file is shorter now);
// -1 on error.
long long ReadAt(int fd, void* to, std::size_t size, off_t offset) {
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, static_cast<char*>(to) + got, size - got, offset + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<long long>(got);
}

// As ReadAt from the start. A large file is read in slices on the background
// threads too: copying it out of the page cache is most of its read.
long long ReadUpTo(int fd, void* to, std::size_t size) {
    constexpr std::size_t kSlice = 1u << 20;
    if (size < 4 * kSlice) return ReadAt(fd, to, size, 0);
    const std::size_t blocks = (size + kSlice - 1) / kSlice;
    const auto length = [&](std::size_t i) { return std::min(kSlice, size - i * kSlice); };
    std::vector<long long> got(blocks);
    const bool read = RunInSlices(blocks, blocks, [&](std::size_t first, std::size_t end) {
        for (std::size_t i = first; i < end; ++i)
            got[i] = ReadAt(fd, static_cast<char*>(to) + i * kSlice, length(i), static_cast<off_t>(i * kSlice));
    });
    if (!read) return -1;
    // What was read without a gap: a file that shrank meanwhile ends at its first short slice.
    long long total = 0;
    for (std::size_t i = 0; i < blocks; ++i) {
        if (got[i] < 0) return -1;
        total += got[i];
        if (static_cast<std::size_t>(got[i]) < length(i)) break;
    }
    return total;
}

// A descriptor closed however the read that uses it ends.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

// Opens a regular file for reading, with its size; -1 if it can't be read.
int OpenRegular(const std::string& path, std::size_t* size) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
        ::close(fd);
        return -1;
    }
    *size = static_cast<std::size_t>(st.st_size);
    return fd;
}

int Clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

}  // namespace

std::uint32_t* BackBuffer() { return g_back; }

bool BackBufferHoldsPresent() { return g_backIsPresent; }

const Image* FindImage(int handle) { return Find(handle); }

int GraphHandlesIssued() { return g_gfx.next - 1; }

void ReleaseAllImages() {
    g_gfx.images.clear();
    g_gfx.base = g_gfx.next;
}

void ResetGraphics() {
    g_gfx.images.clear();
    g_gfx.images.shrink_to_fit();
    EmptyPool();
    g_gfx.base = 1;
    g_gfx.next = 1;
    g_gfx.colorKey = kMagenta;
    g_gfx.blendAlpha = -1;
    std::memset(g_back, 0, sizeof g_back);
    g_backIsPresent = false;
}

bool ReadFileInto(const std::string& path, FileBytes* out) {
    *out = FileBytes{};
    std::size_t size = 0;
    const Descriptor fd(OpenRegular(path, &size));
    if (fd.get() < 0) return false;
    FileBytes bytes{AcquireBlock(size), 0};
    const long long got = size == 0 ? 0 : bytes.block.data ? ReadUpTo(fd.get(), bytes.block.data, size) : -1;
    if (got < 0) return false;
    bytes.size = static_cast<std::size_t>(got);
    *out = std::move(bytes);
    return true;
}

}  // namespace platform

using namespace platform;

int LoadGraphFromFile(const char* path) {
    Record("LoadGraphFromFile", path);
    std::unique_ptr<Image> img;
    try {
        FileBytes bytes;
        if (!path || !ReadFileInto(TranslatePath(path), &bytes)) return -1;
        img = DecodeBmp(std::move(bytes));
        if (!img) return -1;
        MakeRoom(g_gfx.images, static_cast<std::size_t>(g_gfx.next - g_gfx.base) + 1);
    } catch (const std::bad_alloc&) {
        return -1;  // out of memory: a failed load like any other
    }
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
    if (g_record.compose) {
        std::memset(g_back, 0, sizeof g_back);
        g_backIsPresent = false;
    }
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
    g_backIsPresent = false;
    const Target target{g_back, kScreenWidth, kScreenHeight, kScreenWidth};
    Blit(target, x, y, srcX, srcY, width, height, *img, transparent != 0, g_gfx.blendAlpha, mirrored != 0);
    return 0;
}

int PresentScreen() {
    Record("PresentScreen");
    g_backIsPresent = true;
    CurrentBackend()->Present(g_back);
    return 0;
}
