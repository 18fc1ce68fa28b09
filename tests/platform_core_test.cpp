// The shared core apart from the compositor: path translation, BMP and WAV
// decoding (also of damaged bytes), the mixer's gain and pan laws and mixing,
// and the random generator.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "platform/core.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "tests/support/test_files.h"

namespace {

// ---- Paths ----------------------------------------------------------------

class PathTest : public ::testing::Test {
protected:
    // Works in an empty temporary directory, because translated paths are relative and depend on
    // which files exist in the current one.
    void SetUp() override {
        char buf[4096];
        // Read before chdir, since TearDown needs the old directory to return to.
        ASSERT_NE(getcwd(buf, sizeof buf), nullptr);
        prev_ = buf;
        dir_ = testfiles::MakeTempDir();
        ASSERT_EQ(chdir(dir_.c_str()), 0);
        headless::Install();
    }
    void TearDown() override {
        headless::Uninstall();
        // The current directory belongs to the whole process, so later tests would otherwise run
        // inside the temporary one.
        ASSERT_EQ(chdir(prev_.c_str()), 0);
    }
    std::string prev_, dir_;
};

TEST_F(PathTest, BackslashesAndTheLeadingDotAreTranslated) {
    // Nothing exists in the directory yet, so no name can be matched and each keeps its own
    // spelling; only the separators and the leading dot change.
    EXPECT_EQ(platform::TranslatePath(".\\GDF\\bg01"), "GDF/bg01");
    EXPECT_EQ(platform::TranslatePath(".\\SE\\02.wav"), "SE/02.wav");
    EXPECT_EQ(platform::TranslatePath("save0"), "save0");
    EXPECT_EQ(platform::TranslatePath("./a/b"), "a/b");
    EXPECT_EQ(platform::TranslatePath("a\\b\\c"), "a/b/c");
}

TEST_F(PathTest, ComponentsMatchWithoutRegardToCaseWhereTheExactNameIsMissing) {
    ASSERT_EQ(mkdir("gdf", 0755), 0);
    // The contents differ from those of the file written later, so the first byte tells which one
    // was opened.
    testfiles::WriteFile("gdf/BG01", {1, 2, 3});
    EXPECT_EQ(platform::TranslatePath(".\\GDF\\bg01"), "gdf/BG01");
    EXPECT_EQ(platform::TranslatePath(".\\gdf\\BG01"), "gdf/BG01");
    // The exact name wins where it exists.
    testfiles::WriteFile("gdf/bg01", {4});
    // Both BG01 and bg01 exist now. The translation must not stop at a match that only ignores
    // case.
    EXPECT_EQ(platform::TranslatePath(".\\gdf\\bg01"), "gdf/bg01");
    // A missing last component keeps its spelling (a file to be created).
    EXPECT_EQ(platform::TranslatePath(".\\GDF\\new"), "gdf/new");
    // With no directory of that name in any case, the whole path is kept as spelled.
    EXPECT_EQ(platform::TranslatePath(".\\XYZ\\new"), "XYZ/new");

    // Bg01 matches neither file exactly and both without regard to case. The first byte 1 shows
    // that BG01 is the one opened.
    std::FILE* f = OpenFile(".\\GDF\\Bg01", "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::fgetc(f), 1);
    std::fclose(f);
    EXPECT_EQ(OpenFile(".\\GDF\\missing", "rb"), nullptr);
    // In write mode a missing file is created, and stat then confirms that its name kept the
    // spelling given.
    f = OpenFile("Save0", "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    struct stat st;
    EXPECT_EQ(stat("Save0", &st), 0);
}

TEST_F(PathTest, LoadsFindDataCopiedWithOtherCase) {
    ASSERT_EQ(mkdir("Gdf", 0755), 0);
    ASSERT_EQ(mkdir("se", 0755), 0);
    testfiles::WriteFile("Gdf/BG01", testfiles::MakeSolidBmp(2, 2, 0x102030, false));
    testfiles::WriteFile("se/02.WAV", testfiles::MakeWav({1, 2, 3, 4}));
    // Images and sounds are numbered separately, so the first handle of each kind is 1.
    // StartFileSound returns 0 for success, not a handle.
    EXPECT_EQ(LoadGraphFromFile(".\\GDF\\bg01"), 1);
    EXPECT_EQ(LoadSoundFromFile(".\\SE\\02.wav"), 1);
    EXPECT_EQ(StartFileSound(".\\SE\\02.wav", 1), 0);
}

// ---- Decoding ---------------------------------------------------------------

TEST(DecodeTest, BmpDecodesToPackedPixels) {
    // Each pixel has different channel values and the two rows differ, so swapped channels or a
    // reversed row order would fail the comparison.
    const auto bytes = testfiles::MakeBmp(3, 2, {0x010203, 0x040506, 0xff00ff, 0x0a0b0c, 0x0d0e0f, 0x102030}, false);
    const auto img = platform::DecodeBmp(bytes.data(), bytes.size());
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->width, 3);
    EXPECT_EQ(img->height, 2);
    EXPECT_EQ(img->pixels, (std::vector<std::uint32_t>{0x010203, 0x040506, 0xff00ff, 0x0a0b0c, 0x0d0e0f, 0x102030}));
}

// Three kinds of damage are tried: every possible truncation, random bytes, and a good file with
// altered header bytes. A decoder may accept some of them, but then the image it returns has to be
// consistent.
TEST(DecodeTest, TruncatedAndGarbageBmpFailWithoutHarm) {
    const auto good = testfiles::MakeBmp(7, 5, std::vector<std::uint32_t>(35, 0x336699), false);
    for (std::size_t n = 0; n < good.size(); ++n) {
        const auto img = platform::DecodeBmp(good.data(), n);
        if (img) {  // SDL may accept a short pixel array; never more than it holds
            // A pixel count that does not match width times height would let code that indexes by
            // those sizes read outside the vector.
            EXPECT_EQ(img->pixels.size(), static_cast<std::size_t>(img->width * img->height));
        }
    }
    EXPECT_EQ(platform::DecodeBmp(good.data(), 0), nullptr);
    // One byte short of the 14-byte file header plus the 40-byte info header.
    EXPECT_EQ(platform::DecodeBmp(good.data(), 53), nullptr);
    // A fixed seed makes every run try the same inputs, so a failure can be repeated.
    std::mt19937 rng(7);
    for (int round = 0; round < 2000; ++round) {
        std::vector<std::uint8_t> junk(static_cast<std::size_t>(rng() % 400));
        for (auto& b : junk) b = static_cast<std::uint8_t>(rng());
        // Every second round gets a valid signature; otherwise nearly all the junk would be turned
        // away at the first two bytes.
        if (round % 2 && junk.size() >= 2) {
            junk[0] = 'B';
            junk[1] = 'M';
        }
        const auto img = platform::DecodeBmp(junk.data(), junk.size());
        if (img) {
            EXPECT_EQ(img->pixels.size(), static_cast<std::size_t>(img->width * img->height));
        }
    }
    // A header with mutated fields.
    for (int round = 0; round < 2000; ++round) {
        auto bytes = good;
        // Offsets 2 to 53 cover the headers but spare the signature, so the damage reaches the
        // code that interprets the fields. The same byte may be picked twice.
        for (int k = 0; k < 3; ++k) bytes[2 + rng() % 52] = static_cast<std::uint8_t>(rng());
        const auto img = platform::DecodeBmp(bytes.data(), bytes.size());
        if (img) {
            EXPECT_EQ(img->pixels.size(), static_cast<std::size_t>(img->width * img->height));
        }
    }
    // Absurd dimensions are refused before any allocation.
    auto huge = good;
    // Bytes 18 to 21 hold the width, lowest byte first, so this sets it to 0x7fffffff =
    // 2147483647.
    huge[18] = 0xff;
    huge[19] = 0xff;
    huge[20] = 0xff;
    huge[21] = 0x7f;
    EXPECT_EQ(platform::DecodeBmp(huge.data(), huge.size()), nullptr);
}

// The size guard reads each header variant as SDL does: the OS/2 core header's
// sizes are unsigned 16-bit (read signed, 65287 x 65535 passed as 249 x 1 and
// SDL then cleared 12.8 GB), every longer header's signed 32-bit.
TEST(DecodeTest, SizeGuardReadsEveryHeaderAsSdlDoes) {
    struct Case {
        std::int32_t infoSize;
        // Wide enough for unsigned 16-bit and signed 32-bit sizes alike, so the table can state
        // each value as its header would be read.
        long long width, height;  // as stored: 16 or 32 bits, two's complement
        bool plausible;
    };
    // The rows sit on both sides of the limits. 16384 x 4096 passes, while one more row or one
    // more column fails, the latter even at a height of 1. Negative sizes count by their
    // magnitude, and the most negative 32-bit value has no positive counterpart to turn into.
    const Case cases[] = {
        {12, 200, 100, true},       {12, 65287, 65535, false},  {12, 4096, 65535, false},
        {12, 16384, 4096, true},    {12, 16385, 1, false},      {12, 0, 10, false},
        {40, 200, 100, true},       {40, 200, -100, true},      {40, -200, 100, true},
        {40, 16384, 4096, true},    {40, 16384, 4097, false},   {40, 0x7fffffff, 1, false},
        {40, 1, -0x7fffffff - 1, false}, {40, 10, 0, false},
        {52, 200, 100, true},       {56, 200, 100, true},       {64, 200, 100, true},
        {108, 200, 100, true},      {124, 200, 100, true},      {124, 20000, 1, false},
        // SDL reads no size from any other header length.
        {16, 200, 100, false},      {39, 200, 100, false},      {8, 200, 100, false},
    };
    for (const Case& c : cases) {
        // Room for the file header and the longest info header, so no case is refused merely
        // because the buffer is short. Everything not set below stays zero.
        std::vector<unsigned char> b(14 + 124, 0);
        b[0] = 'B';
        b[1] = 'M';
        for (int i = 0; i < 4; ++i) b[14 + i] = static_cast<unsigned char>(c.infoSize >> (8 * i));
        // Both sizes follow directly at offset 18, so the height starts at 20 in the 12-byte
        // header and at 22 in the longer ones.
        const int fieldBytes = c.infoSize == 12 ? 2 : 4;
        for (int i = 0; i < fieldBytes; ++i) {
            // Converting to unsigned first keeps the two's complement bits: -100 is stored as 9c
            // ff ff ff.
            b[18 + i] = static_cast<unsigned char>(static_cast<unsigned long long>(c.width) >> (8 * i));
            b[18 + fieldBytes + i] = static_cast<unsigned char>(static_cast<unsigned long long>(c.height) >> (8 * i));
        }
        EXPECT_EQ(platform::PlausibleBmpHeader(b.data(), b.size()), c.plausible)
            << "header " << c.infoSize << ", " << c.width << " x " << c.height;
    }
}

TEST(DecodeTest, DamagedFilesLoadAsMinusOne) {
    // There is no fixture here, so the test installs and removes the headless platform itself.
    headless::Install();
    const std::string dir = testfiles::MakeTempDir();
    const auto good = testfiles::MakeBmp(4, 4, std::vector<std::uint32_t>(16, 0x336699), false);
    testfiles::WriteFile(dir + "/empty", {});
    // Thirty bytes keep the signature and the width and height but cut the info header off in the
    // middle.
    testfiles::WriteFile(dir + "/short", std::vector<std::uint8_t>(good.begin(), good.begin() + 30));
    testfiles::WriteFile(dir + "/text", {'h', 'e', 'l', 'l', 'o'});
    EXPECT_EQ(LoadGraphFromFile((dir + "/empty").c_str()), -1);
    EXPECT_EQ(LoadGraphFromFile((dir + "/short").c_str()), -1);
    EXPECT_EQ(LoadGraphFromFile((dir + "/text").c_str()), -1);
    // On Linux a directory can be opened for reading and only the read fails, so a successful open
    // is not enough to go by.
    EXPECT_EQ(LoadGraphFromFile(dir.c_str()), -1);  // a directory
    EXPECT_EQ(LoadSoundFromFile((dir + "/empty").c_str()), -1);
    EXPECT_EQ(LoadSoundFromFile((dir + "/text").c_str()), -1);
    EXPECT_EQ(LoadSoundFromFile((dir + "/nothing").c_str()), -1);
    headless::Uninstall();
}

TEST(DecodeTest, WavIsConvertedToTheMixersFormat) {
    // 22050 Hz mono: twice the frames at 44100, both channels alike.
    const auto mono = testfiles::MakeWav(std::vector<std::int16_t>(2205, 8000), 1, 22050);
    auto s = platform::DecodeWav(mono.data(), mono.size());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->frames(), 4410u);
    // Index 4000 is the left sample of frame 2000, well away from both ends, where resampling may
    // bend a constant signal. The tolerance is one percent.
    EXPECT_NEAR(s->samples[2000 * 2], 8000, 80);
    EXPECT_EQ(s->samples[2000 * 2], s->samples[2000 * 2 + 1]);
    // 44100 Hz stereo passes through unchanged.
    std::vector<std::int16_t> st;
    for (int i = 0; i < 1000; ++i) {
        // The right channel is the negative of the left, so swapped or merged channels would show.
        st.push_back(static_cast<std::int16_t>(i));
        st.push_back(static_cast<std::int16_t>(-i));
    }
    const auto stereo = testfiles::MakeWav(st, 2, 44100);
    s = platform::DecodeWav(stereo.data(), stereo.size());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->samples, st);
}

