// The replay engine and its command line running the game: --frames, input
// timing, strokes, the seed, the trace file, shots, the working directory and
// the exit status.
//
// The data set is made in code: starting from empty folders, each run that
// ends on a failed image load gets the missing file (a small solid picture)
// and is tried again, so these tests need no data generator and no knowledge
// of which images a screen loads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/platform.h"
#include "runtime/globals.h"
#include "tests/support/test_files.h"
#include "tools/replay/cli.h"
#include "tools/replay/image_file.h"
#include "tools/replay/json_value.h"
#include "tools/replay/replay.h"

namespace {

namespace fs = std::filesystem;
using replay::json::Value;

// The scan runs to the end and overwrites as it goes, so the result is the most recent image load
// in calls, or empty when there is none. rfind with position 0 matches only at the start of the
// path. The result keeps its ".\GDF\" prefix, which FillImagesFor cuts off.
std::string LastImagePath(const std::vector<headless::Call>& calls) {
    std::string last;
    for (const headless::Call& call : calls) {
        if ((call.name == "OpenFile" || call.name == "LoadGraphFromFile") && !call.args.empty()) {
            if (const std::string* path = std::get_if<std::string>(&call.args[0]))
                if (path->rfind(".\\GDF\\", 0) == 0) last = *path;
        }
    }
    return last;
}

// Completes dir's GDF/ for the given script until the run no longer ends on a
// failed image load.
void FillImagesFor(const std::string& dir, const std::string& script, int frames) {
    // Each pass adds at most one picture, so the bound caps how many missing images can be
    // supplied and stops a run that never succeeds from looping forever.
    for (int attempt = 0; attempt < 200; ++attempt) {
        std::string lastPath;
        replay::Config config;
        config.dataDir = dir;
        config.input = script;
        config.frames = frames;
        // The path is gathered frame by frame. An empty result is not stored, so a frame without
        // an image load keeps the path found in an earlier one.
        config.onFrame = [&](int) {
            std::string p = LastImagePath(headless::Calls());
            if (!p.empty()) lastPath = p;
        };
        // A harness error, such as a bad script, cannot be cured by adding a picture, so it ends
        // the filling at once.
        replay::Result result = replay::Run(config);
        ASSERT_TRUE(result.error.empty()) << result.error;
        // Status 1 is what the game gives after a failed image load; with any other status the
        // data set counts as complete.
        if (result.exitStatus != 1) return;
        ASSERT_FALSE(lastPath.empty()) << "the run failed without loading an image";
        // Six is the length of ".\GDF\", so ".\GDF\a.bmp" becomes "a.bmp" and can be joined to a
        // path with forward slashes.
        const std::string name = lastPath.substr(6);
        const std::string file = dir + "/GDF/" + name;
        // A file that is present and still fails would fail again on each pass, so this stops with
        // its name instead of rewriting it until the attempts are used up.
        ASSERT_FALSE(fs::exists(file)) << "the load of " << file << " fails though it exists";
        // Each attempt gets its own colour: 0x203040 for the first, 0x2A4B6C for the second. From
        // attempt 23 the sum passes 0xFFFFFF, and the mask below cuts it back to 24 bits.
        std::uint32_t colour = 0x203040u + static_cast<std::uint32_t>(attempt) * 0x0A1B2Cu;
        testfiles::WriteFile(file, testfiles::MakeSolidBmp(48, 40, colour & 0xFFFFFF));
    }
    FAIL() << "too many missing images";
}

// A file that cannot be opened gives an empty list, so callers check the line count before they
// index. A newline at the end of the file adds no empty last line.
std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// EXPECT is used because ASSERT cannot return from a function that has a value. After a failed
// parse the test therefore goes on with whatever v holds.
Value ParseJson(const std::string& text) {
    Value v;
    EXPECT_TRUE(replay::json::Parse(text, &v)) << text.substr(0, 200);
    return v;
}

// The tests share one data folder, since filling it takes many runs, but each has its own output
// folder. The images cover only what the first start loads with no input, so a script that leads
// to another screen could end in status 1 for want of a picture.
class ReplayRun : public ::testing::Test {
protected:
    // One data set for the suite: the first start's speed setting.
    static void SetUpTestSuite() {
        // A pointer, so that the path is made and freed with the suite rather than at program
        // start and exit.
        dataDir = new std::string(testfiles::MakeTempDir());
        fs::create_directories(*dataDir + "/GDF");
        fs::create_directories(*dataDir + "/SE");
        // The empty script and the missing save0 match the state in which SetUp leaves the folder
        // for each test.
        FillImagesFor(*dataDir, "", 3);
    }
    static void TearDownTestSuite() {
        fs::remove_all(*dataDir);
        delete dataDir;
        dataDir = nullptr;
    }
    void SetUp() override {
        outDir = testfiles::MakeTempDir();
        startDir = fs::current_path().string();
        // A save left in the shared folder could change where the next run boots: with a first
        // byte of 1 it leads to state 90 instead of 81. Removing a file that does not exist is no
        // error.
        fs::remove(*dataDir + "/save0");
    }
    void TearDown() override {
        // This comes before the removal because a test may have moved into outDir; the next SetUp
        // asks for the current path, which fails in a deleted folder.
        fs::current_path(startDir);
        fs::remove_all(outDir);
        // Done here and not straight after a run, because the tests still read the recorded calls
        // and the game's globals once Run has returned. Those globals outlive a run, so they are
        // put back before the next test.
        headless::Uninstall();
        RestoreProgramStartState();
    }

