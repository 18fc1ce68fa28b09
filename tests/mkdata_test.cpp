// The placeholder data set generator (tools/mkdata): every named file present
// and nothing else, every file a valid masked BMP or WAV of the sizes the
// game needs, the same bytes on every run, and quick.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_files.h"
#include "tools/mkdata/mkdata.h"

namespace {

// The digest of the whole set. It changes only when a picture or a sound is
// changed on purpose; then put the new value here (the failure prints it).
constexpr std::uint64_t kPinnedDigest = 0x746c7daa16c7f88full;

// Every file the game names, collected from its code paths independently
// of the generator's catalogue: the screen and stage layouts, the map
// tiles (".\GDF\map_a%d" to ".\GDF\map_d%d", 1 to 5), the text
// sheets ".\GDF\tr0%d" with g_stage + 1, enemy 1 ".\GDF\c-%d" with 11, and
// every WAV loaded or played by name.
std::vector<std::string> ExpectedImages() {
    // The names stand without folder or extension; callers put "GDF/" in front. A picture used in
    // several scenes is listed once, since the catalogue test compares sorted vectors and a second
    // entry would count as a difference. These 57 names, the 5 text sheets and the 20 map tiles
    // below add up to the 82 that test pins.
    std::vector<std::string> v = {
        "bg01", "01-01", "01-02", "01-00", "01", "o-2",                                  // scene 0
        "bg99", "05-03", "05-00", "05-01", "05-02", "08-08", "map0b", "04-03",           // scene 50
        "07a", "07-99a", "07-99b", "07-00",                                              // scene 70
        "08-00", "08-01", "08-02", "08-03",                                              // scene 80
        "map80", "08-04", "c-03", "08-05", "08-06", "08-07",                             // scenes 81, 82
        "c-02", "c-11", "c-01", "c-20", "sys20", "bgw", "00",                            // scene 90
        "o-1", "c-01b", "sys00", "sys01", "sys02", "sys02-2", "sys03", "sys04", "sys05",  // scene 51
        "sys06", "sys07", "sys08", "sys09", "sys21", "map0", "tr0", "tr0-1", "tr0-2", "tr0-4",
        "tr0-5", "tr0-6", "tr0-7",
    };
    // g_stage runs from 0 to 4, so the sheets are tr01 to tr05.
    for (int stage = 1; stage <= 5; ++stage) v.push_back("tr0" + std::to_string(stage));
    for (const char* room : {"a", "b", "c", "d"}) {
        for (int t = 1; t <= 5; ++t) v.push_back(std::string("map_") + room + std::to_string(t));
    }
    return v;
}

std::vector<std::string> ExpectedSounds() {
    // Sounds keep their extension in the name, unlike the pictures. The gaps in the numbering (03,
    // 09, 23) are part of the expectation: a catalogue entry for one of them fails the comparison
    // just as a missing one does.
    return {"01.wav", "02.wav", "04.wav", "05.wav", "06.wav", "07.wav", "08.wav", "10.wav",
            "11.wav", "12.wav", "13.wav", "14.wav", "15.wav", "16.wav", "17.wav", "18.wav",
            "19.wav", "20.wav", "21.wav", "22.wav", "24.wav", "25.wav", "29.wav", "30-1b.wav",
            "b01.wav", "b02.wav", "b03.wav", "m01.wav", "m07.wav"};
}

// One build per test process.
const std::vector<mkdata::File>& Built() {
    // Built on the first call and kept until the process ends, so the references that FileNamed
    // returns stay valid in every test. The vector is shared and const: a test that wants to alter
    // bytes has to copy them first.
    static const std::vector<mkdata::File> files = mkdata::BuildAll();
    return files;
}

// The path includes the folder and a forward slash, as in "GDF/bg01" or "SE/01.wav". An unknown
// path throws, which GoogleTest reports as a failure of the running test, so callers use the
// result without checking it.
const mkdata::File& FileNamed(const std::string& path) {
    for (const mkdata::File& f : Built()) {
        if (f.path == path) return f;
    }
    throw std::runtime_error("no file " + path);
}

// Reads an unsigned little-endian number of up to 4 bytes, starting from the highest byte: 80 02
// 00 00 gives 0, 0, 2 and then 0x280, which is 640. A signed field needs a cast by the caller.
// at() throws when the file is too short, so a truncated file fails the test instead of reading
// past the end.
std::uint32_t Le(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b.at(at + static_cast<std::size_t>(i));
    return v;
}

// A decoded 24-bit BMP of the generator (our own reader, not the generator's).
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> rgb;  // top row first
    // Neither coordinate is checked against the picture. An x past the width would silently read
    // from the next row, so callers must stay inside the size.
    std::uint32_t At(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
};

// Takes the header at its word: 24 bits per pixel, no compression and a positive height, which in
// a BMP means bottom row first. AreMaskedTwentyFourBitBmpsOfTheirSize checks those fields. The two
// signature bytes are not looked at, so the masked files decode as they are.
Picture Decode(const std::vector<std::uint8_t>& b) {
    Picture p;
    p.width = static_cast<int>(Le(b, 18, 4));
    p.height = static_cast<int>(Le(b, 22, 4));
    const std::size_t offset = Le(b, 10, 4);
    // BMP rows are padded to a multiple of 4 bytes. A width of 5 needs 15 bytes, and (15 + 3) with
    // the low two bits cleared gives 16; a width of 640 needs 1920 and gets no padding.
    const std::size_t rowBytes = (static_cast<std::size_t>(p.width) * 3 + 3) & ~static_cast<std::size_t>(3);
    p.rgb.resize(static_cast<std::size_t>(p.width) * p.height);
    for (int y = 0; y < p.height; ++y) {
        // The file's last row is the top of the picture. With a height of 300, y 0 reads stored
        // row 299 and y 299 reads stored row 0.
        const std::size_t row = offset + rowBytes * static_cast<std::size_t>(p.height - 1 - y);
        for (int x = 0; x < p.width; ++x) {
            const std::size_t at = row + 3 * static_cast<std::size_t>(x);
            // Pixels are stored blue, green, red and packed here as 0xRRGGBB, the form in which
            // the tests below compare with 0xFF00FF.
            p.rgb[static_cast<std::size_t>(y) * p.width + x] =
                (static_cast<std::uint32_t>(b.at(at + 2)) << 16) | (static_cast<std::uint32_t>(b[at + 1]) << 8) | b[at];
        }
    }
    return p;
}

// The reference points into the list that mkdata::Images() hands out, so this relies on that list
// outliving the call.
const mkdata::ImageSpec& ImageNamed(const std::string& name) {
    for (const mkdata::ImageSpec& s : mkdata::Images()) {
        if (s.name == name) return s;
    }
    throw std::runtime_error("no image " + name);
}

std::string Hex(std::uint64_t v) {
    char buf[32];
    // Sixteen digits with leading zeros, the 0x prefix and the ull suffix, so that the text can be
    // pasted as the new kPinnedDigest. It takes 21 characters and the terminator, within the 32 of
    // the buffer.
    std::snprintf(buf, sizeof buf, "0x%016llxull", static_cast<unsigned long long>(v));
    return buf;
}

TEST(MkdataCatalogue, NamesEveryFileTheGameNamesAndNothingElse) {
    std::vector<std::string> images, sounds;
    for (const mkdata::ImageSpec& s : mkdata::Images()) images.push_back(s.name);
    for (const mkdata::SoundSpec& s : mkdata::Sounds()) sounds.push_back(s.name);
    std::vector<std::string> wantImages = ExpectedImages(), wantSounds = ExpectedSounds();
    // The order of the catalogue does not matter, so all four lists are sorted before they are
    // compared. They stay vectors rather than sets because a set would hide a name listed twice.
    std::sort(images.begin(), images.end());
    std::sort(sounds.begin(), sounds.end());
    std::sort(wantImages.begin(), wantImages.end());
    std::sort(wantSounds.begin(), wantSounds.end());
    EXPECT_EQ(images, wantImages);
    EXPECT_EQ(sounds, wantSounds);
    // The counts are pinned apart from the lists, so adding the same name to both the catalogue
    // and the expectation still has to be confirmed here.
    EXPECT_EQ(images.size(), 82u);
    EXPECT_EQ(sounds.size(), 29u);
}

TEST(MkdataBuild, IsDeterministicAndMatchesThePinnedDigest) {
    const std::uint64_t first = mkdata::Digest(Built());
    // This goes past the cache of Built() on purpose: digesting the cached set twice would compare
    // one build with itself.
    const std::uint64_t second = mkdata::Digest(mkdata::BuildAll());
    EXPECT_EQ(first, second) << "two builds in one run differ";
    EXPECT_EQ(first, kPinnedDigest) << "the data set changed; if on purpose, pin " << Hex(first);
}

TEST(MkdataGenerate, WritesExactlyTheSetIntoGdfAndSe) {
    // Generate gets a subfolder that this test does not make itself, so it has to create the
    // folder. The clean-up at the end removes the parent, and with it the whole temporary folder.
    const std::string dir = testfiles::MakeTempDir() + "/set";
    std::string error;
    ASSERT_TRUE(mkdata::Generate(dir, &error)) << error;
    std::set<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        // Folders are skipped, as the expectation holds files only. generic_string writes forward
        // slashes on every platform, which lets the paths match "GDF/" and "SE/" below.
        if (entry.is_regular_file()) found.insert(std::filesystem::relative(entry.path(), dir).generic_string());
    }
    std::set<std::string> want;
    // Built from the expected names and not from the catalogue, so a file written outside its
    // folder, or one too many, shows up as a difference between the sets.
    for (const std::string& n : ExpectedImages()) want.insert("GDF/" + n);
    for (const std::string& n : ExpectedSounds()) want.insert("SE/" + n);
    EXPECT_EQ(found, want);
    for (const mkdata::File& f : Built()) {
        EXPECT_EQ(testfiles::ReadFile(dir + "/" + f.path), f.bytes) << f.path;
    }
    // Generating again over an existing set replaces it and leaves other files alone.
    testfiles::WriteFile(dir + "/save0", {1, 2, 3});
    // One zero byte in place of the picture gives the second run something to replace. With bg01
    // left intact, the check below would pass even if that run wrote nothing.
    testfiles::WriteFile(dir + "/GDF/bg01", {0});
    ASSERT_TRUE(mkdata::Generate(dir, &error)) << error;
    EXPECT_EQ(testfiles::ReadFile(dir + "/GDF/bg01"), FileNamed("GDF/bg01").bytes);
    EXPECT_EQ(testfiles::ReadFile(dir + "/save0"), (std::vector<std::uint8_t>{1, 2, 3}));
    std::filesystem::remove_all(std::filesystem::path(dir).parent_path());
}

