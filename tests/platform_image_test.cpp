// Images' memory and decoding: every pixel format SDL's BMP loader gives turns
// into exactly the pixels SDL's own conversion to XRGB8888 gives, from bytes and
// from a file, small and large (read and unpacked in slices); damaged bytes in
// a block are refused without reading past it; the pool of blocks hands
// released memory to the next load, within its bound, and a block grown where
// it cannot stay moves whole; and an image's pixel buffer behaves as the
// vector it stands in for.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/core.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "tests/support/le_bytes.h"
#include "tests/support/test_files.h"

namespace {

// ---- A BMP writer for every layout SDL reads ------------------------------------

struct Layout {
    const char* name;
    int header;               // 12 (OS/2 core), 40, or 108 (with an alpha mask)
    int bits;                 // bits a pixel in the file
    int compression;          // 0 none, 1 RLE8, 2 RLE4, 3 bit fields
    std::uint32_t masks[4];   // R, G, B, A for bit fields
    int colours;              // palette entries (0: none)
    bool topDown;
    int surfaceBits;          // what SDL's surface holds: the path taken
};

using testfiles::Put16;
using testfiles::Put32;

// The file for `values`: palette indices, or pixel values as the masks read
// them, row by row from the top.
std::vector<std::uint8_t> WriteBmp(const Layout& l, int w, int h, const std::vector<std::uint32_t>& values,
                                   std::mt19937& rng) {
    std::vector<std::uint8_t> rows;
    for (int r = 0; r < h; ++r) {
        const int y = l.topDown ? r : h - 1 - r;
        const std::uint32_t* v = values.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
        if (l.compression == 1 || l.compression == 2) {  // encoded runs of one pixel, then end of line
            for (int x = 0; x < w; ++x) {
                rows.push_back(1);
                rows.push_back(static_cast<std::uint8_t>(l.compression == 1 ? v[x] : (v[x] << 4) | v[x]));
            }
            rows.push_back(0);
            rows.push_back(r == h - 1 ? 1 : 0);  // end of bitmap after the last line
            continue;
        }
        const std::size_t start = rows.size();
        if (l.bits < 8) {
            for (int x = 0; x < w; x += 8 / l.bits) {
                std::uint8_t byte = 0;
                for (int k = 0; k < 8 / l.bits; ++k)
                    if (x + k < w) byte |= static_cast<std::uint8_t>(v[x + k] << (8 - l.bits * (k + 1)));
                rows.push_back(byte);
            }
        } else {
            for (int x = 0; x < w; ++x)
                for (int b = 0; b < l.bits / 8; ++b) rows.push_back(static_cast<std::uint8_t>(v[x] >> (8 * b)));
        }
        while ((rows.size() - start) % 4) rows.push_back(0);
    }
    std::vector<std::uint8_t> info;
    if (l.header == 12) {
        Put32(info, 12);
        Put16(info, static_cast<std::uint32_t>(w));
        Put16(info, static_cast<std::uint32_t>(h));
        Put16(info, 1);
        Put16(info, static_cast<std::uint32_t>(l.bits));
    } else {
        Put32(info, static_cast<std::uint32_t>(l.header));
        Put32(info, static_cast<std::uint32_t>(w));
        Put32(info, static_cast<std::uint32_t>(l.topDown ? -h : h));
        Put16(info, 1);
        Put16(info, static_cast<std::uint32_t>(l.bits));
        Put32(info, static_cast<std::uint32_t>(l.compression));
        Put32(info, static_cast<std::uint32_t>(rows.size()));
        Put32(info, 2835);
        Put32(info, 2835);
        Put32(info, static_cast<std::uint32_t>(l.colours));
        Put32(info, 0);
        if (l.header == 108) {
            for (std::uint32_t m : l.masks) Put32(info, m);
            while (info.size() < 108) info.push_back(0);
        } else if (l.compression == 3) {
            for (int i = 0; i < 3; ++i) Put32(info, l.masks[i]);
        }
    }
    for (int i = 0; i < l.colours; ++i) {  // B, G, R (and a spare byte past the core header)
        for (int c = 0; c < 3; ++c) info.push_back(static_cast<std::uint8_t>(rng()));
        if (l.header != 12) info.push_back(0);
    }
    std::vector<std::uint8_t> out = {'B', 'M'};
    const std::uint32_t offset = static_cast<std::uint32_t>(14 + info.size());
    Put32(out, static_cast<std::uint32_t>(offset + rows.size()));
    Put32(out, 0);
    Put32(out, offset);
    out.insert(out.end(), info.begin(), info.end());
    out.insert(out.end(), rows.begin(), rows.end());
    return out;
}

// What the decoder gave before it went straight to the image: SDL's surface,
// converted by SDL to XRGB8888, the top byte cleared. Empty when SDL refuses
// the bytes; *bits is the loaded surface's depth.
std::vector<std::uint32_t> SdlConversion(const std::vector<std::uint8_t>& bytes, int* bits) {
    std::vector<std::uint32_t> out;
    SDL_Surface* loaded = SDL_LoadBMP_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!loaded) return out;
    *bits = loaded->format->BitsPerPixel;
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(loaded);
    if (!conv) return out;
    for (int y = 0; y < conv->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(conv->pixels) +
                                                                 static_cast<std::size_t>(y) * conv->pitch);
        for (int x = 0; x < conv->w; ++x) out.push_back(row[x] & 0xffffffu);
    }
    SDL_FreeSurface(conv);
    return out;
}

