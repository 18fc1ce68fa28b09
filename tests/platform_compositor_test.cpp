// The compositor at pixel level: DrawGraphPart as the game relies on it (keyed and
// unkeyed, blending exactness, clipping at the image and the screen, dead
// handles), and the colour key taken at load time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "tests/support/blit_model.h"
#include "tests/support/test_files.h"

namespace {

// Red 255, green 0, blue 255 packed as 0xRRGGBB, the same colour that SetUp passes to SetColorKey,
// so a pixel of this value is transparent in keyed draws.
constexpr std::uint32_t kMagenta = 0xff00ff;

// The mask drops the top byte, so the tests compare colours only. The index is not checked: x must
// stay within 0..639 and y within 0..479.
std::uint32_t Px(int x, int y) { return headless::BackBufferPixels()[y * 640 + x] & 0xffffffu; }

// Images reach the compositor through a written file and LoadGraphFromFile, so these tests cover
// the loader as well as the drawing.
class CompositorTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = testfiles::MakeTempDir();
        headless::Install();
        // Has to precede every Load, because an image keeps the key that was current when it was
        // loaded.
        SetColorKey(255, 0, 255);
    }
    void TearDown() override { headless::Uninstall(); }

    // Loads a w x h image whose pixels are given row by row from the top.
    int Load(int w, int h, const std::vector<std::uint32_t>& px) {
        // The counter gives each image its own file, so a second Load in one test does not
        // overwrite the first.
        const std::string path = dir_ + "/img" + std::to_string(count_++);
        testfiles::WriteFile(path, testfiles::MakeBmp(w, h, px, false));
        return LoadGraphFromFile(path.c_str());
    }
    // An image where pixel (x, y) is 0x01xxyy + offset, never magenta.
    int LoadCoded(int w, int h) {
        std::vector<std::uint32_t> px;
        // Rows on the outside and columns inside give the top-to-bottom row order that Load
        // expects.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) px.push_back(Code(x, y));
        return Load(w, h, px);
    }
    // The fixed red of 1 keeps every code apart from black and magenta. Coordinates wrap at 256,
    // so in a 300 pixel wide image columns 0 and 256 look alike; Code(299, 199) is 0x012bc7.
    static std::uint32_t Code(int x, int y) {
        return 0x010000u | (static_cast<std::uint32_t>(x & 0xff) << 8) | static_cast<std::uint32_t>(y & 0xff);
    }
    void Fill(std::uint32_t c) {
        // The buffer is handed out read-only. Writing through the cast sets the background without
        // using any of the drawing code under test.
        auto* p = const_cast<std::uint32_t*>(headless::BackBufferPixels());
        for (int i = 0; i < 640 * 480; ++i) p[i] = c;
    }

    std::string dir_;
    int count_ = 0;
};

TEST_F(CompositorTest, ClearIsBlack) {
    // Without a coloured start, a buffer that was already black would pass even if the clear did
    // nothing.
    Fill(0x123456);
    ClearDrawTarget();
    // A step of 997 shares no factor with the row length 640, so the samples move through
    // different columns instead of running down one.
    for (int i = 0; i < 640 * 480; i += 997) EXPECT_EQ(headless::BackBufferPixels()[i] & 0xffffff, 0u);
}

TEST_F(CompositorTest, SourcePixelLandsOnTheScreenPoint) {
    const int h = LoadCoded(20, 10);
    ASSERT_GT(h, 0);
    DrawGraphPart(100, 50, 5, 3, 4, 2, h, 0, 0);
    // The loops look two pixels beyond the 4 x 2 rectangle to the left and above, three to the
    // right and below, so a draw that is too large shows. Screen (100, 50) must hold Code(5, 3)
    // and (103, 51) Code(8, 4).
    for (int y = 48; y < 55; ++y) {
        for (int x = 98; x < 107; ++x) {
            const bool inside = x >= 100 && x < 104 && y >= 50 && y < 52;
            EXPECT_EQ(Px(x, y), inside ? Code(5 + x - 100, 3 + y - 50) : 0u) << x << "," << y;
        }
    }
}

