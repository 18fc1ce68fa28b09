// The whole game played on random input for tens of thousands of frames, on
// the generated data set, with the invariants that hold in every frame checked
// after each one: the screen state, the stage's strip, rooms, changes, meters
// and music, no quit request, no input lock left standing on a screen that
// never moves on. The keys are chosen frame by frame by a fixed-seed generator,
// biased by the screen shown so that the runs get into the stages and through
// their pages; every key change is written down as an input script, so a
// failing run can be replayed with quorvane-replay.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "runtime/globals.h"
#include "tests/support/screens_data.h"
#include "tools/mkdata/mkdata.h"
#include "tools/replay/replay.h"

using screensdata::ScriptBuilder;

namespace {

// splitmix64: the same numbers on every machine.
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
    int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
    bool Chance(int percent) { return Below(100) < percent; }

private:
    uint64_t state_;
};

// The keys the game reads, as bits, with their scan codes and script names.
enum Key { kUp = 1, kDown = 2, kLeft = 4, kRight = 8, kA = 16, kS = 32, kEsc = 64 };
struct KeyName {
    int bit, scanCode, padBit;
    const char* name;
    const char* padName;
};
constexpr KeyName kKeys[] = {
    {kUp, 200, 8, "up", "pad.up"},          {kDown, 208, 1, "down", "pad.down"},
    {kLeft, 203, 2, "left", "pad.left"},    {kRight, 205, 4, "right", "pad.right"},
    {kA, 30, 16, "a", "pad.1"},             {kS, 31, 32, "s", "pad.2"},
    {kEsc, 1, 0, "esc", nullptr}};

std::string ScriptKeys(int keys, bool pad) {
    std::string out;
    for (const KeyName& k : kKeys) {
        if (!(keys & k.bit)) continue;
        out += (out.empty() ? "" : " ") + std::string(k.name);
        if (pad && k.padName) out += " " + std::string(k.padName);
    }
    return out.empty() ? "-" : out;
}

int PadBits(int keys) {
    int bits = 0;
    for (const KeyName& k : kKeys)
        if (keys & k.bit) bits |= k.padBit;
    return bits;
}

std::vector<int> ScanCodes(int keys) {
    std::vector<int> out;
    for (const KeyName& k : kKeys)
        if (keys & k.bit) out.push_back(k.scanCode);
    return out;
}

// Picks the keys of the coming frames from what the game shows now. Taps are a
// frame or two held and then released; in free play a direction is held for a
// long stretch, often with the run button.
class Player {
public:
    explicit Player(uint64_t seed) : rng_(seed) {}

    int KeysForNextFrame() {
        if (left_ == 0) Choose();
        --left_;
        return keys_;
    }

private:
    void Tap(int keys) { Queue(keys, rng_.Between(1, 3), rng_.Between(1, 4)); }
    void Queue(int keys, int frames, int releaseFrames) {
        keys_ = keys;
        left_ = frames;
        release_ = releaseFrames;
    }
    int Direction() {
        static constexpr int kDirs[] = {kUp, kDown, kLeft, kRight};
        return kDirs[rng_.Below(4)];
    }

    void Choose() {
        if (release_ > 0 && keys_ != 0) {  // the gap after a tap or a hold
            keys_ = 0;
            left_ = release_;
            release_ = 0;
            return;
        }
        switch (g_state) {
        case 1:  // title: open the menu and head for the stage select row
            Tap(rng_.Chance(45) ? kA : rng_.Chance(65) ? kDown : rng_.Chance(70) ? kUp : kS);
            break;
        case 50:  // stage select: mostly choose, now and then another row or back
            Tap(rng_.Chance(35) ? kA : rng_.Chance(90) ? Direction() : kS);
            break;
        case 51:
            // Leave the stage now and then. Escape is pressed nowhere else: on
            // the title it ends the game, and the run with it.
            if (rng_.Below(400) == 0) {
                Queue(kEsc, 2, 2);
            } else if (g_hud[24].fade == 100) {  // a page or a choice covers the map
                Tap(rng_.Chance(70) ? kA : rng_.Chance(50) ? Direction() : kS);
            } else {
                const int roll = rng_.Below(100);
                if (roll < 45)
                    Queue(Direction() | (rng_.Chance(50) ? kS : 0), rng_.Between(10, 240),
                          rng_.Between(0, 20));
                else if (roll < 70)
                    Tap(kA | (rng_.Chance(40) ? Direction() : 0));
                else if (roll < 85)
                    Tap(Direction() | (rng_.Chance(50) ? kS : 0));
                else
                    Queue(0, rng_.Between(5, 120), 0);
            }
            break;
        case 70:  // gallery: look around, then back
        case 80:  // options: change things, then back
        case 81:
        case 82:
            Tap(rng_.Chance(50) ? Direction() : rng_.Chance(50) ? kA : kS);
            break;
        default:  // the opening and anything else: confirm now and then
            if (rng_.Chance(30))
                Tap(kA);
            else
                Queue(0, rng_.Between(5, 60), 0);
            break;
        }
    }

