// The map strip: the scroll by the player's action and its ends, the tile
// under the view, the laying of the tiles, the timing of both kinds of change,
// the two swaps (tiles, strip, player, minimap marker, enemies' coordinates)
// and a tile that fails to load.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "runtime/globals.h"
#include "runtime/runtime.h"
#include "stage/stage.h"
#include "tests/support/game_fixture.h"
#include "tests/support/scene_stage_files.h"

namespace {

// Drives UpdateStageMap frame by frame and checks the globals it leaves behind. The fixture loads
// a stage, a test then overwrites the strip, player, enemy and overlay globals, calls the update
// and compares the results with the numbers in a case table below the test body. A room change
// runs through g_roomChange: 1 (strip end) or 10 (door) while the overlay darkens, 2 or 11 for the
// swap, 3 while it clears and 0 when done. The swap tests start directly at 2 or 11 with the
// overlay at 1, so one call performs the whole swap. Whether a tile image was released or replaced
// is judged by asking the headless platform for the size of its handle.
bool Live(int32_t handle) {
    int w = 0, h = 0;
    return headless::ImageSize(handle, &w, &h);
}

// A stage loaded (stage 0: no enemy placed by its script), then the strip
// set up as a test needs it.
class StageMapTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The files must exist before LoadScene reads them. They are written anew for each test,
        // so a test that deletes one does not affect the next.
        scenestage::WriteStageFiles();
        LoadScene(51);
        // A fatal failure here makes GoogleTest skip the test body, so no case runs on a
        // half-loaded stage.
        ASSERT_EQ(g_quit, 0);
        g_state = 51;
        // Fade 0 hides the overlay. The darkest value in a change is 1, not 0, so the two states
        // stay distinct.
        g_hud[24].fade = 0;  // the map uncovered, as in play
        // Drops the calls recorded during loading. The swap tests compare complete call lists,
        // which would otherwise begin with the loads of the stage itself.
        headless::TakeCalls();
    }
    // Measured from the minimap's own x, so the expected numbers do not depend on where the
    // minimap sits. Room 0 and room 2 use 9 to 85, room 1 and room 3 use 120 to 196, in steps of
    // 19 per tile: tile 4 of room 0 is 9 + 4 * 19 = 85.
    static int32_t MarkerRelX() { return g_hud[11].x - g_hud[10].x; }
    // The three values belong together: x -2560 goes with tile 4 and end 1 (right), x 0 with tile
    // 0 and end 2 (left). End 0 leaves the strip free to scroll. Some cases break the pairing on
    // purpose.
    static void PlaceStrip(int32_t stripX, int32_t mapTile, int32_t scrollEnd) {
        g_layers[0].x = stripX;
        g_mapTile = mapTile;
        g_scrollEnd = scrollEnd;
    }
    // The image handles of the five tiles.
    static std::vector<int32_t> TileImages() {
        // Copied before the swap, because the slots are overwritten by it and the old handles are
        // needed afterwards to check their release.
        std::vector<int32_t> out;
        for (const LayerSlot& tile : g_layers) out.push_back(tile.image);
        return out;
    }
    // The release and load calls expected when the tiles `old` are replaced
    // by the room with `prefix` ("map_b"), up to tile `upTo` (1 to 5).
    static std::vector<std::string> TileCalls(const std::vector<int32_t>& old, const std::string& prefix,
                                              int upTo = 5) {
        // The order is part of the expectation: a tile is released and its successor loaded before
        // the next tile is touched.
        std::vector<std::string> out;
        for (int n = 1; n <= upTo; ++n) {
            // File names count from 1 and slots from 0, so "map_b1" replaces the handle in old[0].
            out.push_back("FreeGraphHandle(" + std::to_string(old[n - 1]) + ",0)");
            out.push_back("LoadGraphFromFile(\"" + gametest::ImagePath(prefix + std::to_string(n)) + "\")");
        }
        return out;
    }
};

// --- Scroll and the tile under the view -------------------------------------

