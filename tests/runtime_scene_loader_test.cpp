// The scene loader's common frame: release, clearing, scene
// numbers without a layout, the image and sound rules, and numbered names.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/platform.h"
#include "runtime/globals.h"
#include "runtime/runtime.h"
#include "runtime/scene_layouts.h"
#include "tests/support/game_fixture.h"

namespace {

// LoadScene frees platform resources but leaves most slot fields as they were. The tests therefore
// look at two things separately: what a slot still holds, and whether the handle in it still
// works.
class SceneLoaderTest : public GameTest {
protected:
    // Gives every field of every slot a distinct non-zero value.
    static void FillSlots() {
        // The counter runs on through all the tables, so no two fields share a value: the first
        // gets 1001, the next 1002. A field copied from a neighbour or another table would show
        // up, and no field starts at the 0 that marks a cleared one.
        int32_t v = 1;
#define QV_TEST_FILL(type, name, count)                                              \
    for (type & slot : name) {                                                       \
        int32_t* f = reinterpret_cast<int32_t*>(&slot);                              \
        for (size_t i = 0; i < sizeof(type) / sizeof(int32_t); ++i) f[i] = 1000 + v++; \
    }
        // The slots are written as plain runs of int32_t, as CheckCleared reads them. A slot type
        // with a member of another size would break both the filling and the field indexes below.
        QV_SLOT_TABLES(QV_TEST_FILL)
#undef QV_TEST_FILL
    }
    // Liveness is the return value of the size query; the sizes themselves are thrown away. A
    // handle keeps its number after a release, so comparing numbers cannot tell a live image from
    // a dead one.
    static bool Live(int32_t h) {
        int w = 0, ht = 0;
        return headless::ImageSize(h, &w, &ht);
    }
};

// Which fields the clearing sets to 0, by field index.
const std::vector<int> kLayerCleared = {1, 2};                     // x, y
// Indexes count int32_t members from the start of the slot, with the image at 0. Inserting or
// moving a member shifts these lists without any compile error.
const std::vector<int> kSpriteCleared = {1, 2, 8, 9};              // x, y, srcX, srcY
// Actors lose their growth as well, at indexes 6 and 7. The other sprite tables must keep those
// two fields, which is why they have a list of their own.
const std::vector<int> kActorCleared = {1, 2, 6, 7, 8, 9};         // and growX, growY

// Both arrays are taken by reference with one N, so a snapshot whose length differs from the live
// table does not compile.
template <typename Slot, size_t N>
void CheckCleared(const char* table, const Slot (&before)[N], const Slot (&after)[N],
                  const std::vector<int>& cleared) {
    for (size_t s = 0; s < N; ++s) {
        const int32_t* b = reinterpret_cast<const int32_t*>(&before[s]);
        const int32_t* a = reinterpret_cast<const int32_t*>(&after[s]);
        for (int f = 0; f < static_cast<int>(sizeof(Slot) / sizeof(int32_t)); ++f) {
            // A listed field must be 0 and any other must equal its old value, so clearing too
            // much fails just like clearing too little. With the sprite list, field 2 is expected
            // to be 0 and field 5 to be unchanged.
            const bool zero = std::find(cleared.begin(), cleared.end(), f) != cleared.end();
            EXPECT_EQ(a[f], zero ? 0 : b[f]) << table << "[" << s << "] field " << f;
        }
    }
}

TEST_F(SceneLoaderTest, ReleasesImagesThenSoundsFirst) {
    // Scene 100 has no layout, so the record holds nothing but the common frame. The whole list is
    // compared, which also catches an extra platform call or a swapped order.
    LoadScene(100);
    EXPECT_EQ(gametest::DescribeCalls(), (std::vector<std::string>{
                                             "FreeAllGraphHandles(0)",
                                             "FreeAllSoundHandles(0)",
                                         }));
}

TEST_F(SceneLoaderTest, EveryImageAndSoundIsReleased) {
    // The same picture is loaded twice, once into a local and once into a global. The release has
    // to reach images that no slot table refers to.
    const int32_t img = LoadMaskedImage(gametest::WriteImage("a", 4, 4, 0xff0000).c_str());
    g_imgLockedA = LoadMaskedImage(gametest::ImagePath("a").c_str());
    ASSERT_TRUE(Live(img));
    const int32_t se = LoadSoundFromFile(gametest::WriteSound("02.wav").c_str());
    ASSERT_GT(se, 0);
    g_seHandle[3] = se;
    StartSoundHandle(se, 3, 1);
    // A sound started by file name has no handle of its own; the backend reports it under handle
    // 0. It is started beside the handle sound so that both kinds are playing when the scene
    // changes.
    StartFileSound(gametest::SoundPath("02.wav").c_str(), 1);
    ASSERT_TRUE(headless::IsSoundPlaying(se));
    ASSERT_TRUE(headless::IsSoundPlaying(0));

    LoadScene(-1);
    EXPECT_FALSE(Live(img));
    EXPECT_FALSE(Live(g_imgLockedA));
    EXPECT_FALSE(headless::IsSoundPlaying(se));
    EXPECT_FALSE(headless::IsSoundPlaying(0)) << "the file sound stops too";
    // Starting the old handle again separates a freed sound from one that was merely stopped: a
    // stopped sound would play here.
    StartSoundHandle(g_seHandle[3], 1, 1);
    EXPECT_FALSE(headless::IsSoundPlaying(se)) << "a released sound plays nothing";
    EXPECT_EQ(g_seHandle[3], se) << "the sound tables keep their dead handles";
    EXPECT_EQ(g_imgLockedA, 2) << "and so do the image handles";
}

TEST_F(SceneLoaderTest, TheClearingFieldByField) {
    FillSlots();
    LayerSlot layers[5];
    SpriteSlot shadows[4], props[2], actors[4], hud[25], msgs[7];
    // The clearing works in place, so the old contents must be copied out before LoadScene. All
    // six tables are compared afterwards, because each has its own loop or list to get wrong.
    std::memcpy(layers, g_layers, sizeof layers);
    std::memcpy(shadows, g_shadows, sizeof shadows);
    std::memcpy(props, g_props, sizeof props);
    std::memcpy(actors, g_actors, sizeof actors);
    std::memcpy(hud, g_hud, sizeof hud);
    std::memcpy(msgs, g_msgSprites, sizeof msgs);
    // Scene 1 has no layout either. A real one would refill slots and hide which changes came from
    // the clearing.
    LoadScene(1);
    CheckCleared("g_layers", layers, g_layers, kLayerCleared);
    CheckCleared("g_shadows", shadows, g_shadows, kSpriteCleared);
    CheckCleared("g_props", props, g_props, kSpriteCleared);
    CheckCleared("g_actors", actors, g_actors, kActorCleared);
    CheckCleared("g_hud", hud, g_hud, kSpriteCleared);
    CheckCleared("g_msgSprites", msgs, g_msgSprites, kSpriteCleared);
}

TEST_F(SceneLoaderTest, AnUnknownNumberLoadsNothingAndTouchesNoState) {
    // The list mixes ordinary numbers with -1 and both ends of the int32_t range, so a lookup that
    // indexes by scene number without a range check would be caught.
    for (int32_t scene : {1, 2, 49, 52, 71, 83, 91, 100, -1, INT32_MIN, INT32_MAX}) {
        g_quit = 0;
        g_stage = 4;
        g_step = 3;
        g_lockDirs = 1;
        g_firstRunDone = 0;
        g_seHandle[0] = 5;
        // Emptying the record on every round keeps the count below to the calls of this one scene.
        headless::TakeCalls();
        LoadScene(scene);
        EXPECT_EQ(g_quit, 0) << scene;
        EXPECT_EQ(g_stage, 4) << scene << ": no reset";
        EXPECT_EQ(g_step, 3) << scene;
        EXPECT_EQ(g_lockDirs, 1) << scene;
        EXPECT_EQ(g_firstRunDone, 0) << scene;
        EXPECT_EQ(g_seHandle[0], 5) << scene;
        EXPECT_EQ(headless::Calls().size(), 2u) << scene << ": only the two releases";
    }
    g_quit = 1;
    LoadScene(100);
    EXPECT_EQ(g_quit, 1) << "nor is a set g_quit cleared";
}

TEST_F(SceneLoaderTest, AStaleHandleNeverShowsALaterPicture) {
    const std::string red = gametest::WriteImage("red", 20, 20, 0xff0000);
    const std::string blue = gametest::WriteImage("blue", 20, 20, 0x0000ff);
    ASSERT_TRUE(LoadSlotImage(g_hud[0].image, red.c_str()));
    g_hud[0].width = g_hud[0].height = 20;
    g_hud[0].fade = 1;
    const int32_t stale = g_hud[0].image;
    // The release leaves the slot with its old handle, its 20 by 20 size and fade 1, and the
    // clearing moves it to 0,0. If a new picture got the old number, blue would appear in that
    // corner, and pixel 5,5 lies inside it.
    LoadScene(100);
    // The next scene fills other slots; the platform issues new handles.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(LoadSlotImage(g_actors[i].image, blue.c_str()));
    for (const SpriteSlot& a : g_actors) EXPECT_NE(a.image, stale);
    EXPECT_EQ(g_hud[0].image, stale);
    ClearDrawTarget();
    DrawSprites();
    EXPECT_EQ(gametest::BackPixel(5, 5), 0u) << "the unfilled slot with fade 1 shows nothing";
}

// The image rule, run as a layout runs it: the handle is stored before the
// test, a failure sets g_quit and the layout stops there.
bool ThreeSlotLayout() {
    // The handle goes straight into the slot, so a failed load leaves -1 there. The early return
    // skips the fields that follow, and the sounds come last, so they are reached only when all
    // three images have loaded.
    if (!LoadSlotImage(g_layers[0].image, ".\\GDF\\bg01")) return false;
    g_layers[0].width = 640;
    g_layers[0].height = 480;
    g_layers[0].fade = 1;
    if (!LoadSlotImage(g_hud[0].image, ".\\GDF\\01-01")) return false;
    g_hud[0].x = 262;
    g_hud[0].fade = 1;
    if (!LoadSlotImage(g_hud[1].image, ".\\GDF\\01-02")) return false;
    g_hud[1].x = 217;
    LoadSlotSound(g_seHandle[2], ".\\SE\\02.wav");
    return true;
}

TEST_F(SceneLoaderTest, AFailureInTheMiddleOfALayout) {
    gametest::WriteImage("bg01", 8, 8, 0x00ff00);
    // The third image exists on purpose. If the layout went on after the failure, slot 1 would get
    // a real handle in place of the 77 planted below.
    gametest::WriteImage("01-02", 8, 8, 0x00ff00);  // "01-01" is missing
    gametest::WriteSound("02.wav");
    g_hud[1].image = 77;
    g_hud[1].width = 34;
    g_hud[1].fade = 1;
    g_hud[0].fade = 9;
    // The clearing runs after the slots are planted, so x is 0 in both of them while image, width
    // and fade survive. That is the state the layout then starts from.
    LoadScene(100);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ThreeSlotLayout());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_GT(g_layers[0].image, 0);
    EXPECT_EQ(g_layers[0].fade, 1);
    EXPECT_EQ(g_hud[0].image, -1) << "the failed handle is stored";
    EXPECT_EQ(g_hud[0].x, 0);
    EXPECT_EQ(g_hud[0].fade, 9) << "its other fields are not set";
    EXPECT_EQ(g_hud[1].image, 77) << "the later slots keep what they had";
    EXPECT_EQ(g_hud[1].width, 34);
    EXPECT_EQ(g_hud[1].x, 0);
    EXPECT_EQ(g_seHandle[2], 0) << "the sounds are not loaded";
    EXPECT_EQ(g_quit, 1);
    EXPECT_EQ(gametest::CountCalls("LoadGraphFromFile"), 1);
    EXPECT_EQ(err, "quorvane: cannot load image .\\GDF\\01-01: No such file or directory\n");
    // The partly built scene still draws without harm.
    ClearDrawTarget();
    // Slots 0 and 1 now hold -1 and 77 with non-zero fades, and drawing must pass over both. Pixel
    // 4,4 lies inside the 8 by 8 background, so it has to stay green.
    DrawSprites();
    EXPECT_EQ(gametest::BackPixel(4, 4), 0x00ff00u);
}