    replay::Config Base(int frames) {
        replay::Config config;
        config.dataDir = *dataDir;
        config.frames = frames;
        return config;
    }

    static std::string* dataDir;
    std::string outDir;
    std::string startDir;
};

std::string* ReplayRun::dataDir = nullptr;

TEST_F(ReplayRun, FramesEndsTheRunAfterThatFrame) {
    replay::Config config = Base(5);
    std::vector<int> seen;
    config.onFrame = [&](int frame) { seen.push_back(frame); };
    replay::Result result = replay::Run(config);
    EXPECT_TRUE(result.error.empty()) << result.error;
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.framesRun, 5);
    // Frame numbers start at 1, and the callback also sees the last frame before the run ends.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(g_state, 81);  // the first start's speed setting
    // What followed the last present stays recorded: the closing pump and shutdown.
    const auto& calls = headless::Calls();
    // The record starts with the closing pump and not with the start-up calls, so the calls of the
    // presented frames are no longer in it.
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().name, "PumpWindowMessages");
    EXPECT_EQ(calls.back().name, "EndPlatform");
}

TEST_F(ReplayRun, AFailedImageLoadGivesTheGamesExitStatus) {
    replay::Config config;
    config.dataDir = outDir;  // no GDF/ at all
    config.frames = 10;
    replay::Result result = replay::Run(config);
    // The game's own failure shows only in exitStatus; error is kept for failures of the harness.
    EXPECT_TRUE(result.error.empty()) << result.error;
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.framesRun, 1);
}

TEST_F(ReplayRun, InputIsHeldFromItsFrameUntilTheNextLine) {
    replay::Config config = Base(9);
    config.pads = 1;
    config.input = "3 left\n5 a s pad.left pad.up\n8 -\n";  // nothing that leaves the screen
    std::vector<std::string> held;
    // Each frame becomes a short string: a letter for each held key, then the pad bits as a
    // number. Frames 3 and 4 give "L0"; frames 5 to 7 give "AS10", since pad.left is 2 and pad.up
    // is 8. The line for frame 5 replaces the earlier one, so left is no longer held.
    config.onFrame = [&](int) {
        std::string h;
        if (CheckKeyDown(203)) h += "L";
        if (CheckKeyDown(30)) h += "A";
        if (CheckKeyDown(31)) h += "S";
        h += std::to_string(GetPadInputBits(1));
        held.push_back(h);
    };
    replay::Result result = replay::Run(config);
    EXPECT_TRUE(result.error.empty()) << result.error;
    EXPECT_EQ(held, (std::vector<std::string>{"0", "0", "L0", "L0", "AS10", "AS10", "AS10", "0", "0"}));
    EXPECT_EQ(g_padInUse, 1);  // the pad count found at start-up
}