    Random rng_;
    int keys_ = 0;
    int left_ = 0;
    int release_ = 0;
};

bool OneOf(int32_t v, std::initializer_list<int32_t> values) {
    for (int32_t x : values)
        if (v == x) return true;
    return false;
}
bool Within(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// The first invariant that does not hold after a frame, or empty.
std::string BrokenInvariant() {
    if (g_quit != 0) return "g_quit set";
    if (!OneOf(g_state, {0, 1, 50, 51, 70, 80, 81, 82, 90})) return "g_state is a screen";
    if (!Within(g_stage, 0, 4)) return "g_stage within 0..4";
    if (!OneOf(g_bgmPlaying, {0, 1, 2, 99})) return "g_bgmPlaying is a tune or 99";
    if (!Within(g_frameDelay, 0, 59)) return "g_frameDelay within 0..59";
    for (int32_t cleared : g_stageCleared)
        if (!OneOf(cleared, {0, 1})) return "g_stageCleared 0 or 1";
    if (g_state == 1 && !Within(g_step, 0, 5)) return "title: g_step is a menu row";
    if (g_state == 50 && !OneOf(g_step, {0, 9})) return "stage select: g_step 0 or 9";
    if (g_state == 90 && !Within(g_step, -1, 11)) return "opening: g_step within -1..11";
    if (g_state != 51) return "";
    if (!Within(g_room, 0, 3)) return "g_room within 0..3";
    if (!Within(g_mapTile, 0, 4)) return "g_mapTile within 0..4";
    const int32_t strip = g_layers[0].x;
    if (!Within(strip, -2560, 0)) return "strip x within -2560..0";
    for (int k = 1; k < 5; ++k)
        if (g_layers[k].x != strip + 640 * k)
            return "tile " + std::to_string(k) + " at strip x + 640k";
    for (const LayerSlot& tile : g_layers) {
        int w = 0, h = 0;
        if (!headless::ImageSize(tile.image, &w, &h) || w != 640 || h != 300)
            return "every tile holds a live 640 x 300 image";
    }
    // The tile under the view gives way past 340 px, and a frame scrolls 4 px
    // at most, so it never stands further out.
    if (!Within(strip + 640 * g_mapTile, -340, 340)) return "tile g_mapTile within -340..340";
    // The minimap shows a floor's rooms side by side, rooms 0 and 2 on the left
    // (tiles from +9), 1 and 3 on the right (from +120), 19 px to a tile. The
    // retry of stages 3 and 4 puts the marker on tile 2 of a left room, which
    // holds because their tasks keep the player in room 0.
    if (g_hud[11].x - g_hud[10].x != (g_room % 2 == 0 ? 9 : 120) + 19 * g_mapTile)
        return "minimap marker on g_mapTile of g_room";
    if (!Within(g_scrollEnd, 0, 2)) return "g_scrollEnd within 0..2";
    if (g_scrollEnd == 1 && strip != -2560) return "g_scrollEnd 1 only at strip x -2560";
    if (g_scrollEnd == 2 && strip != 0) return "g_scrollEnd 2 only at strip x 0";
    if (!OneOf(g_roomChange, {0, 1, 2, 3, 10, 11})) return "g_roomChange is a change step";
    if (!OneOf(g_doorMode, {0, 1, 9})) return "g_doorMode 0, 1 or 9";
    if (!Within(g_hud[24].fade, 0, 255)) return "overlay fade within 0..255";
    if (!Within(g_hud[4].width, 0, 50 * g_playerHpMax))
        return "health bar within 0..50*g_playerHpMax";
    if (!Within(g_hud[5].width, 0, 50 * g_staminaMax))
        return "stamina bar within 0..50*g_staminaMax";
    // At a strip end the sprite moves 5 px at most (a sneak's step), and a
    // room change starts at 640 and at -150.
    if (!Within(g_actors[1].x, -154, 644)) return "player x within -154..644";
    if (g_doorMode == 9 && g_roomChange == 0 && !Within(g_actors[1].x, 0, 490))
        return "player x within 0..490 while confined";
    for (int i = 0; i < 4; ++i)
        if (g_shadows[i].fade != (g_actors[i].fade == 1 ? 1 : 0))
            return "shadow " + std::to_string(i) + " shown exactly while its character is opaque";
    // The pulses of the page arrow and the demonstration label, and the text
    // sheet shown exactly with the arrow.
    const int32_t arrow = g_msgSprites[2].fade, label = g_msgSprites[3].fade;
    if (arrow != 0 && !(Within(arrow, 1, 246) && (arrow - 1) % 5 == 0)) return "arrow pulse";
    if (label != 0 && !(Within(label, 1, 99) && label % 2 == 1)) return "label pulse";
    if (g_msgSprites[1].fade != (arrow != 0 ? 1 : 0)) return "text sheet shown with the arrow";
    if (!OneOf(g_playerAction, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 99}))
        return "g_playerAction is an action code";
    if (!OneOf(g_playerFacing, {0, 1})) return "g_playerFacing 0 or 1";
    if ((g_playerAction == 5 || g_playerAction == 6) && g_playerAction != 5 + g_playerFacing)
        return "a sneak's code is 5 + g_playerFacing";
    if (!OneOf(g_alertMode, {0, 2, 9})) return "g_alertMode 0, 2 or 9";
    if (!Within(g_hud[7].width, 0, 150)) return "alert gauge within 0..150";
    if (!OneOf(g_hideState, {0, 1, 2, 3, 10, 11})) return "g_hideState is a hiding state";
    if (!OneOf(g_exhausted, {0, 1})) return "g_exhausted 0 or 1";
    if (!Within(g_doorTimer, 0, 250)) return "g_doorTimer within 0..250";
    if (!OneOf(g_enemy1State, {0, 1, 2, 3, 4, 6, 9, 11})) return "g_enemy1State is a state";
    if (!OneOf(g_enemy2State, {0, 1, 2, 3, 4, 5, 7, 8})) return "g_enemy2State is a state";
    if (!OneOf(g_enemy1Facing, {0, 1}) || !OneOf(g_enemy2Facing, {0, 1}))
        return "enemy facings 0 or 1";
    if (!OneOf(g_enemy2Noticed, {0, 1})) return "g_enemy2Noticed 0 or 1";
    if (!Within(g_enemy1Room, 0, 3)) return "g_enemy1Room within 0..3";
    if (!Within(g_enemy2Room, 0, 3)) return "g_enemy2Room within 0..3";
    return "";
}