// The same through LoadScene and a real layout: the title's second image
// (".\GDF\01-01") is missing.
TEST_F(SceneLoaderTest, AFailureInTheMiddleOfTheTitleScene) {
    gametest::WriteImage("bg01", 640, 480, 0x00ff00);
    gametest::WriteImage("01-02", 34, 25, 0x0000ff);
    gametest::WriteImage("01-00", 111, 15, 0x0000ff);
    gametest::WriteImage("01", 345, 138, 0x0000ff);
    gametest::WriteImage("o-2", 155, 89, 0x0000ff);
    // x is 5 and y is 6 here, so the 0 expected later can come from the clearing alone, while the
    // image 77 and the fade 1 must outlast it.
    g_hud[1] = {77, 5, 6, 25, 34, 1, 0, 0, 7, 8, 0, 0};
    testing::internal::CaptureStderr();
    LoadScene(0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(g_quit, 1);
    EXPECT_EQ(g_firstRunDone, 1) << "set before the images";
    EXPECT_TRUE(Live(g_layers[0].image));
    EXPECT_EQ(g_hud[0].image, -1);
    EXPECT_EQ(g_hud[1].image, 77) << "the slots after the failure keep their old image";
    EXPECT_EQ(g_hud[1].x, 0) << "and the cleared position";
    EXPECT_EQ(g_hud[1].fade, 1);
    EXPECT_EQ(gametest::CountCalls("LoadGraphFromFile"), 1) << "no image after the failure is tried";
    EXPECT_FALSE(std::filesystem::exists("save0")) << "no save file after a failed title scene";
    EXPECT_EQ(err, "quorvane: cannot load image .\\GDF\\01-01: No such file or directory\n");
    EXPECT_TRUE(qv_imageLoadFailed);
}

TEST_F(SceneLoaderTest, AMissingSoundIsStoredUntestedAndTheSceneGoesOn) {
    gametest::WriteImage("bg01", 8, 8, 0);
    gametest::WriteImage("01-01", 8, 8, 0);
    gametest::WriteImage("01-02", 8, 8, 0);
    // No sound file has been written, yet the layout returns true: the result of a sound load is
    // stored as -1 and never tested, so g_quit stays 0, unlike after a missing image.
    EXPECT_TRUE(ThreeSlotLayout());
    EXPECT_EQ(g_seHandle[2], -1);
    EXPECT_EQ(g_quit, 0);
    EXPECT_EQ(g_hud[1].x, 217);
    StartSoundHandle(g_seHandle[2], 1, 1);  // silent, harmless
}

TEST_F(SceneLoaderTest, ASoundIsStoredAsItComes) {
    LoadSlotSound(g_bgmHandle[1], gametest::WriteSound("10.wav").c_str());
    EXPECT_GT(g_bgmHandle[1], 0);
    EXPECT_EQ(gametest::DescribeCalls({"LoadSoundFromFile"}),
              (std::vector<std::string>{"LoadSoundFromFile(\".\\SE\\10.wav\")"}));
}

TEST_F(SceneLoaderTest, ReloadingTheSameFilesGivesFreshHandles) {
    const std::string path = gametest::WriteImage("bg99", 4, 4, 0x00ff00);
    ASSERT_TRUE(LoadSlotImage(g_layers[0].image, path.c_str()));
    const int32_t first = g_layers[0].image;
    LoadScene(100);
    // The path is the same but the first image has been freed, so a cache keyed by name would hand
    // back a dead handle. The new number must be larger, as numbers are not reused.
    ASSERT_TRUE(LoadSlotImage(g_layers[0].image, path.c_str()));
    EXPECT_GT(g_layers[0].image, first);
    EXPECT_FALSE(Live(first));
    EXPECT_TRUE(Live(g_layers[0].image));
}

TEST_F(SceneLoaderTest, NumberedNamesFitTheirBuffer) {
    NameBuffer name;
    FormatNumberedName(name, ".\\GDF\\map_a%d", 5);
    EXPECT_STREQ(name, ".\\GDF\\map_a5");
    FormatNumberedName(name, ".\\GDF\\c-%d", 11);
    EXPECT_STREQ(name, ".\\GDF\\c-11");
    // The 0 in this format is a literal character and not a width, so 1 gives tr01 while 11 would
    // give tr011.
    FormatNumberedName(name, ".\\GDF\\tr0%d", 1);
    EXPECT_STREQ(name, ".\\GDF\\tr01");
    // The fixed part has 24 characters and INT32_MIN prints as 11, so the full name needs 35. The
    // result must fill the buffer up to its last place and still end in a terminator.
    FormatNumberedName(name, ".\\GDF\\a_rather_long_name%d", INT32_MIN);
    EXPECT_EQ(std::strlen(name), sizeof name - 1) << "cut at the buffer, never beyond";
}

}  // namespace