TEST(MkdataGenerate, ReportsAFolderItCannotWrite) {
    const std::string base = testfiles::MakeTempDir();
    // A plain file in the way stops the generator for every user, whereas a folder without write
    // permission would not stop a superuser.
    testfiles::WriteFile(base + "/plain", {0});  // a file where the folder should be
    std::string error;
    EXPECT_FALSE(mkdata::Generate(base + "/plain", &error));
    // The message has to be filled in on failure, since callers such as the soak test's SetUp
    // print it as the only explanation.
    EXPECT_FALSE(error.empty());
    std::filesystem::remove_all(base);
}

TEST(MkdataImages, AreMaskedTwentyFourBitBmpsOfTheirSize) {
    for (const mkdata::ImageSpec& item : mkdata::Images()) {
        SCOPED_TRACE(item.name);
        const std::vector<std::uint8_t>& b = FileNamed("GDF/" + item.name).bytes;
        // 54 bytes are the 14 of the file header and the 40 of the info header. This is an ASSERT
        // because b[0] and b[1] below are read without a bounds check.
        ASSERT_GT(b.size(), 54u);
        // The mask: two spaces stand where a plain BMP has the letters B and M. The rest of the
        // header is an ordinary one.
        EXPECT_EQ(b[0], ' ');
        EXPECT_EQ(b[1], ' ');
        EXPECT_EQ(Le(b, 2, 4), b.size());
        // The pixels start right after the two headers, with no palette between them. The fields
        // that follow are the info header's size (40), width, height, planes (1), bits per pixel
        // (24) and compression (0, none).
        EXPECT_EQ(Le(b, 10, 4), 54u);
        EXPECT_EQ(Le(b, 14, 4), 40u);
        EXPECT_EQ(static_cast<int>(Le(b, 18, 4)), item.width);
        EXPECT_EQ(static_cast<int>(Le(b, 22, 4)), item.height);
        EXPECT_EQ(Le(b, 26, 2), 1u);
        EXPECT_EQ(Le(b, 28, 2), 24u);
        EXPECT_EQ(Le(b, 30, 4), 0u);
        const std::size_t rowBytes = (static_cast<std::size_t>(item.width) * 3 + 3) & ~static_cast<std::size_t>(3);
        // Nothing may follow the last padded row. For tr05, which is 640 x 136, that is 54 + 1920
        // * 136 = 261174 bytes.
        EXPECT_EQ(b.size(), 54 + rowBytes * static_cast<std::size_t>(item.height));
        // With its signature put back, SDL reads it as the game's platform does.
        std::vector<std::uint8_t> patched = b;
        // The signature is restored in a copy, because b belongs to the set that all tests share.
        patched[0] = 'B';
        patched[1] = 'M';
        // The final 1 makes SDL close the memory stream itself, whether or not loading succeeds.
        // The surface is still this test's to free.
        SDL_Surface* s = SDL_LoadBMP_RW(SDL_RWFromConstMem(patched.data(), static_cast<int>(patched.size())), 1);
        ASSERT_NE(s, nullptr) << SDL_GetError();
        EXPECT_EQ(s->w, item.width);
        EXPECT_EQ(s->h, item.height);
        EXPECT_EQ(s->format->BitsPerPixel, 24);
        SDL_FreeSurface(s);
    }
}