TEST_F(ReplayRun, TheGameSeesTheHeldKeysInItsPoll) {
    replay::Config config = Base(4);
    config.input = "2 left\n3 -\n";
    std::vector<int> direction;
    config.onFrame = [&](int) { direction.push_back(g_direction); };
    replay::Run(config);
    // The key is held for frame 2 alone, and the direction is 3 in that same frame and 0 in the
    // next: the input is in place before the game polls, and nothing lingers.
    EXPECT_EQ(direction, (std::vector<int>{0, 3, 0, 0}));
}

TEST_F(ReplayRun, AStrokeIsQueuedAtTheFrameOfTheLineBeforeIt) {
    // Frame 1 has one stroke; the second comes only with frame 3.
    const std::string script = "stroke\n3 -\nstroke\n";
    {
        replay::Config config = Base(10);
        config.input = script;
        std::vector<int> results;
        // The wait in frame 1 takes the only stroke due by then and gives 0. The one in frame 2
        // finds none, gives -1 and ends the run, though ten frames were allowed.
        config.onFrame = [&](int frame) {
            if (frame <= 2) results.push_back(WaitForKeyStroke());
        };
        replay::Result result = replay::Run(config);
        EXPECT_EQ(results, (std::vector<int>{0, -1}));
        // A wait with none queued ends the run as if the window had been closed.
        EXPECT_EQ(result.framesRun, 2);
        EXPECT_EQ(result.exitStatus, 0);
    }
    {
        replay::Config config = Base(10);
        config.input = script;
        std::vector<int> results;
        // Here the second wait comes in frame 3, when the second stroke is queued, so both succeed
        // and the run reaches its full length.
        config.onFrame = [&](int frame) {
            if (frame == 1 || frame == 3) results.push_back(WaitForKeyStroke());
        };
        replay::Result result = replay::Run(config);
        EXPECT_EQ(results, (std::vector<int>{0, 0}));
        EXPECT_EQ(result.framesRun, 10);
    }
}

TEST_F(ReplayRun, TheSeedChoosesTheRandomNumbers) {
    // Each call is a complete run with its own Config, so equal lists mean that the generator
    // starts afresh from the seed and carries nothing over from the run before.
    auto draws = [&](std::uint64_t seed) {
        replay::Config config = Base(1);
        config.seed = seed;
        std::vector<int> numbers;
        config.onFrame = [&](int) {
            for (int i = 0; i < 8; ++i) numbers.push_back(GetRandomUpTo(1000000));
        };
        replay::Run(config);
        return numbers;
    };
    EXPECT_EQ(draws(7), draws(7));
    EXPECT_NE(draws(7), draws(8));
}

