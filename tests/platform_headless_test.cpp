// The headless backend: virtual clock, frames, recording, scripted input,
// handles and the file sound, through the platform operations.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/platform.h"
#include "tests/support/test_files.h"

namespace {

// Drives the platform operations and checks their effects through the headless queries: recorded
// calls, clock, images, sounds and pixels. Each test starts from a freshly installed backend, so
// the clock reads 0 and handles start from 1. A test that needs other options calls Install again
// partway, before the operations those options affect. Presents, sleeps and waits move the virtual
// clock, so frame deadlines and sound lengths are checked with exact numbers instead of real time.
class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = testfiles::MakeTempDir();
        headless::Install();
    }
    void TearDown() override { headless::Uninstall(); }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    std::string dir_;
};

// Both the index and the type are checked: at() throws past the last argument and std::get throws
// when the argument was recorded as another type, so a wrong recording fails the test.
long long IntArg(const headless::Call& c, std::size_t i) { return std::get<long long>(c.args.at(i)); }
std::string StrArg(const headless::Call& c, std::size_t i) { return std::get<std::string>(c.args.at(i)); }

TEST_F(HeadlessTest, PresentAdvancesToTheNextSixtiethDeadline) {
    EXPECT_EQ(headless::NowMs(), 0u);
    PresentScreen();
    EXPECT_EQ(headless::NowMs(), 16u);  // 1000/60 = 16.67
    PresentScreen();
    EXPECT_EQ(headless::NowMs(), 33u);  // 33.33
    PresentScreen();
    EXPECT_EQ(headless::NowMs(), 50u);
    // With the three above this makes 60 presents. Steps cut to 16 ms each would add up to 960, so
    // reaching 1000 shows that the fraction of each deadline is carried along.
    for (int i = 0; i < 57; ++i) PresentScreen();
    EXPECT_EQ(headless::NowMs(), 1000u);  // 60 frames, exactly one second
    EXPECT_EQ(headless::FramesPresented(), 60);
}

TEST_F(HeadlessTest, SleepAndWaitAdvanceTheClockAndPresentWaitsForTheVerticalBlank) {
    Sleep(10);
    EXPECT_EQ(headless::NowMs(), 10u);
    PresentScreen();  // 10 ms into the first refresh: ends at 16.67
    EXPECT_EQ(headless::NowMs(), 16u);
    Sleep(20);  // 36.67: past the second deadline
    PresentScreen();
    // The deadline at 33.33 has already passed, so the present runs on to the third one, 3 * 1000
    // / 60 = 50.
    EXPECT_EQ(headless::NowMs(), 50u);
    EXPECT_EQ(WaitMilliseconds(500), 0);
    EXPECT_EQ(headless::NowMs(), 550u);
}

// A call carries the frame current when it is made. The first pump is still 0 because the count
// starts when it returns; the clear and the present get 0 presents + 1 = 1; the pump and key check
// after the present get 1 + 1 = 2.
TEST_F(HeadlessTest, FramesAreZeroUntilTheFirstPumpReturnsThenPresentsPlusOne) {
    SetLogFileEnabled(0);
    InitPlatform();
    PumpWindowMessages();
    ClearDrawTarget();
    PresentScreen();
    PumpWindowMessages();
    CheckKeyDown(1);
    const auto calls = headless::TakeCalls();
    // Must stop the test on a mismatch, since the indexing below would run past a shorter vector.
    ASSERT_EQ(calls.size(), 7u);
    EXPECT_EQ(calls[0].name, "SetLogFileEnabled");
    EXPECT_EQ(calls[0].frame, 0);
    EXPECT_EQ(calls[1].frame, 0);
    EXPECT_EQ(calls[2].name, "PumpWindowMessages");
    EXPECT_EQ(calls[2].frame, 0);
    EXPECT_EQ(calls[3].frame, 1);
    EXPECT_EQ(calls[4].name, "PresentScreen");
    EXPECT_EQ(calls[4].frame, 1);
    EXPECT_EQ(calls[5].frame, 2);
    EXPECT_EQ(calls[6].frame, 2);
    EXPECT_EQ(IntArg(calls[6], 0), 1);
    // TakeCalls hands over the recording and leaves it empty, so calls already checked do not turn
    // up in a later take.
    EXPECT_TRUE(headless::Calls().empty());
}