TEST_F(CompositorTest, KeyedSkipsTheTransparentColourUnkeyedDrawsIt) {
    const int h = Load(3, 1, {0x102030, kMagenta, 0x405060});
    Fill(0x777777);
    // The last two arguments are the keyed flag and the mirrored flag.
    DrawGraphPart(0, 0, 0, 0, 3, 1, h, 1, 0);
    EXPECT_EQ(Px(0, 0), 0x102030u);
    EXPECT_EQ(Px(1, 0), 0x777777u);
    EXPECT_EQ(Px(2, 0), 0x405060u);
    // Drawn one row lower, onto untouched background, so the result cannot come from the keyed
    // draw above.
    DrawGraphPart(0, 1, 0, 0, 3, 1, h, 0, 0);
    EXPECT_EQ(Px(1, 1), kMagenta);
}

TEST_F(CompositorTest, KeyedAndOpaqueRowsOfEveryLengthAndAlignmentWithBothRowLoops) {
    // Exercise the vector loops and their tails: widths 1..40, key pattern.
    std::vector<std::uint32_t> px;
    // Columns 1, 4, 7 and so on are transparent. A period of 3 does not divide a power-of-two
    // vector width, so key pixels fall in every lane. The others hold x + 1 in green, which makes
    // each one recognisable by its column.
    for (int x = 0; x < 40; ++x) px.push_back(x % 3 == 1 ? kMagenta : 0x000100u * static_cast<std::uint32_t>(x + 1));
    const int h = Load(40, 1, px);
    for (bool keyed : {true, false}) {
        for (bool baseline : {false, true}) {
            platform::UseBaselineKernels(baseline);
            for (int w = 1; w <= 40; ++w) {
                // Shifting the destination by 0, 1 or 2 pixels while the source still starts at
                // column 0 changes how the two rows are aligned to each other.
                for (int off = 0; off < 3; ++off) {
                    // Needed before each draw, or pixels left by a wider or shifted earlier draw
                    // would be taken for output of this one.
                    Fill(0xabcdef);
                    DrawGraphPart(off, 0, 0, 0, w, 1, h, keyed ? 1 : 0, 0);
                    // The widest draw ends at column 41 (offset 2, width 40), so at least three
                    // pixels behind it are checked for a row loop that writes too far.
                    for (int x = 0; x < 45; ++x) {
                        const int i = x - off;
                        const bool shows = i >= 0 && i < w && !(keyed && px[i] == kMagenta);
                        ASSERT_EQ(Px(x, 0), shows ? px[i] : 0xabcdefu)
                            << (keyed ? "keyed" : "opaque") << ", " << (baseline ? "baseline" : "best") << " w " << w
                            << " off " << off << " x " << x;
                    }
                }
            }
        }
    }
    // The choice of row loops outlives the fixture, so it is put back for the tests that follow.
    platform::UseBaselineKernels(false);
}

TEST_F(CompositorTest, ColourKeyIsTakenAtLoadTime) {
    // The two images hold the same pixels and differ only in the key at loading, so each must hide
    // exactly the pixel that the other one shows.
    SetColorKey(0, 255, 0);
    const int green = Load(2, 1, {0x00ff00, kMagenta});
    SetColorKey(255, 0, 255);
    const int magenta = Load(2, 1, {0x00ff00, kMagenta});
    // If drawing looked at the current key instead of the stored one, black would be transparent
    // and both pixels of both images would appear.
    SetColorKey(0, 0, 0);  // changes neither image
    Fill(0x111111);
    DrawGraphPart(0, 0, 0, 0, 2, 1, green, 1, 0);
    EXPECT_EQ(Px(0, 0), 0x111111u);
    EXPECT_EQ(Px(1, 0), kMagenta);
    DrawGraphPart(0, 1, 0, 0, 2, 1, magenta, 1, 0);
    EXPECT_EQ(Px(0, 1), 0x00ff00u);
    EXPECT_EQ(Px(1, 1), 0x111111u);
}

