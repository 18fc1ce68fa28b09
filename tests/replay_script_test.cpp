// The replay harness's input script: the key lines, strokes, and the errors
// that name the bad line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/replay/script.h"

namespace {

// A refused script fails the test with the parser's message, but the caller still gets a Script
// back, so tests check the number of changes before they index.
replay::Script ParseOk(const std::string& text) {
    replay::Script script;
    std::string error;
    EXPECT_TRUE(replay::ParseScript(text, &script, &error)) << error;
    return script;
}

// Returns the message for the caller to search. If the text is accepted, the test fails here and
// shows it.
std::string ParseError(const std::string& text) {
    replay::Script script;
    std::string error;
    EXPECT_FALSE(replay::ParseScript(text, &script, &error)) << "accepted: " << text;
    return error;
}

TEST(ReplayScript, EmptyScriptHoldsNothingAndQueuesNothing) {
    replay::Script script = ParseOk("");
    EXPECT_TRUE(script.changes.empty());
    EXPECT_TRUE(script.strokeFrames.empty());
}

TEST(ReplayScript, KeyNamesGiveTheGameScanCodes) {
    struct Case {
        const char* name;
        int scanCode;
    };
    const Case cases[] = {{"up", 200}, {"down", 208}, {"left", 203}, {"right", 205},
                          {"a", 30},   {"s", 31},     {"r", 19},     {"esc", 1}};
    for (const Case& c : cases) {
        // The frame number makes the name a full key line. The checks cover both halves of the
        // change, so a key name must leave the pad bits at 0.
        replay::Script script = ParseOk(std::string("5 ") + c.name);
        ASSERT_EQ(script.changes.size(), 1u) << c.name;
        EXPECT_EQ(script.changes[0].frame, 5);
        EXPECT_EQ(script.changes[0].scanCodes, std::vector<int>{c.scanCode}) << c.name;
        EXPECT_EQ(script.changes[0].padBits, 0) << c.name;
    }
}

TEST(ReplayScript, PadNamesGivePadBits) {
    struct Case {
        const char* name;
        int bit;
    };
    const Case cases[] = {{"pad.down", 1}, {"pad.left", 2}, {"pad.right", 4},
                          {"pad.up", 8},   {"pad.1", 16},   {"pad.2", 32}};
    for (const Case& c : cases) {
        replay::Script script = ParseOk(std::string("1 ") + c.name);
        ASSERT_EQ(script.changes.size(), 1u);
        // The reverse of the key test: a pad name sets its bit and adds no scan code.
        EXPECT_TRUE(script.changes[0].scanCodes.empty()) << c.name;
        EXPECT_EQ(script.changes[0].padBits, c.bit) << c.name;
    }
}

TEST(ReplayScript, SeveralInputsOnOneLineAreHeldTogether) {
    // "up" stands twice but is listed once, at its first place, so the codes are in the order of
    // the line. The pad bits are combined into one value, 2 | 16 = 18.
    replay::Script script = ParseOk("3 up a pad.left pad.1 up\n");
    ASSERT_EQ(script.changes.size(), 1u);
    EXPECT_EQ(script.changes[0].scanCodes, (std::vector<int>{200, 30}));  // no duplicate
    EXPECT_EQ(script.changes[0].padBits, 2 | 16);
}

TEST(ReplayScript, DashHoldsNothing) {
    replay::Script script = ParseOk("1 left\n4 -\n");
    // The dash makes a change of its own with nothing in it. Without that entry, left would stay
    // held from frame 1 on.
    ASSERT_EQ(script.changes.size(), 2u);
    EXPECT_EQ(script.changes[1].frame, 4);
    EXPECT_TRUE(script.changes[1].scanCodes.empty());
    EXPECT_EQ(script.changes[1].padBits, 0);
}

TEST(ReplayScript, CommentsBlankLinesSpacesAndCrLfAreIgnored) {
    // This one text mixes a comment line, blank lines, leading spaces, a tab as separator, a
    // comment after the inputs and CR LF endings. Only the two key lines become changes.
    replay::Script script = ParseOk("# a comment\n\n  2\tleft   # hold left\r\n\r\n7 -\r\n");
    ASSERT_EQ(script.changes.size(), 2u);
    EXPECT_EQ(script.changes[0].frame, 2);
    EXPECT_EQ(script.changes[0].scanCodes, std::vector<int>{203});
    EXPECT_EQ(script.changes[1].frame, 7);
}

TEST(ReplayScript, StrokesAreQueuedAtTheFrameOfTheKeyLineBeforeThem) {
    replay::Script script = ParseOk("stroke\nstroke\n10 a\nstroke\n20 -\n30 s\nstroke\n");
    // The first two come before any key line and so fall on frame 1. Frame 20 has no stroke after
    // it and does not appear, and the last one takes 30 from the line just before it.
    EXPECT_EQ(script.strokeFrames, (std::vector<int>{1, 1, 10, 30}));
}

TEST(ReplayScript, BadLinesAreRefusedWithTheirLineNumber) {
    struct Case {
        const char* text;
        const char* expected;  // part of the message
    };
    const Case cases[] = {
        {"1 left\n2 jump\n", "input script line 2: unknown input 'jump'"},
        {"1 LEFT\n", "input script line 1: unknown input 'LEFT'"},
        {"\n\n0 left\n", "input script line 3: frame numbers start at 1"},
        {"-3 left\n", "input script line 1: frame numbers start at 1"},
        {"5 left\n5 right\n", "input script line 2: frame 5 does not come after frame 5"},
        {"5 left\n# x\n4 right\n", "input script line 3: frame 4 does not come after frame 5"},
        {"7\n", "input script line 1: frame 7 names no inputs"},
        {"1 - left\n", "input script line 1: '-' (nothing held) must stand alone"},
        {"1 left -\n", "input script line 1: '-' (nothing held) must stand alone"},
        {"left 1\n", "input script line 1: expected a frame number or 'stroke' at the start, found 'left'"},
        {"1x left\n", "input script line 1: expected a frame number or 'stroke' at the start, found '1x'"},
        {"99999999999 left\n", "input script line 1: expected a frame number"},
        {"stroke 3\n", "input script line 1: 'stroke' takes nothing after it, found '3'"},
        {"1 a\nstrokes\n", "input script line 2: expected a frame number or 'stroke'"},
    };
    for (const Case& c : cases) {
        std::string error = ParseError(c.text);
        // Only part of the message has to match, so some cases leave out its end.
        EXPECT_NE(error.find(c.expected), std::string::npos) << "script: " << c.text << "error: " << error;
    }
}

TEST(ReplayScript, AFailedParseLeavesTheScriptAsItWas) {
    replay::Script script = ParseOk("1 left\nstroke\n");
    std::string error;
    // The first line is valid and the second fails, so the parser has already read a good change
    // when it gives up. The old change at frame 1 and its stroke must still be there, which means
    // that nothing is handed over until the whole text has passed.
    EXPECT_FALSE(replay::ParseScript("2 right\n1 left\n", &script, &error));
    ASSERT_EQ(script.changes.size(), 1u);
    EXPECT_EQ(script.changes[0].frame, 1);
    EXPECT_EQ(script.strokeFrames.size(), 1u);
}

}  // namespace