TEST_F(HeadlessTest, PathsAreRecordedAsPassed) {
    StartFileSound(".\\SE\\02.wav", 1);
    LoadGraphFromFile(".\\GDF\\bg01");
    const auto calls = headless::TakeCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(StrArg(calls[0], 0), ".\\SE\\02.wav");
    EXPECT_EQ(IntArg(calls[0], 1), 1);
    EXPECT_EQ(StrArg(calls[1], 0), ".\\GDF\\bg01");
    // The file sound's path also keeps its backslashes and its leading dot as passed.
    EXPECT_EQ(headless::FileSoundPath(), ".\\SE\\02.wav");
}

TEST_F(HeadlessTest, DrawsAreRecordedOnlyWithRecordDraws) {
    SetBlendState(1, 100);
    DrawGraphPart(1, 2, 3, 4, 5, 6, 7, 1, 0);
    auto calls = headless::TakeCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].name, "DrawGraphPart");
    ASSERT_EQ(calls[1].args.size(), 9u);
    // Arguments 0 to 6 are expected as 1 to 7, the eighth as 1 and the last as 0. The first seven
    // all differ, so any two of them swapped would show.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(IntArg(calls[1], i), i < 7 ? i + 1 : (i == 7 ? 1 : 0));

    headless::Options o;
    o.recordDraws = false;
    headless::Install(o);
    SetBlendState(1, 100);
    DrawGraphPart(1, 2, 3, 4, 5, 6, 7, 1, 0);
    ClearDrawTarget();
    calls = headless::TakeCalls();
    // Three calls leave one entry: the blend state counts as drawing and is left out along with
    // the draw, while the clear is still recorded.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, "ClearDrawTarget");
}

TEST_F(HeadlessTest, PresentHookSeesEachFrameNumber) {
    std::vector<int> seen;
    headless::SetPresentHook([&](int f) { seen.push_back(f); });
    PresentScreen();
    PresentScreen();
    PresentScreen();
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    // The hook holds a reference to the local vector, and the backend outlives this body until
    // TearDown, so the hook is removed before the vector goes.
    headless::SetPresentHook(nullptr);
}

TEST_F(HeadlessTest, ScriptedKeysAndPad) {
    EXPECT_EQ(CheckKeyDown(30), 0);
    headless::SetHeldKeys({30, 200});
    EXPECT_EQ(CheckKeyDown(30), 1);
    EXPECT_EQ(CheckKeyDown(200), 1);
    EXPECT_EQ(CheckKeyDown(31), 0);
    // Each call replaces the whole set of held keys, so an empty set releases both 30 and 200.
    headless::SetHeldKeys({});
    EXPECT_EQ(CheckKeyDown(30), 0);

    EXPECT_EQ(GetPadCount(), 0);
    headless::SetPadBits(16 | 8);
    EXPECT_EQ(GetPadInputBits(1), 0);  // no joypad found at start-up

    headless::Options o;
    o.padCount = 1;
    headless::Install(o);
    EXPECT_EQ(GetPadCount(), 1);
    // 16 | 8 = 24 is what pad 1 reads once one pad exists; pad 2 is beyond the count and reads 0.
    headless::SetPadBits(16 | 8);
    EXPECT_EQ(GetPadInputBits(1), 24);
    EXPECT_EQ(GetPadInputBits(2), 0);
}

TEST_F(HeadlessTest, KeyStrokesAreConsumedAndMissingOneClosesTheWindow) {
    headless::QueueKeyStroke();
    headless::QueueKeyStroke();
    EXPECT_EQ(PumpWindowMessages(), 0);
    EXPECT_EQ(WaitForKeyStroke(), 0);
    EXPECT_EQ(WaitForKeyStroke(), 0);
    EXPECT_EQ(PumpWindowMessages(), 0);
    // Two strokes were queued and two waits used them up. The third finds none, returns nonzero
    // and closes the window, so a script that runs out of strokes ends instead of waiting forever.
    EXPECT_NE(WaitForKeyStroke(), 0);
    EXPECT_EQ(PumpWindowMessages(), -1);
    // Waits end at once on a closed window.
    const auto before = headless::NowMs();
    WaitMilliseconds(500);
    EXPECT_EQ(headless::NowMs(), before);
}

TEST_F(HeadlessTest, CloseWindow) {
    EXPECT_EQ(PumpWindowMessages(), 0);
    headless::CloseWindow();
    EXPECT_EQ(PumpWindowMessages(), -1);
    // The closed state lasts: every later pump reports -1 too, not just the first one after
    // closing.
    EXPECT_EQ(PumpWindowMessages(), -1);
}

TEST_F(HeadlessTest, InitFails) {
    headless::Options o;
    o.initFails = true;
    headless::Install(o);
    EXPECT_EQ(InitPlatform(), -1);
    // The failure belongs to the options given to Install, so installing with the defaults lets
    // start-up succeed again.
    headless::Install();
    EXPECT_EQ(InitPlatform(), 0);
}