TEST(DecodeTest, TruncatedAndGarbageWavFailWithoutHarm) {
    const auto good = testfiles::MakeWav(std::vector<std::int16_t>(500, 1234), 1, 11025);
    // Every length is tried through the first 64 bytes, which include the usual 44-byte header;
    // after that, steps of 37 keep the test short and still cut in the middle of samples.
    for (std::size_t n = 0; n < good.size(); n += (n < 64 ? 1 : 37)) {
        const auto s = platform::DecodeWav(good.data(), n);
        if (s) {
            // Samples are stored as left and right pairs, so an odd count would mean half a frame
            // at the end.
            EXPECT_EQ(s->samples.size() % 2, 0u);
        }
    }
    std::mt19937 rng(11);
    for (int round = 0; round < 2000; ++round) {
        auto bytes = good;
        // Odd rounds use random bytes of random length. Even rounds keep the sound data and change
        // up to three bytes of the header, the signatures included.
        if (round % 2) {
            bytes.resize(static_cast<std::size_t>(rng() % 300));
            for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
        } else {
            for (int k = 0; k < 3; ++k) bytes[rng() % 44] = static_cast<std::uint8_t>(rng());
        }
        const auto s = platform::DecodeWav(bytes.data(), bytes.size());
        if (s) {
            EXPECT_EQ(s->samples.size() % 2, 0u);
        }
    }
}