constexpr Layout kLayouts[] = {
    {"1-bit, 2 colours", 40, 1, 0, {}, 2, false, 8},
    {"4-bit, 16 colours", 40, 4, 0, {}, 16, false, 8},
    {"8-bit, 256 colours", 40, 8, 0, {}, 256, false, 8},
    {"8-bit, 20 colours", 40, 8, 0, {}, 20, false, 8},
    {"8-bit, OS/2 core header", 12, 8, 0, {}, 256, false, 8},
    {"8-bit, RLE8", 40, 8, 1, {}, 256, false, 8},
    {"4-bit, RLE4", 40, 4, 2, {}, 16, false, 8},
    {"16-bit 555", 40, 16, 0, {}, 0, false, 15},
    {"16-bit 565 bit fields", 40, 16, 3, {0xf800, 0x07e0, 0x001f, 0}, 0, false, 16},
    {"16-bit 4444 with alpha", 108, 16, 3, {0x0f00, 0x00f0, 0x000f, 0xf000}, 0, false, 16},
    {"24-bit", 40, 24, 0, {}, 0, false, 24},
    {"24-bit, top-down", 40, 24, 0, {}, 0, true, 24},
    {"24-bit, OS/2 core header", 12, 24, 0, {}, 0, false, 24},
    {"32-bit", 40, 32, 0, {}, 0, false, 32},
    {"32-bit ABGR with alpha", 108, 32, 3, {0x000000ff, 0x0000ff00, 0x00ff0000, 0xff000000}, 0, false, 32},
    {"32-bit BGRX bit fields", 40, 32, 3, {0x0000ff00, 0x00ff0000, 0xff000000, 0}, 0, false, 32},
    {"32-bit 10-bit channels", 108, 32, 3, {0x3ff00000, 0x000ffc00, 0x000003ff, 0xc0000000}, 0, false, 32},
};

class ImageDecodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Install();
        dir_ = testfiles::MakeTempDir();
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
        headless::Uninstall();
    }
    std::string dir_;
};

// Small: odd rows with padding and loop tails. Large: the file is read and its
// rows unpacked in uneven slices on several threads.
struct Size {
    int w, h;
};
constexpr Size kSizes[] = {{37, 6}, {1301, 1031}};

TEST_F(ImageDecodeTest, EveryFormatGivesSdlsOwnConversion) {
    std::mt19937 rng(11);
    for (const Size size : kSizes) {
        for (const Layout& l : kLayouts) {
            SCOPED_TRACE(std::string(l.name) + ", " + std::to_string(size.w) + "x" + std::to_string(size.h));
            const int w = size.w, h = size.h;
            std::vector<std::uint32_t> values(w * h);
            const std::uint64_t range = l.colours ? static_cast<std::uint64_t>(l.colours) : 1ull << l.bits;
            for (std::uint32_t& v : values) v = static_cast<std::uint32_t>(rng() % range);
            const std::vector<std::uint8_t> bytes = WriteBmp(l, w, h, values, rng);
            int bits = 0;
            const std::vector<std::uint32_t> want = SdlConversion(bytes, &bits);
            ASSERT_EQ(want.size(), values.size()) << "SDL does not load this layout";
            EXPECT_EQ(bits, l.surfaceBits);

            const auto img = platform::DecodeBmp(bytes.data(), bytes.size());
            ASSERT_NE(img, nullptr);
            EXPECT_EQ(img->width, w);
            EXPECT_EQ(img->height, h);
            EXPECT_EQ(img->pixels, want);

            // From a file: the file's own block becomes the image's.
            const std::string path = dir_ + "/image";
            testfiles::WriteFile(path, bytes);
            const int handle = LoadGraphFromFile(path.c_str());
            const platform::Image* loaded = platform::FindImage(handle);
            ASSERT_NE(loaded, nullptr);
            EXPECT_EQ(loaded->pixels, want);
        }
    }
}