struct ScrollCase {
    const char* name;
    // Tile k lies at strip x + 640 * k, which is what decides mapTileAfter. With strip x -1000,
    // tile 2 is at 280.
    int stripX, mapTile, scrollEnd;
    // Actions 1 and 2 walk and run right, 3 and 4 walk and run left, 5 and 6 sneak. Facing 0 is
    // right and 1 is left.
    int action, facing;
    int stripAfter, mapTileAfter, scrollEndAfter;
    // The change in the marker's x: 19 for a step to the next tile, -19 for a step back, 0 while
    // the tile stays the same.
    int markerMove;
};
// GoogleTest finds this overload through the argument's type and prints the case's name in failure
// messages instead of its raw bytes.
void PrintTo(const ScrollCase& c, std::ostream* os) { *os << c.name; }
class StageScrollTest : public StageMapTest, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(StageScrollTest, MovesTheStripByTheAction) {
    const ScrollCase& c = GetParam();
    PlaceStrip(c.stripX, c.mapTile, c.scrollEnd);
    g_playerAction = c.action;
    g_playerFacing = c.facing;
    // The marker is checked as a difference, so the cases need not know where the loaded layout
    // put it.
    const int32_t marker = g_hud[11].x;
    UpdateStageMap();
    EXPECT_EQ(g_layers[0].x, c.stripAfter);
    EXPECT_EQ(g_mapTile, c.mapTileAfter);
    EXPECT_EQ(g_scrollEnd, c.scrollEndAfter);
    EXPECT_EQ(g_hud[11].x - marker, c.markerMove);
}