TEST_F(HeadlessTest, ImageHandlesCountFromOneAndAreNeverReused) {
    testfiles::WriteFile(Path("a.bmp"), testfiles::MakeSolidBmp(3, 2, 0x112233, false));
    const int a = LoadGraphFromFile(Path("a.bmp").c_str());
    const int b = LoadGraphFromFile(Path("a.bmp").c_str());
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    int w = 0, h = 0;
    ASSERT_TRUE(headless::ImageSize(a, &w, &h));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(FreeGraphHandle(a), 0);
    EXPECT_FALSE(headless::ImageSize(a, &w, &h));
    // A handle can be freed once; the second attempt is refused, and the next checks show that the
    // other image is untouched.
    EXPECT_EQ(FreeGraphHandle(a), -1);
    EXPECT_TRUE(headless::ImageSize(b, &w, &h));
    FreeAllGraphHandles(0);
    EXPECT_FALSE(headless::ImageSize(b, &w, &h));
    const int c = LoadGraphFromFile(Path("a.bmp").c_str());
    // Freeing everything does not restart the numbering: 1 and 2 were issued before, so this load
    // gets 3. A stale handle therefore cannot come to name a newer image.
    EXPECT_EQ(c, 3);
    EXPECT_FALSE(headless::ImageSize(0, &w, &h));
    EXPECT_FALSE(headless::ImageSize(-1, &w, &h));
    EXPECT_FALSE(headless::ImageSize(4, &w, &h));
    EXPECT_EQ(FreeGraphHandle(c, 0), 0);
    EXPECT_FALSE(headless::ImageSize(c, &w, &h));
    // A failed load issues no handle.
    EXPECT_EQ(LoadGraphFromFile(Path("missing").c_str()), -1);
    EXPECT_EQ(LoadGraphFromFile(Path("a.bmp").c_str()), 4);
}

TEST_F(HeadlessTest, ChangeWindowModeAfterStartReleasesEveryImage) {
    testfiles::WriteFile(Path("a.bmp"), testfiles::MakeSolidBmp(3, 2, 0x112233, false));
    const int before = LoadGraphFromFile(Path("a.bmp").c_str());
    ChangeWindowMode(1);  // before start-up: only the wanted mode
    // The size pointers may be null when the question is just whether the handle is live.
    EXPECT_TRUE(headless::ImageSize(before, nullptr, nullptr));
    ASSERT_EQ(InitPlatform(), 0);
    const int a = LoadGraphFromFile(Path("a.bmp").c_str());
    ChangeWindowMode(0);
    EXPECT_FALSE(headless::ImageSize(a, nullptr, nullptr));
    EXPECT_FALSE(headless::ImageSize(before, nullptr, nullptr));
    // The mode change drops the images but keeps the counter: the two loads above got 1 and 2, so
    // this one gets 3.
    EXPECT_EQ(LoadGraphFromFile(Path("a.bmp").c_str()), a + 1);
}

TEST_F(HeadlessTest, SoundsPlayForTheirLengthOnTheVirtualClock) {
    // 22050 Hz mono, 0.1 s.
    testfiles::WriteFile(Path("s.wav"), testfiles::MakeWav(std::vector<std::int16_t>(2205, 1000)));
    const int h = LoadSoundFromFile(Path("s.wav").c_str());
    EXPECT_EQ(h, 1);
    EXPECT_FALSE(headless::IsSoundPlaying(h));
    EXPECT_EQ(StartSoundHandle(h, 1, 1), 0);
    EXPECT_TRUE(headless::IsSoundPlaying(h));
    // 2205 samples at 22050 Hz last 100 ms: still playing at 90, finished at 90 + 20 = 110.
    WaitMilliseconds(90);
    EXPECT_TRUE(headless::IsSoundPlaying(h));
    WaitMilliseconds(20);
    EXPECT_FALSE(headless::IsSoundPlaying(h));

    StartSoundHandle(h, 3, 1);  // looped
    // Ten times the sound's length, so only a looped sound can still be playing; it then takes a
    // halt to end it.
    WaitMilliseconds(1000);
    EXPECT_TRUE(headless::IsSoundPlaying(h));
    HaltSoundHandle(h);
    EXPECT_FALSE(headless::IsSoundPlaying(h));

    StartSoundHandle(h, 3, 1);
    EXPECT_EQ(StartFileSound(Path("s.wav").c_str(), 1), 0);
    // Number 0 stands for the file sound in this query. It is not a handle, which is why starting
    // or halting 0 below returns -1.
    EXPECT_TRUE(headless::IsSoundPlaying(0));
    FreeAllSoundHandles(0);
    EXPECT_FALSE(headless::IsSoundPlaying(h));
    EXPECT_FALSE(headless::IsSoundPlaying(0));
    EXPECT_EQ(StartSoundHandle(h, 1, 1), -1);
    EXPECT_EQ(LoadSoundFromFile(Path("s.wav").c_str()), 2);
    EXPECT_EQ(StartSoundHandle(0, 1, 1), -1);
    EXPECT_EQ(StartSoundHandle(-1, 1, 1), -1);
    EXPECT_EQ(HaltSoundHandle(0), -1);
    EXPECT_EQ(SetSoundHandleVolume(5000, -1), -1);
    EXPECT_EQ(SetSoundHandlePan(5000, 0), -1);
}