// Damaged bytes in a block of exactly their size (so a sanitizer build sees
// any read past it): every prefix of each layout, and bytes flipped at random.
TEST_F(ImageDecodeTest, DamagedBytesInABlockAreRefusedWithoutReadingPastIt) {
    std::mt19937 rng(5);
    auto decode = [](const std::vector<std::uint8_t>& bytes, std::size_t n) {
        platform::FileBytes file{platform::AcquireBlock(n), n};
        if (n > 0) std::memcpy(file.block.data, bytes.data(), n);
        const auto img = platform::DecodeBmp(std::move(file));
        if (img) {
            EXPECT_EQ(img->pixels.size(), static_cast<std::size_t>(img->width) * static_cast<std::size_t>(img->height));
        }
        return img != nullptr;
    };
    for (const Layout& l : kLayouts) {
        SCOPED_TRACE(l.name);
        std::vector<std::uint32_t> values(9 * 4);
        const std::uint64_t range = l.colours ? static_cast<std::uint64_t>(l.colours) : 1ull << l.bits;
        for (std::uint32_t& v : values) v = static_cast<std::uint32_t>(rng() % range);
        const std::vector<std::uint8_t> good = WriteBmp(l, 9, 4, values, rng);
        EXPECT_TRUE(decode(good, good.size()));
        for (std::size_t n = 0; n < good.size(); ++n) decode(good, n);
        for (int round = 0; round < 300; ++round) {
            std::vector<std::uint8_t> bytes = good;
            for (int k = 0; k < 3; ++k) bytes[2 + rng() % (bytes.size() - 2)] = static_cast<std::uint8_t>(rng());
            decode(bytes, bytes.size());
        }
    }
}

// ---- The pool ---------------------------------------------------------------------

class PoolTest : public ::testing::Test {
protected:
    void SetUp() override { platform::EmptyPool(); }
    void TearDown() override { platform::EmptyPool(); }
};

TEST_F(PoolTest, ReleasedBlocksServeTheNextRequestsTheyFit) {
    const platform::Block sheet = platform::AcquireBlock(13824000);
    const platform::Block tile = platform::AcquireBlock(768000);
    ASSERT_NE(sheet.data, nullptr);
    ASSERT_NE(tile.data, nullptr);
    EXPECT_GE(sheet.capacity, 13824000u);
    platform::ReleaseBlock(sheet);
    platform::ReleaseBlock(tile);
    EXPECT_EQ(platform::PooledBytes(), sheet.capacity + tile.capacity);

    struct Case {
        std::size_t bytes;
        const void* gets;  // the kept block it is given, or nullptr for new memory
    };
    const Case cases[] = {
        {500000, tile.data},      // fits the tile's block, wasting under half of it
        {300000, nullptr},        // would waste over half of any kept block
        {10368054, sheet.data},   // a sheet's file bytes: the sheet's block
        {13824000, nullptr},      // that block is taken now
    };
    std::vector<platform::Block> taken;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        const platform::Block b = platform::AcquireBlock(c.bytes);
        ASSERT_NE(b.data, nullptr);
        EXPECT_GE(b.capacity, c.bytes);
        if (c.gets) {
            EXPECT_EQ(b.data, c.gets);
        } else {
            EXPECT_NE(b.data, tile.data);
            EXPECT_NE(b.data, sheet.data);
        }
        taken.push_back(b);
    }
    EXPECT_EQ(platform::PooledBytes(), 0u);
    for (const platform::Block& b : taken) platform::ReleaseBlock(b);
}

TEST_F(PoolTest, KeepsAtMost64MiBAndNoSmallBlocks) {
    std::vector<platform::Block> blocks;
    for (int i = 0; i < 8; ++i) blocks.push_back(platform::AcquireBlock(13824000));  // 110 MB
    for (const platform::Block& b : blocks) platform::ReleaseBlock(b);
    EXPECT_LE(platform::PooledBytes(), 64u << 20);
    EXPECT_GE(platform::PooledBytes(), (64u << 20) - 13824000);
    // The oldest went first: what is handed out again is one of the newest.
    const platform::Block again = platform::AcquireBlock(13824000);
    bool newest = false;
    for (std::size_t i = blocks.size() - 4; i < blocks.size(); ++i) newest = newest || again.data == blocks[i].data;
    EXPECT_TRUE(newest);
    platform::ReleaseBlock(again);

    platform::EmptyPool();
    platform::ReleaseBlock(platform::AcquireBlock(4096));
    EXPECT_EQ(platform::PooledBytes(), 0u);
}

