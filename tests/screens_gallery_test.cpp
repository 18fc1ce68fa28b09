// Scenarios in the gallery: the three pages with their layouts,
// the tabs, the cursor's moves and wraps in the grid and on the tab row, and
// cancel back to the title.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/screens_data.h"

using screensdata::GameState;
using screensdata::RunScenario;
using screensdata::Scenario;
using screensdata::ScriptBuilder;

namespace {

class GalleryTest : public ScreensTest {
protected:
    void SetUp() override {
        // The save must be on disk before RunScenario boots the game. Without it the boot stops at
        // the speed setting, and the scripted keys would never reach the title.
        ScreensTest::SetUp();
        screensdata::WriteSave(screensdata::LaterStartSave());
    }
    // From the title the first confirm opens the menu, three downs lead to row 3, and the second
    // confirm enters the gallery. The result is the frame of that last tap, the first one in which
    // the gallery can be examined.
    static int ToGallery(ScriptBuilder& script) {
        screensdata::ScriptToTitle(script);
        script.Tap("a");
        for (int i = 0; i < 3; ++i) script.Tap("down");
        return script.Tap("a");
    }
    // Gives the paths in the order they were started within one frame. Tests compare the whole
    // list, so an unexpected second sound fails as well as a missing one.
    static std::vector<std::string> SoundsIn(const Scenario& run, int frame) {
        std::vector<std::string> out;
        for (const auto& c : run.Named("StartFileSound", frame)) out.push_back(std::get<std::string>(c.args.at(0)));
        return out;
    }
};

// The page on show (1 to 3) by the opaque tab, checking that exactly one is.
int PageOf(const GameState& s) {
    // Besides being the result, page remembers that an opaque tab was already found: a second one
    // meets a non-zero page and fails. With no opaque tab the result stays 0, which matches no
    // page.
    int page = 0;
    for (int i = 0; i < 3; ++i) {
        if (s.g_actors[i].fade == 1) {
            EXPECT_EQ(page, 0) << "two opaque tabs";
            page = i + 1;
        } else {
            EXPECT_EQ(s.g_actors[i].fade, 100) << "tab " << i + 1;
        }
    }
    return page;
}

// The thumbnails of the page are laid out and shown with its picture; the rest hidden.
void ExpectPageLayout(const GameState& s, int page) {
    SCOPED_TRACE("page " + std::to_string(page));
    // Page 1 shows 10 thumbnails, page 2 shows 20 and page 3 shows 3. Slots past that count must
    // be hidden, or pictures from a fuller page would linger after a change from page 2 to page 3.
    const int shown = page == 1 ? 10 : page == 2 ? 20 : 3;
    // Pages 2 and 3 take their thumbnails from one shared picture; page 1 has its own.
    const int picture = page == 1 ? s.g_imgLockedA : s.g_imgLockedB;
    for (int i = 0; i < 20; ++i) {
        if (i >= shown) {
            EXPECT_EQ(s.g_hud[i].fade, 0) << i;
            continue;
        }
        EXPECT_EQ(s.g_hud[i].fade, 1) << i;
        EXPECT_EQ(s.g_hud[i].image, picture) << i;
        // Five columns stand 125 apart. On page 1, slot 7 is in column 2 of the second row, at
        // 260,280. On page 2, slot 13 is in column 3 of row 2, at 385,260. Page 3 replaces both
        // values and starts one column further in, at 135, 260 and 385.
        int x = 10 + 125 * (i % 5), y = 0;
        if (page == 1) y = i < 5 ? 120 : 280;
        if (page == 2) y = 60 + 100 * (i / 5);
        if (page == 3) {
            x = 135 + 125 * i;
            y = 130;
        }
        EXPECT_EQ(s.g_hud[i].x, x) << i;
        EXPECT_EQ(s.g_hud[i].y, y) << i;
        EXPECT_EQ(s.g_hud[i].width, 120) << i;
        EXPECT_EQ(s.g_hud[i].height, 90) << i;
    }
}

// One tap and what its frame must show. While the cursor is hidden on the tab row its x still
// counts, because it decides the column to which down returns; y is not compared then, and the
// tables give 0 for it.
struct Step {
    const char* key;
    int x, y;        // cursor
    bool inGrid;     // cursor shown
    int page;
    int highlighted; // tab with srcX 99 (1 to 3), 0 none
    const char* sound;  // "" none
};
struct GalleryCase {
    const char* name;
    std::vector<Step> steps;
};
// The test library finds this by argument lookup, so it has to stay in the namespace of
// GalleryCase. Without it a failure would print the case as raw bytes.
void PrintTo(const GalleryCase& c, std::ostream* os) { *os << c.name; }
class GalleryWalkTest : public GalleryTest, public ::testing::WithParamInterface<GalleryCase> {};

TEST_P(GalleryWalkTest, CursorTabsAndPages) {
    ScriptBuilder script;
    const int enter = ToGallery(script);
    std::vector<int> frames;
    // The complete key script is written before the game starts. The frame of every tap is kept
    // here, so that one run can be examined step by step afterwards.
    for (const Step& step : GetParam().steps) frames.push_back(script.Tap(step.key));
    const Scenario run = RunScenario(script.Text(), script.Next());

    // The entry frame is checked first, since the expectations of all the cases build on the
    // cursor standing at 10,120 on page 1.
    const GameState& start = run.At(enter);
    EXPECT_EQ(start.g_state, 70);
    EXPECT_EQ(PageOf(start), 1);
    ExpectPageLayout(start, 1);
    EXPECT_EQ(start.g_hud[23].x, 10);
    EXPECT_EQ(start.g_hud[23].y, 120);
    EXPECT_EQ(start.g_hud[23].fade, 1);

    for (size_t i = 0; i < frames.size(); ++i) {
        const Step& step = GetParam().steps[i];
        SCOPED_TRACE("step " + std::to_string(i) + " (" + step.key + ")");
        const GameState& s = run.At(frames[i]);
        EXPECT_EQ(s.g_state, 70);
        EXPECT_EQ(s.g_hud[23].x, step.x);
        if (step.inGrid) {
            EXPECT_EQ(s.g_hud[23].y, step.y);
        }
        EXPECT_EQ(s.g_hud[23].fade, step.inGrid ? 1 : 0);
        EXPECT_EQ(PageOf(s), step.page);
        ExpectPageLayout(s, step.page);
        // Tabs are numbered from 1 in the table and from 0 in the slots. A highlighted value of 0
        // equals no t + 1, so all three tabs must then have srcX 0.
        for (int t = 0; t < 3; ++t) EXPECT_EQ(s.g_actors[t].srcX, step.highlighted == t + 1 ? 99 : 0) << "tab " << t + 1;
        // The name "01" becomes .\SE\01.wav, and an empty name demands an empty list, so a silent
        // key must really start nothing.
        const std::vector<std::string> want =
            std::string(step.sound).empty() ? std::vector<std::string>{}
                                            : std::vector<std::string>{std::string(".\\SE\\") + step.sound + ".wav"};
        EXPECT_EQ(SoundsIn(run, frames[i]), want);
    }
}

// Left and right wrap within a row: from 510 right goes to 10. Down wraps from the last row to the
// first, while up from the first row leaves for the tab row and comes back in the same column.
// Confirm acts on the tab row alone, turning the page and moving the hidden cursor to the new
// page's first column: 10 on pages 1 and 2, 135 on page 3. Page 3 has a single row, so down there
// changes nothing and is silent.
INSTANTIATE_TEST_SUITE_P(
    Gallery, GalleryWalkTest,
    ::testing::Values(
        GalleryCase{"Page1",
                    {{"right", 135, 120, true, 1, 0, "01"},
                     {"right", 260, 120, true, 1, 0, "01"},
                     {"right", 385, 120, true, 1, 0, "01"},
                     {"right", 510, 120, true, 1, 0, "01"},
                     {"right", 10, 120, true, 1, 0, "01"},
                     {"left", 510, 120, true, 1, 0, "01"},
                     {"left", 385, 120, true, 1, 0, "01"},
                     {"down", 385, 280, true, 1, 0, "01"},
                     {"down", 385, 120, true, 1, 0, "01"},
                     {"down", 385, 280, true, 1, 0, "01"},
                     {"up", 385, 120, true, 1, 0, "01"},
                     {"up", 385, 0, false, 1, 1, "01"},
                     {"up", 385, 0, false, 1, 1, ""},
                     {"left", 385, 0, false, 1, 1, ""},
                     {"right", 385, 0, false, 1, 1, ""},
                     {"down", 385, 120, true, 1, 0, "01"},
                     {"a", 385, 120, true, 1, 0, ""}}},
        GalleryCase{"ThreePagesAndBack",
                    {{"up", 10, 0, false, 1, 1, "01"},
                     {"a", 10, 0, false, 2, 2, "02"},
                     {"down", 10, 60, true, 2, 0, "01"},
                     {"down", 10, 160, true, 2, 0, "01"},
                     {"down", 10, 260, true, 2, 0, "01"},
                     {"down", 10, 360, true, 2, 0, "01"},
                     {"down", 10, 60, true, 2, 0, "01"},
                     {"left", 510, 60, true, 2, 0, "01"},
                     {"up", 510, 0, false, 2, 2, "01"},
                     {"a", 135, 0, false, 3, 3, "02"},
                     {"down", 135, 130, true, 3, 0, "01"},
                     {"down", 135, 130, true, 3, 0, ""},
                     {"left", 385, 130, true, 3, 0, "01"},
                     {"right", 135, 130, true, 3, 0, "01"},
                     {"right", 260, 130, true, 3, 0, "01"},
                     {"left", 135, 130, true, 3, 0, "01"},
                     {"up", 135, 0, false, 3, 3, "01"},
                     {"a", 10, 0, false, 1, 1, "02"},
                     {"down", 10, 120, true, 1, 0, "01"},
                     {"down", 10, 280, true, 1, 0, "01"}}},
        GalleryCase{"Page2UpThroughTheRows",
                    {{"up", 10, 0, false, 1, 1, "01"},
                     {"a", 10, 0, false, 2, 2, "02"},
                     {"down", 10, 60, true, 2, 0, "01"},
                     {"up", 10, 0, false, 2, 2, "01"},
                     {"down", 10, 60, true, 2, 0, "01"},
                     {"up", 10, 0, false, 2, 2, "01"},
                     {"down", 10, 60, true, 2, 0, "01"},
                     {"down", 10, 160, true, 2, 0, "01"},
                     {"down", 10, 260, true, 2, 0, "01"},
                     {"down", 10, 360, true, 2, 0, "01"},
                     {"up", 10, 260, true, 2, 0, "01"},
                     {"up", 10, 160, true, 2, 0, "01"},
                     {"up", 10, 60, true, 2, 0, "01"},
                     {"right", 135, 60, true, 2, 0, "01"},
                     {"a", 135, 60, true, 2, 0, ""}}},
        GalleryCase{"ThreeConfirmsBackToPage1",
                    {{"up", 10, 0, false, 1, 1, "01"},
                     {"a", 10, 0, false, 2, 2, "02"},
                     {"a", 135, 0, false, 3, 3, "02"},
                     {"a", 10, 0, false, 1, 1, "02"},
                     {"a", 10, 0, false, 2, 2, "02"}}}),
    [](const auto& info) { return std::string(info.param.name); });

class GalleryCancelTest : public GalleryTest, public ::testing::WithParamInterface<int> {};

TEST_P(GalleryCancelTest, CancelFromAnyPageReturnsToTheTitleWithoutSound) {
    ScriptBuilder script;
    ToGallery(script);
    // Confirm turns pages only from the tab row, so the cursor has to leave the grid first.
    script.Tap("up");
    // The gallery opens on page 1, so reaching page n takes n - 1 confirms: none for page 1 and
    // two for page 3.
    for (int i = 1; i < GetParam(); ++i) script.Tap("a");
    const int esc = script.Tap("esc");
    const int cancel = script.Tap("s");
    // One run covers both keys. Escape is tapped before cancel, so its frame can still show the
    // page reached and prove that the gallery stayed open.
    const Scenario run = RunScenario(script.Text(), cancel);
    EXPECT_EQ(PageOf(run.At(esc)), GetParam());
    EXPECT_EQ(run.At(esc).g_state, 70);  // Escape does nothing here
    EXPECT_EQ(run.At(esc).g_quit, 0);
    EXPECT_EQ(run.At(cancel).g_state, 1);
    EXPECT_TRUE(SoundsIn(run, cancel).empty());
    EXPECT_TRUE(SoundsIn(run, esc).empty());
}

INSTANTIATE_TEST_SUITE_P(Gallery, GalleryCancelTest, ::testing::Values(1, 2, 3),
                         [](const auto& info) { return "Page" + std::to_string(info.param); });

TEST_F(GalleryTest, ReenteredTheGalleryStartsOnPage1) {
    ScriptBuilder script;
    ToGallery(script);
    script.Tap("up");
    script.Tap("a");  // page 2
    // The gallery is left from page 2 with the grid cursor hidden. The second entry must restore
    // the page, the thumbnails and the cursor, and not carry any of these over.
    script.Tap("s");
    // Cancel has returned to the title with its menu closed and its cursor on the first row, so
    // the same keys as in ToGallery lead back in.
    script.Tap("a");
    for (int i = 0; i < 3; ++i) script.Tap("down");
    const int again = script.Tap("a");
    const Scenario run = RunScenario(script.Text(), again);
    EXPECT_EQ(run.At(again).g_state, 70);
    EXPECT_EQ(PageOf(run.At(again)), 1);
    ExpectPageLayout(run.At(again), 1);
    EXPECT_EQ(run.At(again).g_hud[23].fade, 1);
}

}  // namespace
