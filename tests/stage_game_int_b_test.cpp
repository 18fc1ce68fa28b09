// Whole-game runs on the generated data set, through the replay engine with
// scripted input: the first start's opening through to the title, stage 3
// (the hiding demonstrations, escaping enemy 2 in the locker, being searched
// for, being caught, the continue choice's retry and give-up), stage 4 (catching up with enemy 1
// either way it walks off, letting it go, the retry's new draw) and the unlock
// notice after the last stage is cleared. Every routine of the game runs as in
// the real program; the checks are at the frames the game's timing fixes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "platform/headless.h"
#include "tests/support/game_fixture.h"
#include "tests/support/screens_data.h"
#include "tools/mkdata/mkdata.h"
#include "tools/replay/replay.h"

using screensdata::GameState;
using screensdata::Scenario;
using screensdata::ScriptBuilder;

namespace {

// The seeds of GetRandomUpTo that send stage 4's enemy 1 off to the right
// (the draw gives 0) and to the left (1); the test checks the draw's outcome.
constexpr int kSeedRight = 1;
constexpr int kSeedLeft = 3;

// Frames from the opening's step 0 (its key stroke) to the title's load, with
// no skip: 51 + 127 of the fades, 271 of enemy 1's walk in, 1 + 432 of the
// player's, 29 + 121 of enemy 1's turn and flight, 36 of the player's marker,
// 189 + 199 of enemy 2's run, search and run on, and 254 of the logo.
constexpr int kOpeningFrames = 51 + 127 + 271 + 1 + 432 + 29 + 121 + 36 + 189 + 199 + 254;

// The frames of stage 3's chase, counted from its start, while the player
// stands still at 245 and the strip does not move.
constexpr int kAlarm = 253;            // enemy 2 at 488 in the frame before
constexpr int kCharge = kAlarm + 29;   // an alarm entered at timer 30 lasts 30 frames
constexpr int kLunge = kCharge + 32;   // at 364 in the frame before: 119 px in front
constexpr int kCatch = kLunge + 5;     // the catch test in the lunge's 6th frame
constexpr int kDefeat = kCatch + 12;   // the hit's 12th frame, health gone
constexpr int kFail = kDefeat + 12;    // the defeat's 12th frame
constexpr int kChoice = kFail + 70;    // the failure sequence's 70th frame

// The stage select's cursor rows: list y - 4 + 34 x row.
int CursorRowY(const GameState& s, int row) { return s.g_hud[1].y - 4 + 34 * row; }

class WholeGameTest : public GameTest {
protected:
    WholeGameTest() { startPlatform = false; }
    void SetUp() override {
        GameTest::SetUp();
        std::string error;
        ASSERT_TRUE(mkdata::Generate(".", &error)) << error;
    }

    // As screensdata::RunScenario, with the seed of GetRandomUpTo.
    static Scenario Run(const std::string& script, int frames, std::uint64_t seed = 1,
                        const std::function<void(int)>& onFrame = {}) {
        Scenario scenario;
        replay::Config config;
        config.input = script;
        config.frames = frames;
        config.seed = seed;
        config.compose = false;
        scenario.states.emplace_back();
        config.onFrame = [&](int frame) {
            const std::vector<headless::Call>& calls = headless::Calls();
            scenario.calls.insert(scenario.calls.end(), calls.begin(), calls.end());
            scenario.states.resize(frame);
            scenario.states.push_back(GameState::Capture());
            if (onFrame) onFrame(frame);
        };
        scenario.result = replay::Run(config);
        return scenario;
    }

    // The first frame from `from` on whose state meets `test`; 0 if none.
    static int FirstFrame(const Scenario& run, int from, const std::function<bool(const GameState&)>& test) {
        for (int f = from; f < static_cast<int>(run.states.size()); ++f) {
            if (test(run.At(f))) return f;
        }
        return 0;
    }
    static int StepFrame(const Scenario& run, int from, int step) {
        return FirstFrame(run, from, [step](const GameState& s) { return s.g_step == step; });
    }

    // A later start (a later start's save unless a save is there already) to
    // the title by the opening's skip, the menu opened, down to the stage
    // select's row and confirm, then down to the stage and confirm; returns
    // the frame in which the stage loads.
    static int EnterStage(ScriptBuilder& script, int stage) {
        if (!std::filesystem::exists("save0")) screensdata::WriteSave(screensdata::LaterStartSave());
        screensdata::ScriptToTitle(script);
        script.Idle(1);
        script.Tap("a");  // the menu opens on row 0
        for (int i = 0; i < 4; ++i) script.Tap("down");
        script.Tap("a");  // the stage select
        for (int i = 0; i < stage; ++i) script.Tap("down");
        return script.Tap("a");
    }
    static void Presses(ScriptBuilder& script, int count) {
        for (int i = 0; i < count; ++i) script.Tap("a");
    }

    // Stage 3 from the stage select to its chase: the title box and two pages,
    // the hiding demonstration, three pages, the demonstration of leaving the
    // locker and five pages. Returns the frame of the last page's press, in
    // which the chase starts; *load gets the frame the stage loaded in.
    static int ToChase(ScriptBuilder& script, int* load) {
        *load = EnterStage(script, 3);
        Presses(script, 3);
        script.IdleUntil(*load + 180);  // past the 170 frames of the demonstration
        Presses(script, 3);
        script.IdleUntil(*load + 288);  // past the 100 frames of the second one
        Presses(script, 4);
        return script.Tap("a");
    }

    // Stage 4 from the stage select: the title box and five pages. Returns
    // the frame of the last press, in which the task starts (step 5 runs in
    // the same frame).
    static int ToStageFourTask(ScriptBuilder& script, int* load) {
        *load = EnterStage(script, 4);
        Presses(script, 5);
        return script.Tap("a");
    }