TEST_F(CompositorTest, BlendingIsExactAtAFewOpacities) {
    const int h = Load(1, 1, {0xc86432});  // 200, 100, 50
    // Both ends of the range, their neighbours and the middle, where a shortcut for full or zero
    // opacity or a wrong rounding would differ.
    for (int a : {0, 1, 110, 127, 128, 200, 253, 254, 255}) {
        Fill(0x0a1efa);  // 10, 30, 250
        SetBlendState(1, a);
        DrawGraphPart(0, 0, 0, 0, 1, 1, h, 1, 0);
        SetBlendState(0, 0);
        // The division truncates. At opacity 128 the blue channel is (50 * 128 + 250 * 127) / 255
        // = 38150 / 255 = 149.6, so 149 is expected; rounding to nearest would give 150 and fail.
        const auto mix = [a](int s, int d) { return static_cast<std::uint32_t>((s * a + d * (255 - a)) / 255); };
        EXPECT_EQ(Px(0, 0), (mix(200, 10) << 16) | (mix(100, 30) << 8) | mix(50, 250)) << a;
    }
}

TEST_F(CompositorTest, OpacityIsClampedAndModeZeroIsOpaque) {
    const int h = Load(1, 1, {0xc86432});
    Fill(0x0a1efa);
    SetBlendState(1, -50);  // as 0: nothing visible
    DrawGraphPart(0, 0, 0, 0, 1, 1, h, 1, 0);
    EXPECT_EQ(Px(0, 0), 0x0a1efau);
    SetBlendState(1, 1000);  // as 255: opaque
    DrawGraphPart(0, 0, 0, 0, 1, 1, h, 1, 0);
    EXPECT_EQ(Px(0, 0), 0xc86432u);
    Fill(0x0a1efa);
    // Mode 0 has to override an opacity that was set before, and its own second argument of 0 must
    // not be read as invisible.
    SetBlendState(1, 100);
    SetBlendState(0, 0);
    DrawGraphPart(0, 0, 0, 0, 1, 1, h, 1, 0);
    EXPECT_EQ(Px(0, 0), 0xc86432u);
}

TEST_F(CompositorTest, BlendedKeyedDrawLeavesKeyPixelsAlone) {
    const int h = Load(2, 1, {kMagenta, 0xffffff});
    Fill(0x000000);
    // White over black gives 255 * 253 / 255 = 253, which is 0xfd in each channel.
    SetBlendState(1, 253);  // a layer at fade 2
    DrawGraphPart(0, 0, 0, 0, 2, 1, h, 1, 0);
    EXPECT_EQ(Px(0, 0), 0u);
    EXPECT_EQ(Px(1, 0), 0xfdfdfdu);
    // Only the background is reset. The blend state still holds for the unkeyed draw, where
    // magenta's red and blue become 0xfd and its green stays 0.
    Fill(0x000000);
    DrawGraphPart(0, 0, 0, 0, 2, 1, h, 0, 0);  // unkeyed: magenta blended too
    EXPECT_EQ(Px(0, 0), 0xfd00fdu);
}

// Every opacity, every source and destination channel value, through the
// compositor's own row loops (vector and scalar tails alike).
TEST(BlendArithmeticTest, TheShortcutsDivideBy255Exactly) {
    // All 16.7 million combinations are compared with the plain division. The kernel tests below
    // can therefore use BlendChannel for their expected values.
    for (std::uint32_t a = 0; a < 256; ++a)
        for (std::uint32_t s = 0; s < 256; ++s)
            for (std::uint32_t d = 0; d < 256; ++d)
                ASSERT_EQ(platform::BlendChannel(s, d, a), (s * a + d * (255 - a)) / 255);
    // The largest numerator a blend can produce is 255 * 255 = 65025, so 16 bits cover them all.
    // For t = 65535 the product is 2155904895, which still fits unsigned 32 bits, and the shift
    // gives 257 = 65535 / 255.
    for (std::uint32_t t = 0; t < 65536; ++t) ASSERT_EQ((t * 0x8081u) >> 23, t / 255);  // the AVX2 loops' form
}

