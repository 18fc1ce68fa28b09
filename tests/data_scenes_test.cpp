// The placeholder data set against the game's own scene layouts: every scene
// that has a layout loads from a generated set without a missing file, and no
// rectangle drawn in its frames reaches past its image. Runs against whatever
// layouts and screens exist: a scene whose layout is still empty loads
// nothing and draws nothing, and passes.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/platform.h"
#include "runtime/globals.h"
#include "runtime/runtime.h"
#include "tests/support/game_fixture.h"
#include "tools/mkdata/mkdata.h"

namespace {

constexpr int kKeyUp = 200, kKeyRight = 205, kKeyA = 30, kKeyS = 31;

// Every slot table with its `fade`, `image` and, for the sprite slots, the
// fields the test forces.
template <typename F>
void ForEverySlot(F&& f) {
    for (LayerSlot& s : g_layers) f(s.image, s.fade);
    for (SpriteSlot& s : g_shadows) f(s.image, s.fade);
    for (SpriteSlot& s : g_props) f(s.image, s.fade);
    for (SpriteSlot& s : g_actors) f(s.image, s.fade);
    for (SpriteSlot& s : g_hud) f(s.image, s.fade);
    for (SpriteSlot& s : g_msgSprites) f(s.image, s.fade);
}

class DataScenesTest : public GameTest {
protected:
    void SetUp() override {
        options.recordDraws = true;
        options.compose = false;  // the rectangles are what counts; composing only costs time
        GameTest::SetUp();
        std::string error;
        ASSERT_TRUE(mkdata::Generate(".", &error)) << error;
    }

    // Program-start state, a fresh headless backend in the generated set, and
    // the start-up calls of a running game.
    void Fresh() {
        RestoreProgramStartState();
        headless::Install(options);
        gametest::StartPlatform();
        handleNames_.clear();
        loads_ = 0;
    }

    // The screen-change rule: LoadScene(N), then g_state (scene 0 is state 1).
    void Enter(int scene) {
        LoadScene(scene);
        g_state = scene == 0 ? 1 : scene;
        Check("load of scene " + std::to_string(scene));
    }

    // Frames with the given keys held (and a key stroke queued for the
    // opening's wait), each checked.
    void Frames(int count, const std::vector<int>& keys = {}) {
        headless::SetHeldKeys(keys);
        for (int i = 0; i < count; ++i) {
            headless::QueueKeyStroke();
            RunFrame();
            Check("frame " + std::to_string(++frame_));
        }
        headless::SetHeldKeys({});
    }

    // Presses of A: one frame held, then `gap` frames released.
    void Presses(int count, int gap) {
        for (int i = 0; i < count; ++i) {
            Frames(1, {kKeyA});
            Frames(gap);
        }
    }

    // Shows every slot that holds a live image, so that each rectangle a
    // layout sets is drawn at least once, and runs a frame.
    void ShowEverything() {
        ForEverySlot([](int32_t image, int32_t& fade) {
            int w, h;
            if (headless::ImageSize(image, &w, &h)) fade = 1;
        });
        RunFrame();
        Check("frame with every slot shown");
    }

    // Checks the recorded draws since the last check: every DrawGraphPart of a
    // live image reads inside it; and no image was missing.
    void Check(const std::string& when) {
        for (const headless::Call& c : headless::TakeCalls()) {
            if (c.name == "LoadGraphFromFile") {
                // Handles count from 1 and are never reused: the n-th load is handle n.
                handleNames_[++loads_] = std::get<std::string>(c.args.at(0));
                continue;
            }
            if (c.name != "DrawGraphPart") continue;
            auto arg = [&](std::size_t i) { return static_cast<int>(std::get<long long>(c.args.at(i))); };
            const int srcX = arg(2), srcY = arg(3), width = arg(4), height = arg(5), handle = arg(6);
            int w = 0, h = 0;
            if (!headless::ImageSize(handle, &w, &h)) continue;  // a dead handle draws nothing
            ++draws_;
            EXPECT_TRUE(srcX >= 0 && srcY >= 0 && srcX + width <= w && srcY + height <= h)
                << scenario_ << ", " << when << ": " << gametest::Describe(c) << " reads (" << srcX << ", " << srcY
                << ", " << width << ", " << height << ") of " << handleNames_[handle] << ", " << w << " x " << h;
        }
        EXPECT_EQ(g_quit, 0) << scenario_ << ", " << when << ": an image failed to load";
    }

