// Whole stage visits: the player's presses go through the poll into the
// button reactions, then the script runs, frame by frame, from the title box
// through every page and demonstration to the task, and from the task's end
// to the stage select (loaded for real). The other stage routines are not
// run; where a task needs the player or an enemy to get somewhere, the test
// puts them there.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "runtime/globals.h"
#include "runtime/runtime.h"
#include "stage/stage.h"
#include "tests/support/stage_scripts_fixture.h"

using stagetest::Frame;
using stagetest::kKeyA;
using stagetest::kKeyDown;

namespace {

struct Page {
    int32_t top, height;
    bool operator==(const Page& o) const { return top == o.top && height == o.height; }
};
void PrintTo(const Page& p, std::ostream* os) { *os << "{" << p.top << "," << p.height << "}"; }

std::vector<Page> Pages18(std::initializer_list<int32_t> tops) {
    std::vector<Page> out;
    for (int32_t t : tops) out.push_back({t, 18});
    return out;
}

class PlaythroughTest : public GameTest {
protected:
    void SetUp() override {
        options.compose = false;
        GameTest::SetUp();
        screensdata::WriteScreenData();
    }

    // As the stage select's choice enters a stage: the scene load's release
    // and stage reset, then the stage's start values.
    void Enter(int32_t stage) {
        g_stage = stage;
        g_lockDirs = 1;
        g_lockConfirm = 0;
        g_lockCancel = 1;
        LoadScene(51);
        stagetest::StartStage(stage);
        ASSERT_EQ(g_quit, 0);
    }

    // A press as a player makes it: released first, so a latch that a
    // demonstration or a sequence held is cleared before the press.
    void Tap(const std::vector<int>& keys = {kKeyA}) {
        Frame();
        Frame(keys);
        Frame();
    }

    // Presses confirm whenever the title box or a page shows, until the
    // script reaches `step`; returns the pages seen, in order.
    std::vector<Page> ReadUntil(int32_t step) {
        std::vector<Page> seen;
        for (int frame = 0; g_step != step && frame < 4000; ++frame) {
            const bool page = g_msgSprites[2].fade != 0;
            if (page) seen.push_back({g_msgSprites[1].srcY, g_msgSprites[1].height});
            if (page || (g_step == 0 && g_msgSprites[0].fade != 0)) {
                Tap();
            } else {
                Frame();
            }
        }
        EXPECT_EQ(g_step, step);
        return seen;
    }

    // Frames until the script reaches `step` (at most `limit`); returns how many.
    int RunUntil(int32_t step, int limit = 400) {
        int frames = 0;
        while (g_step != step && frames < limit) {
            Frame();
            ++frames;
        }
        EXPECT_EQ(g_step, step);
        return frames;
    }

