// The steps of the map update after the tiles: the locker and the box on
// their tiles by room, the door marker with its bob and the door lock-out,
// the minimap's blinking player marker and enemy 1's room marker.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless.h"
#include "runtime/globals.h"
#include "runtime/runtime.h"
#include "screens/screens.h"
#include "stage/stage.h"
#include "tests/support/game_fixture.h"
#include "tests/support/scene_stage_files.h"

namespace {

class StagePropsTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        scenestage::WriteStageFiles();
        LoadScene(51);
        ASSERT_EQ(g_quit, 0);
        g_state = 51;
        g_hud[24].fade = 0;
    }
    // The strip standing still at `stripX` in `room`.
    static void Stand(int32_t room, int32_t stripX) {
        g_room = room;
        g_layers[0].x = stripX;
        g_scrollEnd = 1;
        g_playerAction = 0;
    }
};

// The layout shows the locker at (0, 80) and the door marker at (300, 354);
// the first stage frame, still under the title box, puts them where room 0
// with tile 2 in view has them.
TEST_F(StagePropsTest, TheFirstStageFrameReplacesTheLayoutsPlaces) {
    LoadScene(51);
    g_state = 51;
    UpdateState();
    EXPECT_EQ(g_props[0].x, 400);
    EXPECT_EQ(g_props[0].fade, 1);
    EXPECT_EQ(g_props[1].fade, 0);
    EXPECT_EQ(g_hud[17].fade, 0);
    EXPECT_EQ(g_hud[11].fade, 5) << "the player marker's blink has begun";
    EXPECT_EQ(g_msgSprites[1].fade, 0) << "no page yet: the text sheet hidden";
}

// Room by room, which prop stands where for the tiles shown.
struct PropCase {
    const char* name;
    int room, stripX;
    int lockerFade, lockerX;  // lockerX checked only while shown
    int boxFade, boxX;
};
void PrintTo(const PropCase& c, std::ostream* os) { *os << c.name; }
class StagePropPlaceTest : public StagePropsTest, public ::testing::WithParamInterface<PropCase> {};

TEST_P(StagePropPlaceTest, PlacesAtMostOnePropOnTheTilesShown) {
    const PropCase& c = GetParam();
    Stand(c.room, c.stripX);
    g_props[0].fade = 1 - c.lockerFade;  // the opposite of what is expected
    g_props[1].fade = 1 - c.boxFade;
    g_props[1].srcY = 89;
    UpdateStageMap();
    EXPECT_EQ(g_props[0].fade, c.lockerFade);
    EXPECT_EQ(g_props[1].fade, c.boxFade);
    if (c.lockerFade == 1) {
        EXPECT_EQ(g_props[0].x, c.lockerX);
    }
    if (c.boxFade == 1) {
        EXPECT_EQ(g_props[1].x, c.boxX);
    }
    const bool none = c.lockerFade == 0 && c.boxFade == 0;
    EXPECT_EQ(g_props[1].srcY, none ? 0 : 89) << "the box's cell goes back only when both are hidden";
    EXPECT_EQ(g_props[0].y, 80) << "the props' y is the layout's";
    EXPECT_EQ(g_props[1].y, 255);
}

