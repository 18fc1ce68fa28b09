// The gallery (state 70): three tabbed pages of locked thumbnails.
// Slots of scene 70: the tabs g_actors[0..2] (the page on show opaque, fade 1,
// the others faded, fade 100; srcX 99 highlights the page's tab while the
// cursor is on the tab row), the thumbnails g_hud[0..19] (120 x 90), and the
// cursor frame g_hud[23] (shown in the grid, hidden on the tab row). The grid's
// rows are known by their first slots g_hud[0], [5], [10], [15]; a row exists
// on the page while its first slot is shown.
#include "platform/platform.h"
#include "runtime/globals.h"
#include "screens/screen_branches.h"

namespace {

SpriteSlot& Cursor() { return g_hud[23]; }
SpriteSlot& Tab(int i) { return g_actors[i]; }  // tabs 1 to 3 are slots 0 to 2

constexpr int kTabCount = 3;
constexpr int kTabHighlight = 99;
constexpr int kTabFaded = 100;
constexpr int kColumnStep = 125;
constexpr int kThumbnailCount = 20;

bool InGrid() { return Cursor().fade != 0; }

// Row r (1 to 4) of the grid, by its first slot.
SpriteSlot& RowStart(int r) { return g_hud[5 * (r - 1)]; }
int RowY(int r) { return RowStart(r).y; }
bool RowExists(int r) { return RowStart(r).fade != 0; }

void MoveCursorTo(int y) {
    Cursor().y = y;
    StartFileSound(kSoundCursor, 1);
}

// Makes tab `active` (0 to 2) the page's tab, opaque and highlighted; the other
// two faded, not highlighted.
void ActivateTab(int active) {
    for (int i = 0; i < kTabCount; ++i) {
        Tab(i).fade = i == active ? 1 : kTabFaded;
        Tab(i).srcX = i == active ? kTabHighlight : 0;
    }
}

// Shows thumbnails [0, count) with `picture`, `columns` per row from (x0, y0),
// rows `rowStep` apart, columns 125 apart; hides the rest.
void LayOutThumbnails(int count, int32_t picture, int x0, int y0, int columns, int rowStep) {
    for (int i = 0; i < count; ++i) {
        SpriteSlot& s = g_hud[i];
        s.image = picture;
        s.x = x0 + kColumnStep * (i % columns);
        s.y = y0 + rowStep * (i / columns);
        s.fade = 1;
    }
    for (int i = count; i < kThumbnailCount; ++i) g_hud[i].fade = 0;
}

void ShowPage2() {
    LayOutThumbnails(20, g_imgLockedB, 10, 60, 5, 100);
    ActivateTab(1);
}

void ShowPage3() {
    // Three thumbnails in one row; their picture stays g_imgLockedB.
    for (int i = 0; i < 3; ++i) {
        g_hud[i].x = 135 + kColumnStep * i;
        g_hud[i].y = 130;
    }
    for (int i = 3; i < kThumbnailCount; ++i) g_hud[i].fade = 0;
    ActivateTab(2);
}

void ShowPage1() {
    LayOutThumbnails(10, g_imgLockedA, 10, 120, 5, 160);
    ActivateTab(0);
}

}  // namespace

void GalleryOnUp() {
    if (!InGrid()) return;
    const int y = Cursor().y;
    if (y == RowY(1)) {
        // Leaves the grid for the tab row: the active tab is highlighted.
        Cursor().fade = 0;
        for (int i = 0; i < kTabCount; ++i) {
            if (Tab(i).fade == 1) {
                Tab(i).srcX = kTabHighlight;
                break;
            }
        }
        StartFileSound(kSoundCursor, 1);
    } else if (y == RowY(2)) {
        MoveCursorTo(RowY(1));
    } else if (RowExists(3) && y == RowY(3)) {
        MoveCursorTo(RowY(2));
    } else if (RowExists(4) && y == RowY(4)) {
        MoveCursorTo(RowY(3));
    }
}

void GalleryOnDown() {
    if (!InGrid()) {
        Cursor().fade = 1;
        Cursor().y = RowY(1);
        for (int i = 0; i < kTabCount; ++i) Tab(i).srcX = 0;
        StartFileSound(kSoundCursor, 1);
        return;
    }
    const int y = Cursor().y;
    if (RowExists(2) && y == RowY(1)) {
        MoveCursorTo(RowY(2));
    } else if (y == RowY(2)) {
        MoveCursorTo(RowExists(3) ? RowY(3) : RowY(1));
    } else if (RowExists(4) && y == RowY(3)) {
        MoveCursorTo(RowY(4));
    } else if (y == RowY(4)) {
        MoveCursorTo(RowY(1));
    }
}

void GalleryOnLeft() {
    if (!InGrid()) return;
    SpriteSlot& c = Cursor();
    if (Tab(2).fade == 1) {  // page 3
        c.x = c.x == g_hud[0].x ? g_hud[2].x : c.x - kColumnStep;
    } else {
        c.x = c.x == 10 ? 510 : c.x - kColumnStep;
    }
    StartFileSound(kSoundCursor, 1);
}

void GalleryOnRight() {
    if (!InGrid()) return;
    SpriteSlot& c = Cursor();
    if (Tab(2).fade == 1) {  // page 3
        c.x = c.x == g_hud[2].x ? g_hud[0].x : c.x + kColumnStep;
    } else {
        c.x = c.x == 510 ? 10 : c.x + kColumnStep;
    }
    StartFileSound(kSoundCursor, 1);
}

void GalleryOnConfirm() {
    if (InGrid()) return;  // no thumbnail opens in this edition
    if (Tab(0).srcX == kTabHighlight) {
        ShowPage2();
    } else if (Tab(1).srcX == kTabHighlight) {
        ShowPage3();
    } else if (Tab(2).srcX == kTabHighlight) {
        ShowPage1();
    } else {
        return;
    }
    Cursor().x = g_hud[0].x;  // the new page's first column; still on the tab row
    StartFileSound(kSoundConfirm, 1);
}