// Runs whichever row loops the caller has selected. The source value varies by column and the
// destination value by row, so one pass over the image puts every red source value over every red
// destination value, and the outer loops repeat this for each opacity, keyed and unkeyed.
void CheckBlendsExhaustively() {

    platform::Image img;
    img.width = 257;  // an odd width, so each row has a scalar tail
    img.height = 256;
    img.key = 0x000001;  // never present below
    img.pixels.resize(257 * 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 257; ++x) {
            const std::uint32_t s = static_cast<std::uint32_t>(x & 0xff);
            // Clearing the lowest bit keeps blue even, so no pixel can equal the key 0x000001 and
            // the keyed pass must blend everything too. Column 3 gives 0x031504. The channels
            // differ so that mixing them up would show.
            img.pixels[y * 257 + x] = (s << 16) | (((s * 7) & 0xff) << 8) | ((s + 1) & 0xfe);
        }
    std::vector<std::uint32_t> dst(257 * 256);
    // The fields are the pixels, the width, the height and the distance between rows in pixels.
    const platform::Target target{dst.data(), 257, 256, 257};
    for (int a = 0; a < 256; ++a) {
        for (bool keyed : {false, true}) {
            for (int y = 0; y < 256; ++y)
                for (int x = 0; x < 257; ++x) {
                    const std::uint32_t d = static_cast<std::uint32_t>(y);
                    // Rebuilt for every pass, because the blend overwrites its destination.
                    // Multiplying by the odd number 3 modulo 256 still reaches every green value.
                    dst[y * 257 + x] = (d << 16) | (((d * 3) & 0xff) << 8) | (255 - d);
                }
            platform::Blit(target, 0, 0, 0, 0, 257, 256, img, keyed, a, false);
            for (int y = 0; y < 256; ++y)
                for (int x = 0; x < 257; ++x) {
                    const std::uint32_t s = img.pixels[y * 257 + x];
                    const std::uint32_t d = static_cast<std::uint32_t>(y);
                    // The original destination colour is worked out again here, since dst now
                    // holds the result.
                    const std::uint32_t dp = (d << 16) | (((d * 3) & 0xff) << 8) | (255 - d);
                    std::uint32_t want = 0;
                    for (int sh : {16, 8, 0}) {
                        const std::uint32_t sc = (s >> sh) & 0xff, dc = (dp >> sh) & 0xff;
                        want |= ((sc * static_cast<std::uint32_t>(a) + dc * (255 - static_cast<std::uint32_t>(a))) / 255)
                                << sh;
                    }
                    ASSERT_EQ(dst[y * 257 + x], want) << "a " << a << " x " << x << " y " << y;
                }
        }
    }
}

TEST(BlendKernelTest, BestRowLoopsBlendExactly) {
    // Set explicitly, so the test does not depend on what ran before it.
    platform::UseBaselineKernels(false);
    CheckBlendsExhaustively();
}

TEST(BlendKernelTest, BaselineRowLoopsBlendExactly) {
    platform::UseBaselineKernels(true);
    CheckBlendsExhaustively();
    platform::UseBaselineKernels(false);
}

TEST(BlendKernelTest, BaselineKeyedRowsOfEveryLength) {
    platform::UseBaselineKernels(true);
    platform::Image img;
    img.width = 40;
    img.height = 1;
    // The image is built by hand without the loader, so the key has to be filled in here.
    img.key = 0xff00ff;
    for (int x = 0; x < 40; ++x) img.pixels.push_back(x % 3 == 1 ? 0xff00ffu : 0x000100u * static_cast<std::uint32_t>(x + 1));
    // The row leaves 3 pixels in front of the draw and at least 5 behind it, which must keep the
    // background.
    std::vector<std::uint32_t> dst(48);
    const platform::Target target{dst.data(), 48, 1, 48};
    for (int w = 1; w <= 40; ++w) {
        // An alpha of -1 selects the plain copy without blending; 128 goes through the blending
        // loops.
        for (int alpha : {-1, 128}) {
            std::fill(dst.begin(), dst.end(), 0xabcdefu);
            platform::Blit(target, 3, 0, 0, 0, w, 1, img, true, alpha, false);
            for (int x = 0; x < 48; ++x) {
                const int i = x - 3;
                std::uint32_t want = 0xabcdef;
                if (i >= 0 && i < w && img.pixels[i] != img.key) {
                    // Blending starts from 0 because the channels are ORed in one at a time.
                    // Source pixel 0x000100 over 0xabcdef at 128 gives 0x55, 0x66 and 0x77, so
                    // 0x556677.
                    want = alpha < 0 ? img.pixels[i] : 0;
                    if (alpha >= 0)
                        for (int sh : {16, 8, 0})
                            want |= platform::BlendChannel((img.pixels[i] >> sh) & 0xff, (0xabcdefu >> sh) & 0xff, 128)
                                    << sh;
                }
                ASSERT_EQ(dst[x], want) << "w " << w << " x " << x;
            }
        }
    }
    platform::UseBaselineKernels(false);
}