// More of the smallest kept blocks than 64 MiB holds: the pool keeps the
// newest that fit, and the count of live blocks follows every release.
TEST_F(PoolTest, KeepsAsManyOfTheSmallestBlocksAsFit) {
    constexpr std::size_t kSmallest = 256u << 10;
    constexpr std::size_t kFit = (64u << 20) / kSmallest;
    const std::size_t live = platform::LiveBlocks();
    std::vector<platform::Block> blocks;
    for (std::size_t i = 0; i < kFit + 40; ++i) blocks.push_back(platform::AcquireBlock(kSmallest));
    EXPECT_EQ(platform::LiveBlocks(), live + blocks.size());
    for (const platform::Block& b : blocks) platform::ReleaseBlock(b);
    EXPECT_EQ(platform::LiveBlocks(), live);
    EXPECT_EQ(platform::PooledBytes(), kFit * kSmallest);

    std::set<void*> newest;
    for (std::size_t i = blocks.size() - kFit; i < blocks.size(); ++i) newest.insert(blocks[i].data);
    std::vector<platform::Block> again;
    for (std::size_t i = 0; i < kFit; ++i) {
        again.push_back(platform::AcquireBlock(kSmallest));
        EXPECT_EQ(newest.count(again.back().data), 1u) << "block " << i << " is not one of the newest kept";
    }
    EXPECT_EQ(platform::PooledBytes(), 0u);
    for (const platform::Block& b : again) platform::ReleaseBlock(b);
}

TEST_F(PoolTest, AGrownBlockHoldsTheNewSize) {
    platform::Block b = platform::AcquireBlock(10368054);
    ASSERT_NE(b.data, nullptr);
    b = platform::RegrowBlock(b, 13824000);
    ASSERT_NE(b.data, nullptr);
    ASSERT_GE(b.capacity, 13824000u);
    std::memset(b.data, 0x5a, 13824000);  // every byte may be written
    b = platform::RegrowBlock(b, 100);      // shrinking keeps the block
    EXPECT_GE(b.capacity, 13824000u);
    platform::ReleaseBlock(b);
}

// Byte i of a fill, different for each seed.
std::uint8_t Fill(std::size_t i, unsigned seed) {
    return static_cast<std::uint8_t>((i * 131 + (i >> 12) + seed) & 0xff);
}

void FillBytes(void* p, std::size_t count, unsigned seed) {
    auto* bytes = static_cast<std::uint8_t*>(p);
    for (std::size_t i = 0; i < count; ++i) bytes[i] = Fill(i, seed);
}

// The first byte of `count` that is not the fill, or `count`.
std::size_t FirstDifferent(const void* p, std::size_t count, unsigned seed) {
    const auto* bytes = static_cast<const std::uint8_t*>(p);
    for (std::size_t i = 0; i < count; ++i) {
        if (bytes[i] != Fill(i, seed)) return i;
    }
    return count;
}

