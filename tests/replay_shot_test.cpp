// The replay harness's picture writers: PNG (stored deflate blocks) and BMP,
// checked by reading the files back byte by byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_files.h"
#include "tools/replay/image_file.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Puts the most significant byte first, the order PNG uses for lengths, sizes and CRCs and zlib
// for its Adler-32. Each byte is widened before its shift, because a value of 128 or more shifted
// by 24 as a plain int would run into the sign bit. Four bytes must exist from at onward.
std::uint32_t Be32(const Bytes& b, size_t at) {
    return (std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) |
           (std::uint32_t(b[at + 2]) << 8) | b[at + 3];
}
// The mirror image of Be32, for the BMP header, which stores its least significant byte first.
std::uint32_t Le32(const Bytes& b, size_t at) {
    return b[at] | (std::uint32_t(b[at + 1]) << 8) | (std::uint32_t(b[at + 2]) << 16) |
           (std::uint32_t(b[at + 3]) << 24);
}
// Serves both formats: the 16-bit BMP fields and the two length words of a stored deflate block.
std::uint32_t Le16(const Bytes& b, size_t at) { return b[at] | (std::uint32_t(b[at + 1]) << 8); }

// Works out PNG's CRC-32 bit by bit without a table. The register starts as all ones and is
// inverted at the end, so an empty range gives 0.
std::uint32_t Crc(const std::uint8_t* p, size_t n) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return ~c;
}

// A test picture whose every pixel differs: red from x, green from y, blue mixed.
std::vector<std::uint32_t> Pattern(int w, int h) {
    std::vector<std::uint32_t> p(size_t(w) * size_t(h));
    // Pixel (300, 2) gets red 300 & 255 = 44, green 2 and blue (2100 + 6) & 255 = 58, so it is
    // 0xFF2C023A.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p[size_t(y) * size_t(w) + size_t(x)] =
                0xFF000000u | (std::uint32_t(x & 255) << 16) | (std::uint32_t(y & 255) << 8) |
                std::uint32_t((x * 7 + y * 3) & 255);
    return p;
}

// Reads a PNG written by WritePng back into 0xRRGGBB pixels, checking every
// chunk's CRC, the stored blocks and the Adler-32 on the way.
std::vector<std::uint32_t> ReadStoredPng(const Bytes& file, int* w, int* h) {
    std::vector<std::uint32_t> pixels;
    const Bytes signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_TRUE(std::equal(signature.begin(), signature.end(), file.begin()));
    size_t at = 8;
    // Collects the payload of every IDAT chunk, since one zlib stream may be spread over several
    // of them.
    Bytes z;
    bool ended = false;
    // A chunk takes 12 bytes besides its payload: length, type and CRC, four each.
    while (at + 12 <= file.size()) {
        std::uint32_t len = Be32(file, at);
        std::string type(file.begin() + long(at + 4), file.begin() + long(at + 8));
        // The CRC covers the type and the payload but not the length, hence the start at at + 4
        // and the len + 4 bytes.
        EXPECT_EQ(Be32(file, at + 8 + len), Crc(file.data() + at + 4, len + 4)) << type;
        if (type == "IHDR") {
            *w = int(Be32(file, at + 8));
            *h = int(Be32(file, at + 12));
            EXPECT_EQ(file[at + 16], 8);  // depth
            EXPECT_EQ(file[at + 17], 2);  // RGB
            EXPECT_EQ(file[at + 20], 0);  // not interlaced
        } else if (type == "IDAT") {
            z.insert(z.end(), file.begin() + long(at + 8), file.begin() + long(at + 8 + len));
        } else if (type == "IEND") {
            ended = true;
        }
        at += 12 + len;
    }
    EXPECT_TRUE(ended);
    // Holds only if the last chunk ends exactly at the end of the file, with no stray bytes after
    // it.
    EXPECT_EQ(at, file.size());
    // zlib header, stored blocks, Adler-32.
    EXPECT_EQ((z[0] * 256 + z[1]) % 31, 0);
    Bytes raw;
    size_t p = 2;
    for (;;) {
        std::uint8_t head = z[p];
        // Bit 0 marks the last block and bits 1 and 2 give the block type, where 0 means stored.
        EXPECT_EQ(head & 6, 0);  // stored
        std::uint32_t len = Le16(z, p + 1), nlen = Le16(z, p + 3);
        // A stored block repeats its length with all bits inverted.
        EXPECT_EQ(len ^ 0xFFFF, nlen);
        raw.insert(raw.end(), z.begin() + long(p + 5), z.begin() + long(p + 5 + len));
        // The 5 is the head byte plus the two length words.
        p += 5 + len;
        if (head & 1) break;
    }
    // Adler-32 runs over the unpacked bytes. A single 0 byte would leave a = 1 and b = 1, stored
    // as 0x00010001.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    EXPECT_EQ(Be32(z, p), (b << 16) | a);
    EXPECT_EQ(p + 4, z.size());
    // Every row is led by one filter byte, so a row of 640 pixels takes 1921 bytes.
    const size_t stride = size_t(*w) * 3 + 1;
    EXPECT_EQ(raw.size(), stride * size_t(*h));
    for (int y = 0; y < *h; ++y) {
        // Filter 0 means the samples are stored as they are, so the loop below can read them
        // without undoing anything.
        EXPECT_EQ(raw[stride * size_t(y)], 0);
        for (int x = 0; x < *w; ++x) {
            const std::uint8_t* px = &raw[stride * size_t(y) + 1 + 3 * size_t(x)];
            pixels.push_back((std::uint32_t(px[0]) << 16) | (std::uint32_t(px[1]) << 8) | px[2]);
        }
    }
    return pixels;
}