TEST_F(HeadlessTest, FileSoundReplacesThePreviousOne) {
    testfiles::WriteFile(Path("s.wav"), testfiles::MakeWav(std::vector<std::int16_t>(22050, 1000)));
    StartFileSound(Path("s.wav").c_str(), 1);
    EXPECT_TRUE(headless::IsSoundPlaying(0));
    WaitMilliseconds(900);
    StartFileSound(Path("s.wav").c_str(), 1);  // from its start again
    // The second start came at 900 ms, so at 1800 this play is 900 ms into its one second. Had the
    // first play simply gone on, it would have ended at 1000. The 200 ms after that pass its end
    // at 1900.
    WaitMilliseconds(900);
    EXPECT_TRUE(headless::IsSoundPlaying(0));
    WaitMilliseconds(200);
    EXPECT_FALSE(headless::IsSoundPlaying(0));
    // A file that cannot be played still replaces (stops) the file sound.
    StartFileSound(Path("s.wav").c_str(), 1);
    EXPECT_EQ(StartFileSound(Path("nothing.wav").c_str(), 1), -1);
    EXPECT_FALSE(headless::IsSoundPlaying(0));
    // The path is updated even though the start failed, so it names the last file asked for, not
    // the last one played.
    EXPECT_EQ(headless::FileSoundPath(), Path("nothing.wav"));
}

TEST_F(HeadlessTest, ARewrittenSoundFileIsReadAgain) {
    testfiles::WriteFile(Path("s.wav"), testfiles::MakeWav(std::vector<std::int16_t>(2205, 1000)));  // 0.1 s
    StartFileSound(Path("s.wav").c_str(), 1);
    WaitMilliseconds(150);
    EXPECT_FALSE(headless::IsSoundPlaying(0));
    testfiles::WriteFile(Path("s.wav"), testfiles::MakeWav(std::vector<std::int16_t>(22050, 1000)));  // 1 s
    StartFileSound(Path("s.wav").c_str(), 1);
    // Far beyond the old 100 ms and within the new second, so still playing means the length came
    // from the rewritten file.
    WaitMilliseconds(500);
    EXPECT_TRUE(headless::IsSoundPlaying(0));
    const int h = LoadSoundFromFile(Path("s.wav").c_str());
    StartSoundHandle(h, 1, 1);
    // The loaded handle has to see the new contents as well: 900 ms is inside one second but well
    // past 0.1 s.
    WaitMilliseconds(900);
    EXPECT_TRUE(headless::IsSoundPlaying(h));
    std::remove(Path("s.wav").c_str());
    EXPECT_EQ(StartFileSound(Path("s.wav").c_str(), 1), -1);  // gone: not played from memory
}

TEST_F(HeadlessTest, RandomFollowsTheSeed) {
    headless::Options o;
    o.seed = 42;
    headless::Install(o);
    std::vector<int> a;
    for (int i = 0; i < 50; ++i) a.push_back(GetRandomUpTo(2));
    // Installing again restarts the sequence; without that, the second list would continue from
    // the 51st number.
    headless::Install(o);
    std::vector<int> b;
    for (int i = 0; i < 50; ++i) b.push_back(GetRandomUpTo(2));
    EXPECT_EQ(a, b);
    headless::Install(o);
    ASSERT_EQ(InitPlatform(), 0);  // seeds from the same seed again
    std::vector<int> c;
    for (int i = 0; i < 50; ++i) c.push_back(GetRandomUpTo(2));
    EXPECT_EQ(a, c);
}