TEST_F(CompositorTest, NothingIsDrawnBeyondTheImage) {
    const int h = LoadCoded(10, 8);
    Fill(0x222222);
    // The rectangle reaches 5 past the right edge and 4 past the bottom.
    DrawGraphPart(100, 100, 6, 5, 9, 7, h, 0, 0);
    for (int y = 100; y < 107; ++y)
        for (int x = 100; x < 109; ++x) {
            // Only source columns 6 to 9 and rows 5 to 7 exist, so a 4 x 3 block is drawn and the
            // rest of the rectangle keeps the background.
            const int sx = 6 + x - 100, sy = 5 + y - 100;
            EXPECT_EQ(Px(x, y), (sx < 10 && sy < 8) ? Code(sx, sy) : 0x222222u) << x << "," << y;
        }
    // A source corner left of and above the image: the part inside lands where it belongs.
    Fill(0x222222);
    // Clipping the source has to move the destination by the same amount: image pixel (0, 0)
    // belongs at (203, 202), not at the corner (200, 200).
    DrawGraphPart(200, 200, -3, -2, 6, 5, h, 0, 0);
    for (int y = 200; y < 205; ++y)
        for (int x = 200; x < 206; ++x) {
            const int sx = -3 + x - 200, sy = -2 + y - 200;
            EXPECT_EQ(Px(x, y), (sx >= 0 && sy >= 0) ? Code(sx, sy) : 0x222222u) << x << "," << y;
        }
    EXPECT_EQ(Px(199, 199), 0x222222u);
    // Entirely outside the image.
    Fill(0x222222);
    // Each rectangle just touches the image from outside: column 10 of a width of 10, row 8 of a
    // height of 8, and columns -5 to -1. A limit that is off by one would draw something.
    DrawGraphPart(0, 0, 10, 0, 5, 5, h, 0, 0);
    DrawGraphPart(0, 0, 0, 8, 5, 5, h, 0, 0);
    DrawGraphPart(0, 0, -5, 0, 5, 5, h, 0, 0);
    EXPECT_EQ(Px(0, 0), 0x222222u);
    EXPECT_EQ(Px(4, 4), 0x222222u);
}

TEST_F(CompositorTest, NothingIsDrawnOutsideTheScreen) {
    const int h = LoadCoded(300, 200);
    Fill(0x222222);
    // The image ends at x = -10 + 300 = 290 and y = -20 + 200 = 180, both exclusive, so (289, 179)
    // is the last pixel drawn.
    DrawGraphPart(-10, -20, 0, 0, 300, 200, h, 0, 0);
    EXPECT_EQ(Px(0, 0), Code(10, 20));
    EXPECT_EQ(Px(289, 179), Code(299, 199));
    EXPECT_EQ(Px(290, 0), 0x222222u);
    EXPECT_EQ(Px(0, 180), 0x222222u);
    Fill(0x222222);
    // Keyed this time. No code equals magenta, so every pixel inside the screen must still appear.
    DrawGraphPart(500, 400, 0, 0, 300, 200, h, 1, 0);
    EXPECT_EQ(Px(500, 400), Code(0, 0));
    EXPECT_EQ(Px(639, 479), Code(139, 79));
    EXPECT_EQ(Px(499, 479), 0x222222u);
    // Far off every edge, with huge values: nothing, no harm.
    Fill(0x222222);
    // These four draws stop exactly at an edge of the screen without entering it.
    DrawGraphPart(640, 0, 0, 0, 300, 200, h, 0, 0);
    DrawGraphPart(0, 480, 0, 0, 300, 200, h, 0, 0);
    DrawGraphPart(-300, 0, 0, 0, 300, 200, h, 0, 0);
    DrawGraphPart(0, -200, 0, 0, 300, 200, h, 0, 0);
    // Position plus size goes beyond a signed 32-bit value here, so the clipping must not rely on
    // plain int sums.
    DrawGraphPart(2147483000, 2147483000, 0, 0, 2147483647, 2147483647, h, 0, 0);
    DrawGraphPart(-2147483647, -2147483647, 2147483647, -2147483647, 2147483647, 2147483647, h, 0, 0);
    // A zero or negative width means an empty rectangle, not a reversed one.
    DrawGraphPart(0, 0, 0, 0, 0, 10, h, 0, 0);
    DrawGraphPart(0, 0, 0, 0, -5, 10, h, 0, 0);
    for (int i = 0; i < 640 * 480; i += 331) ASSERT_EQ(headless::BackBufferPixels()[i] & 0xffffff, 0x222222u);
}