std::string StateText() {
    std::ostringstream os;
    os << "g_state " << g_state << ", g_step " << g_step << ", g_stage " << g_stage << ", g_room "
       << g_room << ", g_mapTile " << g_mapTile << ", strip x " << g_layers[0].x << ", g_scrollEnd "
       << g_scrollEnd << ", g_roomChange " << g_roomChange << ", g_doorMode " << g_doorMode
       << ", overlay fade " << g_hud[24].fade << ", health " << g_hud[4].width << "/"
       << g_playerHpMax << ", stamina " << g_hud[5].width << "/" << g_staminaMax
       << ", g_playerAction " << g_playerAction << ", player x " << g_actors[1].x
       << ", g_playerFacing " << g_playerFacing << ", enemy rooms " << g_enemy1Room << ","
       << g_enemy2Room << ", enemy states " << g_enemy1State << "," << g_enemy2State
       << ", g_hideState " << g_hideState << ", g_bgmPlaying " << g_bgmPlaying << ", locks " << g_lockDirs
       << g_lockConfirm << g_lockCancel << ", g_quit " << g_quit;
    return os.str();
}

// Frames a screen may sit on one step with every input locked: the longest
// demonstration runs a few hundred frames.
constexpr int kStallFrames = 3000;

// The save0 a run starts from.
enum class Save {
    kNone,        // the first start
    kLater,       // the first-run flag set, the rest as a new game saves it
    kAllCleared,  // every stage cleared: the stage select shows the unlock notice
    kBonus,       // and past it, with both minimap markers and the extra option on
};