    // One scenario: fresh state, `prepare`, then the scene with a few frames,
    // then either every slot shown or the frames of `play`.
    void Scenario(const std::string& name, int scene, const std::function<void()>& prepare = {},
                  const std::function<void()>& play = {}) {
        SCOPED_TRACE(name);
        scenario_ = name;
        frame_ = 0;
        Fresh();
        if (prepare) prepare();
        const int drawsBefore = draws_;
        Enter(scene);
        Frames(3);
        // After play, only what the game itself draws counts: a slot it keeps
        // hidden may hold a rectangle it never shows (the text sheet moved
        // past its last page, say).
        if (play) {
            play();
        } else {
            ShowEverything();
        }
        // A layout that loads images draws some of them (one still empty
        // loads nothing and has nothing to check).
        if (loads_ > 0) {
            EXPECT_GT(draws_, drawsBefore) << name << ": images loaded but nothing drawn";
        }
    }

private:
    int draws_ = 0;
    std::string scenario_;
    int frame_ = 0;
    int loads_ = 0;
    std::map<int, std::string> handleNames_;
};

TEST_F(DataScenesTest, ScreensLoadAndDrawInsideTheirImages) {
    Scenario("title", 0);
    Scenario("title, second menu picture", 0, [] { g_titleAltMenu = 1; }, [this] { Presses(1, 2); });
    Scenario("stage select from the title", 50);
    Scenario("stage select from stage 4", 50, [] { g_stage = 4; });
    Scenario("stage select with the unlock notice", 50, [] {
        for (int32_t& cleared : g_stageCleared) cleared = 1;
    });
    Scenario("gallery", 70, {}, [this] {
        // Up to the tabs, then through the three pages.
        Frames(1, {kKeyUp});
        Frames(1);
        Presses(3, 2);
    });
    Scenario("options", 80);
    Scenario("options with every extra", 80, [] {
        g_extraOptionAvail = 1;
        g_bonusUnlocked = 1;
        g_bonusMarker = 1;
        g_bonusEnemyMarker = 1;
        g_musicOn = 0;
        g_fullScreen = 1;
        g_padInUse = 8;
        g_frameDelay = 59;
    });
    Scenario("options back from the speed screen", 80, [] { g_state = 82; });
    Scenario("speed setting, first start", 81);
    Scenario("speed setting, fastest", 82, [] { g_frameDelay = 0; });
    Scenario("speed setting, slowest", 82, [] { g_frameDelay = 59; }, [this] { Frames(64); });
    Scenario("opening, first start", 90);
    Scenario("opening, whole", 90, [] { g_firstRunDone = 1; }, [this] { Frames(2500); });
}

TEST_F(DataScenesTest, StagesLoadAndDrawInsideTheirImages) {
    for (int stage = 0; stage < 5; ++stage) {
        // The stage select's choice: the stage number and the locks, then the load.
        auto choose = [stage] {
            g_stage = stage;
            g_lockDirs = 1;
            g_lockConfirm = 0;
            g_lockCancel = 1;
        };
        Scenario("stage " + std::to_string(stage), 51, choose);
        // Through the pages and the demonstrations with presses of A, then
        // running right (through the strip ends) and taking doors.
        Scenario("stage " + std::to_string(stage) + " played", 51, choose, [this] {
            Presses(120, 9);
            for (int i = 0; i < 4; ++i) {
                Frames(400, {kKeyRight, kKeyS});
                Frames(2);
                Frames(3, {kKeyUp, kKeyS});
                Frames(60);
            }
        });
    }
}

// The set carries every file the layouts name, so no scene load fails, and a
// second load of the same scene (the options' full-screen row) does too: the
// masked files are restored after each load.
TEST_F(DataScenesTest, FilesStayMaskedAfterLoads) {
    Scenario("title twice", 0, {}, [this] { Enter(0); });
    for (const mkdata::ImageSpec& item : mkdata::Images()) {
        std::FILE* f = std::fopen(("GDF/" + item.name).c_str(), "rb");
        ASSERT_NE(f, nullptr) << item.name;
        char head[2] = {0, 0};
        EXPECT_EQ(std::fread(head, 1, 2, f), 2u);
        std::fclose(f);
        EXPECT_EQ(head[0], ' ') << item.name;
        EXPECT_EQ(head[1], ' ') << item.name;
    }
}

}  // namespace