TEST_F(CompositorTest, DeadHandlesDrawNothing) {
    const int h = LoadCoded(4, 4);
    // A second live image shows that freeing one handle is enough to make that handle dead.
    const int g = LoadCoded(4, 4);
    FreeGraphHandle(h);
    Fill(0x222222);
    EXPECT_EQ(DrawGraphPart(0, 0, 0, 0, 4, 4, h, 0, 0), -1);
    EXPECT_EQ(DrawGraphPart(0, 0, 0, 0, 4, 4, 0, 0, 0), -1);
    EXPECT_EQ(DrawGraphPart(0, 0, 0, 0, 4, 4, -1, 0, 0), -1);
    // The next number after the newest handle has not been issued yet.
    EXPECT_EQ(DrawGraphPart(0, 0, 0, 0, 4, 4, g + 1, 0, 0), -1);
    EXPECT_EQ(Px(0, 0), 0x222222u);
    FreeAllGraphHandles(0);
    EXPECT_EQ(DrawGraphPart(0, 0, 0, 0, 4, 4, g, 0, 0), -1);
    EXPECT_EQ(Px(0, 0), 0x222222u);
    // Numbers keep rising even after everything was freed, so a stale handle cannot start drawing
    // a newer image.
    const int n = LoadCoded(4, 4);
    EXPECT_GT(n, g);  // never reused
    EXPECT_EQ(DrawGraphPart(0, 0, 0, 0, 4, 4, n, 0, 0), 0);
    EXPECT_EQ(Px(0, 0), Code(0, 0));
}

TEST_F(CompositorTest, MirroredFlipsInsideTheRectangle) {
    const int h = LoadCoded(6, 1);
    Fill(0);
    // Source columns 1 to 4 appear in reverse: screen x = 10 shows column 4 and x = 13 shows
    // column 1.
    DrawGraphPart(10, 0, 1, 0, 4, 1, h, 0, 1);
    EXPECT_EQ(Px(10, 0), Code(4, 0));
    EXPECT_EQ(Px(13, 0), Code(1, 0));
    EXPECT_EQ(Px(14, 0), 0u);
    Fill(0);
    // Columns 4 to 7 land on x = 2 down to -1. The right end of the source is therefore clipped at
    // the left of the screen, the opposite side from an unmirrored draw.
    DrawGraphPart(-1, 0, 4, 0, 4, 1, h, 0, 1);  // columns 7, 6 lie outside the image
    EXPECT_EQ(Px(0, 0), 0u);
    EXPECT_EQ(Px(1, 0), Code(5, 0));
    EXPECT_EQ(Px(2, 0), Code(4, 0));
    EXPECT_EQ(Px(3, 0), 0u);
}