TEST(MkdataImages, LayersAreOpaqueAndSpritesSeeThroughAroundTheirShapes) {
    // The lambda is called on the spot so that the set can be filled in loops and still be const.
    // It holds 23 names: three backgrounds and the 20 map tiles.
    const std::set<std::string> layers = [] {
        std::set<std::string> s = {"bg01", "bg99", "map80"};
        for (const char* room : {"a", "b", "c", "d"}) {
            for (int t = 1; t <= 5; ++t) s.insert(std::string("map_") + room + std::to_string(t));
        }
        return s;
    }();
    // Pictures that must have see-through parts: the characters, shadows,
    // props, markers, the logo, the cursors and the text sheets.
    const std::set<std::string> seeThrough = {"c-01", "c-11", "c-20", "c-01b", "08-04", "c-02", "c-03", "o-1",
                                              "o-2", "sys20", "sys21", "sys06", "sys07", "tr0-1", "tr0-4",
                                              "tr01", "tr02", "tr03", "tr04", "tr05", "01", "01-02", "07-00",
                                              "05-01", "08-01", "01-00"};
    for (const mkdata::ImageSpec& item : mkdata::Images()) {
        SCOPED_TRACE(item.name);
        // Checks both directions: a listed layer must carry the flag, and a picture not listed
        // must not.
        EXPECT_EQ(item.layer, layers.count(item.name) == 1);
        const Picture p = Decode(FileNamed("GDF/" + item.name).bytes);
        const std::size_t magenta = static_cast<std::size_t>(std::count(p.rgb.begin(), p.rgb.end(), 0xFF00FFu));
        if (item.layer) {
            EXPECT_EQ(magenta, 0u) << "a layer is drawn without the transparent colour";
        }
        // None of the transparent colour would draw the picture as a solid block, and nothing but
        // that colour would draw nothing at all. Pictures in neither set only have to pass the
        // one-colour check below.
        if (seeThrough.count(item.name)) {
            EXPECT_GT(magenta, 0u);
            EXPECT_LT(magenta, p.rgb.size()) << "nothing drawn";
        }
        // Nothing is all one colour: every picture shows something.
        EXPECT_NE(std::count(p.rgb.begin(), p.rgb.end(), p.rgb[0]), static_cast<std::ptrdiff_t>(p.rgb.size()));
    }
}