// ---- Mixer ----------------------------------------------------------------

double Db(float gain) { return 20.0 * std::log10(static_cast<double>(gain)); }

// The volume counts hundredths of a decibel below 10000. For 9400 that is -600 / 100 = -6 dB, a
// gain of about 0.501. Zero is therefore very quiet, at -100 dB, but not silent.
TEST(MixerTest, VolumeLaw) {
    EXPECT_FLOAT_EQ(platform::ComputeGains(10000, 0).left, 1.0f);
    EXPECT_FLOAT_EQ(platform::ComputeGains(10000, 0).right, 1.0f);
    EXPECT_FLOAT_EQ(platform::ComputeGains(20000, 0).left, 1.0f);  // above 10000: full
    EXPECT_NEAR(Db(platform::ComputeGains(9400, 0).left), -6.0, 1e-4);
    EXPECT_NEAR(Db(platform::ComputeGains(9400, 0).right), -6.0, 1e-4);
    EXPECT_NEAR(Db(platform::ComputeGains(8000, 0).left), -20.0, 1e-4);
    EXPECT_NEAR(Db(platform::ComputeGains(5000, 0).left), -50.0, 1e-3);
    EXPECT_NEAR(Db(platform::ComputeGains(0, 0).left), -100.0, 1e-3);
    EXPECT_LT(platform::ComputeGains(-100000, 0).left, 1e-9f);
}