TEST_F(ReplayRun, TheTraceHasOneLinePerFrameAndAnEndLine) {
    replay::Config config = Base(4);
    config.tracePath = outDir + "/t.jsonl";
    std::vector<int> seqCounter;
    // Noted during the run to be compared with the trace below, which shows that each record holds
    // the value of its own frame and not a later one.
    config.onFrame = [&](int) { seqCounter.push_back(g_seqCounter); };
    replay::Result result = replay::Run(config);
    ASSERT_TRUE(result.error.empty()) << result.error;
    std::vector<std::string> lines = ReadLines(config.tracePath);
    // Four frame records and the end line.
    ASSERT_EQ(lines.size(), 5u);
    long long lastMs = 0;
    for (int f = 1; f <= 4; ++f) {
        Value record = ParseJson(lines[size_t(f - 1)]);
        EXPECT_EQ(record["frame"].number, f);
        EXPECT_GT(record["ms"].number, lastMs);
        lastMs = record["ms"].number;
        const Value& calls = record["calls"];
        ASSERT_FALSE(calls.items.empty());
        // A present closes each frame's record. In a call, item 0 is the name and the arguments
        // follow.
        EXPECT_EQ(calls.items.back()[0].text, "PresentScreen");
        // Calls before the main loop go into frame 1's record.
        EXPECT_EQ(calls[0][0].text, f == 1 ? "SetLogFileEnabled" : "PumpWindowMessages");
        for (const Value& call : calls.items) {
            EXPECT_NE(call[0].text, "DrawGraphPart");
            EXPECT_NE(call[0].text, "SetBlendState");
        }
        EXPECT_EQ(record["g_state"].number, 81);
        EXPECT_EQ(record["g_seqCounter"].number, seqCounter[size_t(f - 1)]);
        EXPECT_EQ(record["g_hud"].items.size(), 25u);
    }
    // The time is cut to whole milliseconds: 4 * 1000 / 60 is 66.67, which gives 66.
    EXPECT_EQ(lastMs, 66);  // four frames of 1/60 s
    Value end = ParseJson(lines[4]);
    EXPECT_TRUE(end["end"].boolean);
    EXPECT_EQ(end["frames"].number, 4);
    EXPECT_EQ(end["exit"].number, 0);
    ASSERT_FALSE(end["calls"].items.empty());
    EXPECT_EQ(end["calls"][0][0].text, "PumpWindowMessages");
    EXPECT_EQ(end["calls"].items.back()[0].text, "EndPlatform");
    // Paths as the game passed them.
    Value first = ParseJson(lines[0]);
    bool sawSave = false;
    for (const Value& call : first["calls"].items)
        sawSave = sawSave || (call[0].text == "OpenFile" && call[1].text == "save0");
    EXPECT_TRUE(sawSave);
    EXPECT_NE(lines[0].find("\".\\\\GDF\\\\"), std::string::npos);
}

TEST_F(ReplayRun, DrawsAreTracedOnlyWhenAskedFor) {
    replay::Config config = Base(2);
    config.tracePath = outDir + "/t.jsonl";
    config.draws = true;
    ASSERT_TRUE(replay::Run(config).error.empty());
    std::vector<std::string> lines = ReadLines(config.tracePath);
    ASSERT_EQ(lines.size(), 3u);
    int draws = 0;
    // The second line is frame 2's record; the third is the end line.
    const Value record = ParseJson(lines[1]);
    for (const Value& call : record["calls"].items)
        if (call[0].text == "DrawGraphPart") {
            ++draws;
            // The name and nine arguments.
            EXPECT_EQ(call.items.size(), 10u);
        }
    EXPECT_GT(draws, 0);
}

TEST_F(ReplayRun, ShotsAreThePresentedPicture) {
    replay::Config config = Base(4);
    // Frame 3 is asked for twice, so one frame can give several files in different formats.
    config.shots = {{2, outDir + "/two.png"}, {3, outDir + "/three.bmp"}, {3, outDir + "/three.png"}};
    std::vector<std::uint32_t> two, three;
    config.onFrame = [&](int frame) {
        // The pixels are copied at once, because frame 2's picture is compared only after later
        // frames have been presented.
        const std::uint32_t* p = headless::PresentedPixels();
        if (frame == 2) two.assign(p, p + 640 * 480);
        if (frame == 3) three.assign(p, p + 640 * 480);
    };
    replay::Result result = replay::Run(config);
    ASSERT_TRUE(result.error.empty()) << result.error;
    std::string error;
    // The expected files come from the same writers, so whole files can be compared byte by byte.
    // A difference then points to the pixels or the chosen frame, not to the encoding.
    ASSERT_TRUE(replay::WritePng(outDir + "/expect2.png", two.data(), 640, 480, &error));
    ASSERT_TRUE(replay::WritePng(outDir + "/expect3.png", three.data(), 640, 480, &error));
    ASSERT_TRUE(replay::WriteBmp(outDir + "/expect3.bmp", three.data(), 640, 480, &error));
    EXPECT_EQ(testfiles::ReadFile(outDir + "/two.png"), testfiles::ReadFile(outDir + "/expect2.png"));
    EXPECT_EQ(testfiles::ReadFile(outDir + "/three.png"), testfiles::ReadFile(outDir + "/expect3.png"));
    EXPECT_EQ(testfiles::ReadFile(outDir + "/three.bmp"), testfiles::ReadFile(outDir + "/expect3.bmp"));
    // Something was drawn: not every pixel is black.
    bool drawn = false;
    // The mask leaves out the top byte, which would otherwise make a black pixel count as drawn.
    for (std::uint32_t px : two) drawn = drawn || (px & 0xFFFFFF) != 0;
    EXPECT_TRUE(drawn);
}