TEST(MkdataImages, EveryCharacterCellShowsAFigure) {
    struct Sheet {
        const char* name;
        int columns, rows, w, h;
    };
    // Columns times w and rows times h must fit the sheet, because At does not check. The 16 x 8
    // sheets need 2400 x 1440, c-01b needs 374 x 420 and 08-04 needs 360 x 825.
    for (const Sheet& s : {Sheet{"c-01", 16, 8, 150, 180}, Sheet{"c-11", 16, 8, 150, 180},
                           Sheet{"c-20", 16, 8, 150, 180}, Sheet{"c-01b", 2, 3, 187, 140},
                           Sheet{"08-04", 2, 5, 180, 165}}) {
        const Picture p = Decode(FileNamed(std::string("GDF/") + s.name).bytes);
        for (int r = 0; r < s.rows; ++r) {
            for (int c = 0; c < s.columns; ++c) {
                int shown = 0;
                for (int y = 0; y < s.h; ++y) {
                    // The comparison adds 1 for each pixel that is not see-through.
                    for (int x = 0; x < s.w; ++x) shown += p.At(c * s.w + x, r * s.h + y) != 0xFF00FFu;
                }
                // The threshold is a little over 5 percent of a cell: 1500 of 27000 pixels at 150
                // x 180. A few stray pixels do not pass for a figure, while a thin pose still
                // does.
                EXPECT_GT(shown, 1500) << s.name << " cell (" << c * s.w << ", " << r * s.h << ")";
            }
        }
    }
    // The three sheets look different: the colour most used in the standing
    // cell (0, 0) after the see-through ground differs between them.
    std::set<std::uint32_t> bodies;
    for (const char* name : {"c-01", "c-11", "c-20"}) {
        const Picture p = Decode(FileNamed(std::string("GDF/") + name).bytes);
        std::map<std::uint32_t, int> count;
        for (int y = 0; y < 180; ++y) {
            for (int x = 0; x < 150; ++x) ++count[p.At(x, y)];
        }
        // The ground has to go first: where it fills more of the cell than any other colour, it
        // would win on every sheet and make them look alike.
        count.erase(0xFF00FFu);
        // The maximum is taken over the counts, and the colour that has it is kept. On a tie the
        // lowest colour value wins, as the map is ordered and max_element returns the first
        // maximum, so the outcome is the same on every run.
        bodies.insert(std::max_element(count.begin(), count.end(), [](auto& a, auto& b) { return a.second < b.second; })->first);
    }
    EXPECT_EQ(bodies.size(), 3u);
}