// Pan uses the same hundredths of a decibel and only ever lowers the far side: a positive value
// turns the left channel down, a negative one the right. The near side is never raised, and volume
// and pan add up in decibels.
TEST(MixerTest, PanLaw) {
    auto g = platform::ComputeGains(10000, 1000);
    EXPECT_NEAR(Db(g.left), -10.0, 1e-4);
    EXPECT_FLOAT_EQ(g.right, 1.0f);
    g = platform::ComputeGains(10000, -2000);
    EXPECT_FLOAT_EQ(g.left, 1.0f);
    EXPECT_NEAR(Db(g.right), -20.0, 1e-4);
    g = platform::ComputeGains(10000, 10000);
    EXPECT_NEAR(Db(g.left), -100.0, 1e-3);
    EXPECT_FLOAT_EQ(g.right, 1.0f);
    g = platform::ComputeGains(9000, 600);  // both: -10 dB, left a further -6 dB
    EXPECT_NEAR(Db(g.left), -16.0, 1e-4);
    EXPECT_NEAR(Db(g.right), -10.0, 1e-4);
}

class MixTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = testfiles::MakeTempDir();
        headless::Install();
    }
    void TearDown() override { headless::Uninstall(); }
    // With the same value in every frame and channel, one output sample is enough to tell which
    // sounds are playing and at what gain.
    int LoadConstant(std::int16_t value, int frames) {
        const std::string path = dir_ + "/c" + std::to_string(n_++) + ".wav";
        // Two samples per frame, because the file is written as stereo.
        std::vector<std::int16_t> st(static_cast<std::size_t>(frames) * 2, value);
        testfiles::WriteFile(path, testfiles::MakeWav(st, 2, 44100));
        return LoadSoundFromFile(path.c_str());
    }
    // Each call moves the playing sounds on by that many frames, so a second call continues where
    // the first one ended.
    std::vector<float> Mix(int frames) {
        std::vector<float> out(static_cast<std::size_t>(frames) * 2, 0.0f);
        platform::MixFrames(out.data(), frames);
        return out;
    }
    std::string dir_;
    int n_ = 0;
};

