// The enemies' footsteps: where both step sounds of an enemy are placed and
// how loud, from where it is relative to the player and whether it is shown;
// the distance kept; and which cell of which gait plays which step sound.
// The two twins run through the same cases, each with its own sprite, sounds
// and distance.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/globals.h"
#include "stage/stage.h"
#include "tests/support/game_fixture.h"

namespace {

struct Twin {
    const char* name;
    void (*play)(int32_t, int32_t);
    int actor;
    int soundA, soundB;  // g_seHandle slots
    int32_t* distance;
};
void PrintTo(const Twin& t, std::ostream* os) { *os << t.name; }

const Twin kTwins[] = {
    {"Enemy1", PlayEnemy1Footsteps, 0, 4, 5, &g_enemy1Distance},
    {"Enemy2", PlayEnemy2Footsteps, 3, 6, 7, &g_enemy2Distance},
};

class FootstepsTest : public GameTest, public ::testing::WithParamInterface<Twin> {
protected:
    void SetUp() override {
        GameTest::SetUp();
        for (int i = 0; i < 12; ++i) g_seHandle[i] = 100 + i;
        // The other enemy's sprite sits where it would be heard if it were used.
        g_actors[0].x = g_actors[3].x = 5000;
        g_actors[0].fade = g_actors[3].fade = 0;
    }
    SpriteSlot& Enemy() { return g_actors[GetParam().actor]; }
    std::vector<std::string> Placement(int pan, int volume) {
        std::vector<std::string> out;
        for (int slot : {GetParam().soundA, GetParam().soundB}) {
            const std::string h = std::to_string(100 + slot);
            out.push_back("SetSoundHandlePan(" + std::to_string(pan) + "," + h + ")");
            out.push_back("SetSoundHandleVolume(" + std::to_string(volume) + "," + h + ")");
        }
        return out;
    }
};

TEST_P(FootstepsTest, PlacedByWhereTheEnemyIsAndWhetherItIsShown) {
    struct Case {
        const char* name;
        int player, enemy, fade;
        bool placed;
        int pan, volume, distance;
    };
    const Case cases[] = {
        {"Level", 245, 245, 0, true, 0, 10000, 0},
        {"150RightHidden", 245, 395, 0, true, 0, 10000, 0},
        {"150LeftHidden", 245, 95, 0, true, 0, 10000, 0},
        {"150RightShown", 245, 395, 1, true, 0, 10000, 0},
        {"151RightShown", 245, 396, 1, true, 1000, 10000, 0},
        {"151LeftShown", 245, 94, 1, true, -1000, 10000, 0},
        {"FarRightShown", 0, 639, 1, true, 1000, 10000, 0},
        {"FarLeftShown", 490, -149, 1, true, -1000, 10000, 0},
        {"ShownCountsOnlyAt1", 0, 900, 2, true, 10000, 10000 - 3 * 655, 655},
        {"HiddenRightAt1000", 0, 1245, 0, true, 10000, 10000 - 3 * 1000, 1000},
        {"HiddenRightAt1001", 0, 1246, 0, false, 0, 0, 1001},
        {"HiddenLeftAt1000", 245, -1150, 0, true, -10000, 10000 - 3 * 1000, 1000},
        {"HiddenLeftAt1000WhereverThePlayerIs", -900, -1150, 0, true, -10000, 10000 - 3 * 1000, 1000},
        {"HiddenLeftAt1001", 245, -1151, 0, false, 0, 0, 1001},
        {"HiddenJustOffTheLeftEdge", 245, -160, 0, true, -10000, 10000 - 3 * 10, 10},
        // Just off the right edge with the player far right: d below 0 is full volume.
        {"HiddenJustOffTheRightEdge", 480, 640, 0, true, 10000, 10000 + 3 * 85, -85},
        {"HiddenJustOffTheRightEdgeNearThePlayer", 490, 640, 0, true, 0, 10000, 0},
    };
    const Twin& t = GetParam();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headless::TakeCalls();
        g_actors[1].x = c.player;
        Enemy().x = c.enemy;
        Enemy().fade = c.fade;
        Enemy().srcX = 300;  // no step cell in any gait
        *t.distance = 12345;
        t.play(0, 0);
        EXPECT_EQ(gametest::DescribeCalls({"SetSoundHandlePan", "SetSoundHandleVolume"}),
                  c.placed ? Placement(c.pan, c.volume) : std::vector<std::string>{});
        EXPECT_EQ(gametest::CountCalls("StartSoundHandle"), 0);
        EXPECT_EQ(*t.distance, c.distance);
    }
}

TEST_P(FootstepsTest, OnlyTheGaitsStepCellsPlayAStepSound) {
    const Twin& t = GetParam();
    const bool enemy1 = t.actor == 0;
    // Per gait (movingLeft, running): the step cells and the slot each plays.
    struct Gait {
        int movingLeft, running;
        int cells[2];
        int slots[2];
    };
    const Gait gaits[] = {
        {0, 0, {750, 1800}, {enemy1 ? 4 : 6, enemy1 ? 5 : 6}},
        {0, 1, {enemy1 ? 900 : 1050, 2100}, {enemy1 ? 4 : 7, enemy1 ? 5 : 7}},
        {1, 0, {enemy1 ? 1500 : 450, enemy1 ? 450 : 1500}, {enemy1 ? 4 : 6, enemy1 ? 5 : 6}},
        {1, 1, {enemy1 ? 1350 : 150, enemy1 ? 150 : 1200}, {enemy1 ? 4 : 7, enemy1 ? 5 : 7}},
    };
    g_actors[1].x = 245;
    Enemy().x = 300;
    Enemy().fade = 1;
    for (const Gait& g : gaits) {
        for (int cell = 0; cell <= 2250; cell += 150) {
            SCOPED_TRACE(testing::Message() << "gait " << g.movingLeft << g.running << " cell " << cell);
            headless::TakeCalls();
            Enemy().srcX = cell;
            t.play(g.movingLeft, g.running);
            std::vector<std::string> expected;
            for (int i = 0; i < 2; ++i) {
                if (cell == g.cells[i]) {
                    expected.push_back("StartSoundHandle(" + std::to_string(100 + g.slots[i]) + ",1,1)");
                }
            }
            EXPECT_EQ(gametest::DescribeCalls({"StartSoundHandle"}), expected);
            EXPECT_EQ(gametest::CountCalls("SetSoundHandlePan"), 2);  // placed on every call
        }
    }
}

TEST_P(FootstepsTest, TooFarAwayAStepCellPlaysNothing) {
    const Twin& t = GetParam();
    g_actors[1].x = 0;
    Enemy().x = 1246;
    Enemy().fade = 0;
    Enemy().srcX = 750;  // a step cell of both walking right
    t.play(0, 0);
    EXPECT_TRUE(headless::Calls().empty());
    EXPECT_EQ(*t.distance, 1001);
    Enemy().x = 1245;
    t.play(0, 0);
    EXPECT_EQ(gametest::CountCalls("StartSoundHandle"), 1);
}

INSTANTIATE_TEST_SUITE_P(Stage, FootstepsTest, ::testing::ValuesIn(kTwins),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
