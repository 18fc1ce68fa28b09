// The draw step, at the level of the picture and of the recorded
// platform calls.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/platform.h"
#include "runtime/globals.h"
#include "runtime/runtime.h"
#include "tests/support/game_fixture.h"

using gametest::BackPixel;

namespace {

// Colours are 0xRRGGBB, the form BackPixel is compared with. Magenta is the colour that keyed
// draws leave out.
constexpr std::uint32_t kMagenta = 0xff00ff;
constexpr std::uint32_t kRed = 0xff0000;
constexpr std::uint32_t kWhite = 0xffffff;

// The tests fill slots in the global tables, run Draw, and then judge the result in two ways:
// BackPixel reads the picture, and DrawCalls lists what the step asked of the platform. The second
// also catches calls that leave no visible mark.
class DrawTest : public GameTest {
protected:
    // A 20x20 image: columns 0 to 9 magenta, 10 to 19 red.
    int32_t KeyImage() {
        std::vector<std::uint32_t> px(400);
        for (int y = 0; y < 20; ++y) {
            // Drawn at x = 100, the image puts screen column 105 in the magenta half and 115 in
            // the red half. Most tests probe these two columns, the first for the colour key and
            // the second for the opacity.
            for (int x = 0; x < 20; ++x) px[y * 20 + x] = x < 10 ? kMagenta : kRed;
        }
        const int32_t h = LoadMaskedImage(gametest::WriteImage("key", 20, 20, px).c_str());
        EXPECT_GT(h, 0);
        return h;
    }
    int32_t Solid(const std::string& name, int w, int h, std::uint32_t rgb) {
        const int32_t handle = LoadMaskedImage(gametest::WriteImage(name, w, h, rgb).c_str());
        EXPECT_GT(handle, 0);
        return handle;
    }
    // A white 40x40 background in g_layers[0] at (90, 90).
    void WhiteBackground() { g_layers[0] = {Solid("white", 40, 40, kWhite), 90, 90, 40, 40, 1}; }