TEST_F(MixTest, VolumeAndPanSetBeforePlayApply) {
    // 16384 / 32768 = 0.5. The volume takes off 6 dB on both sides and the pan another 10 dB on
    // the left, which leaves about 0.079 on the left and 0.251 on the right.
    const int h = LoadConstant(16384, 1000);  // 0.5 full scale
    SetSoundHandleVolume(9400, h);
    SetSoundHandlePan(1000, h);
    StartSoundHandle(h, 1, 1);
    const auto out = Mix(10);
    EXPECT_NEAR(out[0], 0.5 * std::pow(10.0, -16.0 / 20.0), 1e-5);
    EXPECT_NEAR(out[1], 0.5 * std::pow(10.0, -6.0 / 20.0), 1e-5);
}

TEST_F(MixTest, OnceStopsAtTheEndLoopWrapsAndVoicesAdd) {
    // The levels are 0.25 and 0.125. Their sum 0.375 differs from either one alone, so each value
    // below identifies the sounds in it.
    const int a = LoadConstant(8192, 100);
    const int b = LoadConstant(4096, 30);
    StartSoundHandle(a, 1, 1);
    // Mode 3 loops, while mode 1 plays once.
    StartSoundHandle(b, 3, 1);
    // One call has to cover the end of the first sound at frame 100 and five rounds of the second,
    // 5 * 30 = 150 frames, so both are handled inside a single mix.
    auto out = Mix(150);
    EXPECT_NEAR(out[0], 0.375, 1e-6);           // both
    EXPECT_NEAR(out[2 * 99], 0.375, 1e-6);      // a's last frame
    EXPECT_NEAR(out[2 * 100], 0.125, 1e-6);     // a over, b loops on
    EXPECT_NEAR(out[2 * 149 + 1], 0.125, 1e-6);
    EXPECT_FALSE(headless::IsSoundPlaying(a));
    EXPECT_TRUE(headless::IsSoundPlaying(b));
    HaltSoundHandle(b);
    out = Mix(10);
    EXPECT_EQ(out[0], 0.0f);
    // Restart from the start; file sound mixes too; FreeAll silences all.
    StartSoundHandle(a, 1, 1);
    // File c1.wav was written by the second LoadConstant call, so it adds 0.125 to the restarted
    // 0.25.
    StartFileSound((dir_ + "/c1.wav").c_str(), 1);
    out = Mix(10);
    EXPECT_NEAR(out[0], 0.375, 1e-6);
    FreeAllSoundHandles(0);
    out = Mix(10);
    EXPECT_EQ(out[0], 0.0f);
}

