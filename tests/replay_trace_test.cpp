// The replay harness's trace format: calls, every global by its name, slot
// tables as objects with the record's field names, strings as JSON.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/globals.h"
#include "tools/replay/json_value.h"
#include "tools/replay/trace.h"

namespace {

using replay::json::Value;

// Uses EXPECT because ASSERT returns without a value and so cannot be used in a function that
// returns one. After a failed parse the test is marked as failed but carries on with whatever
// value holds.
Value ParseJson(const std::string& text) {
    Value value;
    EXPECT_TRUE(replay::json::Parse(text, &value)) << text;
    return value;
}

// The third member is fixed at 1. It leaves no mark in the trace: a call without arguments comes
// out as its name alone.
headless::Call MakeCall(std::string name, std::vector<headless::Arg> args) {
    return headless::Call{std::move(name), std::move(args), 1};
}

// The globals are shared by all tests in the program. They are reset before each test, so that
// start values can be checked, and again afterwards, so that values such as g_state = 81 do not
// leak into whatever runs next.
class ReplayTrace : public ::testing::Test {
protected:
    void SetUp() override { RestoreProgramStartState(); }
    void TearDown() override { RestoreProgramStartState(); }
};

TEST_F(ReplayTrace, StringsAreEscapedAsJson) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {".\\GDF\\bg01", "\".\\\\GDF\\\\bg01\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"a\nb\tc\r", "\"a\\nb\\tc\\r\""},
        {std::string("x\x01y", 3), "\"x\\u0001y\""},
        {"Quorvane(\xE4\xBD\x93\xE9\xA8\x93\xE7\x89\x88)", "\"Quorvane(\xE4\xBD\x93\xE9\xA8\x93\xE7\x89\x88)\""},
        {"\x91\xCC", "\"\\u0091\\u00cc\""},     // Shift-JIS bytes, not UTF-8
        {"\xC0\xAF", "\"\\u00c0\\u00af\""},     // overlong form
        {"\xE4\xBD", "\"\\u00e4\\u00bd\""},     // cut short
        {"", "\"\""},
    };
    for (const Case& c : cases) {
        std::string out;
        replay::AppendJsonString(out, c.in);
        EXPECT_EQ(out, c.out);
        // The result is dropped on purpose: the check inside ParseJson proves that the escaped
        // text is accepted as JSON.
        ParseJson(out);
    }
}

TEST_F(ReplayTrace, ACallIsItsNameThenItsArguments) {
    std::string out;
    replay::AppendCall(out, MakeCall("StartFileSound", {std::string(".\\SE\\05.wav"), 1LL}));
    EXPECT_EQ(out, "[\"StartFileSound\",\".\\\\SE\\\\05.wav\",1]");
    // AppendCall adds to the end of the buffer, so without this the next comparison would still
    // see the previous call.
    out.clear();
    replay::AppendCall(out, MakeCall("ClearDrawTarget", {}));
    EXPECT_EQ(out, "[\"ClearDrawTarget\"]");
    out.clear();
    replay::AppendCall(out, MakeCall("SelectDrawTarget", {-2LL}));
    EXPECT_EQ(out, "[\"SelectDrawTarget\",-2]");
}

TEST_F(ReplayTrace, AFrameRecordIsOneLineOfJson) {
    std::string out;
    replay::AppendFrameRecord(out, 7, 116, {MakeCall("PumpWindowMessages", {}),
                                            MakeCall("PresentScreen", {})});
    // Stops the test here if nothing was written, because back() on an empty string is undefined.
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), '\n');
    // The first newline is also the last character, so a trace can be split into records line by
    // line.
    EXPECT_EQ(out.find('\n'), out.size() - 1);
    Value record = ParseJson(out);
    ASSERT_EQ(record.kind, Value::Object);
    EXPECT_EQ(record.members[0].first, "frame");
    EXPECT_EQ(record["frame"].number, 7);
    EXPECT_EQ(record["ms"].number, 116);
    const Value& calls = record["calls"];
    ASSERT_EQ(calls.items.size(), 2u);
    // The first index picks the call and the second its element, where element 0 is the name.
    EXPECT_EQ(calls[0][0].text, "PumpWindowMessages");
    EXPECT_EQ(calls[1][0].text, "PresentScreen");
}

TEST_F(ReplayTrace, EmptyCallListsAreEmptyArrays) {
    std::string out;
    replay::AppendFrameRecord(out, 1, 0, {});
    Value record = ParseJson(out);
    // The key must be present with an empty array, not left out or null.
    EXPECT_EQ(record["calls"].kind, Value::Array);
    EXPECT_TRUE(record["calls"].items.empty());
}

TEST_F(ReplayTrace, EveryGlobalAppearsByItsNameInListOrder) {
    std::vector<std::string> expected = {"frame", "ms", "calls"};
// Both the scalar and the array lists put the name first, so one macro takes the name and ignores
// the rest. The slot tables put the type first and need their own.
#define QV_NAME(name, ...) expected.push_back(#name);
#define QV_TABLE_NAME(type, name, count) expected.push_back(#name);
    // The expected names come from the same lists that define the globals, so a global added to a
    // list is expected here without an edit to this test.
    QV_SCALAR_GLOBALS(QV_NAME)
    QV_ARRAY_GLOBALS(QV_NAME)
    QV_SLOT_TABLES(QV_TABLE_NAME)
#undef QV_NAME
#undef QV_TABLE_NAME
    std::string out;
    replay::AppendFrameRecord(out, 1, 16, {});
    Value record = ParseJson(out);
    std::vector<std::string> names;
    for (const auto& [name, value] : record.members) names.push_back(name);
    // Comparing whole lists catches a name that is missing, extra or out of place.
    EXPECT_EQ(names, expected);
}