// Mirrored draws against a pixel-by-pixel model, at every edge of the image and
// of the target, with arguments far outside both. The target is a window in a
// larger buffer, so a write outside it shows in the guard band.
TEST(MirroredBlitTest, MatchesThePixelModelAtEveryEdge) {
    constexpr int kW = 24, kH = 10, kGuard = 8, kPitch = kW + 2 * kGuard;
    platform::Image img;
    img.width = 9;
    img.height = 5;
    img.key = 0xff00ff;
    // Red steps with the column and the low bits with the row, so a misplaced pixel is
    // recognisable; every fourth diagonal is transparent.
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            img.pixels.push_back((x + y) % 4 == 3 ? img.key : 0x100000u * static_cast<std::uint32_t>(x + 1) + 0x40u * static_cast<std::uint32_t>(y + 1));
    constexpr std::uint32_t kBack = 0x335577;

    struct Case {
        int x, y, srcX, srcY, w, h;
    };
    const Case cases[] = {
        {-1, 0, 4, 0, 4, 1},       // left of 0 on the top row
        {-5, 0, 0, 0, 9, 5},       // the whole image, its left part off the target
        {-8, -3, 0, 0, 9, 5},      // off the top-left corner
        {20, 7, 0, 0, 9, 5},       // off the bottom-right corner
        {3, 2, -3, -1, 8, 4},      // the source corner left of and above the image
        {3, 2, 5, 3, 8, 4},        // the source reaching past the right and the bottom
        {0, 0, -20, 0, 9, 5},      // the source entirely left of the image
        {0, 0, 9, 0, 4, 5},        // the source entirely right of the image
        {-9, 0, 0, 0, 9, 5},       // ends just left of the target
        {kW, 0, 0, 0, 9, 5},       // starts just right of the target
        {0, -5, 0, 0, 9, 5},       // ends just above the target
        {-2147483647, -2147483647, 2147483647, -2147483647, 2147483647, 2147483647},
        {2147483000, 2147483000, 0, 0, 2147483647, 2147483647},
        {-2147483647 - 1, 0, 0, 0, 2147483647, 5},
        {2, 1, -2147483647, 0, 2147483647, 3},
    };
    // Two extra rows give one guard row above and one below the window, in addition to 8 guard
    // columns on each side.
    std::vector<std::uint32_t> buf(static_cast<std::size_t>(kPitch * (kH + 2)));
    std::vector<std::uint32_t> want(buf.size());
    // The window starts one row down and 8 pixels in, at index 40 + 8 = 48.
    const platform::Target target{buf.data() + kPitch + kGuard, kW, kH, kPitch};
    // The model draws into a buffer of the same layout, so comparing whole buffers also covers the
    // guard band.
    const platform::Target modelled{want.data() + kPitch + kGuard, kW, kH, kPitch};
    for (const Case& c : cases) {
        for (bool keyed : {false, true}) {
            for (int alpha : {-1, 128}) {
                std::fill(buf.begin(), buf.end(), kBack);
                std::fill(want.begin(), want.end(), kBack);
                platform::Blit(target, c.x, c.y, c.srcX, c.srcY, c.w, c.h, img, keyed, alpha, true);
                testfiles::ModelBlit(modelled, c.x, c.y, c.srcX, c.srcY, c.w, c.h, img, keyed, alpha, true);
                // The failure message turns the index back into window coordinates: k = 48 is
                // pixel 0,0, and guard pixels come out negative or beyond the size.
                for (std::size_t k = 0; k < buf.size(); ++k) {
                    ASSERT_EQ(buf[k], want[k])
                        << "draw at " << c.x << "," << c.y << " from " << c.srcX << "," << c.srcY << " size " << c.w
                        << "x" << c.h << (keyed ? " keyed" : "") << " alpha " << alpha << ": pixel "
                        << static_cast<long long>(k % kPitch) - kGuard << "," << static_cast<long long>(k / kPitch) - 1;
                }
            }
        }
    }
}

TEST_F(CompositorTest, LoadKeepsNoHoldOnTheFile) {
    const std::string path = dir_ + "/held";
    testfiles::WriteFile(path, testfiles::MakeSolidBmp(2, 2, 0x123456, false));
    const int h = LoadGraphFromFile(path.c_str());
    ASSERT_GT(h, 0);
    // The file changes colour and then disappears before the first draw, so pixels read any later
    // than the load could not be 0x123456.
    testfiles::WriteFile(path, testfiles::MakeSolidBmp(2, 2, 0x654321, false));
    std::remove(path.c_str());
    DrawGraphPart(0, 0, 0, 0, 2, 2, h, 0, 0);
    EXPECT_EQ(Px(1, 1), 0x123456u);
}

TEST_F(CompositorTest, TheMaskedSignatureIsNotABmp) {
    const std::string path = dir_ + "/masked";
    // The final argument makes the helper write the masked form of the signature, which the loader
    // must refuse.
    testfiles::WriteFile(path, testfiles::MakeSolidBmp(2, 2, 0x123456, true));
    EXPECT_EQ(LoadGraphFromFile(path.c_str()), -1);
}

}  // namespace