TEST_F(ReplayRun, AShotOfAFrameNeverPresentedIsAnError) {
    replay::Config config = Base(3);
    config.shots = {{7, outDir + "/seven.png"}};
    replay::Result result = replay::Run(config);
    // The missing shot does not cut the run short: all three frames run, and the error is reported
    // as well.
    EXPECT_EQ(result.framesRun, 3);
    EXPECT_NE(result.error.find("frame 7 was never presented"), std::string::npos) << result.error;
    EXPECT_FALSE(fs::exists(outDir + "/seven.png"));
}

TEST_F(ReplayRun, BadShotsAreRefusedBeforeTheRun) {
    struct Case {
        int frame;
        std::string name;
        bool compose;
        const char* expected;
    };
    // Each case breaks a single rule, so the message can only come from that rule.
    const Case cases[] = {
        {1, "x.jpg", true, "must end in .png or .bmp"},
        {0, "x.png", true, "frame numbers start at 1"},
        {1, "x.png", false, "need the picture composed"},
    };
    for (const Case& c : cases) {
        replay::Config config = Base(3);
        config.compose = c.compose;
        config.shots = {{c.frame, outDir + "/" + c.name}};
        int frames = 0;
        config.onFrame = [&](int) { ++frames; };
        replay::Result result = replay::Run(config);
        EXPECT_NE(result.error.find(c.expected), std::string::npos) << result.error;
        // The callback never ran, so the refusal came before the first frame and not at the frame
        // of the shot.
        EXPECT_EQ(frames, 0);
        EXPECT_EQ(result.framesRun, 0);
    }
}

TEST_F(ReplayRun, ABadScriptIsRefusedBeforeTheRunNamingItsLine) {
    replay::Config config = Base(3);
    config.input = "1 left\n2 jump\n";
    int frames = 0;
    config.onFrame = [&](int) { ++frames; };
    replay::Result result = replay::Run(config);
    EXPECT_NE(result.error.find("input script line 2: unknown input 'jump'"), std::string::npos)
        << result.error;
    EXPECT_EQ(frames, 0);
}

TEST_F(ReplayRun, TheGameRunsInTheDataDirectoryAndOutputsStayTheCallers) {
    // Relative output names only tell the two folders apart when the caller's folder is not the
    // data folder.
    fs::current_path(outDir);
    replay::Config config = Base(2);
    config.tracePath = "rel.jsonl";
    config.shots = {{1, "rel.png"}};
    std::string cwdDuring;
    config.onFrame = [&](int) { cwdDuring = fs::current_path().string(); };
    ASSERT_TRUE(replay::Run(config).error.empty());
    EXPECT_EQ(fs::current_path(), fs::path(outDir));
    // Both sides are resolved first, since a temporary folder may be reached through a symbolic
    // link and then have two spellings.
    EXPECT_EQ(fs::canonical(cwdDuring), fs::canonical(*dataDir));
    EXPECT_TRUE(fs::exists(outDir + "/rel.jsonl"));
    EXPECT_TRUE(fs::exists(outDir + "/rel.png"));
    EXPECT_FALSE(fs::exists(*dataDir + "/rel.jsonl"));
    EXPECT_FALSE(fs::exists(*dataDir + "/rel.png"));
}