// The rectangles the game reads, listed here from the game's rules (not
// from the generator's catalogue): each must lie inside its image as
// generated. The largest of each kind is enough.
TEST(MkdataImages, HoldEveryRectangleTheGameReads) {
    struct R {
        std::string name;
        int x, y, w, h;
        // Only used in the failure message, to tell which use of the picture no longer fits.
        std::string why;
    };
    // Each entry gives the source x and y, then the width and height. Cells come from index times
    // size: the last cell of a 16 x 8 sheet is at 15 * 150 = 2250 and 7 * 180 = 1260, digit 9 of
    // 08-03 at 9 * 8 = 72, and the fifth title box of tr0 at 4 * 35 = 140. A picture may appear
    // several times when different uses reach furthest in different directions.
    std::vector<R> reads = {
        {"bg01", 0, 0, 640, 480, "full-screen layer"},
        {"bg99", 0, 0, 640, 480, "full-screen layer"},
        {"bgw", 0, 0, 640, 480, "white screen"},
        {"00", 0, 0, 640, 480, "fade picture"},
        {"map0b", 0, 0, 640, 480, "unlock picture"},
        {"01", 0, 0, 345, 138, "logo"},
        {"01-00", 0, 0, 111, 15, "prompt"},
        {"01-01", 115, 0, 115, 150, "menu panel, second picture (srcX 115)"},
        {"01-02", 0, 0, 34, 25, "cursor"},
        {"o-2", 0, 178, 155, 89, "box, third cell"},
        {"05-03", 0, 0, 570, 17, "caption line"},
        {"05-00", 0, 0, 111, 16, "heading"},
        {"05-01", 0, 0, 129, 153, "stage list"},
        {"05-02", 0, 0, 15, 15, "tick"},
        {"08-08", 0, 15, 94, 15, "corner caption, second row"},
        {"04-03", 0, 0, 377, 56, "unlock notice"},
        {"07a", 99, 42, 99, 21, "third tab, highlighted"},
        {"07-99a", 0, 0, 120, 90, "thumbnail"},
        {"07-99b", 0, 0, 120, 90, "thumbnail"},
        {"07-00", 0, 0, 120, 99, "cursor frame"},
        {"08-00", 0, 0, 79, 16, "heading"},
        {"08-01", 111, 0, 111, 184, "row captions with the extra row (srcX 111)"},
        {"08-02", 0, 150, 84, 15, "indicator of eight joypads (15 x 8 + 30)"},
        {"08-02", 0, 75, 84, 15, "indicator off"},
        {"08-03", 72, 0, 8, 15, "digit 9"},
        {"map80", 0, 0, 640, 300, "speed strip"},
        {"08-04", 180, 660, 180, 165, "figure, last cell"},
        {"c-03", 0, 0, 230, 24, "figure shadow"},
        {"08-05", 0, 0, 200, 39, "heading of scene 81"},
        {"08-06", 0, 0, 300, 25, "slider bar"},
        {"08-07", 0, 0, 5, 9, "knob"},
        {"c-02", 0, 0, 120, 18, "shadow"},
        {"c-01", 2250, 1260, 150, 180, "player, last cell of 16 x 8"},
        {"c-11", 2250, 1260, 150, 180, "enemy 1, last cell of 16 x 8"},
        {"c-20", 2250, 1260, 150, 180, "enemy 2, last cell of 16 x 8"},
        {"c-01", 2250, 1080, 150, 180, "player hold, facing right"},
        {"c-11", 1350, 720, 150, 180, "enemy 1 held, facing left"},
        {"c-20", 1650, 720, 150, 180, "enemy 2 lunge, facing left"},
        {"sys20", 21, 0, 21, 25, "alert marker, second form"},
        {"o-1", 106, 0, 53, 256, "locker, third cell"},
        {"c-01b", 187, 280, 187, 140, "defeat, last stage facing left"},
        {"sys00", 0, 0, 155, 19, "health frame, 3 units"},
        {"sys00", 0, 19, 255, 18, "stamina frame, 5 units"},
        {"sys00", 405, 0, 5, 19, "health end cap"},
        {"sys00", 405, 19, 5, 18, "stamina end cap"},
        {"sys01", 0, 0, 150, 11, "health bar, 150"},
        {"sys01", 0, 11, 250, 11, "stamina bar, 250"},
        {"sys01", 0, 22, 250, 11, "exhausted stamina bar, 250"},
        {"sys02", 0, 36, 150, 18, "status icon, chase"},
        {"sys02-2", 0, 16, 150, 16, "alert gauge, chase row"},
        {"sys03", 0, 0, 124, 33, "exercise frame"},
        {"sys04", 0, 58, 120, 29, "exercise gauge, second blink row, full width"},
        {"sys05", 0, 0, 221, 56, "minimap"},
        {"sys06", 0, 0, 16, 16, "player marker"},
        {"sys07", 0, 0, 98, 22, "enemy-1 room marker"},
        {"sys08", 0, 0, 184, 39, "time frame"},
        {"sys09", 0, 0, 150, 5, "time gauge at the 150 px the open rule names"},
        {"sys21", 0, 0, 39, 25, "door marker"},
        {"map0", 0, 0, 640, 300, "map cover"},
        {"tr0", 0, 140, 209, 35, "title box of stage 4"},
        {"tr01", 0, 288, 640, 46, "stage 0, last page (step 28)"},
        {"tr02", 0, 108, 640, 46, "stage 1, last page (step 9)"},
        {"tr03", 0, 198, 640, 64, "stage 2, last page (step 23)"},
        {"tr04", 0, 162, 640, 64, "stage 3, last page (step 15, and the retry)"},
        {"tr05", 0, 72, 640, 64, "stage 4, last page (step 4, and the retry)"},
        {"tr0-1", 0, 0, 17, 10, "next-page arrow"},
        {"tr0-2", 0, 0, 77, 19, "demonstration label"},
        {"tr0-4", 0, 0, 16, 16, "target marker"},
        {"tr0-5", 0, 52, 324, 52, "result banner, failed half"},
        {"tr0-6", 0, 88, 130, 88, "continue choice, give up highlighted"},
        {"tr0-7", 0, 0, 72, 28, "fixed label"},
    };
    for (const char* room : {"a", "b", "c", "d"}) {
        for (int t = 1; t <= 5; ++t) {
            reads.push_back({std::string("map_") + room + std::to_string(t), 0, 0, 640, 300, "map tile"});
        }
    }
    std::set<std::string> covered;
    for (const R& r : reads) {
        const Picture p = Decode(FileNamed("GDF/" + r.name).bytes);
        // The right and bottom edges are exclusive, so a rectangle may end exactly at the border:
        // 2250 + 150 = 2400 fits a sheet 2400 wide, but not one of 2399.
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= p.width && r.y + r.h <= p.height)
            << r.name << " (" << p.width << "x" << p.height << ") does not hold " << r.why << ": (" << r.x << ", "
            << r.y << ", " << r.w << ", " << r.h << ")";
        covered.insert(r.name);
    }
    // Keeps the table above complete: a picture added to ExpectedImages without a rectangle fails
    // here. The reverse case, a rectangle for a picture that was not generated, throws in
    // FileNamed.
    for (const std::string& n : ExpectedImages()) EXPECT_TRUE(covered.count(n)) << n << " has no rectangle listed";

    // And the generator's own table of reads, per image, against its sizes.
    for (const mkdata::ImageSpec& item : mkdata::Images()) {
        // An image without reads would pass the loop below without a single check.
        EXPECT_FALSE(item.reads.empty()) << item.name;
        for (const mkdata::Rect& r : item.reads) {
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= item.width && r.y + r.h <= item.height)
                << item.name << ": " << r.why;
        }
    }
}