screensdata::SaveValues SaveFor(Save save) {
    using namespace screensdata;
    SaveValues v = LaterStartSave();
    if (save == Save::kAllCleared || save == Save::kBonus)
        for (int i = 0; i < 5; ++i) SetValue(v, kStageCleared0 + i, 1);
    if (save == Save::kBonus) {
        SetValue(v, kBonusUnlocked, 1);
        SetValue(v, kBonusMarker, 1);
        SetValue(v, kExtraOptionAvail, 1);
        SetValue(v, kBonusEnemyMarker, 1);
    }
    return v;
}

struct SoakRun {
    const char* name;
    uint64_t seed;
    Save save;
    int stage;        // -1: random from the start, else the stage chosen first
    int frames;
    int pads = 0;     // with a joypad, every key but Escape is also pressed on it
};

struct Outcome {
    std::string failure;  // empty: every frame held
    int framesRun = 0;
    int stageFrames = 0;
    int stagesEntered[5] = {};
};

Outcome Soak(const SoakRun& run) {
    ScriptBuilder prefix;
    int randomFrom = 1;  // the first frame whose keys the player picks
    if (run.stage >= 0) {
        screensdata::ScriptToTitle(prefix);
        prefix.Tap("a");
        for (int i = 0; i < 4; ++i) prefix.Tap("down");  // the stage select row
        prefix.Tap("a");
        for (int i = 0; i < run.stage; ++i) prefix.Tap("down");
        prefix.Tap("a");
        randomFrom = prefix.Next() + 1;
    }
    // The opening's key-stroke wait takes the one stroke queued at frame 1.
    std::string script = run.stage >= 0 ? prefix.Text() : "stroke\n";

    Player player(run.seed);
    Outcome out;
    int lastKeys = 0;
    int32_t stallState = -1, stallStep = 0;
    int stallFrames = 0;
    int32_t previousState = 0;

    replay::Config config;
    config.dataDir = ".";
    config.frames = run.frames;
    config.seed = run.seed;
    config.compose = false;
    config.pads = run.pads;
    config.input = script;
    config.onFrame = [&](int frame) {
        if (!out.failure.empty()) return;
        if (g_state == 51) {
            ++out.stageFrames;
            if (previousState != 51 && Within(g_stage, 0, 4)) ++out.stagesEntered[g_stage];
        }
        previousState = g_state;

        std::string broken = BrokenInvariant();
        const bool locked = g_lockDirs != 0 && g_lockConfirm != 0 && g_lockCancel != 0;
        if (locked && g_state == stallState && g_step == stallStep) {
            if (++stallFrames >= kStallFrames && broken.empty())
                broken = "stalled: one state and step with every input locked for " +
                         std::to_string(kStallFrames) + " frames";
        } else {
            stallState = g_state;
            stallStep = g_step;
            stallFrames = locked ? 1 : 0;
        }
        if (!broken.empty()) {
            out.failure = "frame " + std::to_string(frame) + ": " + broken + "\n  " + StateText();
            headless::CloseWindow();
            return;
        }
        if (frame + 1 < randomFrom) return;
        const int keys = player.KeysForNextFrame();
        headless::SetHeldKeys(ScanCodes(keys));
        if (run.pads > 0) headless::SetPadBits(PadBits(keys));
        if (keys != lastKeys || frame + 1 == randomFrom) {
            script += std::to_string(frame + 1) + " " + ScriptKeys(keys, run.pads > 0) + "\n";
            lastKeys = keys;
        }
    };
    // The run rewrites save0; keep the one it starts from for a replay.
    std::ostringstream startSave;
    if (std::ifstream save{"save0", std::ios::binary}) startSave << save.rdbuf();
    const replay::Result result = replay::Run(config);
    out.framesRun = result.framesRun;
    if (!result.error.empty() && out.failure.empty()) out.failure = "replay: " + result.error;
    if (out.failure.empty() && result.framesRun < run.frames)
        out.failure = "the game ended by itself after frame " + std::to_string(result.framesRun) +
                      " (exit " + std::to_string(result.exitStatus) + ")\n  " + StateText();

    if (!out.failure.empty()) {
        const std::string path = ::testing::TempDir() + "quorvane_soak_" + run.name + ".txt";
        std::ofstream(path) << script;
        std::string saveNote = " (no save0)";
        if (run.save != Save::kNone) {
            const std::string savePath =
                ::testing::TempDir() + "quorvane_soak_" + run.name + ".save0";
            std::ofstream(savePath, std::ios::binary) << startSave.str();
            saveNote = ", copy " + savePath + " to DATA/save0";
        }
        out.failure += "\n  seed " + std::to_string(run.seed) + "; input script: " + path +
                       "\n  replay: quorvane-mkdata DATA" + saveNote +
                       ", then quorvane-replay --data DATA --input " + path + " --seed " +
                       std::to_string(run.seed) + " --frames " + std::to_string(run.frames) +
                       " --pads " + std::to_string(run.pads) + " --no-compose";
    }
    return out;
}