TEST_F(ReplayTrace, ScalarsArraysAndSlotsCarryTheirValues) {
    // The values differ from one another where they can, and several go into the last slot of
    // their table (g_seHandle[11], g_hud[24], g_layers[4]), so a table cut short would show.
    g_state = 81;
    g_frameDelay = 1;
    g_bgmPlaying = 99;
    g_stageCleared[3] = 1;
    g_seHandle[11] = -1;
    g_hud[2].x = 465;
    g_hud[2].srcY = 165;
    g_hud[24].reserved = -7;
    g_layers[4].fade = 2;

    std::string out;
    replay::AppendFrameRecord(out, 3, 50, {});
    Value record = ParseJson(out);
    EXPECT_EQ(record["g_state"].number, 81);
    EXPECT_EQ(record["g_frameDelay"].number, 1);
    EXPECT_EQ(record["g_musicOn"].number, 1);  // its start value
    EXPECT_EQ(record["g_bgmPlaying"].number, 99);

    const Value& cleared = record["g_stageCleared"];
    ASSERT_EQ(cleared.kind, Value::Array);
    // The sizes are asserted before indexing, so a short array ends the test instead of being read
    // past its end.
    ASSERT_EQ(cleared.items.size(), 5u);
    EXPECT_EQ(cleared[3].number, 1);
    EXPECT_EQ(cleared[2].number, 0);
    ASSERT_EQ(record["g_seHandle"].items.size(), 12u);
    EXPECT_EQ(record["g_seHandle"][11].number, -1);

    const Value& hud = record["g_hud"];
    ASSERT_EQ(hud.items.size(), 25u);
    // Height stands before width in this order, which matters wherever a slot is filled by
    // position.
    const std::vector<std::string> spriteFields = {"image", "x",     "y",    "height",
                                                   "width", "fade",  "growX", "growY",
                                                   "srcX",  "srcY",  "angleDeg", "reserved"};
    std::vector<std::string> fields;
    for (const auto& [name, value] : hud[2].members) fields.push_back(name);
    EXPECT_EQ(fields, spriteFields);
    EXPECT_EQ(hud[2]["x"].number, 465);
    EXPECT_EQ(hud[2]["srcY"].number, 165);
    EXPECT_EQ(hud[24]["reserved"].number, -7);

    const Value& layers = record["g_layers"];
    ASSERT_EQ(layers.items.size(), 5u);
    // The list is reused and must be emptied first. A layer has just the first six of the sprite
    // fields.
    fields.clear();
    for (const auto& [name, value] : layers[4].members) fields.push_back(name);
    EXPECT_EQ(fields, (std::vector<std::string>{"image", "x", "y", "height", "width", "fade"}));
    EXPECT_EQ(layers[4]["fade"].number, 2);

    EXPECT_EQ(record["g_shadows"].items.size(), 4u);
    EXPECT_EQ(record["g_props"].items.size(), 2u);
    EXPECT_EQ(record["g_actors"].items.size(), 4u);
    EXPECT_EQ(record["g_msgSprites"].items.size(), 7u);
}

TEST_F(ReplayTrace, TheEndRecordCarriesTheExitStatusAndTheLastCalls) {
    std::string out;
    replay::AppendEndRecord(out, 12, 200, 1,
                            {MakeCall("PumpWindowMessages", {}), MakeCall("EndPlatform", {})});
    EXPECT_EQ(out.back(), '\n');
    Value record = ParseJson(out);
    // This key tells the closing record apart from a frame record, which starts with "frame"
    // instead.
    EXPECT_TRUE(record["end"].boolean);
    EXPECT_EQ(record["frames"].number, 12);
    EXPECT_EQ(record["ms"].number, 200);
    EXPECT_EQ(record["exit"].number, 1);
    ASSERT_EQ(record["calls"].items.size(), 2u);
    EXPECT_EQ(record["calls"][1][0].text, "EndPlatform");
    // Find gives a null pointer for a key that is absent: the end record carries no globals.
    EXPECT_EQ(record.Find("g_state"), nullptr);
}

TEST_F(ReplayTrace, RecordsAppendToTheBufferWithoutDisturbingIt) {
    // The buffer starts with a finished line whose newline is at index 7, so the first new record
    // begins at index 8.
    std::string out = "{\"x\":1}\n";
    replay::AppendFrameRecord(out, 1, 16, {});
    replay::AppendFrameRecord(out, 2, 33, {});
    size_t first = out.find('\n');
    size_t second = out.find('\n', first + 1);
    size_t third = out.find('\n', second + 1);
    // Three newlines are needed, one for the old line and one for each record. The substr calls
    // below rely on these positions.
    ASSERT_NE(third, std::string::npos);
    EXPECT_EQ(third, out.size() - 1);
    // The length second - first takes in the record's own newline, which the parser accepts as
    // trailing space.
    EXPECT_EQ(ParseJson(out.substr(first + 1, second - first))["frame"].number, 1);
    EXPECT_EQ(ParseJson(out.substr(second + 1))["frame"].number, 2);
}

}  // namespace