// The stage scripts' page tops (and heights) per stage: the
// text sheets reach the lowest page top plus its height.
TEST(MkdataImages, TextSheetsHoldEveryPageOfTheirStage) {
    struct Stage {
        std::vector<int> tops;
        int lastHeight;
    };
    // Page tops are 18 px apart starting at 0, so the last of count pages is at 18 * (count - 1):
    // 17 pages end at 288.
    auto tops = [](int count) {
        std::vector<int> v;
        for (int i = 0; i < count; ++i) v.push_back(18 * i);
        return v;
    };
    // Page count and height of the last page for each stage. The sheet heights that follow are 288
    // + 46 = 334, 108 + 46 = 154, 198 + 64 = 262, 162 + 64 = 226 and 72 + 64 = 136.
    const Stage stages[5] = {{tops(17), 46}, {tops(7), 46}, {tops(12), 64}, {tops(10), 64}, {tops(5), 64}};
    for (int k = 0; k < 5; ++k) {
        const Stage& s = stages[k];
        const std::string name = "tr0" + std::to_string(k + 1);
        const mkdata::ImageSpec& item = ImageNamed(name);
        EXPECT_EQ(item.width, 640) << name;
        EXPECT_EQ(item.height, s.tops.back() + s.lastHeight) << name;
        // Has to stop the test on a mismatch, since the loop indexes item.reads by the number of
        // tops.
        ASSERT_EQ(item.reads.size(), s.tops.size()) << name;
        for (std::size_t i = 0; i < s.tops.size(); ++i) {
            EXPECT_EQ(item.reads[i].y, s.tops[i]) << name << " page " << i;
            // A page is as high as the step to the next one, so neighbours do not overlap. Only
            // the last page is taller, and it sets the height of the sheet.
            EXPECT_EQ(item.reads[i].h, i + 1 == s.tops.size() ? s.lastHeight : 18) << name << " page " << i;
        }
    }
    // The retry pages of stages 3 and 4 (RetryStage: srcY 162 and 72).
    EXPECT_EQ(stages[3].tops.back(), 162);
    // These last checks concern the table in this test rather than the generator: 18 * 9 = 162, 18
    // * 4 = 72 and 18 * 16 = 288. They catch a page count changed by mistake.
    EXPECT_EQ(stages[4].tops.back(), 72);
    // Stage 0's page at 288 follows the one at 270.
    EXPECT_EQ(stages[0].tops.back(), 288);
}

