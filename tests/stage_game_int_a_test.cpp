// Stages 0, 1 and 2 played as a player plays them: keys from the title
// through the stage select into the stage, every page, demonstration and task
// with all the game's routines running together, on the generated data set,
// through the replay engine. Each stage is played once and its checks read
// the recorded states at the frames the stage scripts fix.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "platform/headless.h"
#include "runtime/globals.h"
#include "tests/support/screens_data.h"
#include "tools/mkdata/mkdata.h"

using screensdata::GameState;
using screensdata::RunScenario;
using screensdata::Scenario;
using screensdata::ScriptBuilder;

namespace {

// A page as it shows: the step it belongs to, its top on the text sheet and its height.
struct Page {
    int32_t step, top, height;
    bool operator==(const Page& o) const {
        return step == o.step && top == o.top && height == o.height;
    }
};
void PrintTo(const Page& p, std::ostream* os) {
    *os << "{step " << p.step << ", top " << p.top << ", height " << p.height << "}";
}

int32_t StripX(const GameState& s) { return s.g_layers[0].x; }
const SpriteSlot& Player(const GameState& s) { return s.g_actors[1]; }
const SpriteSlot& Enemy1(const GameState& s) { return s.g_actors[0]; }
const SpriteSlot& Enemy2(const GameState& s) { return s.g_actors[3]; }
const SpriteSlot& MinimapMarker(const GameState& s) { return s.g_hud[11]; }

// A run of the game on a script, with the frames of its milestones.
struct Played {
    Scenario run;
    std::vector<bool> tilesLive;  // [f]: all five tiles hold live 640 x 300 images after frame f
    std::map<std::string, int> at;  // frames of the script's milestones, by name

    int operator[](const std::string& name) const { return at.at(name); }
    const GameState& At(int frame) const { return run.At(frame); }

    // The first frame from `from` on in which `pred` holds (0: none).
    template <typename Pred>
    int First(int from, Pred pred) const {
        for (int f = from; f < static_cast<int>(run.states.size()); ++f)
            if (pred(run.At(f))) return f;
        return 0;
    }
    // Every page shown, in order, each once.
    std::vector<Page> Pages() const {
        std::vector<Page> out;
        for (int f = 1; f < static_cast<int>(run.states.size()); ++f) {
            const GameState& s = run.At(f);
            if (s.g_state != 51 || s.g_msgSprites[2].fade == 0) continue;
            const Page p{s.g_step, s.g_msgSprites[1].srcY, s.g_msgSprites[1].height};
            if (out.empty() || !(out.back() == p)) out.push_back(p);
        }
        return out;
    }
    // The file sounds started in frames from..to, as "frame:path".
    std::vector<std::string> FileSounds(int from, int to) const {
        std::vector<std::string> out;
        for (const std::string& s : run.FileSounds()) {
            const int frame = std::stoi(s.substr(0, s.find(':')));
            if (frame >= from && frame <= to) out.push_back(s);
        }
        return out;
    }
    // The images loaded in one frame, by path.
    std::vector<std::string> ImagesLoaded(int frame) const {
        std::vector<std::string> out;
        for (const headless::Call& c : run.Named("LoadGraphFromFile", frame))
            out.push_back(std::get<std::string>(c.args.at(0)));
        return out;
    }
};

std::string At(int frame, const std::string& path) { return std::to_string(frame) + ":" + path; }

std::vector<std::string> TilesOf(char room) {
    std::vector<std::string> out;
    for (int n = 1; n <= 5; ++n) out.push_back(std::string(".\\GDF\\map_") + room + std::to_string(n));
    return out;
}

// From the title (a later start skips the opening) through the menu's stage
// select row to stage `stage`; returns the frame of the choice, in which the
// stage loads and runs its first frame.
int ToStage(ScriptBuilder& script, int stage) {
    screensdata::ScriptToTitle(script);
    script.Tap("a");                                  // the menu opens on row 0
    for (int i = 0; i < 4; ++i) script.Tap("down");   // row 4: the stage select
    script.Tap("a");
    for (int i = 0; i < stage; ++i) script.Tap("down");
    return script.Tap("a");
}

// A demonstration ends by setting the step of its page in its last listed
// frame; the page shows in the next frame, and the latch the demonstration
// held is cleared in the one after, so a press counts from the third frame.
void AfterDemo(ScriptBuilder& script, int demoStart, int lastFrame) {
    script.IdleUntil(demoStart + lastFrame + 3);
}

Played Play(const std::string& script, int frames) {
    Played p;
    p.tilesLive.push_back(false);
    p.run = RunScenario(script, frames, [&](int) {
        bool live = true;
        for (const LayerSlot& tile : g_layers) {
            int w = 0, h = 0;
            live = live && headless::ImageSize(tile.image, &w, &h) && w == 640 && h == 300;
        }
        p.tilesLive.push_back(live);
    });
    return p;
}

class StageGameTest : public GameTest {
protected:
    StageGameTest() { startPlatform = false; }
    void SetUp() override {
        GameTest::SetUp();
        std::string error;
        ASSERT_TRUE(mkdata::Generate(".", &error)) << error;
        screensdata::WriteSave(screensdata::LaterStartSave());
    }

    // The stage's visit, played on first use (in this test's data folder).
    static const Played& Visit(int stage) {
        static std::map<int, std::unique_ptr<Played>> visits;
        std::unique_ptr<Played>& v = visits[stage];
        if (!v) v = std::make_unique<Played>(stage == 0 ? PlayStage0() : stage == 1 ? PlayStage1() : PlayStage2());
        return *v;
    }