TEST_F(MixTest, DeviceMixIsClamped) {
    // Each sound is about 0.916 of full scale, so the two together come to about 1.83, above the
    // limit of 1.
    const int a = LoadConstant(30000, 100);
    const int b = LoadConstant(30000, 100);
    StartSoundHandle(a, 1, 1);
    StartSoundHandle(b, 1, 1);
    // The fill value lies outside the valid range, so a sample left untouched could not pass as 1.
    std::vector<float> out(20, 5.0f);
    platform::MixForDevice(out.data(), 10);
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[19], 1.0f);
}

// A load leaves the conversion to the mixer's format to background threads:
// a start right after it must still play every sample, whether the conversion
// is still queued, running or done, also for a second handle of the same file
// and for the file sound.
TEST_F(MixTest, ASoundStartedAsSoonAsItIsLoadedPlaysWhole) {
    constexpr int kFrames = 88200;  // 4 s at 22050 Hz: a few milliseconds of resampling each
    std::vector<std::string> paths;
    std::vector<std::shared_ptr<const platform::SoundData>> expected;
    for (int i = 0; i < 6; ++i) {
        std::vector<std::int16_t> mono(kFrames);
        // A sawtooth with its own period and height for each file, so data delivered to the wrong
        // handle is noticed. The largest magnitude is 1000 * 6 = 6000, well within 16 bits.
        for (int f = 0; f < kFrames; ++f) mono[f] = static_cast<std::int16_t>((f * (i + 3) % 2000 - 1000) * (i + 1));
        const auto bytes = testfiles::MakeWav(mono, 1, 22050);
        paths.push_back(dir_ + "/tune" + std::to_string(i) + ".wav");
        testfiles::WriteFile(paths.back(), bytes);
        // Decoding directly from memory gives the reference without involving the background
        // threads.
        expected.push_back(platform::DecodeWav(bytes.data(), bytes.size()));
        ASSERT_NE(expected.back(), nullptr);
    }
    std::vector<std::pair<int, std::size_t>> loaded;  // handle, file
    // All files are loaded before any is started, so that conversions can pile up behind one
    // another.
    for (std::size_t i = 0; i < paths.size(); ++i) loaded.emplace_back(LoadSoundFromFile(paths[i].c_str()), i);
    loaded.emplace_back(LoadSoundFromFile(paths[5].c_str()), 5);
    // Expects a single sound, freshly started at default volume and pan. Its gain is then 1, and
    // scaling by 1 / 32768, a power of two, is exact, so the samples can be compared without a
    // tolerance.
    auto plays = [&](const platform::SoundData& want) {
        const auto out = Mix(static_cast<int>(want.frames()));
        for (std::size_t k = 0; k < out.size(); ++k) {
            if (out[k] != static_cast<float>(want.samples[k]) * (1.0f / 32768.0f))
                return testing::AssertionFailure() << "sample " << k;
        }
        return testing::AssertionSuccess();
    };
    // From the last loaded, the likeliest to be still waiting for a thread.
    for (auto it = loaded.rbegin(); it != loaded.rend(); ++it) {
        ASSERT_GT(it->first, 0);
        ASSERT_EQ(StartSoundHandle(it->first, 1, 1), 0);
        EXPECT_TRUE(plays(*expected[it->second])) << "handle " << it->first << ", file " << it->second;
        // Stopped before the next one starts, or its samples would be added to the next
        // comparison.
        HaltSoundHandle(it->first);
    }
    FreeAllSoundHandles(0);
    // With the converted data dropped, the file sound again starts right behind its own
    // conversion.
    platform::ResetSounds();  // the cache with it: the file sound loads afresh
    ASSERT_EQ(StartFileSound(paths[3].c_str(), 1), 0);
    EXPECT_TRUE(plays(*expected[3]));
    // Released before its conversion is done: nothing is left behind.
    ASSERT_GT(LoadSoundFromFile(paths[4].c_str()), 0);
    FreeAllSoundHandles(0);
}