// Walking moves 2 px, running 4 and sneaking 1. Walking and running take their direction from the
// action, sneaking from the facing. A step past an end is cut back: -2558 - 4 = -2562 becomes
// -2560 and end 1 is set, and landing exactly on -2560 sets it as well. The tile changes just when
// the strip moves: at -1700 tile 2 is already at -420, beyond the limit of -340, yet standing
// still keeps tile 2.
INSTANTIATE_TEST_SUITE_P(
    Map, StageScrollTest,
    ::testing::Values(
        ScrollCase{"WalkRight", -1000, 2, 0, 1, 0, -1002, 2, 0, 0},
        ScrollCase{"RunRight", -1000, 2, 0, 2, 0, -1004, 2, 0, 0},
        ScrollCase{"WalkLeft", -1000, 2, 0, 3, 1, -998, 2, 0, 0},
        ScrollCase{"RunLeft", -1000, 2, 0, 4, 1, -996, 2, 0, 0},
        ScrollCase{"SneakFacingRight", -1000, 2, 0, 5, 0, -1001, 2, 0, 0},
        ScrollCase{"SneakFacingLeft", -1000, 2, 0, 5, 1, -999, 2, 0, 0},
        ScrollCase{"OtherSneakCodeFacingLeft", -1000, 2, 0, 6, 1, -999, 2, 0, 0},
        ScrollCase{"OtherSneakCodeFacingRight", -1000, 2, 0, 6, 0, -1001, 2, 0, 0},
        ScrollCase{"WalkRightFacingLeftStillLeft", -1000, 2, 0, 1, 1, -1002, 2, 0, 0},
        ScrollCase{"Stand", -1000, 2, 0, 0, 0, -1000, 2, 0, 0},
        ScrollCase{"Mash", -1000, 2, 0, 7, 0, -1000, 2, 0, 0},
        ScrollCase{"Strike", -1000, 2, 0, 8, 0, -1000, 2, 0, 0},
        ScrollCase{"Defeat", -1000, 2, 0, 99, 1, -1000, 2, 0, 0},
        ScrollCase{"RunRightToTheRightEnd", -2558, 4, 0, 2, 0, -2560, 4, 1, 0},
        ScrollCase{"RunRightExactlyOntoTheRightEnd", -2556, 4, 0, 2, 0, -2560, 4, 1, 0},
        ScrollCase{"WalkLeftToTheLeftEnd", -1, 0, 0, 3, 1, 0, 0, 2, 0},
        ScrollCase{"RunLeftStopsAtTheLeftEnd", -3, 0, 0, 4, 1, 0, 0, 2, 0},
        ScrollCase{"AtTheRightEndNothingMoves", -2560, 4, 1, 4, 1, -2560, 4, 1, 0},
        ScrollCase{"AtTheLeftEndNothingMoves", 0, 0, 2, 1, 0, 0, 0, 2, 0},
        // Tile 2 from -339 to -341: tile 3 takes over; at exactly -340 not.
        ScrollCase{"TilePassesMinus340", -1619, 2, 0, 1, 0, -1621, 3, 0, 19},
        ScrollCase{"TileStopsAtMinus340", -1618, 2, 0, 1, 0, -1620, 2, 0, 0},
        ScrollCase{"TilePasses340", -941, 2, 0, 3, 1, -939, 1, 0, -19},
        ScrollCase{"TileStopsAt340", -942, 2, 0, 3, 1, -940, 2, 0, 0},
        ScrollCase{"NoMoveNoTileChange", -1700, 2, 0, 0, 0, -1700, 2, 0, 0},
        ScrollCase{"AtAnEndNoTileChange", -2560, 3, 1, 2, 0, -2560, 3, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// From the layout's start, walking right all the way: the marker follows the
// tiles to the end of room 0's cell.
TEST_F(StageMapTest, WalkingTheWholeStripMovesTheMarkerTileByTile) {
    g_playerAction = 2;
    std::vector<int> tiles;
    // The limits only keep a broken scroll from looping forever. At 4 px a frame 400 frames cover
    // 1600 px, more than the way from tile 2 to the right end; the way back is 2560 / 4 = 640
    // frames, under the 700 allowed below.
    for (int i = 0; i < 400 && g_scrollEnd == 0; ++i) {
        UpdateStageMap();
        // Records a tile only when it differs from the last one, so the list shows the order of
        // changes and would expose a skipped tile or a flicker between two.
        if (tiles.empty() || tiles.back() != g_mapTile) tiles.push_back(g_mapTile);
    }
    EXPECT_EQ(tiles, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(g_layers[0].x, -2560);
    EXPECT_EQ(g_scrollEnd, 1);
    EXPECT_EQ(MarkerRelX(), 85);
    g_playerAction = 4;
    // While the end flag is set the strip ignores the action, so without this reset the loop below
    // would not run even once.
    g_scrollEnd = 0;  // as the player routine does once the sprite is back in the middle
    tiles.clear();
    for (int i = 0; i < 700 && g_scrollEnd == 0; ++i) {
        UpdateStageMap();
        if (tiles.empty() || tiles.back() != g_mapTile) tiles.push_back(g_mapTile);
    }
    EXPECT_EQ(tiles, (std::vector<int>{4, 3, 2, 1, 0}));
    EXPECT_EQ(g_layers[0].x, 0);
    EXPECT_EQ(g_scrollEnd, 2);
    // Four tiles back from 85 is 85 - 4 * 19 = 9, so the steps left undo the steps right without
    // drift.
    EXPECT_EQ(MarkerRelX(), 9);
}

// --- Laying the tiles ------------------------------------------------------

struct LayCase {
    int stripX;
    // The expected fade of tiles 0 to 4, where 1 is shown and 0 is hidden.
    std::vector<int> shown;
};
void PrintTo(const LayCase& c, std::ostream* os) { *os << "strip x " << c.stripX; }
class StageLayTilesTest : public StageMapTest, public ::testing::WithParamInterface<LayCase> {};

TEST_P(StageLayTilesTest, TilesSideBySideShownWhileOnTheScreen) {
    const LayCase& c = GetParam();
    // End 1 is set even for strips that are not at an end. It blocks scrolling, so the strip x
    // stays exactly as given.
    PlaceStrip(c.stripX, 2, 1);
    for (int k = 1; k < 5; ++k) g_layers[k].x = 12345;  // laid afresh whatever they held
    UpdateStageMap();
    std::vector<int> shown;
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(g_layers[k].x, c.stripX + 640 * k) << k;
        EXPECT_EQ(g_layers[k].y, 80) << k;
        shown.push_back(g_layers[k].fade);
    }
    EXPECT_EQ(shown, c.shown);
}

// A tile is shown while its x is above -640 and below 640. At strip x -640 tile 0 is at -640 and
// tile 2 at 640, both just off the screen, so only tile 1 shows; one pixel earlier, at -639, tile
// 0 still shows beside it. The sign is dropped from the names because GoogleTest does not allow a
// minus in them.
INSTANTIATE_TEST_SUITE_P(Map, StageLayTilesTest,
                         ::testing::Values(LayCase{0, {1, 0, 0, 0, 0}}, LayCase{-2560, {0, 0, 0, 0, 1}},
                                           LayCase{-1280, {0, 0, 1, 0, 0}}, LayCase{-1, {1, 1, 0, 0, 0}},
                                           LayCase{-639, {1, 1, 0, 0, 0}}, LayCase{-640, {0, 1, 0, 0, 0}},
                                           LayCase{-1919, {0, 0, 1, 1, 0}}, LayCase{-2559, {0, 0, 0, 1, 1}}),
                         [](const auto& info) { return "StripX" + std::to_string(-info.param.stripX); });

// --- Timing of the changes ---------------------------------------------------

struct TimingCase {
    const char* name;
    int start;       // g_roomChange set by the player routine: 1 or 10
    int swapFrame;   // the frame whose step reaches the swap state (2 or 11)
    int firstFadeIn; // overlay fade after the swap frame
    int endFrame;    // frame in which the overlay is hidden again
};
void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.name; }
class StageChangeTimingTest : public StageMapTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(StageChangeTimingTest, OverlayFadesOutSwapsAndFadesIn) {
    const TimingCase& c = GetParam();
    PlaceStrip(-2560, 4, 1);
    g_actors[1].x = 640;  // past the right end of room 0
    g_hud[24].fade = 250;
    g_roomChange = c.start;
    if (c.start == 10) g_doorMode = 1;
    const int swapState = c.start + 1;
    // One frame more than the change lasts, to show that the overlay stays hidden and no new
    // change begins.
    for (int f = 1; f <= c.endFrame + 1; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        UpdateStageMap();
        int fade, change;
        if (f <= 24) {
            // From 250 down to 10 in frame 24. The step in frame 25 would give 0, the value for
            // hidden, so the fade is held at 1 there and the swap state is entered.
            fade = 250 - 10 * f;
            change = c.start;
        } else if (f == 25) {
            fade = 1;
            change = swapState;
        } else if (f < c.endFrame) {
            // Counts from frame 26, where the swap happens. At a strip end that frame already
            // includes a fade step and shows 11; a door shows 1. Both show 241 as their last
            // value, in frames 49 and 50, and are hidden by the step after it.
            fade = c.firstFadeIn + 10 * (f - 26);
            change = 3;
        } else {
            fade = 0;
            change = 0;
        }
        // Fatal, because one wrong frame shifts the ones after it and would repeat the same
        // failure many times.
        ASSERT_EQ(g_hud[24].fade, fade);
        ASSERT_EQ(g_roomChange, change);
        // Until frame 25 the old room stays current. From room 0 the strip end leads to room 1 and
        // the door to room 2.
        EXPECT_EQ(g_room, f >= 26 ? (c.start == 1 ? 1 : 2) : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Map, StageChangeTimingTest,
                         ::testing::Values(TimingCase{"StripEnd", 1, 25, 11, 50}, TimingCase{"Door", 10, 25, 1, 51}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The strip-end swap ------------------------------------------------------

struct EndCase {
    const char* name;
    int room, playerX, stripX, mapTile, markerRel;
    // srcX and srcY are the player's values after the swap: 0, 0 when entering at the left end,
    // 2250, 180 when entering at the right end.
    int roomAfter, stripAfter, mapTileAfter, scrollEndAfter, playerXAfter, srcX, srcY, markerRelAfter;
    const char* tiles;
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }
class StageStripEndTest : public StageMapTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(StageStripEndTest, EntersTheOtherRoomOfTheFloorAtTheFarEnd) {
    const EndCase& c = GetParam();
    g_room = c.room;
    // The end flag follows from the strip: x 0 is the left end (2), -2560 the right end (1).
    PlaceStrip(c.stripX, c.mapTile, c.stripX == 0 ? 2 : 1);
    g_hud[11].x = g_hud[10].x + c.markerRel;
    // A value no layout row would give, so a write to the marker's y during the swap shows up.
    g_hud[11].y = 999;
    g_actors[1].x = c.playerX;
    // Neither number is an expected result, so the test fails if the swap leaves them as they are.
    g_actors[1].srcX = 750;
    g_actors[1].srcY = 360;
    g_playerFacing = 1;
    g_playerAction = 2;  // still running: the strip does not move at an end
    g_roomChange = 2;
    g_hud[24].fade = 1;
    const std::vector<int32_t> old = TileImages();

    EXPECT_EQ(UpdateStageMap(), 0);
    EXPECT_EQ(gametest::DescribeCalls({"FreeGraphHandle", "LoadGraphFromFile"}), TileCalls(old, c.tiles));
    for (int k = 0; k < 5; ++k) {
        EXPECT_FALSE(Live(old[k])) << "old tile " << k << " released";
        EXPECT_TRUE(Live(g_layers[k].image)) << k;
    }
    EXPECT_EQ(g_room, c.roomAfter);
    EXPECT_EQ(g_layers[0].x, c.stripAfter);
    EXPECT_EQ(g_layers[4].x, c.stripAfter + 2560) << "laid in the same frame";
    // Only the tile at the end being entered fills the screen: tile 0 at strip x 0, tile 4 at
    // -2560.
    EXPECT_EQ(g_layers[c.stripAfter == 0 ? 0 : 4].fade, 1);
    EXPECT_EQ(g_mapTile, c.mapTileAfter);
    EXPECT_EQ(g_scrollEnd, c.scrollEndAfter);
    EXPECT_EQ(g_actors[1].x, c.playerXAfter);
    EXPECT_EQ(g_actors[1].srcX, c.srcX);
    EXPECT_EQ(g_actors[1].srcY, c.srcY);
    EXPECT_EQ(g_playerFacing, 1) << "the facing is not changed";
    EXPECT_EQ(MarkerRelX(), c.markerRelAfter);
    EXPECT_EQ(g_hud[11].y, 999) << "the same floor";
    EXPECT_EQ(g_roomChange, 3);
    EXPECT_EQ(g_hud[24].fade, 11) << "the first fade-in step in the same frame";
}

// Leaving past one end always enters at the opposite one: right of room 0 leads to the left end of
// room 1, where the strip is 0 and the player's x is 0; left of room 2 leads to the right end of
// room 3, with strip -2560 and player x 490. The marker jumps between end tiles, such as 85 to
// 120, but just when it stands on the expected one, so 66 stays 66.
INSTANTIATE_TEST_SUITE_P(
    Map, StageStripEndTest,
    ::testing::Values(EndCase{"Room1PastTheRightEnd", 1, 640, -2560, 4, 196, 0, 0, 0, 2, 0, 0, 0, 9, "map_a"},
                      EndCase{"Room0PastTheRightEnd", 0, 652, -2560, 4, 85, 1, 0, 0, 2, 0, 0, 0, 120, "map_b"},
                      EndCase{"Room2PastTheLeftEnd", 2, -150, 0, 0, 9, 3, -2560, 4, 1, 490, 2250, 180, 196, "map_d"},
                      EndCase{"Room3PastTheLeftEnd", 3, -160, 0, 0, 120, 2, -2560, 4, 1, 490, 2250, 180, 85, "map_c"},
                      // A marker off its end tile is not moved.
                      EndCase{"MarkerElsewhereStays", 0, 640, -2560, 4, 66, 1, 0, 0, 2, 0, 0, 0, 66, "map_b"}),
    [](const auto& info) { return std::string(info.param.name); });

// Each enemy's x through a strip end: the room being left turns it into a
// room x, the room entered into a screen x moved clear of the player.
struct EnemyEndCase {
    const char* name;
    int playerRoom, playerX, stripX;
    // enemyX is a screen x if the enemy is in the room being left, otherwise a room x.
    int enemyRoom, enemyX, facing;
    int expectedX;
};
void PrintTo(const EnemyEndCase& c, std::ostream* os) { *os << c.name; }
class StageStripEndEnemyTest : public StageMapTest, public ::testing::WithParamInterface<EnemyEndCase> {};

TEST_P(StageStripEndEnemyTest, ConvertsAndClampsBothEnemies) {
    const EnemyEndCase& c = GetParam();
    // Both enemies run through one loaded stage, so everything the first swap changed, including
    // the room, the strip, the player's x and the fade, is set again in each round.
    for (int enemy : {1, 2}) {
        SCOPED_TRACE("enemy " + std::to_string(enemy));
        g_room = c.playerRoom;
        PlaceStrip(c.stripX, c.stripX == 0 ? 0 : 4, c.stripX == 0 ? 2 : 1);
        g_actors[1].x = c.playerX;
        g_roomChange = 2;
        g_hud[24].fade = 1;
        // The other enemy waits in a room that plays no part.
        const int other = enemy == 1 ? 3 : 0;
        // Enemy 1 is g_actors[0] and enemy 2 is g_actors[3]. The one not under test is put on the
        // floor the player is not on, so its x of 777 must survive.
        g_enemy1Room = enemy == 1 ? c.enemyRoom : (c.playerRoom < 2 ? 3 : 0);
        g_enemy2Room = enemy == 2 ? c.enemyRoom : (c.playerRoom < 2 ? 3 : 0);
        g_actors[enemy == 1 ? 0 : 3].x = c.enemyX;
        g_actors[other].x = 777;
        g_enemy1Facing = g_enemy2Facing = c.facing;
        UpdateStageMap();
        // A failed tile load ends the update before any coordinates are converted, which would
        // make the checks below misleading.
        ASSERT_EQ(g_quit, 0);
        EXPECT_EQ(g_actors[enemy == 1 ? 0 : 3].x, c.expectedX);
        EXPECT_EQ(g_actors[other].x, 777) << "the enemy in an uninvolved room keeps its room x";
    }
}

// Leaving subtracts the old strip x: 100 + 2560 = 2660. Entering adds the new one: 3100 - 2560 =
// 540, which is too near the player at 490 and is pulled back to 300 or 340. An enemy facing the
// player is kept further off: 200 rather than 150 from the left end, and 190 rather than 150 from
// the right end. A result that is already clear, such as 2600 - 2560 = 40, is kept.
INSTANTIATE_TEST_SUITE_P(
    Map, StageStripEndEnemyTest,
    ::testing::Values(
        // Room 0 left past its right end (strip x -2560) into room 1 at its left end.
        EnemyEndCase{"LeftBehindKeepsItsPlaceInRoomX", 0, 640, -2560, 0, 100, 0, 2660},
        EnemyEndCase{"EnteredRoomFacingLeftAtLeast200", 0, 640, -2560, 1, 100, 1, 200},
        EnemyEndCase{"EnteredRoomFacingRightAtLeast150", 0, 640, -2560, 1, 100, 0, 150},
        EnemyEndCase{"EnteredRoomFarAwayNotMoved", 0, 640, -2560, 1, 800, 1, 800},
        EnemyEndCase{"EnteredRoomAt200FacingLeftNotMoved", 0, 640, -2560, 1, 200, 1, 200},
        // Room 1 left past its left end (strip x 0) into room 0 at its right end.
        EnemyEndCase{"RightEndFacingRightAtMost300", 1, -150, 0, 0, 3100, 0, 300},
        EnemyEndCase{"RightEndFacingLeftAtMost340", 1, -150, 0, 0, 3100, 1, 340},
        EnemyEndCase{"RightEndFarAwayNotMoved", 1, -150, 0, 0, 2600, 0, 40},
        EnemyEndCase{"LeftBehindAtTheLeftEnd", 1, -150, 0, 1, -20, 0, -20},
        // The other floor is not touched.
        EnemyEndCase{"OtherFloorUntouched", 0, 640, -2560, 2, 1234, 0, 1234}),
    [](const auto& info) { return std::string(info.param.name); });

// Enemy 2 left behind has noticed the player when it stood within 300 px
// facing the player; in another room its flag stays.
struct NoticeCase {
    const char* name;
    // noticedBefore is mostly the opposite of the expected result, so a flag that was merely left
    // alone fails the case. Where the flag must be kept, both are equal.
    int enemyRoom, enemyX, facing, noticedBefore;
    int noticed;
};
void PrintTo(const NoticeCase& c, std::ostream* os) { *os << c.name; }
class StageNoticeTest : public StageMapTest, public ::testing::WithParamInterface<NoticeCase> {};

TEST_P(StageNoticeTest, SetAnewWhenEnemy2IsLeftBehind) {
    const NoticeCase& c = GetParam();
    PlaceStrip(-2560, 4, 1);
    // The distance is taken from this x before the swap moves the player to 0.
    g_actors[1].x = 640;
    g_roomChange = 2;
    g_hud[24].fade = 1;
    g_enemy2Room = c.enemyRoom;
    g_actors[3].x = c.enemyX;
    g_enemy2Facing = c.facing;
    g_enemy2Noticed = c.noticedBefore;
    UpdateStageMap();
    EXPECT_EQ(g_enemy2Noticed, c.noticed);
}

// The limit is exclusive on both sides of 640: 939 and 341 are 299 px away and count, 940 and 340
// are 300 px away and do not. Ahead of the player the enemy must face left (1), behind the player
// right (0); at the same x it does not count.
INSTANTIATE_TEST_SUITE_P(Map, StageNoticeTest,
                         ::testing::Values(NoticeCase{"AheadFacingThePlayer", 0, 700, 1, 0, 1},
                                           NoticeCase{"AheadFacingAway", 0, 700, 0, 1, 0},
                                           NoticeCase{"Ahead299", 0, 939, 1, 0, 1},
                                           NoticeCase{"Ahead300", 0, 940, 1, 1, 0},
                                           NoticeCase{"SamePlace", 0, 640, 1, 1, 0},
                                           NoticeCase{"Behind299FacingThePlayer", 0, 341, 0, 0, 1},
                                           NoticeCase{"Behind300", 0, 340, 0, 1, 0},
                                           NoticeCase{"BehindFacingAway", 0, 500, 1, 1, 0},
                                           NoticeCase{"InTheRoomEnteredKeepsOne", 1, 700, 1, 1, 1},
                                           NoticeCase{"ElsewhereKeepsZero", 3, 700, 1, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The door swap ------------------------------------------------------------

struct DoorCase {
    // The marker moves 34 px up on the way from rooms 0 and 1 to rooms 2 and 3, and 34 px down on
    // the way back.
    int room, roomAfter, markerRowMove;
    const char* tiles;
};
void PrintTo(const DoorCase& c, std::ostream* os) { *os << "room " << c.room; }
class StageDoorTest : public StageMapTest, public ::testing::WithParamInterface<DoorCase> {};

TEST_P(StageDoorTest, GoesToTheOtherFloorAtTheSamePlace) {
    const DoorCase& c = GetParam();
    g_room = c.room;
    // The middle of the strip, away from both ends, so any reset of the strip, tile or end flag
    // would be visible.
    PlaceStrip(-1000, 2, 0);
    const int32_t markerX = g_hud[11].x, markerY = g_hud[11].y;
    g_actors[1].x = 245;
    g_actors[1].srcX = 300;
    g_actors[1].srcY = 180;
    g_roomChange = 11;
    g_doorMode = 1;
    g_hud[24].fade = 1;
    g_enemy2Noticed = 1;
    g_enemy1Room = c.room;        // left behind: to room x
    g_actors[0].x = 100;
    g_enemy2Room = c.roomAfter;   // in the room entered: to screen x, not clamped
    // Becomes 1250 - 1000 = 250, just 5 px from the player at 245. The strip-end swap would move
    // such an enemy away; the door swap must not.
    g_actors[3].x = 1250;
    g_enemy2Facing = 1;
    const std::vector<int32_t> old = TileImages();

    UpdateStageMap();
    EXPECT_EQ(gametest::DescribeCalls({"FreeGraphHandle", "LoadGraphFromFile"}), TileCalls(old, c.tiles));
    EXPECT_EQ(g_room, c.roomAfter);
    EXPECT_EQ(g_layers[0].x, -1000);
    EXPECT_EQ(g_mapTile, 2);
    EXPECT_EQ(g_scrollEnd, 0);
    EXPECT_EQ(g_actors[1].x, 245);
    EXPECT_EQ(g_actors[1].srcX, 300);
    EXPECT_EQ(g_actors[1].srcY, 180);
    EXPECT_EQ(g_hud[11].x, markerX);
    EXPECT_EQ(g_hud[11].y, markerY + c.markerRowMove);
    // Screen x 100 minus the strip x of -1000 gives room x 1100.
    EXPECT_EQ(g_actors[0].x, 1100);
    EXPECT_EQ(g_actors[3].x, 250) << "right on the player, and not moved";
    EXPECT_EQ(g_enemy2Noticed, 0);
    EXPECT_EQ(g_roomChange, 3);
    // Unlike the strip-end swap, which already shows 11 after this call; this is why a door change
    // lasts one frame longer.
    EXPECT_EQ(g_hud[24].fade, 1) << "no fade step in the frame of the door swap";
}

INSTANTIATE_TEST_SUITE_P(Map, StageDoorTest,
                         ::testing::Values(DoorCase{0, 2, -34, "map_c"}, DoorCase{1, 3, -34, "map_d"},
                                           DoorCase{2, 0, 34, "map_a"}, DoorCase{3, 1, 34, "map_b"}),
                         [](const auto& info) { return "FromRoom" + std::to_string(info.param.room); });

// Through a door from room 0 to room 2 with the strip at -1000, each enemy
// by its own room: left behind to room x, in the room entered to screen x,
// elsewhere untouched.
struct DoorEnemyCase {
    const char* name;
    int enemy1Room, enemy2Room;
    int enemy1X, enemy2X;  // after the swap, from 100 and 1250
};
void PrintTo(const DoorEnemyCase& c, std::ostream* os) { *os << c.name; }
class StageDoorEnemyTest : public StageMapTest, public ::testing::WithParamInterface<DoorEnemyCase> {};

TEST_P(StageDoorEnemyTest, ConvertsEachEnemyByItsRoom) {
    const DoorEnemyCase& c = GetParam();
    PlaceStrip(-1000, 2, 0);
    g_roomChange = 11;
    g_doorMode = 1;
    g_hud[24].fade = 1;
    g_enemy1Room = c.enemy1Room;
    g_enemy2Room = c.enemy2Room;
    g_actors[0].x = 100;
    g_actors[3].x = 1250;
    UpdateStageMap();
    ASSERT_EQ(g_room, 2);
    EXPECT_EQ(g_actors[0].x, c.enemy1X);
    EXPECT_EQ(g_actors[3].x, c.enemy2X);
}

// The strip x is the same before and after a door, so leaving adds 1000 and entering subtracts
// 1000. An enemy in the room entered may end up off the screen, as 100 - 1000 = -900 shows.
INSTANTIATE_TEST_SUITE_P(Map, StageDoorEnemyTest,
                         ::testing::Values(DoorEnemyCase{"EnemyTwoLeftBehindEnemyOneAhead", 2, 0, -900, 2250},
                                           DoorEnemyCase{"BothLeftBehind", 0, 0, 1100, 2250},
                                           DoorEnemyCase{"BothAhead", 2, 2, -900, 250},
                                           DoorEnemyCase{"NeitherInvolved", 1, 3, 100, 1250}),
                         [](const auto& info) { return std::string(info.param.name); });

// Room 3 is neither the room left (0) nor the one entered (2). A strip-end swap keeps the flag of
// an enemy outside the room being left, whereas a door clears it regardless. g_doorMode is not set
// here: state 11 alone brings about the clearing.
TEST_F(StageMapTest, NoticedIsClearedThroughADoorWhereverEnemy2Is) {
    g_roomChange = 11;
    g_hud[24].fade = 1;
    g_enemy2Room = 3;
    g_enemy2Noticed = 1;
    UpdateStageMap();
    EXPECT_EQ(g_enemy2Noticed, 0);
}

// From room 0's right end into room 1 and on to its tile 3: the marker ends
// on the place of stage 0's target.
TEST_F(StageMapTest, TheMarkerReachesStageZerosTargetInRoom1Tile3) {
    PlaceStrip(-2560, 4, 1);
    g_hud[11].x = g_hud[10].x + 85;
    g_actors[1].x = 640;
    g_hud[24].fade = 250;
    g_roomChange = 1;
    // Exactly the length of a strip-end change, from the first darkening step to the hidden
    // overlay.
    for (int f = 0; f < 50; ++f) UpdateStageMap();
    ASSERT_EQ(g_roomChange, 0);
    ASSERT_EQ(g_room, 1);
    // The swap leaves the end flag at 2 (left), which would hold the strip still.
    g_scrollEnd = 0;
    g_playerAction = 1;
    // Tile 3 takes over once tile 2 is below -340, at strip x -1622. At 2 px a frame that takes
    // 811 frames, well within the limit.
    for (int f = 0; f < 2000 && g_mapTile < 3; ++f) UpdateStageMap();
    // Tile 3 of room 1 is 120 + 3 * 19 = 177 from the minimap's x.
    EXPECT_EQ(g_hud[11].x, 577);
    EXPECT_EQ(g_hud[11].y, 445);
}

// --- A tile that fails to load ---------------------------------------------

struct FailCase {
    const char* name;
    int room, change;
    const char* missing;
    const char* tiles;
};
void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }
class StageTileFailTest : public StageMapTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(StageTileFailTest, EndsTheFrameWithTheOverlayOpaque) {
    const FailCase& c = GetParam();
    // Removed after SetUp has loaded the first room, so the failure falls in the swap and not in
    // the loading of the stage. The check makes sure the file was there to remove.
    ASSERT_EQ(std::remove(("GDF/" + std::string(c.missing)).c_str()), 0);
    g_room = c.room;
    PlaceStrip(-2560, 4, 1);
    g_actors[1].x = 640;
    g_roomChange = c.change;
    g_hud[24].fade = 1;
    // The marker, the prop and the tiles get fades that serve as marks: a later step of the frame
    // that still ran would overwrite them.
    g_hud[11].fade = 40;
    g_props[0].fade = 7;
    for (LayerSlot& tile : g_layers) tile.fade = 5;
    const std::vector<int32_t> old = TileImages();

    EXPECT_EQ(UpdateStageMap(), -1);
    EXPECT_EQ(g_quit, 1);
    EXPECT_EQ(gametest::DescribeCalls({"FreeGraphHandle", "LoadGraphFromFile"}),
              [&] {
                  // Three tiles give six calls; without the last, the list ends with the release
                  // of the old third tile.
                  std::vector<std::string> calls = TileCalls(old, c.tiles, 3);
                  calls.pop_back();  // the missing file is never handed to the platform
                  return calls;
              }());
    EXPECT_TRUE(Live(g_layers[0].image));
    EXPECT_TRUE(Live(g_layers[1].image));
    EXPECT_NE(g_layers[0].image, old[0]) << "replaced before the failure";
    // The old third image is already released when the load fails, so the slot holds -1 and not a
    // dead handle. Tiles 4 and 5 were never reached and keep their old images.
    EXPECT_EQ(g_layers[2].image, -1);
    EXPECT_EQ(g_layers[3].image, old[3]);
    EXPECT_EQ(g_layers[4].image, old[4]);
    // State, room, strip and player change only after the tiles have loaded, so a failure leaves
    // them at their values from before the call.
    EXPECT_EQ(g_roomChange, c.change);
    EXPECT_EQ(g_hud[24].fade, 1);
    EXPECT_EQ(g_room, c.room);
    EXPECT_EQ(g_layers[0].x, -2560);
    EXPECT_EQ(g_actors[1].x, 640);
    for (const LayerSlot& tile : g_layers) EXPECT_EQ(tile.fade, 5) << "the tiles are not laid";
    EXPECT_EQ(g_hud[11].fade, 40) << "the props and minimap steps are skipped";
    EXPECT_EQ(g_props[0].fade, 7);
}

// The third tile is the missing one, so each case has tiles replaced before the failure and tiles
// untouched after it. Both kinds of swap are covered because they enter through different states,
// 2 and 11.
INSTANTIATE_TEST_SUITE_P(Map, StageTileFailTest,
                         ::testing::Values(FailCase{"StripEnd", 0, 2, "map_b3", "map_b"},
                                           FailCase{"Door", 0, 11, "map_c3", "map_c"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