    static Played PlayStage0();
    static Played PlayStage1();
    static Played PlayStage2();
};

// Stage 0 from the title to the frame its free play begins (returned), in
// room 2, where the door demonstration left the player.
int Stage0ToFreePlay(ScriptBuilder& s, std::map<std::string, int>& at) {
    at["enter"] = ToStage(s, 0);
    s.Tap("a");  // the title box gives way to the first page
    s.Tap("a");
    at["walk"] = s.Tap("a");
    AfterDemo(s, at["walk"], 310);
    s.Tap("a");
    at["run"] = s.Tap("a");
    AfterDemo(s, at["run"], 340);
    for (int i = 0; i < 3; ++i) s.Tap("a");
    at["sneak"] = s.Tap("a");
    AfterDemo(s, at["sneak"], 230);
    for (int i = 0; i < 6; ++i) s.Tap("a");
    at["door"] = s.Tap("a");
    AfterDemo(s, at["door"], 230);
    s.Tap("a");
    return at["play"] = s.Tap("a");
}

// Stage 0: the four demonstrations, then free play from room 2 past its right
// end into room 3, through its door into room 1, and on to tile 3 there, the
// target.
Played StageGameTest::PlayStage0() {
    ScriptBuilder s;
    std::map<std::string, int> at;
    Stage0ToFreePlay(s, at);
    // Run right to the end of room 2 and on into room 3, held through the
    // change; the run stops where room 3's door (tile 2) is in reach, with the
    // strip at -1254 (the run exhausts the stamina on the way and walks a while).
    s.Idle(2);
    at["runRight"] = s.Hold("right s", 807);
    at["doorUse"] = s.Hold("up s", 2);
    s.Idle(55);
    at["toTarget"] = s.Hold("right s", 200);
    s.IdleUntil(at["toTarget"] + 240);
    at["leave"] = s.Tap("a");
    Played p = Play(s.Text(), s.Next());
    p.at = at;
    return p;
}

// Stage 1: the mashing demonstration, then the exercise pressed to the full
// gauge (a press every other frame, well inside the pose's 20 frames).
Played StageGameTest::PlayStage1() {
    ScriptBuilder s;
    std::map<std::string, int> at;
    at["enter"] = ToStage(s, 1);
    s.Tap("a");
    s.Tap("a");
    at["mash"] = s.Tap("a");
    AfterDemo(s, at["mash"], 170);
    for (int i = 0; i < 4; ++i) s.Tap("a");
    at["play"] = s.Tap("a");
    at["press1"] = s.Tap("a");
    for (int i = 2; i <= 28; ++i) at["press" + std::to_string(i)] = s.Tap("a");
    s.IdleUntil(at["press28"] + 132);
    at["leave"] = s.Tap("a");
    Played p = Play(s.Text(), s.Next());
    p.at = at;
    return p;
}

// Stage 2: the four demonstrations on enemy 1, then free play: walk up to
// enemy 1 (80 frames bring it within reach), strike with right held, and
// swing ten times in the hold.
Played StageGameTest::PlayStage2() {
    ScriptBuilder s;
    std::map<std::string, int> at;
    at["enter"] = ToStage(s, 2);
    s.Tap("a");
    s.Tap("a");
    at["strikeInPlace"] = s.Tap("a");
    AfterDemo(s, at["strikeInPlace"], 120);
    at["approach"] = s.Tap("a");
    AfterDemo(s, at["approach"], 150);
    for (int i = 0; i < 4; ++i) s.Tap("a");
    at["alternate"] = s.Tap("a");
    AfterDemo(s, at["alternate"], 120);
    for (int i = 0; i < 2; ++i) s.Tap("a");
    at["throwOff"] = s.Tap("a");
    AfterDemo(s, at["throwOff"], 150);
    at["play"] = s.Tap("a");
    at["walk"] = s.Hold("right", 80);
    at["strike"] = s.Tap("right a");
    s.IdleUntil(at["strike"] + 17);
    for (int i = 1; i <= 10; ++i) at["swing" + std::to_string(i)] = s.Tap("a");
    s.IdleUntil(at["swing10"] + 132);
    at["leave"] = s.Tap("a");
    Played p = Play(s.Text(), s.Next());
    p.at = at;
    return p;
}

// The way in: title menu, stage select, the choice with its sound, wait and
// locks, and the stage's first frame in the same frame.
TEST_F(StageGameTest, WayInFromTheTitleToStage0) {
    const Played& p = Visit(0);
    const int enter = p["enter"];
    const GameState& list = p.At(enter - 2);
    EXPECT_EQ(list.g_state, 50);
    EXPECT_EQ(list.g_hud[2].y, list.g_hud[1].y - 4);  // from the title: stage 0's row
    EXPECT_EQ(p.run.CallsIn(enter, {"StartFileSound", "WaitMilliseconds"}),
              (std::vector<std::string>{"StartFileSound(\".\\SE\\02.wav\",1)", "WaitMilliseconds(200)"}));
    const GameState& first = p.At(enter);
    EXPECT_EQ(first.g_state, 51);
    EXPECT_EQ(first.g_stage, 0);
    EXPECT_EQ(first.g_step, 0);
    EXPECT_EQ(first.g_lockDirs, 1);
    EXPECT_EQ(first.g_holdButtons, 0);
    EXPECT_EQ(first.g_lockConfirm, 0);
    EXPECT_EQ(first.g_lockCancel, 1);
    EXPECT_EQ(first.g_hud[24].fade, 100);
    EXPECT_EQ(first.g_msgSprites[0].fade, 1);
    EXPECT_EQ(first.g_msgSprites[2].fade, 0);
    EXPECT_EQ(StripX(first), -1280);
    EXPECT_EQ(Player(first).x, 245);
    EXPECT_TRUE(p.tilesLive[enter]);
    EXPECT_EQ(first.g_quit, 0);
}

// Confirm held through the choice does not open the first page; a fresh
// press does.
TEST_F(StageGameTest, ConfirmHeldThroughTheChoiceOpensNothing) {
    ScriptBuilder s;
    screensdata::ScriptToTitle(s);
    s.Tap("a");
    for (int i = 0; i < 4; ++i) s.Tap("down");
    s.Tap("a");
    const int choice = s.Hold("a", 30);
    const int press = s.Tap("a");
    const Played p = Play(s.Text(), press + 1);
    EXPECT_EQ(p.At(choice).g_state, 51);
    EXPECT_EQ(p.At(press - 1).g_msgSprites[0].fade, 1);
    EXPECT_EQ(p.At(press - 1).g_msgSprites[2].fade, 0);
    EXPECT_EQ(p.At(press).g_msgSprites[0].fade, 0);
    EXPECT_NE(p.At(press).g_msgSprites[2].fade, 0);
    EXPECT_EQ(p.At(press).g_step, 0);
}

TEST_F(StageGameTest, Stage0PagesInOrderWithTheirSounds) {
    const Played& p = Visit(0);
    const int enter = p["enter"];
    EXPECT_EQ(p.At(enter).g_state, 51);
    EXPECT_EQ(p.At(enter).g_msgSprites[0].fade, 1);  // the title box
    std::vector<Page> want;
    for (int32_t step : {0, 1, 5, 6, 10, 11, 12, 13, 17, 18, 19, 20, 21, 22, 23, 27})
        want.push_back({step, 18 * static_cast<int32_t>(want.size()), 18});
    want.push_back({28, 288, 46});
    EXPECT_EQ(p.Pages(), want);
    // The page turns: .\SE\04.wav on the first page and on leaving 11, 18 and
    // 27, and for the page after the walking demonstration.
    const int w = p["walk"], r = p["run"], n = p["sneak"], d = p["door"];
    EXPECT_EQ(p.FileSounds(enter + 1, p["play"]),
              (std::vector<std::string>{
                  At(enter + 2, ".\\SE\\04.wav"), At(enter + 4, ".\\SE\\02.wav"), At(w, ".\\SE\\02.wav"),
                  At(w + 311, ".\\SE\\04.wav"), At(w + 313, ".\\SE\\02.wav"), At(r, ".\\SE\\02.wav"),
                  At(r + 341, ".\\SE\\02.wav"), At(r + 343, ".\\SE\\02.wav"),
                  At(r + 345, ".\\SE\\04.wav"), At(r + 347, ".\\SE\\02.wav"), At(n, ".\\SE\\02.wav"),
                  At(n + 231, ".\\SE\\02.wav"), At(n + 233, ".\\SE\\02.wav"),
                  At(n + 235, ".\\SE\\04.wav"), At(n + 237, ".\\SE\\02.wav"),
                  At(n + 239, ".\\SE\\02.wav"), At(n + 241, ".\\SE\\02.wav"),
                  At(n + 243, ".\\SE\\02.wav"), At(d, ".\\SE\\02.wav"),
                  At(d + 140, ".\\SE\\29.wav"), At(d + 231, ".\\SE\\02.wav"),
                  At(d + 233, ".\\SE\\04.wav"), At(p["play"], ".\\SE\\02.wav")}));
    // The target shows from the turn that leaves page 27.
    EXPECT_EQ(p.At(d + 232).g_msgSprites[4].fade, 0);
    EXPECT_EQ(p.At(d + 233).g_msgSprites[4].fade, 1);
}

TEST_F(StageGameTest, Stage0WalkingAndRunningScrollTheStrip) {
    const Played& p = Visit(0);
    const int w = p["walk"];
    // Walking: right from frame 20 to 169, left from 190 to 279, 2 px a frame,
    // the player in the middle of the view and the map uncovered.
    EXPECT_EQ(p.At(w).g_hud[24].fade, 0);
    EXPECT_EQ(p.At(w + 19).g_playerAction, 0);
    EXPECT_EQ(StripX(p.At(w + 19)), -1280);
    EXPECT_EQ(p.At(w + 20).g_playerAction, 1);
    EXPECT_EQ(StripX(p.At(w + 169)), -1580);
    EXPECT_EQ(p.At(w + 170).g_playerAction, 0);
    EXPECT_EQ(p.At(w + 190).g_playerAction, 3);
    EXPECT_EQ(StripX(p.At(w + 279)), -1400);
    EXPECT_EQ(p.At(w + 280).g_playerAction, 0);
    EXPECT_EQ(Player(p.At(w + 280)).x, 245);
    int steps = 0;
    for (const headless::Call& c : p.run.Named("StartSoundHandle"))
        if (c.frame > w && c.frame < w + 310 && std::get<long long>(c.args.at(0)) == p.At(w).g_seHandle[2]) ++steps;
    EXPECT_GT(steps, 0);  // the walk's footsteps

    // Running: walk left 20..69, run left 70..149, walk right 160..199, run
    // right 200..319.
    const int r = p["run"];
    EXPECT_EQ(p.At(r + 69).g_playerAction, 3);
    EXPECT_EQ(StripX(p.At(r + 69)), -1300);
    EXPECT_EQ(p.At(r + 70).g_playerAction, 4);
    EXPECT_EQ(Player(p.At(r + 70)).srcY, 540);
    EXPECT_EQ(StripX(p.At(r + 149)), -980);
    EXPECT_EQ(p.At(r + 199).g_playerAction, 1);
    EXPECT_EQ(StripX(p.At(r + 199)), -1060);
    EXPECT_EQ(p.At(r + 200).g_playerAction, 2);
    EXPECT_EQ(StripX(p.At(r + 319)), -1540);
    EXPECT_LT(p.At(r + 319).g_hud[5].width, 250);  // running drew on the stamina
    EXPECT_EQ(p.At(r + 320).g_playerAction, 0);
    EXPECT_EQ(p.At(r + 340).g_step, 9);
}

TEST_F(StageGameTest, Stage0SneakingAndTheDoorDemonstration) {
    const Played& p = Visit(0);
    const int n = p["sneak"];
    // The preset counter makes the first sneaking step at once.
    EXPECT_EQ(p.At(n + 20).g_playerAction, 5);
    EXPECT_EQ(Player(p.At(n + 20)).srcY, 720);
    EXPECT_EQ(Player(p.At(n + 20)).srcX, 150);
    // 1 px a frame for 175 frames; tile 3 comes under the view on the way.
    EXPECT_EQ(StripX(p.At(n + 194)), -1715);
    EXPECT_EQ(p.At(n + 194).g_mapTile, 3);
    EXPECT_EQ(MinimapMarker(p.At(n + 194)).x, 466);
    EXPECT_EQ(p.At(n + 195).g_playerAction, 0);

    // The door demonstration walks the player onto the door of tile 3 and
    // takes it with up and S.
    const int d = p["door"];
    const GameState& before = p.At(d + 139);
    EXPECT_EQ(StripX(before), -1915);
    EXPECT_EQ(Player(before).x, 245);
    EXPECT_EQ(before.g_layers[3].x, 5);  // the door's reach: x between 195 and 305
    EXPECT_EQ(before.g_hud[17].fade, 1);  // the door marker over it
    EXPECT_EQ(p.At(d + 140).g_roomChange, 10);
    EXPECT_EQ(p.At(d + 140).g_doorMode, 1);
    EXPECT_EQ(p.At(d + 140).g_hud[17].fade, 0);
    EXPECT_EQ(p.At(d + 164).g_room, 0);
    const GameState& through = p.At(d + 165);
    EXPECT_EQ(through.g_room, 2);
    EXPECT_EQ(p.ImagesLoaded(d + 165), TilesOf('c'));
    EXPECT_TRUE(p.tilesLive[d + 165]);
    EXPECT_EQ(StripX(through), -1915);
    EXPECT_EQ(MinimapMarker(through).x, 466);
    EXPECT_EQ(MinimapMarker(through).y, 411);
    EXPECT_EQ(p.At(d + 189).g_hud[24].fade, 241);
    EXPECT_EQ(p.At(d + 190).g_hud[24].fade, 0);
    EXPECT_EQ(p.At(d + 190).g_roomChange, 0);
    EXPECT_EQ(p.At(d + 230).g_step, 26);
}

TEST_F(StageGameTest, Stage0FreePlayFromRoom2ThroughRoom3ToTheTarget) {
    const Played& p = Visit(0);
    const int play = p["play"];
    const GameState& start = p.At(play);
    EXPECT_EQ(start.g_step, 30);
    EXPECT_EQ(start.g_hud[24].fade, 0);
    EXPECT_EQ(start.g_lockDirs + start.g_holdButtons + start.g_lockCancel, 0);
    EXPECT_EQ(start.g_lockConfirm, 1);
    EXPECT_EQ(p.run.CallsIn(play, {"StartSoundHandle"}),
              std::vector<std::string>{"StartSoundHandle(" + std::to_string(start.g_bgmHandle[0]) + ",3,1)"});
    EXPECT_EQ(start.g_msgSprites[4].x, 577);
    EXPECT_EQ(start.g_msgSprites[4].y, 445);

    // Past the right end of room 2 into room 3.
    const int c = p.First(play, [](const GameState& s) { return s.g_roomChange == 1; });
    ASSERT_GT(c, 0);
    EXPECT_EQ(StripX(p.At(c - 1)), -2560);
    EXPECT_EQ(p.At(c - 1).g_scrollEnd, 1);
    EXPECT_LT(Player(p.At(c - 1)).x, 640);
    EXPECT_GE(Player(p.At(c)).x, 640);
    EXPECT_EQ(MinimapMarker(p.At(c)).x, 485);  // tile 4 of room 2
    EXPECT_EQ(p.At(c + 24).g_roomChange, 2);
    EXPECT_EQ(p.At(c + 24).g_room, 2);
    const GameState& entered = p.At(c + 25);
    EXPECT_EQ(entered.g_room, 3);
    EXPECT_EQ(p.ImagesLoaded(c + 25), TilesOf('d'));
    EXPECT_TRUE(p.tilesLive[c + 25]);
    EXPECT_EQ(StripX(entered), 0);
    EXPECT_EQ(entered.g_mapTile, 0);
    EXPECT_EQ(entered.g_scrollEnd, 2);
    EXPECT_EQ(Player(entered).x, 0);
    EXPECT_EQ(MinimapMarker(entered).x, 520);
    EXPECT_EQ(MinimapMarker(entered).y, 411);
    // Both enemies wait in room 3 (room x 640 and 120): now screen x, kept
    // clear of the player who came in at the left end.
    EXPECT_EQ(Enemy1(entered).x, 640);
    EXPECT_EQ(Enemy2(entered).x, 150);
    EXPECT_EQ(p.At(c + 49).g_roomChange, 0);
    EXPECT_EQ(p.At(c + 49).g_hud[24].fade, 0);

    // Room 3's door, on tile 2, into room 1.
    const int u = p["doorUse"];
    const GameState& atDoor = p.At(u - 1);
    EXPECT_EQ(atDoor.g_room, 3);
    EXPECT_EQ(StripX(atDoor), -1254);
    EXPECT_EQ(MinimapMarker(atDoor).x, 558);
    EXPECT_EQ(p.At(u).g_roomChange, 10);
    const GameState& below = p.At(u + 25);
    EXPECT_EQ(below.g_room, 1);
    EXPECT_EQ(p.ImagesLoaded(u + 25), TilesOf('b'));
    EXPECT_TRUE(p.tilesLive[u + 25]);
    EXPECT_EQ(StripX(below), -1254);
    EXPECT_EQ(MinimapMarker(below).x, 558);
    EXPECT_EQ(MinimapMarker(below).y, 445);
    // The enemies stay behind in room 3, at room x again.
    EXPECT_EQ(Enemy1(below).x, 640 + 1254);
    EXPECT_EQ(Enemy2(below).x, 150 + 1254);
    EXPECT_EQ(p.At(u + 50).g_hud[24].fade, 0);

    // On to tile 3 of room 1: the marker meets the target, and the next
    // frame's script stops the player.
    const int goal = p.First(play, [](const GameState& s) { return s.g_step == 31; });
    ASSERT_GT(goal, p["toTarget"]);
    EXPECT_EQ(MinimapMarker(p.At(goal - 1)).x, 577);
    EXPECT_EQ(MinimapMarker(p.At(goal - 1)).y, 445);
    EXPECT_EQ(p.At(goal - 1).g_mapTile, 3);
    const GameState& reached = p.At(goal);
    EXPECT_EQ(reached.g_lockDirs + reached.g_holdButtons + reached.g_lockConfirm + reached.g_lockCancel, 4);
    EXPECT_EQ(reached.g_playerAction, 0);
    EXPECT_EQ(StripX(reached), StripX(p.At(goal - 1)));  // it stands: the strip stops
}

TEST_F(StageGameTest, Stage0ClearAndBackToTheStageSelect) {
    const Played& p = Visit(0);
    // The clear sequence counts from the frame after the goal.
    const int goal = p.First(p["play"], [](const GameState& s) { return s.g_step == 31; });
    ASSERT_GT(goal, 0);
    const int32_t calm = p.At(goal).g_bgmHandle[0];
    EXPECT_EQ(p.run.CallsIn(goal + 1, {"HaltSoundHandle"}),
              std::vector<std::string>{"HaltSoundHandle(" + std::to_string(calm) + ")"});
    EXPECT_EQ(p.At(goal + 89).g_msgSprites[6].fade, 0);
    EXPECT_EQ(p.At(goal + 90).g_msgSprites[6].fade, 1);
    EXPECT_EQ(p.At(goal + 90).g_msgSprites[6].srcY, 0);
    EXPECT_EQ(p.FileSounds(goal, goal + 130), std::vector<std::string>{At(goal + 90, ".\\SE\\m01.wav")});
    EXPECT_EQ(p.At(goal + 129).g_stageCleared[0], 0);
    const GameState& cleared = p.At(goal + 130);
    EXPECT_EQ(cleared.g_step, 99);
    EXPECT_EQ(cleared.g_stageCleared[0], 1);
    EXPECT_EQ(cleared.g_holdButtons + cleared.g_lockConfirm, 0);

    const int leave = p["leave"];
    EXPECT_EQ(p.At(leave - 1).g_step, 99);
    const GameState& back = p.At(leave);
    EXPECT_EQ(back.g_state, 50);
    EXPECT_EQ(back.g_step, 0);
    EXPECT_EQ(back.g_stageCleared[0], 1);
    EXPECT_EQ(back.g_hud[2].y, back.g_hud[1].y - 4);  // the cursor on stage 0's row
    EXPECT_EQ(back.g_hud[3].fade, 1);                   // and its tick
    EXPECT_TRUE(p.FileSounds(leave, leave).empty());
    EXPECT_EQ(back.g_quit, 0);
}

// The sound handle a frame started, or -1.
long long SoundStarted(const Played& p, int frame, long long handle) {
    for (const headless::Call& c : p.run.Named("StartSoundHandle", frame))
        if (std::get<long long>(c.args.at(0)) == handle) return handle;
    return -1;
}

TEST_F(StageGameTest, Stage1MashingDemonstration) {
    const Played& p = Visit(1);
    const int m = p["mash"];
    const int32_t press = p.At(m).g_seHandle[10];
    EXPECT_EQ(p.At(m + 19).g_playerBusy, 0);
    // The pose holds from frame 20 to 139 although the player routine runs:
    // the script keeps its counter at 0.
    for (int f = m + 20; f < m + 140; ++f) {
        EXPECT_EQ(p.At(f).g_playerBusy, 1) << f - m;
        EXPECT_EQ(Player(p.At(f)).srcY, 1080) << f - m;
    }
    struct Beat {
        int frame;
        int32_t cell, gauge;
        bool sound;
    };
    for (const Beat& b : {Beat{20, 0, 0, false}, Beat{40, 150, 4, true}, Beat{55, 0, 4, false},
                          Beat{70, 150, 8, true}, Beat{85, 0, 8, false}, Beat{100, 150, 12, true},
                          Beat{115, 0, 12, false}}) {
        EXPECT_EQ(Player(p.At(m + b.frame)).srcX, b.cell) << b.frame;
        EXPECT_EQ(p.At(m + b.frame).g_hud[9].width, b.gauge) << b.frame;
        EXPECT_EQ(SoundStarted(p, m + b.frame, press) == press, b.sound) << b.frame;
    }
    EXPECT_EQ(p.At(m + 140).g_playerBusy, 0);
    EXPECT_EQ(Player(p.At(m + 140)).srcY, 0);
    EXPECT_EQ(p.At(m + 170).g_step, 4);
    const GameState& page = p.At(m + 171);
    EXPECT_EQ(page.g_step, 5);
    EXPECT_EQ(page.g_playerAction, 0);
    EXPECT_EQ(page.g_hud[24].fade, 100);

    std::vector<Page> want;
    for (int32_t step : {0, 1, 5, 6, 7, 8}) want.push_back({step, 18 * static_cast<int32_t>(want.size()), 18});
    want.push_back({9, 108, 46});
    EXPECT_EQ(p.Pages(), want);
}

TEST_F(StageGameTest, Stage1ExerciseToTheClear) {
    const Played& p = Visit(1);
    const GameState& start = p.At(p["play"]);
    EXPECT_EQ(start.g_step, 11);
    EXPECT_EQ(start.g_hud[24].fade, 0);
    EXPECT_EQ(start.g_hud[9].width, 12);  // what the demonstration filled
    EXPECT_EQ(start.g_lockDirs + start.g_lockCancel, 2);
    EXPECT_EQ(start.g_lockConfirm, 0);

    // The first press takes the pose; every later one flips it and adds 4.
    const GameState& first = p.At(p["press1"]);
    EXPECT_EQ(first.g_playerAction, 7);
    EXPECT_EQ(first.g_playerBusy, 1);
    EXPECT_EQ(first.g_hud[9].width, 12);
    const int32_t press = start.g_seHandle[10];
    for (int i = 2; i <= 27; ++i) {
        const int f = p["press" + std::to_string(i)];
        EXPECT_EQ(p.At(f).g_hud[9].width, 12 + 4 * (i - 1)) << i;
        EXPECT_EQ(Player(p.At(f)).srcX, i % 2 == 0 ? 150 : 0) << i;
        EXPECT_EQ(SoundStarted(p, f, press) == press, i % 2 == 0) << i;
        EXPECT_EQ(p.At(f).g_playerBusy, 1) << i;
        EXPECT_EQ(p.At(f).g_step, 11) << i;
    }
    // The 28th fills the gauge: one stamina unit lent for 2000 frames.
    const int full = p["press28"];
    const GameState& filled = p.At(full);
    EXPECT_EQ(filled.g_hud[9].width, 120);
    EXPECT_EQ(filled.g_hud[9].srcY, 29);
    EXPECT_EQ(filled.g_step, 12);
    EXPECT_EQ(filled.g_staminaMax, 4);
    EXPECT_EQ(filled.g_hud[1].width, 205);
    EXPECT_EQ(filled.g_hud[3].x, 225);
    EXPECT_EQ(filled.g_hud[5].width, 200);
    EXPECT_EQ(filled.g_effectTimer, 1999);  // the meters count it down in the same frame
    EXPECT_EQ(filled.g_holdButtons + filled.g_lockConfirm, 2);
    // The press enters the clear sequence before the script runs, so the
    // clear's first frame is the press's own.
    EXPECT_EQ(p.run.CallsIn(full, {"HaltSoundHandle"}),
              std::vector<std::string>{"HaltSoundHandle(" + std::to_string(start.g_bgmHandle[0]) + ")"});
    EXPECT_EQ(p.FileSounds(full, full + 129),
              (std::vector<std::string>{At(full, ".\\SE\\25.wav"), At(full + 89, ".\\SE\\m01.wav")}));
    EXPECT_EQ(p.At(full + 89).g_msgSprites[6].fade, 1);
    EXPECT_EQ(p.At(full + 128).g_step, 12);
    EXPECT_EQ(p.At(full + 129).g_step, 99);
    EXPECT_EQ(p.At(full + 129).g_stageCleared[1], 1);
    EXPECT_EQ(p.At(full + 129).g_hud[9].srcY == 29 || p.At(full + 129).g_hud[9].srcY == 58, true);

    const GameState& back = p.At(p["leave"]);
    EXPECT_EQ(back.g_state, 50);
    EXPECT_EQ(back.g_stageCleared[1], 1);
    EXPECT_EQ(back.g_hud[2].y, back.g_hud[1].y - 4 + 34);  // stage 1's row
    EXPECT_EQ(back.g_hud[4].fade, 1);
    EXPECT_EQ(back.g_staminaMax, 5);  // the lent unit does not outlast the stage
}

TEST_F(StageGameTest, Stage2StrikesOfTheDemonstrations) {
    const Played& p = Visit(2);
    // In place: enemy 1 stands 255 px off, out of reach; the strike misses and
    // runs to its end at frame 41.
    const int s1 = p["strikeInPlace"];
    EXPECT_EQ(Enemy1(p.At(s1)).x - Player(p.At(s1)).x, 255);
    EXPECT_EQ(p.At(s1 + 30).g_playerAction, 8);
    EXPECT_EQ(p.At(s1 + 30).g_hud[5].width, 200);
    EXPECT_EQ(p.At(s1 + 45).g_playerAction, 8);
    EXPECT_EQ(p.At(s1 + 45).g_enemy1State, 6);
    EXPECT_EQ(p.At(s1 + 69).g_playerAction, 8);
    EXPECT_EQ(p.At(s1 + 70).g_playerAction, 0);
    EXPECT_EQ(p.At(s1 + 121).g_step, 5);

    // Walking up: enemy 1 moves with the strip, 2 px a frame for 100 frames,
    // so the strike at frame 120 reaches it 55 px ahead and holds it.
    const int a = p["approach"];
    EXPECT_EQ(p.At(a + 20).g_playerAction, 1);
    const GameState& near = p.At(a + 119);
    EXPECT_EQ(StripX(near), -1480);
    EXPECT_EQ(Player(near).x, 245);
    EXPECT_EQ(Enemy1(near).x, 300);
    EXPECT_EQ(p.At(a + 120).g_playerAction, 8);
    EXPECT_EQ(p.At(a + 134).g_playerAction, 8);
    const GameState& held = p.At(a + 135);
    EXPECT_EQ(held.g_playerAction, 9);
    EXPECT_EQ(Player(held).srcX, 2100);
    EXPECT_EQ(Player(held).srcY, 1080);
    EXPECT_EQ(held.g_enemy1State, 9);
    EXPECT_EQ(Enemy1(held).x, 295);
    EXPECT_EQ(Enemy1(held).srcX, 900);
    EXPECT_EQ(Enemy1(held).srcY, 720);
    EXPECT_EQ(held.g_enemy1Facing, 0);
    EXPECT_EQ(p.At(a + 150).g_step, 8);
    EXPECT_EQ(p.At(a + 150).g_playerAction, 9);
}

TEST_F(StageGameTest, Stage2AlternationAndThrowOffDemonstrations) {
    const Played& p = Visit(2);
    // The hold lasts the whole 120 frames of the alternation, past the 100
    // after which it would end by itself.
    const int al = p["alternate"];
    for (int f = al; f <= al + 120; ++f) EXPECT_EQ(p.At(f).g_playerAction, 9) << f - al;
    struct Swing {
        int frame;
        int32_t player, enemy;
    };
    for (const Swing& w : {Swing{19, 2100, 900}, Swing{20, 2250, 1050}, Swing{35, 2100, 900},
                           Swing{50, 2250, 1050}, Swing{65, 2100, 900}, Swing{80, 2250, 1050}}) {
        EXPECT_EQ(Player(p.At(al + w.frame)).srcX, w.player) << w.frame;
        EXPECT_EQ(Enemy1(p.At(al + w.frame)).srcX, w.enemy) << w.frame;
    }
    EXPECT_EQ(p.FileSounds(al + 1, al + 120),
              (std::vector<std::string>{At(al + 35, ".\\SE\\13.wav"), At(al + 65, ".\\SE\\13.wav")}));

    // Thrown off at frame 20, without the chase tune.
    const int t = p["throwOff"];
    EXPECT_EQ(p.At(t + 19).g_playerAction, 9);
    const GameState& free = p.At(t + 20);
    EXPECT_EQ(free.g_bgmPlaying, 99);
    EXPECT_EQ(free.g_playerAction, 11);
    EXPECT_EQ(free.g_enemy1State, 3);
    EXPECT_EQ(Enemy1(free).srcX, 150);
    EXPECT_EQ(Enemy1(free).srcY, 360);
    EXPECT_EQ(Enemy1(free).x, 300);  // running right, 5 px in the same frame
    EXPECT_EQ(SoundStarted(p, t + 20, free.g_seHandle[8]), free.g_seHandle[8]);
    EXPECT_EQ(SoundStarted(p, t + 20, free.g_bgmHandle[2]), -1);
    EXPECT_EQ(Player(p.At(t + 21)).srcY, 720);
    EXPECT_EQ(Player(p.At(t + 36)).srcY, 360);
    EXPECT_EQ(p.At(t + 39).g_playerAction, 11);
    EXPECT_EQ(p.At(t + 40).g_playerAction, 0);
    EXPECT_EQ(p.At(t + 150).g_step, 22);
    // Enemy 1 back at its start for the task.
    const GameState& page = p.At(t + 151);
    EXPECT_EQ(page.g_enemy1State, 6);
    EXPECT_EQ(page.g_enemy1Room, 0);
    EXPECT_EQ(Enemy1(page).x, 500);
    EXPECT_EQ(Enemy1(page).srcY, 720);
    EXPECT_EQ(Enemy1(page).fade, 1);

    std::vector<Page> want;
    for (int32_t step : {0, 1, 5, 9, 10, 11, 12, 13, 17, 18, 19})
        want.push_back({step, 18 * static_cast<int32_t>(want.size()), 18});
    want.push_back({23, 198, 64});
    EXPECT_EQ(p.Pages(), want);
}

TEST_F(StageGameTest, Stage2TaskFiveAlternationsToTheClear) {
    const Played& p = Visit(2);
    const int play = p["play"];
    const GameState& start = p.At(play);
    EXPECT_EQ(start.g_step, 25);
    EXPECT_EQ(start.g_lockDirs + start.g_holdButtons + start.g_lockConfirm + start.g_lockCancel, 0);
    EXPECT_EQ(start.g_doorMode, 9);
    EXPECT_EQ(start.g_propsLocked, 1);
    EXPECT_EQ(start.g_alertMode, 0);
    EXPECT_EQ(start.g_hud[7].fade, 0);
    EXPECT_EQ(SoundStarted(p, play, start.g_bgmHandle[0]), start.g_bgmHandle[0]);

    // 80 frames of walking bring enemy 1 from 255 to 95 px ahead.
    const int strike = p["strike"];
    EXPECT_EQ(Enemy1(p.At(strike - 1)).x - Player(p.At(strike - 1)).x, 95);
    EXPECT_EQ(p.At(strike).g_playerAction, 8);
    const GameState& held = p.At(strike + 15);
    EXPECT_EQ(held.g_playerAction, 9);
    EXPECT_EQ(held.g_enemy1State, 9);
    EXPECT_EQ(Enemy1(held).x, Player(held).x + 50);

    // Every second swing counts; the fifth count ends the task in its frame.
    for (int i = 1; i <= 10; ++i) {
        const int f = p["swing" + std::to_string(i)];
        EXPECT_EQ(p.At(f).g_sceneCounter, i / 2) << i;
        EXPECT_EQ(Player(p.At(f)).srcX, i % 2 == 1 ? 2250 : 2100) << i;
        EXPECT_EQ(p.FileSounds(f, f).size(), i % 2 == 0 ? 1u : 0u) << i;
        EXPECT_EQ(p.At(f).g_step, i < 10 ? 25 : 26) << i;
    }
    // The clear: the player holds on throughout.
    const int last = p["swing10"];
    EXPECT_EQ(p.run.CallsIn(last + 1, {"HaltSoundHandle"}),
              std::vector<std::string>{"HaltSoundHandle(" + std::to_string(start.g_bgmHandle[0]) + ")"});
    EXPECT_EQ(p.At(last + 90).g_msgSprites[6].fade, 1);
    const GameState& cleared = p.At(last + 130);
    EXPECT_EQ(cleared.g_step, 99);
    EXPECT_EQ(cleared.g_stageCleared[2], 1);
    EXPECT_EQ(cleared.g_playerAction, 9);

    const GameState& back = p.At(p["leave"]);
    EXPECT_EQ(back.g_state, 50);
    EXPECT_EQ(back.g_stageCleared[2], 1);
    EXPECT_EQ(back.g_hud[2].y, back.g_hud[1].y - 4 + 2 * 34);
    EXPECT_EQ(back.g_hud[5].fade, 1);
}

// The player's keys during a demonstration change nothing, also after the
// strike in place has freed S and confirm again at its end: the approach
// still walks (a press of S once left the run latch held, the walk became a
// run, enemy 1 passed the player and the strike missed).
TEST_F(StageGameTest, Stage2KeysDuringTheApproachLeaveItAlone) {
    for (const char* keys : {"s", "a"}) {
        SCOPED_TRACE(keys);
        ScriptBuilder s;
        ToStage(s, 2);
        s.Tap("a");
        s.Tap("a");
        const int inPlace = s.Tap("a");
        AfterDemo(s, inPlace, 120);
        const int approach = s.Tap("a");
        s.IdleUntil(approach + 50);
        s.Hold(keys, 10);
        const Played p = Play(s.Text(), approach + 136);
        EXPECT_EQ(p.At(inPlace + 70).g_lockCancel, 0);  // freed by the missed strike
        const int changed = p.First(approach + 20, [](const GameState& g) {
            return g.g_playerAction != 1 || g.g_buttonLatch != 0;
        });
        EXPECT_EQ(changed - approach, 120);  // the walk lasts until the strike
        EXPECT_EQ(Enemy1(p.At(approach + 119)).x, 300);
        EXPECT_EQ(p.At(approach + 135).g_playerAction, 9);
        EXPECT_EQ(p.At(approach + 135).g_enemy1State, 9);
    }
}

// At a strip end, turning back before the sprite has passed the resume point
// scrolls on from where the sprite stands. (The sprite once walked on across
// the screen instead, and off its far edge into a room change that the map
// took for the strip's other end: from room 2's left end into room 3 at its
// left end, with the minimap marker jumping to room 3's last tile.)
TEST_F(StageGameTest, Stage0TurningBackAtAStripEndScrollsOn) {
    ScriptBuilder s;
    std::map<std::string, int> at;
    const int play = Stage0ToFreePlay(s, at);
    s.Idle(2);
    s.Hold("left", 960);  // 958 frames to room 2's left end, then 2 px of the sprite
    const int turn = s.Hold("right", 400);
    const Played p = Play(s.Text(), turn + 400);
    const GameState& end = p.At(turn - 1);
    ASSERT_EQ(p.At(play).g_room, 2);
    EXPECT_EQ(StripX(end), 0);
    EXPECT_EQ(end.g_scrollEnd, 2);
    EXPECT_EQ(Player(end).x, 241);
    for (int f = turn; f < turn + 400; ++f) {
        const GameState& g = p.At(f);
        ASSERT_EQ(g.g_roomChange, 0) << f - turn;
        ASSERT_EQ(g.g_room, 2) << f - turn;
        ASSERT_EQ(MinimapMarker(g).x, g.g_hud[10].x + 9 + 19 * g.g_mapTile) << f - turn;
        ASSERT_EQ(Player(g).x, 241) << f - turn;
    }
    EXPECT_EQ(p.At(turn).g_scrollEnd, 0);
    EXPECT_EQ(StripX(p.At(turn + 399)), -2 * 400);
}

}  // namespace