// ---- Random ---------------------------------------------------------------

TEST(RandomTest, DeterministicPerSeedAndInRange) {
    platform::SeedRandom(5);
    std::vector<int> a;
    for (int i = 0; i < 1000; ++i) a.push_back(platform::RandomUpTo(2));
    // Seeding again has to restart the sequence from its first value, whatever was drawn before.
    platform::SeedRandom(5);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(platform::RandomUpTo(2), a[static_cast<std::size_t>(i)]);
    platform::SeedRandom(6);
    std::vector<int> b;
    for (int i = 0; i < 1000; ++i) b.push_back(platform::RandomUpTo(2));
    EXPECT_NE(a, b);

    int counts[3] = {0, 0, 0};
    for (int v : a) {
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 2);
        ++counts[v];
    }
    // The standard deviation of each count is about 15, so 270 lies roughly four of them below the
    // mean. The seed is fixed, so the outcome does not vary between runs.
    for (int c : counts) EXPECT_GT(c, 270);  // about 333 each

    platform::SeedRandom(1);
    int ones = 0;
    for (int i = 0; i < 10000; ++i) {
        const int v = platform::RandomUpTo(1);
        ASSERT_TRUE(v == 0 || v == 1);
        ones += v;
    }
    EXPECT_NEAR(ones, 5000, 300);
    // A limit of zero or less leaves 0 as the only result.
    EXPECT_EQ(platform::RandomUpTo(0), 0);
    EXPECT_EQ(platform::RandomUpTo(-3), 0);
    for (int i = 0; i < 100; ++i) {
        // The limit is inclusive, so there are 2147483648 possible values, one more than an int
        // can hold. A range computed in int would overflow and could give negative results.
        const int v = platform::RandomUpTo(2147483647);
        ASSERT_GE(v, 0);
    }
}

TEST(RandomTest, FixedSequenceOnEveryStandardLibrary) {
    // mt19937_64's output is fixed by the standard and the reduction is ours,
    // so these values hold everywhere.
    platform::SeedRandom(1);
    // The same engine with the same seed has to stay in step with the generator, so it must also
    // discard values exactly where the generator does.
    std::mt19937_64 ref(1);
    for (int i = 0; i < 100; ++i) {
        std::uint64_t x;
        // Values above the last full multiple of 3 are drawn again, so that all three remainders
        // are equally likely. 2^64 leaves a remainder of 1 when divided by 3, so only the very
        // largest value is rejected.
        do {
            x = ref();
        } while (x > 0xffffffffffffffffull - (0xffffffffffffffffull % 3 + 1) % 3);
        ASSERT_EQ(platform::RandomUpTo(2), static_cast<int>(x % 3));
    }
}

}  // namespace