// A mapped block grows through mremap, which moves it when the pages after it
// are taken. Under AddressSanitizer blocks are malloc'd and never take this
// path, so it is checked here, in the plain build: each block grown has
// another block mapped right after it, so that its growth must move it.
TEST_F(PoolTest, AMappingThatCannotGrowInPlaceMovesWithItsBytes) {
#if QV_ADDRESS_SANITIZER
    GTEST_SKIP() << "blocks are malloc'd under AddressSanitizer; the growth by mremap is checked in the plain build";
#endif
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const auto pagesEnd = [page](const platform::Block& x) {
        return (reinterpret_cast<std::uintptr_t>(x.data) + x.capacity + page - 1) / page * page;
    };
    struct Case {
        std::size_t from, to;
    };
    const Case cases[] = {
        {300001, 300002 + page},  // the least growth: one page more, to an odd size
        {1000000, 13824000},      // a sheet's pixels
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " to " << c.to << " bytes");
        // New mappings are mostly placed right beside the last one; a few
        // blocks give a pair where one begins where the other's pages end.
        std::vector<platform::Block> blocks;
        platform::Block b, next;
        for (int tries = 0; tries < 8 && !next.data; ++tries) {
            blocks.push_back(platform::AcquireBlock(c.from));
            ASSERT_NE(blocks.back().data, nullptr);
            for (const platform::Block& x : blocks) {
                for (const platform::Block& y : blocks) {
                    if (!next.data && pagesEnd(x) == reinterpret_cast<std::uintptr_t>(y.data)) {
                        b = x;
                        next = y;
                    }
                }
            }
        }
        ASSERT_NE(next.data, nullptr) << "no two blocks side by side";
        for (const platform::Block& x : blocks) {
            if (x.data != b.data && x.data != next.data) platform::ReleaseBlock(x);
        }
        FillBytes(next.data, next.capacity, 1);
        FillBytes(b.data, b.capacity, 2);
        const void* before = b.data;
        const std::size_t held = b.capacity;

        platform::EmptyPool();  // else a kept block would be handed out instead of growing this one
        b = platform::RegrowBlock(b, c.to);
        ASSERT_NE(b.data, nullptr);
        EXPECT_NE(b.data, before) << "the block after it should have made it move";
        EXPECT_GE(b.capacity, c.to);
        if (b.data != before) {
            // The old pages went with the move: none of them is mapped now.
            errno = 0;
            EXPECT_EQ(msync(const_cast<void*>(before), held, MS_ASYNC), -1);
            EXPECT_EQ(errno, ENOMEM);
        }
        // Not promised by RegrowBlock, but what mremap does: the bytes held
        // before are still there.
        EXPECT_EQ(FirstDifferent(b.data, held, 2), held);
        // Every byte of the new capacity is the block's.
        FillBytes(b.data, b.capacity, 3);
        EXPECT_EQ(FirstDifferent(b.data, b.capacity, 3), b.capacity);
        EXPECT_EQ(FirstDifferent(next.data, next.capacity, 1), next.capacity) << "the neighbouring block was written";
        platform::ReleaseBlock(b);
        platform::ReleaseBlock(next);
        platform::EmptyPool();
    }
}

TEST_F(PoolTest, ReloadsReuseTheMemoryWhileHandlesStayNew) {
    headless::Install();
    const std::string dir = testfiles::MakeTempDir();
    const std::string path = dir + "/sheet";
    testfiles::WriteFile(path, testfiles::MakeSolidBmp(640, 300, 0x123456, false));
    const int first = LoadGraphFromFile(path.c_str());
    const std::uint32_t* pixels = platform::FindImage(first)->pixels.data();
    FreeAllGraphHandles(0);
    const int second = LoadGraphFromFile(path.c_str());
    std::filesystem::remove_all(dir);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(platform::FindImage(first), nullptr);
    ASSERT_NE(platform::FindImage(second), nullptr);
    EXPECT_EQ(platform::FindImage(second)->pixels.data(), pixels);
    EXPECT_EQ(platform::FindImage(second)->pixels[640 * 300 - 1], 0x123456u);
    headless::Uninstall();
}

// ---- The pixel buffer ---------------------------------------------------------------

TEST(PixelBufferTest, BehavesAsTheVectorItStandsIn) {
    platform::EmptyPool();
    platform::ReleaseBlock(platform::AcquireBlock(2000000));  // kept: larger than the growth below asks
    platform::PixelBuffer a;
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(a, std::vector<std::uint32_t>{});
    for (std::uint32_t i = 0; i < 100; ++i) a.push_back(i);
    a.resize(300000);  // grows into the kept block, keeping the pixels, new ones 0
    EXPECT_EQ(a[99], 99u);
    EXPECT_EQ(a[100], 0u);
    EXPECT_EQ(a[299999], 0u);
    for (std::uint32_t i = 0; i < 1000; ++i) a.push_back(i);  // into the block's spare room
    EXPECT_EQ(a.size(), 301000u);
    EXPECT_EQ(a[300999], 999u);
    a.resize(300000);

    platform::PixelBuffer copy = a;  // its own pixels
    copy[0] = 7;
    EXPECT_EQ(a[0], 0u);
    EXPECT_FALSE(copy == a);
    copy[0] = 0;
    EXPECT_TRUE(copy == a);

    platform::PixelBuffer moved = std::move(copy);
    EXPECT_TRUE(copy.empty());
    EXPECT_TRUE(moved == a);
    copy = moved;
    moved = std::move(a);
    EXPECT_TRUE(moved == copy);
    a.resize(2);
    EXPECT_EQ(a, (std::vector<std::uint32_t>{0, 0}));
    platform::EmptyPool();
}

}  // namespace