    // The clear sequence, then confirm back to the stage select.
    void ClearAndLeave(int32_t stage) {
        RunUntil(99, 131);
        EXPECT_EQ(g_stageCleared[stage], 1);
        EXPECT_EQ(g_msgSprites[6].fade, 1);
        EXPECT_EQ(g_msgSprites[6].srcY, 0);
        Tap();
        EXPECT_EQ(g_state, 50);
        EXPECT_EQ(g_quit, 0);
        EXPECT_EQ(g_hud[2].y, 156 + 34 * stage);
    }
};

TEST_F(PlaythroughTest, Stage0ToTheTargetOnTheMinimap) {
    Enter(0);
    std::vector<Page> want = Pages18({0, 18, 36, 54, 72, 90, 108, 126, 144, 162, 180, 198, 216, 234, 252, 270});
    want.push_back({288, 46});
    EXPECT_EQ(ReadUntil(30), want);
    EXPECT_EQ(g_hud[24].fade, 0);
    EXPECT_EQ(g_msgSprites[4].fade, 1);  // the target shows
    // Confirm is locked in free play.
    Tap();
    EXPECT_EQ(g_step, 30);
    // Tile 3 of room 1 on the minimap, the row the player starts on.
    g_hud[11].x = g_hud[10].x + 177;
    Frame();
    EXPECT_EQ(g_step, 31);
    ClearAndLeave(0);
}

TEST_F(PlaythroughTest, Stage1FillsTheGaugeByPressing) {
    Enter(1);
    std::vector<Page> want = Pages18({0, 18, 36, 54, 72, 90});
    want.push_back({108, 46});
    EXPECT_EQ(ReadUntil(11), want);
    EXPECT_EQ(g_hud[9].width, 12);
    int presses = 0;
    while (g_step == 11 && presses < 40) {
        Tap();
        ++presses;
    }
    EXPECT_EQ(presses, 28);
    EXPECT_EQ(g_step, 12);
    ClearAndLeave(1);
}

TEST_F(PlaythroughTest, Stage2FiveAlternationsInAHold) {
    Enter(2);
    std::vector<Page> want = Pages18({0, 18, 36, 54, 72, 90, 108, 126, 144, 162, 180});
    want.push_back({198, 64});
    EXPECT_EQ(ReadUntil(25), want);
    EXPECT_EQ(g_lockDirs + g_holdButtons + g_lockConfirm + g_lockCancel, 0);
    g_playerAction = 0;  // the player routine stood the player up after the throw-off
    // A strike needs a direction with confirm.
    Tap();
    EXPECT_EQ(g_playerAction, 0);
    Tap({stagetest::kKeyRight, kKeyA});
    EXPECT_EQ(g_playerAction, 8);
    // The strike landed: the player routine's hold.
    g_playerAction = 9;
    g_playerFacing = 0;
    g_actors[1].srcX = 2100;
    for (int press = 0; press < 10; ++press) Tap();
    EXPECT_EQ(g_sceneCounter, 5);
    EXPECT_EQ(g_step, 26);
    ClearAndLeave(2);
}

// Caught once: the failed banner, the choice, a retry from the last page, and
// then the escape, with the cleared half of the banner.
TEST_F(PlaythroughTest, Stage3FailedOnceThenEscaped) {
    Enter(3);
    std::vector<Page> want = Pages18({0, 18, 36, 54, 72, 90, 108, 126, 144});
    want.push_back({162, 64});
    EXPECT_EQ(ReadUntil(17), want);
    EXPECT_EQ(g_enemy2State, 4);
    Frame();
    g_step = 90;  // caught: the player's defeat
    EXPECT_EQ(RunUntil(91), 70);
    EXPECT_EQ(g_msgSprites[6].srcY, 52);
    Tap();
    EXPECT_EQ(g_step, 92);
    EXPECT_EQ(g_msgSprites[4].fade, 1);
    Tap();  // retry is highlighted
    EXPECT_EQ(g_step, 15);
    EXPECT_EQ(ReadUntil(17), (std::vector<Page>{{162, 64}}));
    g_actors[3].x = -141;
    Frame();
    EXPECT_EQ(g_step, 18);
    ClearAndLeave(3);
}

TEST_F(PlaythroughTest, Stage4LostThenGivenUp) {
    Enter(4);
    std::vector<Page> want = Pages18({0, 18, 36, 54});
    want.push_back({72, 64});
    EXPECT_EQ(ReadUntil(6), want);
    g_enemy1Room = 1;  // enemy 1 walked off the strip
    Frame();
    EXPECT_EQ(g_step, 90);
    EXPECT_EQ(g_lockDirs, 1);
    EXPECT_EQ(RunUntil(91), 70);
    Tap();
    EXPECT_EQ(g_step, 92);
    EXPECT_EQ(g_lockDirs, 0);
    Tap({kKeyDown});
    EXPECT_EQ(g_msgSprites[4].srcY, 88);
    Tap();
    EXPECT_EQ(g_state, 50);
    EXPECT_EQ(g_stageCleared[4], 0);
}

TEST_F(PlaythroughTest, Stage4RetriedThenCaughtUp) {
    Enter(4);
    ReadUntil(6);
    g_enemy1Room = 3;
    RunUntil(91);
    Tap();
    Tap();
    EXPECT_EQ(g_step, 4);
    EXPECT_EQ(ReadUntil(6), (std::vector<Page>{{72, 64}}));
    EXPECT_EQ(g_enemy1Room, 0);
    // Enemy 1 ahead on the right, the player facing it, within reach.
    g_actors[0].x = g_actors[1].x + 150;
    g_playerFacing = 0;
    Frame();
    EXPECT_EQ(g_step, 7);
    ClearAndLeave(4);
}

}  // namespace