class GameSoakTest : public GameTest, public ::testing::WithParamInterface<SoakRun> {
protected:
    GameSoakTest() { startPlatform = false; }
    void SetUp() override {
        GameTest::SetUp();
        std::string error;
        ASSERT_TRUE(mkdata::Generate(".", &error)) << error;
        if (GetParam().save != Save::kNone) screensdata::WriteSave(SaveFor(GetParam().save));
    }
};

TEST_P(GameSoakTest, EveryFrameKeepsTheInvariants) {
    const SoakRun& run = GetParam();
    const Outcome out = Soak(run);
    ASSERT_TRUE(out.failure.empty()) << run.name << ": " << out.failure;
    // The run has to have played, or it proves nothing.
    EXPECT_GT(out.stageFrames, run.frames / 4) << run.name;
    if (run.stage >= 0) {
        EXPECT_GT(out.stagesEntered[run.stage], 0) << run.name;
    }
}

void PrintTo(const SoakRun& run, std::ostream* os) { *os << run.name; }

const SoakRun kRuns[] = {
    {"first_start", 0x5eed0001, Save::kNone, -1, 30000},
    {"later_start", 0x5eed0002, Save::kLater, -1, 30000},
    {"joypad", 0x5eed0003, Save::kLater, -1, 20000, 1},
    {"all_cleared", 0x5eed0004, Save::kAllCleared, -1, 20000},
    {"bonus", 0x5eed0005, Save::kBonus, -1, 20000},
    {"stage0", 0x5eed0010, Save::kLater, 0, 12000},
    {"stage1", 0x5eed0011, Save::kLater, 1, 12000},
    {"stage2", 0x5eed0012, Save::kLater, 2, 12000},
    {"stage3", 0x5eed0013, Save::kLater, 3, 12000},
    {"stage4", 0x5eed0014, Save::kLater, 4, 12000},
    {"stage3_bonus", 0x5eed0023, Save::kBonus, 3, 12000},
    {"stage4_bonus", 0x5eed0024, Save::kBonus, 4, 12000},
};

// A longer soak on demand: QV_SOAK_EXTRA=N adds N more seeds of every start
// (from the boot, and into each stage), on the four saves in turn.
std::vector<SoakRun> ExtraRuns() {
    static std::deque<std::string> names;  // the runs keep pointers into it
    std::vector<SoakRun> runs;
    const char* count = std::getenv("QV_SOAK_EXTRA");
    for (int i = 0, n = count ? std::atoi(count) : 0; i < n; ++i) {
        for (int stage = -1; stage < 5; ++stage) {
            const bool boot = stage < 0;
            names.push_back("extra" + std::to_string(i) +
                            (boot ? "_boot" : "_stage" + std::to_string(stage)));
            // The way into a stage is typed on the keyboard, past no unlock
            // notice, so only the runs from the boot play on a joypad or
            // start from a save with every stage cleared and no bonus yet.
            const Save save = boot ? static_cast<Save>(i % 4) : i % 2 ? Save::kBonus : Save::kLater;
            runs.push_back({names.back().c_str(), 0xabc000ull + 16ull * i + (stage + 1), save,
                            stage, 20000, boot && i % 2 == 1 ? 1 : 0});
        }
    }
    return runs;
}

INSTANTIATE_TEST_SUITE_P(Runs, GameSoakTest, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<SoakRun>& info) {
                             return std::string(info.param.name);
                         });

INSTANTIATE_TEST_SUITE_P(Extra, GameSoakTest, ::testing::ValuesIn(ExtraRuns()),
                         [](const ::testing::TestParamInfo<SoakRun>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