TEST(MkdataSounds, AreShortSixteenBitPcmWavs) {
    const std::set<std::string> tunes = {"b01.wav", "b02.wav", "b03.wav", "m07.wav"};
    for (const mkdata::SoundSpec& item : mkdata::Sounds()) {
        SCOPED_TRACE(item.name);
        const std::vector<std::uint8_t>& b = FileNamed("SE/" + item.name).bytes;
        // 44 bytes is the smallest WAV header: 12 for RIFF and WAVE, 24 for the format chunk and 8
        // for the head of the data chunk. The memcmp calls below need those bytes to be there.
        ASSERT_GE(b.size(), 44u);
        EXPECT_EQ(std::memcmp(b.data(), "RIFF", 4), 0);
        // The RIFF size leaves out the tag and the size field itself, hence the 8.
        EXPECT_EQ(Le(b, 4, 4), b.size() - 8);
        EXPECT_EQ(std::memcmp(b.data() + 8, "WAVEfmt ", 8), 0);
        EXPECT_EQ(Le(b, 16, 4), 16u);
        EXPECT_EQ(Le(b, 20, 2), 1u);  // PCM
        EXPECT_EQ(Le(b, 22, 2), 1u);  // mono
        EXPECT_EQ(Le(b, 24, 4), 22050u);
        // Bytes per second: 22050 samples of one channel at 2 bytes each. The next field is the
        // size of one sample frame, 2 bytes.
        EXPECT_EQ(Le(b, 28, 4), 44100u);
        EXPECT_EQ(Le(b, 32, 2), 2u);
        EXPECT_EQ(Le(b, 34, 2), 16u);
        EXPECT_EQ(std::memcmp(b.data() + 36, "data", 4), 0);
        const std::uint32_t bytes = Le(b, 40, 4);
        EXPECT_EQ(bytes, b.size() - 44);
        // bytes / 2 is the number of samples, so 44100 bytes last one second.
        const double seconds = bytes / 2 / 22050.0;
        EXPECT_EQ(item.loop, tunes.count(item.name) == 1);
        if (item.loop) {
            EXPECT_GE(seconds, 3.0);
            EXPECT_LE(seconds, 8.0);
        } else {
            EXPECT_GE(seconds, 0.02);
            EXPECT_LE(seconds, 1.5);
        }
        // Audible, and never clipped.
        int peak = 0;
        for (std::size_t i = 44; i + 1 < b.size(); i += 2) {
            // The cast brings back the sign that Le drops: 0xFFFF becomes -1. Keeping s as an int
            // lets -32768 be negated without overflow; its 32768 then fails the upper limit below,
            // as a sample at 32767 does.
            const int s = static_cast<std::int16_t>(Le(b, i, 2));
            peak = std::max(peak, s < 0 ? -s : s);
        }
        EXPECT_GT(peak, 3000);
        EXPECT_LT(peak, 32767);
        if (item.loop) {
            // A loop ends where it starts: no jump at the seam.
            const int first = static_cast<std::int16_t>(Le(b, 44, 2));
            const int last = static_cast<std::int16_t>(Le(b, b.size() - 2, 2));
            // A large step between the last sample and the first would be heard as a click on each
            // repeat. The limit of 1500 still leaves room for the ordinary step from one sample to
            // the next.
            EXPECT_LT(std::abs(first - last), 1500);
        }
        SDL_AudioSpec want;
        Uint8* data = nullptr;
        Uint32 length = 0;
        // Despite its name, want is filled in by SDL from the file. SDL also allocates data, which
        // SDL_FreeWAV below gives back, and the final 1 of the stream call has SDL close the
        // stream.
        ASSERT_NE(SDL_LoadWAV_RW(SDL_RWFromConstMem(b.data(), static_cast<int>(b.size())), 1, &want, &data, &length),
                  nullptr)
            << SDL_GetError();
        EXPECT_EQ(want.freq, 22050);
        EXPECT_EQ(want.channels, 1);
        EXPECT_EQ(length, bytes);
        SDL_FreeWAV(data);
    }
}