    static bool StartedHandle(const Scenario& run, int frame, int handle) {
        for (const headless::Call& c : run.Named("StartSoundHandle", frame)) {
            if (std::get<long long>(c.args.at(0)) == handle) return true;
        }
        return false;
    }
    static bool Played(const Scenario& run, int frame, const std::string& file) {
        for (const std::string& s : run.FileSounds()) {
            if (s == std::to_string(frame) + ":" + file) return true;
        }
        return false;
    }
};

// ---------------------------------------------------------------------------
// The first start: speed setting, cancel, and the whole opening to the title.

TEST_F(WholeGameTest, FirstStartPlaysTheWholeOpeningAndWritesTheSaveAtTheTitle) {
    ScriptBuilder script;
    script.Idle(1);
    script.Tap("left");  // two steps slower: a frame delay of 2 ms
    script.Tap("left");
    const int cancel = script.Tap("s");  // the speed setting's cancel: the opening
    script.Stroke();                      // queued for step 0's wait, the frame after
    std::vector<bool> saved(2001, false);
    const Scenario run = Run(script.Text(), 2000, 1, [&](int frame) {
        saved[frame] = std::filesystem::exists("save0");
    });
    ASSERT_EQ(run.At(1).g_state, 81);
    ASSERT_EQ(run.At(cancel).g_state, 90);
    EXPECT_EQ(run.At(cancel).g_frameDelay, 2);
    EXPECT_EQ(run.At(cancel).g_step, 0);  // the white frame of step -1

    // Step 0 in the next frame; then the fade-in (51 frames) and the fade-out
    // (127 frames), whose last frame gives enemy 1 its cue.
    const int s0 = cancel + 1;
    EXPECT_EQ(run.CallsIn(s0, {"WaitMilliseconds", "WaitForKeyStroke"}),
              (std::vector<std::string>{"WaitMilliseconds(600)", "WaitForKeyStroke()"}));
    const int cue = s0 + 51 + 127;
    EXPECT_EQ(run.At(cue - 1).g_step, 2);
    EXPECT_EQ(run.At(cue).g_step, 3);
    EXPECT_EQ(run.At(cue).g_enemy1State, 1);

    // Enemy 1 walks in 2 px a frame from -140 and is stopped by the first
    // test that finds it beyond 400 (402, reached in the frame before).
    const int stop = cue + 271;
    EXPECT_EQ(run.At(stop - 1).g_actors[0].x, 402);
    EXPECT_EQ(run.At(stop - 1).g_step, 3);
    EXPECT_EQ(run.At(stop).g_step, 4);
    EXPECT_EQ(run.At(stop).g_enemy1State, 6);
    EXPECT_EQ(run.At(stop).g_actors[0].fade, 1);

    // Step 4: 500 ms, the calm tune, the player at -140 walking in; 432
    // frames later he has reached 220 and enemy 1 notices him.
    const int walk = stop + 1;
    const GameState& w = run.At(walk);
    EXPECT_EQ(run.CallsIn(walk, {"WaitMilliseconds"}), std::vector<std::string>{"WaitMilliseconds(500)"});
    ASSERT_EQ(run.Named("StartSoundHandle", walk).size(), 1u);
    EXPECT_EQ(std::get<long long>(run.Named("StartSoundHandle", walk)[0].args.at(0)), w.g_bgmHandle[0]);
    EXPECT_EQ(w.g_actors[1].x, -140);
    EXPECT_EQ(w.g_actors[1].fade, 1);
    const int notice = walk + 432;
    EXPECT_EQ(run.At(notice - 1).g_step, 5);
    EXPECT_EQ(run.At(notice - 1).g_actors[1].x, 220);
    const GameState& n = run.At(notice);
    EXPECT_EQ(n.g_step, 6);
    EXPECT_EQ(n.g_enemy1State, 11);
    EXPECT_EQ(n.g_sceneCounter, 0);
    EXPECT_EQ(n.g_actors[1].srcX, 0);
    ASSERT_EQ(run.Named("HaltSoundHandle", notice).size(), 1u);
    EXPECT_EQ(std::get<long long>(run.Named("HaltSoundHandle", notice)[0].args.at(0)), w.g_bgmHandle[0]);
    // It turns to the player on its left, under its second-form marker.
    EXPECT_EQ(n.g_enemy1Facing, 1);
    EXPECT_EQ(n.g_hud[15].srcX, 21);
    EXPECT_EQ(n.g_hud[15].fade, 1);
    EXPECT_TRUE(StartedHandle(run, notice, n.g_seHandle[1]));

    // 30 frames later it runs off to the right, away from the player, 5 px a
    // frame, and the opening waits for it beyond 1000.
    const int flee = notice + 29;
    EXPECT_EQ(run.At(flee - 1).g_enemy1State, 11);
    EXPECT_EQ(run.At(flee).g_enemy1State, 3);
    EXPECT_EQ(run.At(flee).g_enemy1Facing, 0);
    const int gone = FirstFrame(run, flee, [](const GameState& s) { return s.g_step == 7; });
    ASSERT_GT(gone, 0);
    EXPECT_GT(run.At(gone - 1).g_actors[0].x, 1000);
    EXPECT_LE(run.At(gone - 2).g_actors[0].x, 1000);
    EXPECT_EQ(run.At(gone).g_actors[0].fade, 0);
    // The player's own marker: up 12 px, down 9, hidden in the 35th frame.
    EXPECT_EQ(run.At(gone).g_hud[17].x, 220 + 64);
    EXPECT_EQ(run.At(gone).g_hud[17].fade, 1);
    EXPECT_EQ(run.At(gone + 5).g_hud[17].y, 152 - 12);
    EXPECT_EQ(run.At(gone + 34).g_hud[17].fade, 1);
    EXPECT_EQ(run.At(gone + 35).g_step, 8);
    EXPECT_EQ(run.At(gone + 35).g_hud[17].fade, 0);
    EXPECT_EQ(run.At(gone + 35).g_hud[17].y, 149);

    // Into the box; enemy 2 runs in from 1000 at 4 px a frame, stops by the
    // box below 245, looks about for 100 frames and runs on to the left.
    const int box = gone + 36;
    EXPECT_EQ(run.At(box).g_step, 9);
    EXPECT_EQ(run.At(box).g_hideState, 10);
    EXPECT_EQ(run.At(box).g_actors[1].fade, 0);
    EXPECT_EQ(run.At(box).g_props[1].srcY, 89);
    EXPECT_TRUE(Played(run, box, ".\\SE\\15.wav"));
    EXPECT_EQ(run.At(box + 8).g_hideState, 11);
    EXPECT_EQ(run.At(box).g_actors[3].x, 996);
    const int look = box + 189;  // 996 - 4 x 188 = 244, seen in the next frame
    EXPECT_EQ(run.At(look - 1).g_step, 9);
    EXPECT_EQ(run.At(look).g_step, 10);
    EXPECT_EQ(run.At(look).g_enemy2State, 8);
    EXPECT_EQ(run.At(look).g_actors[3].x, 244);
    EXPECT_EQ(run.At(look).g_hud[16].fade, 1);  // its first-form marker, with its sound
    EXPECT_EQ(run.At(look).g_hud[16].srcX, 0);
    EXPECT_TRUE(StartedHandle(run, look, run.At(look).g_seHandle[0]));
    EXPECT_EQ(run.At(look + 98).g_enemy2State, 8);
    EXPECT_EQ(run.At(look + 99).g_enemy2State, 4);
    EXPECT_EQ(run.At(look + 99).g_enemy2Facing, 1);
    const int logo = StepFrame(run, look, 11);
    ASSERT_GT(logo, 0);
    EXPECT_LT(run.At(logo - 1).g_actors[3].x, -150);
    EXPECT_GE(run.At(logo - 2).g_actors[3].x, -150);
    EXPECT_TRUE(StartedHandle(run, logo, run.At(logo).g_bgmHandle[1]));
    EXPECT_EQ(run.At(logo).g_hud[5].fade, 255);

    // 254 frames of the logo, then the title, and the save file with it.
    const int title = logo + 254;
    EXPECT_EQ(title, s0 + kOpeningFrames);
    EXPECT_EQ(run.At(title - 1).g_state, 90);
    EXPECT_EQ(run.At(title).g_state, 1);
    EXPECT_EQ(run.At(title).g_firstRunDone, 1);
    // The enemies' routines are not run after the title's load: enemy 1,
    // reset to stand at x 0 in the player's room, would be shown by its own.
    EXPECT_EQ(run.At(title).g_actors[0].fade, 0);
    EXPECT_EQ(run.At(title).g_actors[3].fade, 0);
    EXPECT_FALSE(saved[title - 1]);
    EXPECT_TRUE(saved[title]);
    std::ifstream in("save0", std::ios::binary);
    std::vector<int> bytes;
    for (int b = in.get(); b != EOF; b = in.get()) bytes.push_back(b);
    ASSERT_EQ(bytes.size(), 44u);
    EXPECT_EQ(bytes[screensdata::kFirstRunDone - 1], 1);
    EXPECT_EQ(bytes[screensdata::kFrameDelay - 1], 2);
    // The chosen speed has paced every frame of the opening.
    EXPECT_EQ(run.CallsIn(notice, {"Sleep"}), std::vector<std::string>{"Sleep(2)"});
    // The opening made no random draw: every enemy choice is fixed in it.
    EXPECT_TRUE(run.Named("GetRandomUpTo").empty());
}

// A later start has no white frame of step -1: step 0 runs in the frame after
// boot, and the opening, left alone, reaches the title as at the first start.
TEST_F(WholeGameTest, LaterStartOpeningAlsoRunsThroughToTheTitle) {
    screensdata::WriteSave(screensdata::LaterStartSave());
    ScriptBuilder script;
    script.Stroke();
    const int s0 = 2;
    const Scenario run = Run(script.Text(), s0 + kOpeningFrames + 1);
    EXPECT_EQ(run.At(1).g_state, 90);
    EXPECT_EQ(run.CallsIn(s0, {"WaitForKeyStroke"}), std::vector<std::string>{"WaitForKeyStroke()"});
    EXPECT_EQ(run.At(s0 + kOpeningFrames - 1).g_state, 90);
    EXPECT_EQ(run.At(s0 + kOpeningFrames - 1).g_step, 11);
    EXPECT_EQ(run.At(s0 + kOpeningFrames).g_state, 1);
}

// ---------------------------------------------------------------------------
// Stage 3.

TEST_F(WholeGameTest, StageThreeDemonstrationsHideInTheLockerAndLeaveIt) {
    ScriptBuilder script;
    int load = 0;
    const int chase = ToChase(script, &load);
    const Scenario run = Run(script.Text(), chase);
    ASSERT_EQ(run.At(load).g_state, 51);
    ASSERT_EQ(run.At(load).g_stage, 3);
    // Enemy 2 waits in room 3, away from its doors: no draw before the chase.
    EXPECT_TRUE(run.Named("GetRandomUpTo").empty());

    // The hiding demonstration: the player walks right from frame 30 to 90,
    // the strip bringing the locker to him, and at 120 up with A puts him in.
    const int demo = StepFrame(run, load, 3);
    ASSERT_GT(demo, 0);
    EXPECT_EQ(run.At(demo + 29).g_playerAction, 0);
    EXPECT_EQ(run.At(demo + 30).g_playerAction, 1);
    EXPECT_EQ(run.At(demo + 90).g_playerAction, 0);
    EXPECT_EQ(run.At(demo + 90).g_props[0].x, 400 - 2 * 60);
    EXPECT_EQ(run.At(demo + 119).g_hideState, 0);
    const GameState& in = run.At(demo + 120);
    EXPECT_EQ(in.g_hideState, 1);
    EXPECT_EQ(in.g_actors[1].fade, 0);
    EXPECT_TRUE(Played(run, demo + 120, ".\\SE\\16.wav"));
    EXPECT_EQ(run.At(demo + 126).g_hideState, 2);
    EXPECT_EQ(run.At(demo + 126).g_props[0].srcX, 106);
    EXPECT_EQ(run.At(demo + 170).g_step, 4);
    EXPECT_EQ(run.At(demo + 171).g_step, 5);  // the next page, the player still inside
    EXPECT_EQ(run.At(demo + 171).g_hideState, 2);
    EXPECT_EQ(run.At(demo + 171).g_msgSprites[1].srcY, 36);

    // Leaving the locker: at frame 30 of its demonstration the way out
    // starts, its first frame counted by the player routine in the same
    // frame; the player shows again at its 6th frame and is out at its 12th.
    const int leave = StepFrame(run, demo, 9);
    ASSERT_GT(leave, 0);
    EXPECT_EQ(run.At(leave + 29).g_hideState, 2);
    EXPECT_EQ(run.At(leave + 30).g_hideState, 3);
    EXPECT_TRUE(Played(run, leave + 30, ".\\SE\\16.wav"));
    EXPECT_EQ(run.At(leave + 34).g_actors[1].fade, 0);
    EXPECT_EQ(run.At(leave + 35).g_actors[1].fade, 1);
    EXPECT_EQ(run.At(leave + 35).g_props[0].srcX, 0);
    EXPECT_EQ(run.At(leave + 40).g_hideState, 3);
    EXPECT_EQ(run.At(leave + 41).g_hideState, 0);
    EXPECT_EQ(run.At(leave + 100).g_step, 10);
    EXPECT_EQ(run.At(leave + 101).g_step, 11);
    EXPECT_EQ(run.At(leave + 101).g_msgSprites[1].srcY, 90);

    // The chase starts with the last page's press.
    const GameState& c = run.At(chase);
    EXPECT_EQ(run.At(chase - 1).g_msgSprites[1].srcY, 162);
    EXPECT_EQ(run.At(chase - 1).g_msgSprites[1].height, 64);
    EXPECT_EQ(c.g_step, 17);
    EXPECT_EQ(c.g_alertMode, 9);
    EXPECT_EQ(c.g_hud[7].width, 150);
    EXPECT_EQ(c.g_hud[7].fade, 1);
    EXPECT_EQ(c.g_hud[24].fade, 0);
    EXPECT_EQ(c.g_actors[3].x, 1500 - 4);
    EXPECT_EQ(c.g_enemy2Room, 0);
    EXPECT_EQ(c.g_lockDirs + c.g_holdButtons + c.g_lockConfirm + c.g_lockCancel, 0);
    EXPECT_TRUE(StartedHandle(run, chase, c.g_bgmHandle[2]));
}

// Hidden in the locker before enemy 2 comes into view, the player is never
// noticed; enemy 2 runs past and out of view to the left, the player climbs
// out, and the stage is cleared.
TEST_F(WholeGameTest, StageThreeHidingInTheLockerEscapesEnemy2) {
    ScriptBuilder script;
    int load = 0;
    const int chase = ToChase(script, &load);
    const int hide = script.Tap("up a");
    script.IdleUntil(chase + 340);
    const int out = script.Tap("a");
    script.IdleUntil(chase + 560);
    const int back = script.Tap("a");
    const Scenario run = Run(script.Text(), back + 2);

    EXPECT_EQ(run.At(hide).g_hideState, 1);
    EXPECT_EQ(run.At(hide).g_actors[1].fade, 0);
    // Enemy 2 runs left 4 px a frame the whole way, unaware of the player.
    for (int f = chase; f < out + 12; ++f) {
        const GameState& s = run.At(f);
        ASSERT_EQ(s.g_enemy2State, 4) << f;
        ASSERT_EQ(s.g_enemy2Noticed, 0) << f;
        ASSERT_EQ(s.g_actors[3].x, 1500 - 4 * (f - chase + 1)) << f;
    }
    EXPECT_LT(run.At(out).g_actors[3].x, 245 - 50);
    EXPECT_EQ(run.At(out).g_hideState, 3);
    EXPECT_TRUE(Played(run, out, ".\\SE\\16.wav"));
    EXPECT_EQ(run.At(out + 4).g_actors[1].fade, 0);
    EXPECT_EQ(run.At(out + 5).g_actors[1].fade, 1);
    EXPECT_EQ(run.At(out + 11).g_hideState, 0);
    EXPECT_EQ(run.At(out + 11).g_lockConfirm, 0);

    // At exactly -140 the stage is not yet won; the next frame's -144 is.
    const int clear = StepFrame(run, chase, 18);
    ASSERT_GT(clear, 0);
    EXPECT_EQ(run.At(clear - 2).g_actors[3].x, -140);
    EXPECT_EQ(run.At(clear - 1).g_step, 17);
    EXPECT_EQ(run.At(clear).g_enemy2State, 0);
    EXPECT_EQ(run.At(clear).g_lockDirs, 1);
    ASSERT_EQ(run.Named("HaltSoundHandle", clear + 1).size(), 1u);
    EXPECT_EQ(std::get<long long>(run.Named("HaltSoundHandle", clear + 1)[0].args.at(0)),
              run.At(clear).g_bgmHandle[2]);
    EXPECT_EQ(run.At(clear + 89).g_msgSprites[6].fade, 0);
    EXPECT_EQ(run.At(clear + 90).g_msgSprites[6].fade, 1);
    EXPECT_EQ(run.At(clear + 90).g_msgSprites[6].srcY, 0);
    EXPECT_TRUE(Played(run, clear + 90, ".\\SE\\m01.wav"));
    EXPECT_EQ(run.At(clear + 130).g_step, 99);
    EXPECT_EQ(run.At(clear + 130).g_stageCleared[3], 1);

    // Confirm at step 99: back to the stage select, on stage 3's row, silently.
    const GameState& sel = run.At(back);
    EXPECT_EQ(sel.g_state, 50);
    EXPECT_EQ(sel.g_stageCleared[3], 1);
    EXPECT_EQ(sel.g_hud[2].y, CursorRowY(sel, 3));
    EXPECT_TRUE(run.Named("StartFileSound", back).empty());
}

// Seen first, then hidden: enemy 2 keeps the alert up while it knows of the
// player, runs on past the locker, and once more than 50 px past it searches:
// it looks away from the place, back at its 40th frame, away at its 65th,
// draws at its 90th whether to look again, and runs on at its 100th,
// forgetting the player, so that it leaves the view and the stage is won.
TEST_F(WholeGameTest, StageThreeHidingAfterTheAlarmIsSearchedFor) {
    ScriptBuilder script;
    int load = 0;
    const int chase = ToChase(script, &load);
    const int alarm = chase + kAlarm;
    script.IdleUntil(alarm + 3);
    const int hide = script.Tap("up a");
    script.IdleUntil(chase + 600);
    const Scenario run = Run(script.Text(), chase + 600, 1);

    ASSERT_EQ(run.At(alarm).g_enemy2State, 7);
    EXPECT_EQ(run.At(hide).g_hideState, 1);
    const int search = FirstFrame(run, hide, [](const GameState& s) { return s.g_enemy2State == 8; });
    ASSERT_GT(search, 0);
    // No lunge at a hidden player, and the gauge stays full while it knows.
    for (int f = hide; f < search; ++f) {
        ASSERT_NE(run.At(f).g_enemy2State, 5) << f;
        ASSERT_EQ(run.At(f).g_hud[7].width, 150) << f;
    }
    EXPECT_LT(run.At(search - 1).g_actors[3].x - 245, -50);
    EXPECT_GE(run.At(search - 2).g_actors[3].x - 245, -50);
    EXPECT_EQ(run.At(search).g_enemy2Facing, 1);  // left of the player: looks left first
    EXPECT_EQ(run.At(search).g_enemy2AlertStep, 2);
    EXPECT_TRUE(StartedHandle(run, search, run.At(search).g_seHandle[0]));
    EXPECT_EQ(run.At(search + 38).g_enemy2Facing, 1);
    EXPECT_EQ(run.At(search + 39).g_enemy2Facing, 0);
    EXPECT_EQ(run.At(search + 39).g_enemy2AlertStep, 0);
    EXPECT_EQ(run.At(search + 64).g_enemy2Facing, 1);
    ASSERT_EQ(run.Named("GetRandomUpTo", search + 89).size(), 1u);
    // This seed's draw does not repeat the search: it ends at its 100th frame.
    EXPECT_EQ(run.At(search + 98).g_enemy2State, 8);
    EXPECT_EQ(run.At(search + 98).g_enemy2Noticed, 1);
    const GameState& on = run.At(search + 99);
    EXPECT_EQ(on.g_enemy2State, 4);
    EXPECT_EQ(on.g_enemy2Noticed, 0);
    EXPECT_EQ(on.g_hideState, 2);
    // Forgotten, the player lets the gauge drain (one step in 8 frames in
    // hiding) and enemy 2 runs out of view: the stage is won in the locker.
    EXPECT_LT(run.At(search + 99 + 24).g_hud[7].width, 150);
    const int clear = StepFrame(run, search, 18);
    ASSERT_GT(clear, 0);
    EXPECT_LT(run.At(clear - 1).g_actors[3].x, -140);
    EXPECT_EQ(run.At(clear).g_hideState, 2);
}

// Standing in view: enemy 2 sees the player as it comes within 490, raises
// the alarm for 30 frames, runs at him, lunges from 119 px or less and
// catches him; the hit takes the stage's 50 health and the defeat hands over
// to the failure sequence and the continue choice. A retry goes back to the
// last page and the chase starts afresh; this time the player walks to the
// locker and hides, and the clear shows the banner's cleared half again.
TEST_F(WholeGameTest, StageThreeCaughtThenRetryAndEscape) {
    ScriptBuilder script;
    int load = 0;
    const int chase = ToChase(script, &load);
    const int alarm = chase + kAlarm;
    const int charge = chase + kCharge;
    const int lunge = chase + kLunge;
    const int catchFrame = chase + kCatch;
    const int defeat = chase + kDefeat;
    const int failStep = chase + kFail;
    const int choice = chase + kChoice;
    script.IdleUntil(choice + 2);
    const int show = script.Tap("a");
    const int retry = script.Tap("a");
    const int chase2 = script.Tap("a");
    script.Hold("right", 40);  // the locker, back at 400, comes within reach
    const int hide = script.Tap("up a");
    script.IdleUntil(chase2 + 600);
    const Scenario run = Run(script.Text(), chase2 + 600);

    EXPECT_EQ(run.At(alarm - 1).g_actors[3].x, 488);
    EXPECT_EQ(run.At(alarm - 1).g_enemy2State, 4);
    EXPECT_EQ(run.At(alarm).g_enemy2State, 7);
    EXPECT_EQ(run.At(alarm).g_enemy2Noticed, 1);
    EXPECT_EQ(run.At(charge - 1).g_enemy2State, 7);
    EXPECT_EQ(run.At(charge).g_enemy2State, 4);
    EXPECT_EQ(run.At(lunge - 1).g_actors[3].x, 245 + 119);
    EXPECT_EQ(run.At(lunge).g_enemy2State, 5);
    EXPECT_EQ(run.At(lunge).g_actors[3].x, 245 + 119 - 55);
    EXPECT_EQ(run.At(catchFrame - 1).g_playerAction, 0);
    const GameState& caught = run.At(catchFrame);
    EXPECT_EQ(caught.g_playerAction, 10);
    EXPECT_EQ(caught.g_playerFacing, 0);  // turned to enemy 2, on his right
    EXPECT_EQ(caught.g_lockConfirm, 1);
    EXPECT_EQ(caught.g_lockCancel, 1);
    EXPECT_TRUE(Played(run, catchFrame, ".\\SE\\12.wav"));
    EXPECT_EQ(run.At(catchFrame + 1).g_hud[4].width, 0);  // the hit's first frame
    EXPECT_EQ(run.At(defeat - 1).g_playerAction, 10);
    EXPECT_EQ(run.At(defeat).g_playerAction, 99);
    // The defeat's first frame: the fallen pose 29 px right and 41 px below.
    const GameState& fall = run.At(defeat + 1);
    EXPECT_EQ(fall.g_actors[1].fade, 0);
    EXPECT_EQ(fall.g_actors[2].fade, 1);
    EXPECT_EQ(fall.g_actors[2].x, 245 + 29);
    EXPECT_EQ(fall.g_actors[2].y, 180 + 41);
    ASSERT_EQ(run.Named("HaltSoundHandle", defeat + 1).size(), 1u);
    EXPECT_EQ(std::get<long long>(run.Named("HaltSoundHandle", defeat + 1)[0].args.at(0)), fall.g_bgmHandle[2]);
    EXPECT_EQ(run.At(failStep - 1).g_step, 17);
    EXPECT_EQ(run.At(failStep).g_step, 90);
    EXPECT_EQ(run.At(failStep).g_actors[2].srcY, 280);
    EXPECT_TRUE(Played(run, failStep, ".\\SE\\21.wav"));
    // The failure sequence: the banner's failed half at 30, the choice at 70.
    EXPECT_EQ(run.At(failStep + 29).g_msgSprites[6].fade, 0);
    EXPECT_EQ(run.At(failStep + 30).g_msgSprites[6].fade, 1);
    EXPECT_EQ(run.At(failStep + 30).g_msgSprites[6].srcY, 52);
    EXPECT_TRUE(Played(run, failStep + 30, ".\\SE\\m01.wav"));
    EXPECT_EQ(run.At(choice - 1).g_step, 90);
    EXPECT_EQ(run.At(choice).g_step, 91);
    EXPECT_EQ(run.At(choice).g_lockConfirm, 0);

    // The continue choice, retry highlighted.
    const GameState& shown = run.At(show);
    EXPECT_EQ(shown.g_step, 92);
    EXPECT_EQ(shown.g_msgSprites[4].fade, 1);
    EXPECT_EQ(shown.g_msgSprites[4].srcY, 0);
    EXPECT_EQ(shown.g_msgSprites[6].fade, 0);
    EXPECT_EQ(shown.g_hud[24].fade, 100);
    EXPECT_TRUE(Played(run, show, ".\\SE\\02.wav"));

    // Retry: the last page before the task, everything put back.
    const GameState& r = run.At(retry);
    EXPECT_EQ(r.g_step, 15);
    EXPECT_TRUE(Played(run, retry, ".\\SE\\04.wav"));
    EXPECT_EQ(r.g_msgSprites[4].fade, 0);
    EXPECT_NE(r.g_msgSprites[2].fade, 0);
    EXPECT_EQ(r.g_msgSprites[1].srcY, 162);
    EXPECT_EQ(r.g_msgSprites[1].height, 64);
    EXPECT_EQ(r.g_layers[0].x, -1280);
    EXPECT_EQ(r.g_props[0].x, 400);  // the locker where the stage began
    EXPECT_EQ(r.g_actors[1].x, 245);
    EXPECT_EQ(r.g_actors[1].fade, 1);
    EXPECT_EQ(r.g_actors[2].fade, 0);
    EXPECT_EQ(r.g_playerAction, 0);
    // The retry of stage 3 leaves the player's cell alone, and the player
    // routine does not run under the page: the hit's pose (0, 360), in which
    // the defeat began, shows until the chase's first frame stands him.
    EXPECT_EQ(r.g_actors[1].srcX, 0);
    EXPECT_EQ(r.g_actors[1].srcY, 360);
    EXPECT_EQ(r.g_hud[4].width, 50);
    EXPECT_EQ(r.g_actors[3].fade, 0);
    EXPECT_EQ(r.g_enemy2State, 0);
    EXPECT_EQ(r.g_hud[24].fade, 100);
    // The page's press starts the chase as the first time.
    const GameState& c2 = run.At(chase2);
    EXPECT_EQ(c2.g_step, 17);
    EXPECT_EQ(c2.g_actors[3].x, 1500 - 4);
    EXPECT_EQ(c2.g_enemy2Noticed, 0);
    EXPECT_EQ(c2.g_actors[1].srcY, 0);
    EXPECT_EQ(c2.g_hud[24].fade, 0);
    EXPECT_EQ(c2.g_lockDirs + c2.g_holdButtons + c2.g_lockConfirm + c2.g_lockCancel, 0);
    // Walking to the locker and hiding before enemy 2 comes within 490.
    EXPECT_EQ(run.At(hide).g_hideState, 1);
    EXPECT_LT(run.At(hide).g_props[0].x, 330);
    EXPECT_GT(run.At(hide).g_actors[3].x, 490);
    const int clear = StepFrame(run, chase2, 18);
    ASSERT_GT(clear, 0);
    for (int f = chase2; f < clear; ++f) ASSERT_EQ(run.At(f).g_enemy2Noticed, 0) << f;
    EXPECT_EQ(run.At(clear + 90).g_msgSprites[6].fade, 1);
    EXPECT_EQ(run.At(clear + 90).g_msgSprites[6].srcY, 0);
    EXPECT_EQ(run.At(clear + 130).g_step, 99);
    EXPECT_EQ(run.At(clear + 130).g_stageCleared[3], 1);
}

// Caught, the continue choice moves between its rows with up and down; giving
// up leaves for the stage select without a sound or the stage's flag.
TEST_F(WholeGameTest, StageThreeCaughtThenGiveUp) {
    ScriptBuilder script;
    int load = 0;
    const int chase = ToChase(script, &load);
    script.IdleUntil(chase + kChoice + 2);
    const int show = script.Tap("a");
    const int down = script.Tap("down");
    const int up = script.Tap("up");
    const int down2 = script.Tap("down");
    const int giveUp = script.Tap("a");
    const Scenario run = Run(script.Text(), giveUp + 1);

    ASSERT_EQ(run.At(show).g_step, 92);
    const struct {
        int frame, srcY;
    } rows[] = {{show, 0}, {down, 88}, {up, 0}, {down2, 88}};
    for (const auto& r : rows) {
        EXPECT_EQ(run.At(r.frame).g_msgSprites[4].srcY, r.srcY) << r.frame;
        if (r.frame != show) {
            EXPECT_TRUE(Played(run, r.frame, ".\\SE\\01.wav")) << r.frame;
        }
    }
    const GameState& sel = run.At(giveUp);
    EXPECT_EQ(sel.g_state, 50);
    EXPECT_EQ(sel.g_stageCleared[3], 0);
    EXPECT_EQ(sel.g_hud[2].y, CursorRowY(sel, 3));
    EXPECT_TRUE(run.Named("StartFileSound", giveUp).empty());
}

// ---------------------------------------------------------------------------
// Stage 4.

struct CatchCase {
    const char* name;
    int seed;
    const char* keys;       // the run after enemy 1
    int state;              // the walk the draw gives enemy 1
    int startX;             // where it starts, its first step made
    int facing;             // the player's facing when he catches up
};
void PrintTo(const CatchCase& c, std::ostream* os) { *os << c.name; }
class StageFourCatchTest : public WholeGameTest, public ::testing::WithParamInterface<CatchCase> {};

// Enemy 1 walks off one way or the other by the seed's draw; running after it
// closes 2 px a frame, and the first frame that finds it less than 200 px
// ahead, the player facing it, clears the stage.
TEST_P(StageFourCatchTest, RunningAfterEnemy1CatchesItUp) {
    const CatchCase& c = GetParam();
    ScriptBuilder script;
    int load = 0;
    const int task = ToStageFourTask(script, &load);
    script.Hold(c.keys, 400);
    script.IdleUntil(task + 600);
    const int back = script.Tap("a");
    const Scenario run = Run(script.Text(), back + 1, c.seed);

    const GameState& t = run.At(task);
    ASSERT_EQ(t.g_step, 6);
    EXPECT_EQ(run.At(task - 1).g_msgSprites[1].srcY, 72);
    EXPECT_EQ(run.At(task - 1).g_msgSprites[1].height, 64);
    ASSERT_EQ(t.g_enemy1State, c.state);
    EXPECT_EQ(t.g_actors[0].x, c.startX);
    EXPECT_EQ(t.g_enemy1Room, 0);
    EXPECT_EQ(t.g_hud[24].fade, 0);
    EXPECT_EQ(t.g_lockConfirm, 1);
    EXPECT_EQ(t.g_lockDirs + t.g_holdButtons + t.g_lockCancel, 0);
    EXPECT_EQ(run.Named("GetRandomUpTo", task).size(), 1u);
    EXPECT_EQ(run.Named("GetRandomUpTo").size(), 1u);  // enemy 1 waited in room 3 without a draw
    EXPECT_TRUE(StartedHandle(run, task, t.g_bgmHandle[0]));

    const int caught = StepFrame(run, task, 7);
    ASSERT_GT(caught, 0);
    const GameState& before = run.At(caught - 2);
    const GameState& last = run.At(caught - 1);
    const int gapBefore = std::abs(before.g_actors[0].x - before.g_actors[1].x);
    const int gap = std::abs(last.g_actors[0].x - last.g_actors[1].x);
    EXPECT_EQ(gapBefore, 201);
    EXPECT_EQ(gap, 199);
    EXPECT_EQ(last.g_playerFacing, c.facing);
    EXPECT_EQ(last.g_playerAction, c.facing == 0 ? 2 : 4);
    const GameState& k = run.At(caught);
    EXPECT_EQ(k.g_enemy1State, 0);
    EXPECT_EQ(k.g_playerAction, 0);
    EXPECT_EQ(k.g_direction, 0);
    EXPECT_EQ(k.g_lockDirs + k.g_holdButtons + k.g_lockConfirm + k.g_lockCancel, 4);
    // Enemy 1 stands where it was caught; the clear sequence follows.
    EXPECT_EQ(run.At(caught + 50).g_actors[0].x, k.g_actors[0].x);
    EXPECT_EQ(run.At(caught + 90).g_msgSprites[6].fade, 1);
    EXPECT_EQ(run.At(caught + 90).g_msgSprites[6].srcY, 0);
    EXPECT_EQ(run.At(caught + 130).g_step, 99);
    EXPECT_EQ(run.At(caught + 130).g_stageCleared[4], 1);
    EXPECT_EQ(run.At(back).g_state, 50);
    EXPECT_EQ(run.At(back).g_hud[2].y, CursorRowY(run.At(back), 4));
}

INSTANTIATE_TEST_SUITE_P(
    WholeGame, StageFourCatchTest,
    ::testing::Values(CatchCase{"WalkingOffRight", kSeedRight, "right s", 1, 872, 0},
                      CatchCase{"WalkingOffLeft", kSeedLeft, "left s", 2, -382, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Left alone, enemy 1 walks out of the room: the next frame fails the stage;
// the continue choice's retry goes back to the last page, and the task's new
// start draws the direction anew.
TEST_F(WholeGameTest, StageFourEnemy1LeavesTheRoomThenRetry) {
    ScriptBuilder script;
    int load = 0;
    const int task = ToStageFourTask(script, &load);
    // Walking right from 870 at 2 px a frame, its first step made in the
    // task's own frame, it reaches the strip's right end (1920) 524 frames on.
    const int left = task + 524;
    const int fail = left + 1;
    const int choice = fail + 70;
    script.IdleUntil(choice + 2);
    const int show = script.Tap("a");
    const int retry = script.Tap("a");
    const int again = script.Tap("a");
    const Scenario run = Run(script.Text(), again + 1, kSeedRight);

    ASSERT_EQ(run.At(task).g_enemy1State, 1);
    EXPECT_EQ(run.At(left - 1).g_enemy1Room, 0);
    EXPECT_EQ(run.At(left).g_enemy1Room, 1);
    EXPECT_EQ(run.At(left).g_actors[0].x, -80);
    EXPECT_EQ(run.At(left).g_step, 6);
    const GameState& f = run.At(fail);
    EXPECT_EQ(f.g_step, 90);
    EXPECT_EQ(f.g_lockDirs + f.g_holdButtons + f.g_lockConfirm + f.g_lockCancel, 4);
    ASSERT_EQ(run.Named("HaltSoundHandle", fail).size(), 1u);
    EXPECT_EQ(std::get<long long>(run.Named("HaltSoundHandle", fail)[0].args.at(0)), f.g_bgmHandle[0]);
    EXPECT_EQ(run.At(fail + 30).g_msgSprites[6].srcY, 52);
    EXPECT_EQ(run.At(fail + 30).g_msgSprites[6].fade, 1);
    EXPECT_EQ(run.At(choice).g_step, 91);

    const GameState& s = run.At(show);
    EXPECT_EQ(s.g_step, 92);
    EXPECT_EQ(s.g_msgSprites[4].fade, 1);
    EXPECT_EQ(s.g_lockDirs, 0);

    const GameState& r = run.At(retry);
    EXPECT_EQ(r.g_step, 4);
    EXPECT_EQ(r.g_msgSprites[1].srcY, 72);
    EXPECT_EQ(r.g_layers[0].x, -1280);
    EXPECT_EQ(r.g_actors[1].x, 245);
    EXPECT_EQ(r.g_actors[1].srcX, 0);
    EXPECT_EQ(r.g_actors[1].srcY, 0);
    EXPECT_EQ(r.g_playerFacing, 0);
    EXPECT_EQ(r.g_hud[24].fade, 100);

    // The page's press starts the task afresh, with a draw of its own.
    const GameState& a = run.At(again);
    EXPECT_EQ(a.g_step, 6);
    EXPECT_EQ(a.g_enemy1Room, 0);
    EXPECT_TRUE((a.g_enemy1State == 1 && a.g_actors[0].srcY == 0) ||
                (a.g_enemy1State == 2 && a.g_actors[0].srcY == 180));
    int draws = 0;
    for (const headless::Call& c : run.Named("GetRandomUpTo")) {
        if (std::get<long long>(c.args.at(0)) == 1) ++draws;
    }
    EXPECT_EQ(draws, 2);
    EXPECT_EQ(run.Named("GetRandomUpTo", again).size(), 1u);
}

// ---------------------------------------------------------------------------
// The unlock notice.

// From a save with stages 0 to 3 cleared, clearing stage 4 brings the stage
// select back with the unlock notice, once: confirm closes it, and after the
// title (which saves the unlock) the stage select comes up plain.
TEST_F(WholeGameTest, ClearingTheLastStageShowsTheUnlockNoticeOnce) {
    screensdata::SaveValues save = screensdata::LaterStartSave();
    for (int i = 0; i < 4; ++i) screensdata::SetValue(save, screensdata::kStageCleared0 + i, 1);
    screensdata::WriteSave(save);
    ScriptBuilder script;
    int load = 0;
    const int task = ToStageFourTask(script, &load);
    script.Hold("right s", 400);
    script.IdleUntil(task + 600);
    const int back = script.Tap("a");
    const int upDown = script.Tap("down");
    const int close = script.Tap("a");
    const int moved = script.Tap("down");
    const int title = script.Tap("s");
    script.Idle(1);
    script.Tap("a");
    for (int i = 0; i < 4; ++i) script.Tap("down");
    const int again = script.Tap("a");
    const Scenario run = Run(script.Text(), again + 1, kSeedRight);

    ASSERT_EQ(run.At(back - 1).g_step, 99);
    const GameState& n = run.At(back);
    ASSERT_EQ(n.g_state, 50);
    EXPECT_EQ(n.g_step, 9);
    EXPECT_EQ(n.g_hud[24].fade, 100);
    EXPECT_EQ(n.g_msgSprites[0].fade, 1);
    EXPECT_EQ(n.g_bonusUnlocked, 1);
    EXPECT_EQ(n.g_bonusMarker, 1);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(n.g_hud[3 + i].fade, 1) << i;
    EXPECT_TRUE(Played(run, back, ".\\SE\\07.wav"));
    // While it shows, down does nothing; confirm closes it without a stage.
    EXPECT_EQ(run.At(upDown).g_hud[2].y, n.g_hud[2].y);
    EXPECT_TRUE(run.Named("StartFileSound", upDown).empty());
    const GameState& c = run.At(close);
    EXPECT_EQ(c.g_state, 50);
    EXPECT_EQ(c.g_step, 0);
    EXPECT_EQ(c.g_hud[24].fade, 0);
    EXPECT_EQ(c.g_msgSprites[0].fade, 0);
    EXPECT_TRUE(Played(run, close, ".\\SE\\02.wav"));
    EXPECT_EQ(run.At(moved).g_hud[2].y, CursorRowY(c, 0));  // from stage 4 round to 0

    // The title saves the unlock; the stage select shows no notice again.
    EXPECT_EQ(run.At(title).g_state, 1);
    std::ifstream in("save0", std::ios::binary);
    std::vector<int> bytes;
    for (int b = in.get(); b != EOF; b = in.get()) bytes.push_back(b);
    ASSERT_GE(bytes.size(), 16u);
    EXPECT_EQ(bytes[screensdata::kBonusUnlocked - 1], 1);
    EXPECT_EQ(bytes[screensdata::kBonusMarker - 1], 1);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(bytes[screensdata::kStageCleared0 - 1 + i], 1) << i;
    const GameState& a = run.At(again);
    EXPECT_EQ(a.g_state, 50);
    EXPECT_EQ(a.g_step, 0);
    EXPECT_EQ(a.g_msgSprites[0].fade, 0);
    EXPECT_FALSE(Played(run, again, ".\\SE\\07.wav"));
}

}  // namespace