TEST_F(HeadlessTest, ComposeOffSkipsDrawingButValidatesHandles) {
    testfiles::WriteFile(Path("a.bmp"), testfiles::MakeSolidBmp(4, 4, 0xffffff, false));
    headless::Options o;
    o.compose = false;
    headless::Install(o);
    const int h = LoadGraphFromFile(Path("a.bmp").c_str());
    EXPECT_EQ(DrawGraphPart(0, 0, 0, 0, 4, 4, h, 0, 0), 0);
    // No image was issued under h + 1, so the draw is refused although nothing would have been
    // drawn anyway. A wrong handle still shows when composing is off.
    EXPECT_EQ(DrawGraphPart(0, 0, 0, 0, 4, 4, h + 1, 0, 0), -1);
    // The accepted draw put a white image at the top left corner, so a first pixel still 0 shows
    // that it was skipped.
    EXPECT_EQ(headless::BackBufferPixels()[0], 0u);
}

TEST_F(HeadlessTest, PresentedPixelsAreTheBackBufferAtPresent) {
    testfiles::WriteFile(Path("a.bmp"), testfiles::MakeSolidBmp(4, 4, 0x123456, false));
    const int h = LoadGraphFromFile(Path("a.bmp").c_str());
    DrawGraphPart(0, 0, 0, 0, 4, 4, h, 0, 0);
    // The draw has reached just the back buffer. The mask leaves the top byte out, so colour alone
    // is compared.
    EXPECT_EQ(headless::PresentedPixels()[0] & 0xffffff, 0u);
    PresentScreen();
    EXPECT_EQ(headless::PresentedPixels()[0] & 0xffffff, 0x123456u);
    ClearDrawTarget();
    EXPECT_EQ(headless::BackBufferPixels()[0] & 0xffffff, 0u);
    // Clearing the back buffer leaves the presented picture alone because a copy was taken at the
    // present.
    EXPECT_EQ(headless::PresentedPixels()[0] & 0xffffff, 0x123456u);
}

// Without the copy the presented picture is the back buffer itself, for as
// long as it is: the hook sees it, and once the next frame is drawn there is
// no picture to hand out rather than a wrong one.
TEST_F(HeadlessTest, WithoutTheCopyThePresentedPictureLastsUntilTheNextDraw) {
    testfiles::WriteFile(Path("a.bmp"), testfiles::MakeSolidBmp(4, 4, 0x123456, false));
    headless::Options o;
    o.keepPresented = false;
    headless::Install(o);
    const int h = LoadGraphFromFile(Path("a.bmp").c_str());
    std::vector<std::uint32_t> inHook;  // pixel 0 of the picture each hook sees
    headless::SetPresentHook([&](int) {
        const std::uint32_t* p = headless::PresentedPixels();
        // 0xdead marks a missing picture. It differs from both expected pixels, so a null inside
        // the hook cannot pass for a colour.
        inHook.push_back(p ? p[0] & 0xffffff : 0xdead);
    });
    EXPECT_EQ(headless::PresentedPixels(), nullptr);  // nothing presented yet

    struct Step {
        const char* what;
        // A plain function pointer, so the lambdas below cannot capture and get the image handle
        // as their argument.
        void (*run)(int handle);
        bool held;  // a picture to hand out afterwards
    };
    // The order matters, as each step starts from the state the one before left. A blend state or
    // a draw refused for its handle changes no pixel and keeps the picture; a clear or a real draw
    // ends it, even at 8, 8 where pixel 0 is untouched.
    const Step steps[] = {
        {"a draw", [](int handle) { DrawGraphPart(0, 0, 0, 0, 4, 4, handle, 0, 0); }, false},
        {"the present", [](int) { PresentScreen(); }, true},
        {"a blend state", [](int) { SetBlendState(1, 128); }, true},
        {"a draw of a dead handle", [](int) { DrawGraphPart(0, 0, 0, 0, 4, 4, 999, 0, 0); }, true},
        {"a clear", [](int) { ClearDrawTarget(); }, false},
        {"the next present", [](int) { PresentScreen(); }, true},
        {"a draw", [](int handle) { DrawGraphPart(8, 8, 0, 0, 4, 4, handle, 0, 0); }, false},
    };
    for (const Step& step : steps) {
        step.run(h);
        EXPECT_EQ(headless::PresentedPixels() != nullptr, step.held) << "after " << step.what;
    }
    headless::SetPresentHook(nullptr);
    // Two of the steps present: the first shows the image's colour, the second comes after the
    // clear and shows 0. The last draw is never presented and adds no entry.
    EXPECT_EQ(inHook, (std::vector<std::uint32_t>{0x123456, 0}));
}

}  // namespace