class ReplayShot : public ::testing::Test {
protected:
    void SetUp() override { dir = testfiles::MakeTempDir(); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string dir;
};

TEST_F(ReplayShot, PngHoldsEveryPixelAsRgb) {
    // The raw data is 480 * 1921 = 922080 bytes. A stored block holds at most 65535, so at least
    // 15 are needed.
    const int w = 640, h = 480;  // more than one stored block
    std::vector<std::uint32_t> in = Pattern(w, h);
    std::string error;
    ASSERT_TRUE(replay::WritePng(dir + "/a.png", in.data(), w, h, &error)) << error;
    int rw = 0, rh = 0;
    std::vector<std::uint32_t> out = ReadStoredPng(testfiles::ReadFile(dir + "/a.png"), &rw, &rh);
    EXPECT_EQ(rw, w);
    EXPECT_EQ(rh, h);
    ASSERT_EQ(out.size(), in.size());
    for (size_t i = 0; i < in.size(); ++i) ASSERT_EQ(out[i], in[i] & 0xFFFFFF) << "pixel " << i;
}

TEST_F(ReplayShot, PngOfATinyPicture) {
    // The top bytes differ, 00 and FF, and neither may reach the file.
    std::vector<std::uint32_t> in = {0x00FF00FFu, 0xFF123456u};
    std::string error;
    ASSERT_TRUE(replay::WritePng(dir + "/t.png", in.data(), 1, 2, &error)) << error;
    int rw = 0, rh = 0;
    std::vector<std::uint32_t> out = ReadStoredPng(testfiles::ReadFile(dir + "/t.png"), &rw, &rh);
    EXPECT_EQ(out, (std::vector<std::uint32_t>{0xFF00FF, 0x123456}));
}

TEST_F(ReplayShot, BmpIs24BitBottomUpWithPaddedRows) {
    const int w = 3, h = 2;  // rows of 9 bytes padded to 12
    std::vector<std::uint32_t> in = {0x010203, 0x040506, 0x070809,   // top row
                                     0x0A0B0C, 0x0D0E0F, 0x101112};  // bottom row
    std::string error;
    ASSERT_TRUE(replay::WriteBmp(dir + "/a.bmp", in.data(), w, h, &error)) << error;
    Bytes f = testfiles::ReadFile(dir + "/a.bmp");
    // The headers take 14 + 40 bytes, and two padded rows take 24.
    ASSERT_EQ(f.size(), 54u + 24u);
    EXPECT_EQ(f[0], 'B');
    EXPECT_EQ(f[1], 'M');
    EXPECT_EQ(Le32(f, 2), f.size());
    EXPECT_EQ(Le32(f, 10), 54u);
    EXPECT_EQ(Le32(f, 14), 40u);
    EXPECT_EQ(Le32(f, 18), 3u);
    EXPECT_EQ(Le32(f, 22), 2u);
    EXPECT_EQ(Le16(f, 28), 24u);
    // The bottom row comes first, blue green red per pixel.
    EXPECT_EQ(f[54], 0x0C);
    EXPECT_EQ(f[55], 0x0B);
    EXPECT_EQ(f[56], 0x0A);
    EXPECT_EQ(f[54 + 12], 0x03);
    // Two pixels of 3 bytes, then past blue and green, lies the red of 0x070809.
    EXPECT_EQ(f[54 + 12 + 8], 0x07);
}

TEST_F(ReplayShot, TheFormatFollowsTheExtension) {
    std::vector<std::uint32_t> in(4, 0xFFFFFF);
    std::string error;
    EXPECT_TRUE(replay::IsImagePath("x.png"));
    EXPECT_TRUE(replay::IsImagePath("X.PNG"));
    EXPECT_TRUE(replay::IsImagePath("a/b.bmp"));
    EXPECT_FALSE(replay::IsImagePath("x.jpg"));
    EXPECT_FALSE(replay::IsImagePath("png"));
    ASSERT_TRUE(replay::WriteImage(dir + "/u.PNG", in.data(), 2, 2, &error)) << error;
    // Byte 0 of a PNG is 0x89, so the first letter sits at index 1.
    EXPECT_EQ(testfiles::ReadFile(dir + "/u.PNG")[1], 'P');
    ASSERT_TRUE(replay::WriteImage(dir + "/u.Bmp", in.data(), 2, 2, &error)) << error;
    EXPECT_EQ(testfiles::ReadFile(dir + "/u.Bmp")[0], 'B');
    EXPECT_FALSE(replay::WriteImage(dir + "/u.gif", in.data(), 2, 2, &error));
    EXPECT_NE(error.find("u.gif"), std::string::npos);
}

TEST_F(ReplayShot, AnUnwritablePathIsReportedByName) {
    std::vector<std::uint32_t> in(4, 0);
    std::string error;
    EXPECT_FALSE(replay::WritePng(dir + "/missing/dir/x.png", in.data(), 2, 2, &error));
    EXPECT_NE(error.find("missing/dir/x.png"), std::string::npos) << error;
}

}  // namespace