TEST_F(ReplayRun, TheSaveFileIsReadFromTheDataDirectory) {
    const std::string dir = outDir + "/data";
    // A folder of its own keeps the save out of the shared data set. It has no images, so the test
    // looks at the globals and not at the exit status.
    fs::create_directories(dir);
    std::vector<std::uint8_t> save(44, 0);
    save[0] = 1;  // the first run is done: boot leads to the opening
    testfiles::WriteFile(dir + "/save0", save);
    replay::Config config;
    config.dataDir = dir;
    config.frames = 1;
    replay::Run(config);
    EXPECT_EQ(g_firstRunDone, 1);
    EXPECT_EQ(g_state, 90);
}

TEST_F(ReplayRun, AMissingDataDirectoryIsAnError) {
    replay::Config config;
    config.dataDir = outDir + "/nowhere";
    replay::Result result = replay::Run(config);
    EXPECT_NE(result.error.find("cannot enter the data directory"), std::string::npos) << result.error;
    // A failed change of folder leaves the caller where it was.
    EXPECT_EQ(fs::current_path(), fs::path(startDir));
}

TEST_F(ReplayRun, TheCommandLineGivesTheGamesExitStatus) {
    // The two calls differ only in the data folder, so the status comes from the game and not from
    // the arguments.
    EXPECT_EQ(replay::RunCommandLine({"--data", *dataDir, "--frames", "3"}), 0);
    EXPECT_EQ(replay::RunCommandLine({"--data", outDir, "--frames", "3"}), 1);  // no images
}

TEST_F(ReplayRun, TheCommandLineWritesWhatItIsAskedFor) {
    const std::string script = outDir + "/in.txt";
    // The bytes spell "2 left" and a newline.
    testfiles::WriteFile(script, {'2', ' ', 'l', 'e', 'f', 't', '\n'});
    const std::string trace = outDir + "/t.jsonl";
    EXPECT_EQ(replay::RunCommandLine({"--data", *dataDir, "--input", script, "--frames", "3",
                                      "--seed", "5", "--pads", "0", "--trace", trace, "--draws",
                                      "--shot", "2:" + outDir + "/s.bmp"}),
              0);
    std::vector<std::string> lines = ReadLines(trace);
    ASSERT_EQ(lines.size(), 4u);
    // The second line is frame 2, where left takes hold, so this shows that the script file
    // reached the game.
    EXPECT_EQ(ParseJson(lines[1])["g_direction"].number, 3);
    EXPECT_NE(lines[1].find("DrawGraphPart"), std::string::npos);
    EXPECT_TRUE(fs::exists(outDir + "/s.bmp"));
}

TEST_F(ReplayRun, TheCommandLineRefusesBadArgumentsWithStatusTwo) {
    const std::string bad = outDir + "/bad.txt";
    // "x" is neither a frame number nor "stroke", so this file can be read but not parsed.
    testfiles::WriteFile(bad, {'x', '\n'});
    const std::vector<std::vector<std::string>> cases = {
        {"--frames", "0"},
        {"--frames", "ten"},
        {"--frames"},
        {"--seed", "-1"},
        {"--pads", "9"},
        {"--shot", "3"},
        {"--shot", "x:a.png"},
        {"--shot", "3:"},
        {"--shot", "3:a.gif"},
        {"--bogus"},
        {"--input", outDir + "/none.txt"},
        {"--input", bad},
        {"--data", outDir + "/none"},
        {"--trace", outDir + "/none/t.jsonl"},
    };
    for (const auto& args : cases) {
        // The valid arguments come first and the bad ones are added after them, so the added ones
        // are the sole cause of a refusal. Some cases name --frames or --data a second time, which
        // shows that the later value is not ignored.
        std::vector<std::string> full = {"--data", *dataDir, "--frames", "2"};
        full.insert(full.end(), args.begin(), args.end());
        EXPECT_EQ(replay::RunCommandLine(full), replay::kHarnessErrorStatus) << args[0];
    }
}

}  // namespace