// docs/data.md lists every file with its size (the tables of quorvane-mkdata --list).
TEST(MkdataDocs, ListEveryFileWithItsSize) {
    // Goes from this source file up to the project root, so the sources must still be where they
    // were compiled from. If the compiler was given a relative path, the working directory has to
    // match as well.
    const std::filesystem::path doc = std::filesystem::path(__FILE__).parent_path().parent_path() / "docs" / "data.md";
    std::ifstream in(doc);
    ASSERT_TRUE(in) << "cannot read " << doc;
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The tables must appear in the document as one unbroken block, so a change to the data set or
    // a hand edit inside them fails here. The row checks below then name the entry that is off.
    EXPECT_NE(text.find(mkdata::CatalogueMarkdown(Built())), std::string::npos)
        << "docs/data.md does not hold the tables of quorvane-mkdata --list as they stand";
    std::vector<std::string> lines;
    std::istringstream split(text);
    for (std::string line; std::getline(split, line);) lines.push_back(line);
    auto rowOf = [&](const std::string& name) -> std::string {
        for (const std::string& l : lines) {
            // rfind with position 0 tests whether the line begins with the text. The closing
            // backtick and bar end the name, so looking up 01 does not find the row of 01-00.
            if (l.rfind("| `" + name + "` |", 0) == 0) return l;
        }
        return "";
    };
    for (const mkdata::ImageSpec& item : mkdata::Images()) {
        const std::string row = rowOf(item.name);
        EXPECT_FALSE(row.empty()) << item.name << " has no row in docs/data.md";
        // An empty row contains no size, so a file without a row fails both checks.
        EXPECT_NE(row.find(std::to_string(item.width) + " x " + std::to_string(item.height)), std::string::npos)
            << item.name << ": the row does not give " << item.width << " x " << item.height;
    }
    for (const mkdata::SoundSpec& item : mkdata::Sounds()) {
        const std::vector<std::uint8_t>& b = FileNamed("SE/" + item.name).bytes;
        // Multiplying before dividing keeps the precision, and the result is rounded down: 10000
        // samples give 453 ms, not 453.5. The product is a 32-bit one, which is ample for the 8
        // seconds a tune may last (176400 samples, or 176400000).
        const int ms = static_cast<int>(Le(b, 40, 4) / 2 * 1000 / 22050);
        const std::string row = rowOf(item.name);
        EXPECT_FALSE(row.empty()) << item.name << " has no row in docs/data.md";
        EXPECT_NE(row.find(std::to_string(ms) + " ms"), std::string::npos) << item.name << ": the row does not give " << ms << " ms";
    }
}

}  // namespace