    // Every field not set here is zero, including srcX and srcY, so the draw starts at the image's
    // top left corner. The size matches KeyImage. Fields are set by name because height comes
    // before width in the struct.
    static SpriteSlot Sprite(int32_t image, int32_t x, int32_t y, int32_t fade) {
        SpriteSlot s{};
        s.image = image;
        s.x = x;
        s.y = y;
        s.width = 20;
        s.height = 20;
        s.fade = fade;
        return s;
    }
    void Draw() {
        // Throws away the calls recorded so far, such as those made while loading images, so that
        // DrawCalls sees this draw alone.
        headless::TakeCalls();
        // Starts each draw from black, so a pixel of 0 means that nothing was drawn there, even
        // when a test draws repeatedly in a loop. The clear is itself recorded, after the calls
        // above were dropped.
        ClearDrawTarget();
        DrawSprites();
    }
    // Leaves out the clear and keeps the order of the two kinds of call that the step makes.
    // Reading the list does not empty it, so a test may ask for it again after the same draw.
    std::vector<std::string> DrawCalls() { return gametest::DescribeCalls({"DrawGraphPart", "SetBlendState"}); }
};

// --- the layers --------------------------------------------------------------

TEST_F(DrawTest, LayerAtFadeOneShowsItsMagentaPixels) {
    // Layer values go in as image, x, y, height, width, fade. At fade 1 a layer is drawn without
    // the colour key, unlike the sprites, so a background may contain magenta.
    g_layers[0] = {KeyImage(), 100, 100, 20, 20, 1};
    Draw();
    EXPECT_EQ(BackPixel(105, 105), kMagenta);
    EXPECT_EQ(BackPixel(115, 115), kRed);
    // The image covers columns 100 to 119, so 120 is the first one outside it.
    EXPECT_EQ(BackPixel(120, 105), 0u);
}

TEST_F(DrawTest, LayerAtFadeTwoKeysMagentaAndBlendsAt253) {
    // Above fade 1 the opacity is 255 - fade, here 253 or 0xfd, and the colour key is switched on.
    g_layers[1] = {KeyImage(), 100, 100, 20, 20, 2};
    Draw();
    EXPECT_EQ(BackPixel(105, 105), 0u) << "magenta is transparent at fade 2";
    EXPECT_EQ(BackPixel(115, 105), 0xfd0000u) << "255 at opacity 253 over black";
}

TEST_F(DrawTest, LayerBlendMixesWithWhatLiesBelow) {
    // The white square spans 90 to 129 in both directions and lies in layer 0, so layer 1 is
    // blended over it.
    WhiteBackground();
    g_layers[1] = {KeyImage(), 100, 100, 20, 20, 2};
    Draw();
    EXPECT_EQ(BackPixel(105, 105), kWhite);
    EXPECT_EQ(BackPixel(115, 105), 0xff0202u) << "(0 * 253 + 255 * 2) / 255 = 2 in green and blue";
}

TEST_F(DrawTest, LayerCallsDrawOpaqueOrBlendWithTheKey) {
    // Handles 7 and 8 belong to no loaded image. That does no harm here, because only the recorded
    // arguments are compared.
    g_layers[0] = {7, 1, 2, 30, 40, 1};
    // Height 50 and width 60 come out as 60,50 in the call, and fade 100 gives opacity 155. The
    // second to last argument is the key flag: 0 for the opaque layer and 1 for this one.
    g_layers[3] = {8, 3, 4, 50, 60, 100};
    Draw();
    EXPECT_EQ(DrawCalls(), (std::vector<std::string>{
                               "DrawGraphPart(1,2,0,0,40,30,7,0,0)",
                               "SetBlendState(1,155)",
                               "DrawGraphPart(3,4,0,0,60,50,8,1,0)",
                               "SetBlendState(0,0)",
                           }));
}

// --- the shadows -------------------------------------------------------------

TEST_F(DrawTest, ShadowAtFadeOneIsBlendedAt110WithTheKey) {
    // For a shadow, fade 1 does not mean opaque: it selects the fixed opacity 110, which is 0x6e.
    g_shadows[2] = Sprite(KeyImage(), 100, 100, 1);
    Draw();
    EXPECT_EQ(BackPixel(105, 105), 0u);
    EXPECT_EQ(BackPixel(115, 105), 0x6e0000u) << "255 at opacity 110 over black";
}

TEST_F(DrawTest, ShadowIsAt110AfterOtherBlendedDraws) {
    const int32_t h = KeyImage();
    WhiteBackground();
    // Fade 200 sets opacity 55 just before the shadow's turn. The shadow has to set its own 110
    // and not inherit that.
    g_layers[1] = {h, 300, 300, 20, 20, 200};  // a blended layer drawn before the shadow
    SpriteSlot s = Sprite(h, 100, 100, 1);
    // The expected colour still comes from 110, so this field has no say in the opacity.
    s.reserved = 55;
    s.angleDeg = 0;
    g_shadows[0] = s;
    Draw();
    EXPECT_EQ(BackPixel(105, 105), kWhite);
    EXPECT_EQ(BackPixel(115, 105), 0xff9191u) << "(0 * 110 + 255 * 145) / 255 = 145";
}

TEST_F(DrawTest, ShadowAboveFadeOneIsNotDrawn) {
    const int32_t h = KeyImage();
    // Shadows appear at fade 1 and at none of these values. Fades 2 to 254, which would blend an
    // actor, must not cause even a SetBlendState call.
    for (int32_t fade : {2, 100, 254, 0, -1}) {
        g_shadows[1] = Sprite(h, 100, 100, fade);
        Draw();
        EXPECT_EQ(BackPixel(115, 105), 0u) << "fade " << fade;
        EXPECT_TRUE(DrawCalls().empty()) << "fade " << fade;
    }
}

TEST_F(DrawTest, ShadowCallsBlendAt110ThenReset) {
    SpriteSlot s = Sprite(9, 5, 6, 1);
    // The source corner is passed straight through as the third and fourth arguments.
    s.srcX = 150;
    s.srcY = 180;
    g_shadows[3] = s;
    Draw();
    EXPECT_EQ(DrawCalls(), (std::vector<std::string>{
                               "SetBlendState(1,110)",
                               "DrawGraphPart(5,6,150,180,20,20,9,1,0)",
                               "SetBlendState(0,0)",
                           }));
}

// --- the props ---------------------------------------------------------------

TEST_F(DrawTest, PropOnlyAtFadeOneOpaqueWithTheKey) {
    const int32_t h = KeyImage();
    g_props[1] = Sprite(h, 100, 100, 1);
    Draw();
    EXPECT_EQ(BackPixel(105, 105), 0u);
    EXPECT_EQ(BackPixel(115, 105), kRed);
    // A single call with the key flag set and no SetBlendState around it: a prop relies on the
    // blend state having been reset by whatever was drawn before.
    EXPECT_EQ(DrawCalls(), (std::vector<std::string>{"DrawGraphPart(100,100,0,0,20,20," +
                                                     std::to_string(h) + ",1,0)"}));
    // An actor would be drawn at opacity 253 for fade 2, but a prop disappears as soon as its fade
    // leaves 1.
    for (int32_t fade : {2, 100, 255}) {
        g_props[1].fade = fade;
        Draw();
        EXPECT_EQ(BackPixel(115, 105), 0u) << "fade " << fade;
        EXPECT_TRUE(DrawCalls().empty()) << "fade " << fade;
    }
}

// --- actors, hud, message sprites ---------------------------------------------

TEST_F(DrawTest, ActorAndHudAtFadeOneAreOpaqueWithTheKey) {
    const int32_t h = KeyImage();
    // Slot 3 is the last actor and slot 24 the last hud entry, so a loop that stops early would
    // fail here.
    g_actors[3] = Sprite(h, 100, 100, 1);
    g_hud[24] = Sprite(h, 200, 100, 1);
    Draw();
    EXPECT_EQ(BackPixel(105, 105), 0u);
    EXPECT_EQ(BackPixel(115, 105), kRed);
    EXPECT_EQ(BackPixel(205, 105), 0u);
    EXPECT_EQ(BackPixel(215, 105), kRed);
}

TEST_F(DrawTest, ActorAndHudBlendAt255MinusFade) {
    const int32_t h = KeyImage();
    WhiteBackground();
    g_actors[0] = Sprite(h, 100, 100, 2);
    // The hud sprite at x = 200 lies outside the white square and is blended over black: 255 * 1 /
    // 255 = 1.
    g_hud[5] = Sprite(h, 200, 100, 254);
    Draw();
    EXPECT_EQ(BackPixel(105, 105), kWhite);
    EXPECT_EQ(BackPixel(115, 105), 0xff0202u);
    EXPECT_EQ(BackPixel(215, 105), 0x010000u) << "255 at opacity 1 over black";
}

TEST_F(DrawTest, FadeOf255AndAboveDrawsNothingVisible) {
    const int32_t h = KeyImage();
    // The opacities come to 0, -1 and -745. None of them may wrap round or turn into something
    // visible.
    for (int32_t fade : {255, 256, 1000}) {
        WhiteBackground();
        g_actors[1] = Sprite(h, 100, 100, fade);
        g_hud[0] = Sprite(h, 200, 100, fade);
        // Without this state the message sprite would be skipped anyway, and its check would prove
        // nothing.
        g_state = 51;
        g_msgSprites[0] = Sprite(h, 300, 100, fade);
        Draw();
        EXPECT_EQ(BackPixel(115, 105), kWhite) << "fade " << fade;
        EXPECT_EQ(BackPixel(215, 105), 0u) << "fade " << fade;
        EXPECT_EQ(BackPixel(315, 105), 0u) << "fade " << fade;
    }
}

TEST_F(DrawTest, FadeOfZeroAndBelowMakesNoCallAtAll) {
    const int32_t h = KeyImage();
    // Message sprites are let through in this state, so it must be their fade that keeps them from
    // being drawn.
    g_state = 50;
    for (int32_t fade : {0, -5}) {
        g_layers[0] = {h, 100, 100, 20, 20, fade};
        g_shadows[0] = g_props[0] = g_actors[0] = g_hud[0] = g_msgSprites[0] = Sprite(h, 100, 100, fade);
        Draw();
        EXPECT_EQ(BackPixel(115, 105), 0u);
        EXPECT_TRUE(DrawCalls().empty()) << "fade " << fade;
    }
}

TEST_F(DrawTest, BlendedCallsPassTheUnclampedOpacity) {
    // 255 - 1000 = -745 and 255 - 256 = -1 are handed over as they are. The step does no clamping,
    // so the platform has to cope with negative opacities.
    g_actors[0] = Sprite(7, 0, 0, 1000);
    g_hud[1] = Sprite(7, 0, 0, 256);
    Draw();
    EXPECT_EQ(DrawCalls(), (std::vector<std::string>{
                               "SetBlendState(1,-745)",
                               "DrawGraphPart(0,0,0,0,20,20,7,1,0)",
                               "SetBlendState(0,0)",
                               "SetBlendState(1,-1)",
                               "DrawGraphPart(0,0,0,0,20,20,7,1,0)",
                               "SetBlendState(0,0)",
                           }));
}

TEST_F(DrawTest, MessageSpritesOnlyInStates50And51) {
    const int32_t h = KeyImage();
    g_msgSprites[6] = Sprite(h, 100, 100, 1);
    // The values 49 and 52 lie directly on either side of the two states that show messages, which
    // pins down both ends of the range.
    for (int32_t state : {0, 1, 49, 50, 51, 52, 70, 80, 81, 82, 90}) {
        g_state = state;
        Draw();
        const bool shown = state == 50 || state == 51;
        EXPECT_EQ(BackPixel(115, 105), shown ? kRed : 0u) << "state " << state;
        EXPECT_EQ(DrawCalls().size(), shown ? 1u : 0u) << "state " << state;
    }
}

TEST_F(DrawTest, BlendedMessageSprite) {
    g_state = 50;
    WhiteBackground();
    g_msgSprites[0] = Sprite(KeyImage(), 100, 100, 2);
    Draw();
    EXPECT_EQ(BackPixel(105, 105), kWhite);
    EXPECT_EQ(BackPixel(115, 105), 0xff0202u);
}

// --- handles and rectangles ---------------------------------------------------

TEST_F(DrawTest, ReleasedHandleDrawsNothing) {
    const int32_t h = KeyImage();
    g_layers[0] = {h, 100, 100, 20, 20, 1};
    g_actors[0] = Sprite(h, 200, 100, 1);
    g_hud[3] = Sprite(h, 300, 100, 50);
    // The handles are released after the slots were filled, so all three slots now hold stale
    // ones.
    FreeAllGraphHandles(0);
    Draw();
    EXPECT_EQ(BackPixel(105, 105), 0u);
    EXPECT_EQ(BackPixel(215, 105), 0u);
    EXPECT_EQ(BackPixel(315, 105), 0u);
    // One call each for the layer, the actor and the hud sprite: the step does not check handles,
    // and the platform ignores the draw.
    EXPECT_EQ(gametest::CountCalls("DrawGraphPart"), 3) << "the step still makes its calls";
}

TEST_F(DrawTest, InvalidHandlesDrawNothing) {
    // No image is loaded in this test, so 12345 is a positive number that was not handed out.
    for (int32_t h : {0, -1, 12345}) {
        g_layers[0] = {h, 0, 0, 480, 640, 1};
        g_hud[0] = Sprite(h, 0, 0, 1);
        Draw();
        EXPECT_EQ(BackPixel(5, 5), 0u);
    }
}

TEST_F(DrawTest, RectangleBeyondTheImageDrawsOnlyWhatLiesInside) {
    SpriteSlot s = Sprite(KeyImage(), 100, 100, 1);
    // Starting at column 10 leaves 10 columns and 20 rows of the image. A 30x30 request then fills
    // only x 100 to 109 and y 100 to 119: the picture is neither stretched nor repeated.
    s.srcX = 10;  // the red half
    s.width = 30;
    s.height = 30;
    g_hud[10] = s;
    Draw();
    EXPECT_EQ(BackPixel(100, 100), kRed);
    EXPECT_EQ(BackPixel(109, 119), kRed);
    EXPECT_EQ(BackPixel(110, 105), 0u) << "beyond the image's right edge";
    EXPECT_EQ(BackPixel(105, 120), 0u) << "beyond its bottom edge";
}

TEST_F(DrawTest, RectangleSmallerThanTheImageLimitsTheDraw) {
    g_layers[0] = {Solid("big", 60, 60, kRed), 100, 100, 10, 20, 1};  // height 10, width 20
    Draw();
    // This is the last pixel inside the rectangle. If width and height were swapped, it would be
    // black.
    EXPECT_EQ(BackPixel(119, 109), kRed);
    EXPECT_EQ(BackPixel(120, 105), 0u);
    EXPECT_EQ(BackPixel(105, 110), 0u);
}

TEST_F(DrawTest, RectanglesReachingOffTheScreenAreClipped) {
    const int32_t h = Solid("big", 60, 60, kRed);
    // The layer would reach 670 by 510 on a 640 by 480 screen. Its visible corner must still be
    // drawn.
    g_layers[0] = {h, 610, 450, 60, 60, 1};
    // Twenty pixels from -10 end at 9, so (10, 10) is the first pixel outside.
    g_hud[0] = Sprite(h, -10, -10, 1);
    Draw();
    EXPECT_EQ(BackPixel(639, 479), kRed);
    EXPECT_EQ(BackPixel(0, 0), kRed);
    EXPECT_EQ(BackPixel(10, 10), 0u);
}

// --- order ----------------------------------------------------------------------

TEST_F(DrawTest, TablesAndSlotsAreDrawnInTheirOrder) {
    const int32_t red = Solid("r", 20, 20, kRed);
    const int32_t green = Solid("g", 20, 20, 0x00ff00);
    const int32_t blue = Solid("b", 20, 20, 0x0000ff);
    g_state = 51;
    // Each pair shares one place on the screen, and the colour that remains belongs to whichever
    // was drawn later. Layer 4 is filled before layer 0 so that the order of assignment cannot
    // decide the result.
    g_layers[4] = {red, 100, 100, 20, 20, 1};
    g_layers[0] = {blue, 100, 100, 20, 20, 1};  // under layer 4
    g_props[0] = Sprite(green, 200, 100, 1);
    g_shadows[3] = Sprite(blue, 200, 100, 1);  // under the prop
    g_hud[0] = Sprite(green, 300, 100, 1);
    g_actors[3] = Sprite(red, 300, 100, 1);  // under the hud
    g_msgSprites[0] = Sprite(blue, 400, 100, 1);
    g_hud[24] = Sprite(red, 400, 100, 1);  // under the message sprites
    Draw();
    EXPECT_EQ(BackPixel(105, 105), kRed);
    EXPECT_EQ(BackPixel(205, 105), 0x00ff00u);
    EXPECT_EQ(BackPixel(305, 105), 0x00ff00u);
    EXPECT_EQ(BackPixel(405, 105), 0x0000ffu);
}

TEST_F(DrawTest, TheWholeCallSequence) {
    // Widths and heights differ everywhere, so that a swap shows.
    const auto sized = [](int32_t image, int32_t x, int32_t y, int32_t fade, int32_t w, int32_t h) {
        SpriteSlot s = Sprite(image, x, y, fade);
        s.width = w;
        s.height = h;
        // The source corner is shifted away from the screen position, so mixing up the two pairs
        // of arguments would also show.
        s.srcX = x + 100;
        s.srcY = y + 200;
        return s;
    };
    g_state = 50;
    g_layers[2] = {1, 0, 0, 480, 640, 1};
    g_shadows[0] = sized(2, 10, 20, 1, 14, 9);
    g_shadows[1] = sized(2, 30, 20, 5, 14, 9);  // not drawn
    g_props[1] = sized(3, 40, 50, 1, 25, 15);
    g_actors[1] = sized(4, 60, 70, 30, 33, 19);
    // Slot 24 is filled before slot 23, yet its call must come after it, because slots are drawn
    // by index.
    g_hud[24] = sized(5, 0, 0, 100, 640, 480);
    g_hud[23] = sized(6, 1, 1, 1, 31, 17);
    g_msgSprites[3] = sized(7, 2, 2, 1, 12, 5);
    Draw();
    // Fades 30 and 100 give opacities 225 and 155. Each blended draw sets the state and resets it
    // at once, so the opaque draws that follow, such as the prop after the shadow, need no call of
    // their own.
    EXPECT_EQ(DrawCalls(), (std::vector<std::string>{
                               "DrawGraphPart(0,0,0,0,640,480,1,0,0)",
                               "SetBlendState(1,110)",
                               "DrawGraphPart(10,20,110,220,14,9,2,1,0)",
                               "SetBlendState(0,0)",
                               "DrawGraphPart(40,50,140,250,25,15,3,1,0)",
                               "SetBlendState(1,225)",
                               "DrawGraphPart(60,70,160,270,33,19,4,1,0)",
                               "SetBlendState(0,0)",
                               "DrawGraphPart(1,1,101,201,31,17,6,1,0)",
                               "SetBlendState(1,155)",
                               "DrawGraphPart(0,0,100,200,640,480,5,1,0)",
                               "SetBlendState(0,0)",
                               "DrawGraphPart(2,2,102,202,12,5,7,1,0)",
                           }));
    EXPECT_EQ(headless::Calls().size(), DrawCalls().size() + 1) << "only ClearDrawTarget besides";
}

TEST_F(DrawTest, TheStepChangesNoGlobal) {
    g_state = 51;
    // Fade 40 sends this sprite down the blended path, while the layer below takes the opaque one.
    g_hud[0] = Sprite(3, 1, 2, 40);
    g_layers[0] = {1, 0, 0, 480, 640, 1};
    // A copy taken before the draw, compared byte by byte afterwards, covers every field of the
    // slot at once.
    const SpriteSlot hud = g_hud[0];
    DrawSprites();
    EXPECT_EQ(std::memcmp(&hud, &g_hud[0], sizeof hud), 0);
    EXPECT_EQ(g_state, 51);
}

}  // namespace
