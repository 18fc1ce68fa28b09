// Every global with its start value, and the two play-state resets.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "runtime/globals.h"
#include "runtime/runtime.h"

namespace {

// Checks the runtime's global variables against tables written out here by hand. The list macros
// from the runtime's header are expanded into name-and-address tables, so one loop can overwrite,
// record or compare the globals by name. The reset tests fill everything with marker values, take
// a snapshot, run the reset and take another, then compare the two name by name. The globals
// belong to the whole process, so each test that relies on their values first sets them itself.
struct Scalar {
    const char* name;
    int32_t* value;
};
struct Array {
    const char* name;
    int32_t* values;
    int count;
};

// The name is stringized and its address taken from the same token, so label and variable cannot
// drift apart. The start value is dropped here. The comma at the end lets the list macro expand
// straight into a vector initializer.
#define QV_TEST_SCALAR(name, start) Scalar{#name, &name},
// An array name decays to a pointer, so the element count has to come from the list.
#define QV_TEST_ARRAY(name, count) Array{#name, name, count},
const std::vector<Scalar> kScalars = {QV_SCALAR_GLOBALS(QV_TEST_SCALAR)};
const std::vector<Array> kArrays = {QV_ARRAY_GLOBALS(QV_TEST_ARRAY)};
#undef QV_TEST_SCALAR
#undef QV_TEST_ARRAY

// Every scalar of the game's registry of globals, to catch one missing
// from the list.
const std::vector<std::string> kRegistryScalars = {
    "g_quit", "g_state", "g_step", "g_stage", "g_seqCounter", "g_sceneCounter", "g_scriptTimer",
    "g_frameDelay", "g_firstRunDone", "g_fullScreen", "g_padInUse", "g_direction",
    "g_buttonLatch", "g_escLatch", "g_lockDirs", "g_holdButtons", "g_lockConfirm",
    "g_lockCancel", "g_musicOn", "g_titleAltMenu", "g_bonusUnlocked", "g_bonusMarker",
    "g_extraOptionAvail", "g_bonusEnemyMarker", "g_saveSpare2", "g_saveSpare3",
    "g_saveSpare11", "g_playerAction", "g_playerFacing", "g_playerBusy", "g_hideState",
    "g_propsLocked", "g_playerHp", "g_playerHpMax", "g_staminaMax", "g_exhausted",
    "g_effectTimer", "g_regenTick", "g_staminaTick", "g_timeUp", "g_bonusApplied", "g_room",
    "g_mapTile", "g_scrollEnd", "g_roomChange", "g_doorMode", "g_doorTimer", "g_markerBob",
    "g_enemy1State", "g_enemy1Timer", "g_enemy1Facing", "g_enemy1Room", "g_enemy1RoomWait",
    "g_enemy1Distance", "g_enemy2State", "g_enemy2Timer", "g_enemy2Facing", "g_enemy2Room",
    "g_enemy2RoomWait", "g_enemy2Noticed", "g_enemy2Distance", "g_alertMode", "g_alertDecay",
    "g_enemy1AlertStep", "g_enemy2AlertStep", "g_bgmPlaying", "g_imgLockedA", "g_imgLockedB",
};
// Maps each array to its element count. The maps are compared whole, so a missing array, an extra
// one or a different count each fails the test.
const std::map<std::string, int> kRegistryArrays = {
    {"g_stageCleared", 5}, {"g_saveSpareB", 10}, {"g_saveSpareA", 15}, {"g_saveSpareC", 3},
    {"g_propUses", 3},     {"g_seHandle", 12},   {"g_bgmHandle", 3},
};

// What the two resets store (the registry's "full" and "stage" columns).
const std::map<std::string, int32_t> kBothResets = {
    {"g_step", 0},          {"g_seqCounter", 0},     {"g_sceneCounter", 0},
    {"g_direction", 0},     {"g_buttonLatch", 0},    {"g_escLatch", 0},
    {"g_playerAction", 0},  {"g_playerFacing", 0},   {"g_playerBusy", 0},
    {"g_hideState", 0},     {"g_propsLocked", 0},    {"g_exhausted", 0},
    {"g_effectTimer", 0},   {"g_regenTick", 0},      {"g_timeUp", 0},
    {"g_bonusApplied", 0},  {"g_room", 0},           {"g_mapTile", 0},
    {"g_scrollEnd", 0},     {"g_roomChange", 0},     {"g_doorMode", 0},
    {"g_doorTimer", 0},     {"g_enemy1State", 0},    {"g_enemy1Timer", 0},
    {"g_enemy1Facing", 0},  {"g_enemy1Room", 0},     {"g_enemy1RoomWait", 0},
    {"g_enemy2State", 0},   {"g_enemy2Timer", 0},    {"g_enemy2Facing", 0},
    {"g_enemy2Room", 0},    {"g_enemy2RoomWait", 0}, {"g_enemy2Noticed", 0},
    {"g_alertMode", 0},     {"g_alertDecay", 0},     {"g_enemy1AlertStep", 0},
    {"g_enemy2AlertStep", 0},
};
// What mode 0 stores on top of kBothResets; the two tables share no name. A scalar in neither
// table, such as g_state or g_frameDelay, must come through both resets unchanged.
const std::map<std::string, int32_t> kFullOnly = {
    {"g_stage", 0},     {"g_playerHp", 150}, {"g_playerHpMax", 3}, {"g_staminaMax", 5},
    {"g_lockDirs", 0},  {"g_holdButtons", 0}, {"g_lockConfirm", 0}, {"g_lockCancel", 0},
};

// Sets every global, slot fields included, to a distinct non-zero value.
void Scramble() {
    // Starting at 1000 keeps each marker clear of the values a reset stores (0, 3, 5 and 150), so
    // a global that a reset skips cannot pass by coincidence.
    int32_t v = 1000;
    for (const Scalar& s : kScalars) *s.value = v++;
    for (const Array& a : kArrays) {
        for (int i = 0; i < a.count; ++i) a.values[i] = v++;
    }
// Each slot is written as a plain run of int32_t, which reaches every field without naming it. The
// counter carries on from the arrays, so no marker is used twice.
#define QV_TEST_SCRAMBLE(type, name, count)                                          \
    for (type & slot : name) {                                                       \
        int32_t* f = reinterpret_cast<int32_t*>(&slot);                              \
        for (size_t i = 0; i < sizeof(type) / sizeof(int32_t); ++i) f[i] = v++;     \
    }
    QV_SLOT_TABLES(QV_TEST_SCRAMBLE)
#undef QV_TEST_SCRAMBLE
}

struct Snapshot {
    std::map<std::string, int32_t> scalars;
    std::map<std::string, std::vector<int32_t>> arrays;
    // The sprite tables laid end to end in the order of QV_SLOT_TABLES. Both snapshots use that
    // order, so comparing the vectors compares field with field.
    std::vector<int32_t> slots;
};

Snapshot Take() {
    Snapshot s;
    for (const Scalar& g : kScalars) s.scalars[g.name] = *g.value;
    for (const Array& a : kArrays) s.arrays[a.name] = std::vector<int32_t>(a.values, a.values + a.count);
// The table is read as count times the int32_t fields per slot, starting at its first slot. The
// braces give each expansion its own f, so the macro can be repeated within one function.
#define QV_TEST_TAKE(type, name, count)                                                      \
    {                                                                                        \
        const int32_t* f = reinterpret_cast<const int32_t*>(name);                           \
        s.slots.insert(s.slots.end(), f, f + count * (sizeof(type) / sizeof(int32_t)));     \
    }
    QV_SLOT_TABLES(QV_TEST_TAKE)
#undef QV_TEST_TAKE
    return s;
}

TEST(RuntimeGlobals, TheListHoldsEveryGlobalOfTheRegistryOnce) {
    std::map<std::string, int> seen;
    for (const Scalar& s : kScalars) ++seen[s.name];
    // Indexing the map adds a missing name with 0, so an absent global is reported as 0 and one
    // listed twice as 2. The size check that follows catches a global the list has but the
    // registry does not.
    for (const std::string& name : kRegistryScalars) EXPECT_EQ(seen[name], 1) << name;
    EXPECT_EQ(kScalars.size(), kRegistryScalars.size());
    std::map<std::string, int> arrays;
    for (const Array& a : kArrays) arrays[a.name] = a.count;
    EXPECT_EQ(arrays, kRegistryArrays);
    EXPECT_EQ(sizeof g_layers / sizeof g_layers[0], 5u);
    EXPECT_EQ(sizeof g_shadows / sizeof g_shadows[0], 4u);
    EXPECT_EQ(sizeof g_props / sizeof g_props[0], 2u);
    EXPECT_EQ(sizeof g_actors / sizeof g_actors[0], 4u);
    EXPECT_EQ(sizeof g_hud / sizeof g_hud[0], 25u);
    EXPECT_EQ(sizeof g_msgSprites / sizeof g_msgSprites[0], 7u);
}

// Offsets are counted in int32_t units from the start of the slot. Brace initializers for slots
// depend on this order, in which height (3) comes before width (4).
TEST(RuntimeGlobals, SlotFieldsAreInTheSpecifiedOrder) {
    SpriteSlot s{};
    int32_t* f = reinterpret_cast<int32_t*>(&s);
    EXPECT_EQ(&s.image, f + 0);
    EXPECT_EQ(&s.height, f + 3);
    EXPECT_EQ(&s.width, f + 4);
    EXPECT_EQ(&s.fade, f + 5);
    EXPECT_EQ(&s.growX, f + 6);
    EXPECT_EQ(&s.srcX, f + 8);
    EXPECT_EQ(&s.angleDeg, f + 10);
    EXPECT_EQ(&s.reserved, f + 11);
    LayerSlot l{};
    // A layer slot keeps height and fade at the same distances from image as a sprite slot does.
    EXPECT_EQ(&l.height, &l.image + 3);
    EXPECT_EQ(&l.fade, &l.image + 5);
}

TEST(RuntimeGlobals, ProgramStartIsZeroExceptMusicOn) {
    Scramble();
    // Set beforehand, so that the final check proves the restore clears it.
    qv_imageLoadFailed = true;
    RestoreProgramStartState();
    const Snapshot s = Take();
    for (const auto& [name, value] : s.scalars) EXPECT_EQ(value, name == "g_musicOn" ? 1 : 0) << name;
    for (const auto& [name, values] : s.arrays) {
        for (int32_t v : values) EXPECT_EQ(v, 0) << name;
    }
    // ASSERT stops at the first wrong field, where EXPECT would print a line for each of the many
    // slot fields.
    for (int32_t v : s.slots) ASSERT_EQ(v, 0);
    EXPECT_FALSE(qv_imageLoadFailed);
}

void CheckReset(int32_t mode) {
    RestoreProgramStartState();
    Scramble();
    const Snapshot before = Take();
    ResetSceneState(mode);
    const Snapshot after = Take();
    for (const auto& [name, value] : after.scalars) {
        // The expectation starts as the value before the reset and is replaced only where a table
        // names the scalar. For g_playerHp that gives 150 in mode 0 and its marker in mode 1; for
        // g_seqCounter it gives 0 in both.
        int32_t expected = before.scalars.at(name);
        if (kBothResets.count(name)) expected = kBothResets.at(name);
        if (mode == 0 && kFullOnly.count(name)) expected = kFullOnly.at(name);
        EXPECT_EQ(value, expected) << name << " after ResetSceneState(" << mode << ")";
    }
    for (const auto& [name, values] : after.arrays) {
        // The one array a reset writes: three uses for each prop, in either mode. The other arrays
        // must keep their markers.
        if (name == "g_propUses") {
            EXPECT_EQ(values, (std::vector<int32_t>{3, 3, 3}));
        } else {
            EXPECT_EQ(values, before.arrays.at(name)) << name;
        }
    }
    EXPECT_EQ(after.slots, before.slots) << "the reset must not touch the sprite tables";
}

TEST(RuntimeGlobals, FullResetStoresExactlyItsList) { CheckReset(0); }
TEST(RuntimeGlobals, StageResetStoresExactlyItsList) { CheckReset(1); }
// A negative mode shows that the choice is between zero and non-zero, not between 0 and 1 or by
// sign.
TEST(RuntimeGlobals, AnyNonZeroModeIsTheStageReset) { CheckReset(-7); }

TEST(RuntimeGlobals, StageNumberAndLocksAcrossTheResets) {
    RestoreProgramStartState();
    g_stage = 4;
    g_lockDirs = g_holdButtons = g_lockConfirm = g_lockCancel = 1;
    // 77 is neither 0 nor the full reset's 150, so a value kept and a value stored cannot be
    // confused.
    g_playerHp = 77;
    ResetSceneState(1);
    EXPECT_EQ(g_stage, 4);
    // Each lock is 1, so a sum of 4 means that none was cleared.
    EXPECT_EQ(g_lockDirs + g_holdButtons + g_lockConfirm + g_lockCancel, 4);
    EXPECT_EQ(g_playerHp, 77);
    ResetSceneState(0);
    EXPECT_EQ(g_stage, 0);
    EXPECT_EQ(g_lockDirs + g_holdButtons + g_lockConfirm + g_lockCancel, 0);
    EXPECT_EQ(g_playerHp, 150);
    EXPECT_EQ(g_playerHpMax, 3);
    EXPECT_EQ(g_staminaMax, 5);
}

TEST(RuntimeGlobals, BgmPlayingSurvivesTheResets) {
    RestoreProgramStartState();
    EXPECT_EQ(g_bgmPlaying, 0);
    // Both resets run before the check, so a store to g_bgmPlaying in either one would show.
    g_bgmPlaying = 99;
    ResetSceneState(0);
    ResetSceneState(1);
    EXPECT_EQ(g_bgmPlaying, 99);
}

}  // namespace