INSTANTIATE_TEST_SUITE_P(
    Props, StagePropPlaceTest,
    ::testing::Values(PropCase{"Room0LockerOnTile2", 0, -1280, 1, 400, 0, 0},
                      PropCase{"Room0LockerOffTheScreenStillShown", 0, -1880, 1, -200, 0, 0},
                      PropCase{"Room0NothingAtTheLeftEnd", 0, 0, 0, 0, 0, 0},
                      PropCase{"Room1BoxOnTile0", 1, -500, 0, 0, 1, -100},
                      PropCase{"Room1LockerOnTile3", 1, -1920, 1, 330, 0, 0},
                      PropCase{"Room1NothingOnTiles1And2", 1, -1000, 0, 0, 0, 0},
                      PropCase{"Room2BoxOnTile2", 2, -1280, 0, 0, 1, 300},
                      PropCase{"Room2LockerOnTile4", 2, -2560, 1, 262, 0, 0},
                      PropCase{"Room2NothingOnTiles0And1", 2, -300, 0, 0, 0, 0},
                      PropCase{"Room3LockerOnTile1", 3, -640, 1, 302, 0, 0},
                      PropCase{"Room3BoxOnTile3", 3, -1800, 0, 0, 1, 570},
                      PropCase{"Room3NothingAtTheRightEnd", 3, -2560, 0, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Through a door from room 2 (box shown on tile 2) into room 0: in the same
// frame the box goes and the locker stands on tile 2.
TEST_F(StagePropsTest, ThroughADoorThePropsChangeInTheSameFrame) {
    Stand(2, -1280);
    UpdateStageMap();
    ASSERT_EQ(g_props[1].fade, 1);
    g_roomChange = 11;
    g_hud[24].fade = 1;
    UpdateStageMap();
    ASSERT_EQ(g_room, 0);
    EXPECT_EQ(g_props[1].fade, 0);
    EXPECT_EQ(g_props[0].fade, 1);
    EXPECT_EQ(g_props[0].x, 400);
}

// The door marker over the door tile shown, while the doors can be used.
struct DoorMarkerCase {
    const char* name;
    int room, stripX, doorMode;
    int fade, x;
};
void PrintTo(const DoorMarkerCase& c, std::ostream* os) { *os << c.name; }
class StageDoorMarkerTest : public StagePropsTest, public ::testing::WithParamInterface<DoorMarkerCase> {};

TEST_P(StageDoorMarkerTest, StandsOverTheDoorShown) {
    const DoorMarkerCase& c = GetParam();
    Stand(c.room, c.stripX);
    g_doorMode = c.doorMode;
    g_hud[17].fade = 1 - c.fade;
    g_hud[17].x = -1;
    g_markerBob = 5;
    UpdateStageMap();
    EXPECT_EQ(g_hud[17].fade, c.fade);
    EXPECT_EQ(g_hud[17].x, c.fade == 1 ? c.x : -1);
    EXPECT_EQ(g_markerBob, c.fade == 1 ? 6 : 5) << "the bob advances only while the marker shows";
}

INSTANTIATE_TEST_SUITE_P(
    Props, StageDoorMarkerTest,
    ::testing::Values(DoorMarkerCase{"Room0Tile1", 0, -600, 0, 1, 340},
                      DoorMarkerCase{"Room0Tile3", 0, -1800, 0, 1, 420},
                      DoorMarkerCase{"Room2Tile1", 2, -1000, 0, 1, -60},
                      DoorMarkerCase{"Room0Tile2IsNoDoor", 0, -1280, 0, 0, 0},
                      DoorMarkerCase{"Room1Tile2", 1, -1280, 0, 1, 300},
                      DoorMarkerCase{"Room3Tile2", 3, -1500, 0, 1, 80},
                      DoorMarkerCase{"Room3Tiles1And3AreNoDoors", 3, -1920, 0, 0, 0},
                      DoorMarkerCase{"Room0LockedOutAfterADoor", 0, -600, 1, 0, 0},
                      DoorMarkerCase{"Room0ConfinedByTheScript", 0, -600, 9, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StagePropsTest, DoorMarkerBobsInACycleOf25Frames) {
    Stand(1, -1280);
    g_hud[17].y = 354;
    std::vector<int> ys;
    for (int f = 0; f < 52; ++f) {
        UpdateStageMap();
        ys.push_back(g_hud[17].y);
    }
    const std::vector<int> cycle = {353, 353, 353, 352, 352, 352, 351, 351, 351, 350, 350, 350, 351,
                                    351, 351, 352, 352, 352, 353, 353, 353, 354, 354, 354, 354};
    std::vector<int> expected = cycle;
    expected.insert(expected.end(), cycle.begin(), cycle.end());
    expected.push_back(353);
    expected.push_back(353);
    EXPECT_EQ(ys, expected);
    EXPECT_EQ(g_markerBob, 2);
}

TEST_F(StagePropsTest, DoorMarkerHiddenKeepsItsBobAndHeight) {
    Stand(1, -1280);
    for (int f = 0; f < 11; ++f) UpdateStageMap();
    ASSERT_EQ(g_hud[17].y, 350);
    Stand(1, -500);  // tile 2 off the screen
    for (int f = 0; f < 30; ++f) UpdateStageMap();
    EXPECT_EQ(g_hud[17].fade, 0);
    EXPECT_EQ(g_markerBob, 11);
    Stand(1, -1280);
    UpdateStageMap();
    EXPECT_EQ(g_markerBob, 12);
    EXPECT_EQ(g_hud[17].y, 350);
    UpdateStageMap();
    EXPECT_EQ(g_hud[17].y, 351);
}

// After a door use (the player routine sets mode 1 in frame 1) the doors
// stay closed and the marker hidden for 251 frames.
TEST_F(StagePropsTest, DoorLockOutLasts251Frames) {
    Stand(0, -600);
    g_doorMode = 1;
    g_doorTimer = 0;
    for (int f = 1; f <= 252; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        UpdateStageMap();
        if (f <= 250) {
            ASSERT_EQ(g_doorMode, 1);
            ASSERT_EQ(g_doorTimer, f);
            ASSERT_EQ(g_hud[17].fade, 0);
        } else if (f == 251) {
            EXPECT_EQ(g_doorMode, 0);
            EXPECT_EQ(g_doorTimer, 0);
            EXPECT_EQ(g_hud[17].fade, 0) << "still hidden in the frame the lock-out ends";
        } else {
            EXPECT_EQ(g_hud[17].fade, 1);
            EXPECT_EQ(g_doorTimer, 0);
        }
    }
}

TEST_F(StagePropsTest, ConfinementKeepsTheDoorTimer) {
    Stand(0, -600);
    g_doorMode = 9;
    g_doorTimer = 17;
    for (int f = 0; f < 300; ++f) UpdateStageMap();
    EXPECT_EQ(g_doorMode, 9);
    EXPECT_EQ(g_doorTimer, 17);
    EXPECT_EQ(g_hud[17].fade, 0);
}

TEST_F(StagePropsTest, PlayerMarkerBlinksInACycleOf52Frames) {
    Stand(0, -1280);
    std::vector<int> fades;
    for (int f = 0; f < 105; ++f) {
        UpdateStageMap();
        fades.push_back(g_hud[11].fade);
    }
    // From the layout's 0: 5, 10, ..., 255, 0, 5, ...
    std::vector<int> expected;
    for (int f = 1; f <= 105; ++f) expected.push_back(5 * (f % 52));
    EXPECT_EQ(fades, expected);
    EXPECT_EQ(fades[49], 250);
    EXPECT_EQ(fades[50], 255);
    EXPECT_EQ(fades[51], 0);
    EXPECT_EQ(fades[52], 5);
}

TEST_F(StagePropsTest, PlayerMarkerBlinksAlsoDuringAChangeAndUnderAPage) {
    Stand(0, -1280);
    g_hud[24].fade = 100;  // a page
    g_hud[11].fade = 250;
    UpdateStageMap();
    EXPECT_EQ(g_hud[11].fade, 255);
    g_hud[24].fade = 200;
    g_roomChange = 10;
    UpdateStageMap();
    EXPECT_EQ(g_hud[11].fade, 0);
}

// Enemy 1's room marker, placed only while shown.
struct RoomMarkerCase {
    int room, x, y;
};
void PrintTo(const RoomMarkerCase& c, std::ostream* os) { *os << "room " << c.room; }
class StageRoomMarkerTest : public StagePropsTest, public ::testing::WithParamInterface<RoomMarkerCase> {};

TEST_P(StageRoomMarkerTest, StandsOnEnemy1sRoomCell) {
    const RoomMarkerCase& c = GetParam();
    Stand(0, -1280);
    g_enemy1Room = c.room;
    g_hud[12].fade = 1;
    UpdateStageMap();
    EXPECT_EQ(g_hud[12].x, c.x);
    EXPECT_EQ(g_hud[12].y, c.y);
    EXPECT_EQ(g_hud[12].fade, 1);

    g_hud[12].fade = 0;
    g_hud[12].x = g_hud[12].y = 0;
    UpdateStageMap();
    EXPECT_EQ(g_hud[12].x, 0) << "hidden: not placed";
    EXPECT_EQ(g_hud[12].y, 0);
}

INSTANTIATE_TEST_SUITE_P(Props, StageRoomMarkerTest,
                         ::testing::Values(RoomMarkerCase{0, 406, 442}, RoomMarkerCase{1, 517, 442},
                                           RoomMarkerCase{2, 406, 408}, RoomMarkerCase{3, 517, 408}),
                         [](const auto& info) { return "Room" + std::to_string(info.param.room); });

// Through a door from room 0 on tile 0 the marker is on room 2's cell, tile 0.
TEST_F(StagePropsTest, PlayerMarkerOnRoom2Tile0AfterADoorAtTheLeftEnd) {
    g_playerAction = 4;
    for (int f = 0; f < 400 && g_scrollEnd == 0; ++f) UpdateStageMap();
    ASSERT_EQ(g_mapTile, 0);
    g_playerAction = 0;
    g_roomChange = 10;
    g_hud[24].fade = 250;
    g_doorMode = 1;
    for (int f = 0; f < 60; ++f) UpdateStageMap();
    EXPECT_EQ(g_room, 2);
    EXPECT_EQ(g_hud[11].x, 409);
    EXPECT_EQ(g_hud[11].y, 411);
}

}  // namespace
