// The pictures of the screens outside a stage: title, stage select, gallery,
// options and speed setting. Every row, caption and state is written out in
// the generator's font at the place the scene layouts and the
// screens read it.
#include <stdexcept>
#include <string>

#include "tools/mkdata/art.h"
#include "tools/mkdata/font.h"

namespace mkdata {
namespace {

const TextStyle kLight{kPaper, 1, TextStyle::kShadow, kInk};
const TextStyle kLight2{kPaper, 2, TextStyle::kShadow, kInk};
const TextStyle kDark{kInk, 1};
const TextStyle kGrey{kDisabled, 1};

void Ribbon(Canvas& c, int x, int y, int w, int h, Rgb fill = kPanel, Rgb edge = kPanelEdge) {
    c.Fill(x, y, w, h, fill);
    c.Frame(x, y, w, h, 1, edge);
}

// "01": the logo, 345 x 138, see-through around the letters.
void Logo(Canvas& c) {
    const TextStyle big{kHighlight, 6, TextStyle::kOutline, kInk};
    DrawTextCentered(c, 172, 14, "QUORVANE", big);
    c.Fill(40, 66, 265, 4, kInk);
    c.Fill(41, 67, 263, 2, kHighlight);
    DrawTextCentered(c, 172, 80, "TRIAL EDITION", {kPaper, 2, TextStyle::kOutline, kInk});
    Ribbon(c, 52, 104, 241, 15, 0x2A2A2A, kDisabled);
    DrawTextCentered(c, 172, 108, "PLACEHOLDER ART, NOT THE GAME'S OWN", {kPaper, 1});
}

// "01-00": the title's prompt, 111 x 15.
void Prompt(Canvas& c) { DrawTextCentered(c, 55, 0, "PRESS A", {kPaper, 2, TextStyle::kShadow, kInk}); }

// "01-01": the menu panel, six rows 25 apart; srcX 0 the menu, srcX 115 its
// second picture (the save file's title flag).
void TitleMenu(Canvas& c) {
    const char* rows[6] = {"STORY (N/A)", "CONTINUE (N/A)", "EXTRA (N/A)", "GALLERY", "STAGE SELECT",
                           "OPTIONS"};
    for (int col = 0; col < 2; ++col) {
        const int x = 115 * col;
        Ribbon(c, x, 0, 115, 150, col == 0 ? kPanel : 0x233A2A, col == 0 ? kPanelEdge : 0x9AD9A0);
        for (int r = 0; r < 6; ++r) {
            if (r > 0) c.Fill(x + 4, 25 * r, 107, 1, col == 0 ? 0x33485E : 0x3A5A42);
            DrawTextFit(c, x + 6, 25 * r + 9, 104, rows[r], r < 3 ? kGrey : kLight);
        }
        if (col == 1) DrawTextRight(c, x + 112, 2, "ALT", {kHighlight, 1});
    }
}

// "01-02": the cursor, an arrow pointing at the row to its right.
void Cursor(Canvas& c) {
    c.Triangle(3, 1, 3, 23, 32, 12, kInk);
    c.Triangle(5, 4, 5, 20, 28, 12, kHighlight);
}

// "04-03": the stage select's unlock notice.
void UnlockNotice(Canvas& c) {
    Ribbon(c, 0, 0, 377, 56, 0x3A2A08, kHighlight);
    c.Frame(2, 2, 373, 52, 1, kHighlight);
    DrawTextCentered(c, 188, 6, "BONUS UNLOCKED!", {kHighlight, 2, TextStyle::kShadow, kInk});
    DrawTextCentered(c, 188, 27, "ALL FIVE STAGES CLEARED: MINIMAP MARKER ON", kLight);
    DrawTextCentered(c, 188, 41, "PRESS A", {kHighlight, 1});
}

// "05-01": the list of the five stages, rows 34 apart, each with the box the
// stage's tick fills (the tick lies at the list's x, 1 below the row).
void StageList(Canvas& c) {
    for (int i = 0; i < 5; ++i) {
        const int y = 34 * i;
        c.Frame(0, y + 1, 15, 15, 1, kPanelEdge);
        c.Fill(1, y + 2, 13, 13, kPanel);
        DrawTextFit(c, 20, y + 5, 109, std::to_string(i) + ": " + StageTitle(i), kLight);
    }
}

// "05-02": the tick of a cleared stage.
void Tick(Canvas& c) {
    c.Fill(0, 0, 15, 15, 0x2E8B3A);
    c.Frame(0, 0, 15, 15, 1, kInk);
    c.Capsule(3, 8, 6, 11, 1, kPaper);
    c.Capsule(6, 11, 11, 3, 1, kPaper);
}

// "07-00": the gallery's cursor frame, 120 x 99, over a 120 x 90 thumbnail.
void GalleryCursor(Canvas& c) {
    c.Frame(0, 0, 120, 90, 4, kHighlight);
    c.Frame(0, 0, 120, 90, 1, kInk);
    c.Fill(0, 90, 120, 9, kHighlight);
    DrawTextCentered(c, 60, 91, "NOT OPEN", kDark);
}

// "07-99a", "07-99b": the locked placeholder pictures.
void Locked(Canvas& c, bool second) {
    c.Gradient(0, 0, 120, 90, second ? 0x5A3040 : 0x30405A, second ? 0x2A1420 : 0x141C2A);
    c.Frame(0, 0, 120, 90, 1, kDisabled);
    // A padlock.
    c.Capsule(52, 30, 52, 20, 3, 0xB0B8C0);
    c.Capsule(68, 30, 68, 20, 3, 0xB0B8C0);
    c.Capsule(52, 18, 68, 18, 3, 0xB0B8C0);
    c.Fill(45, 30, 31, 24, 0xC9A227);
    c.Frame(45, 30, 31, 24, 1, kInk);
    c.Fill(59, 38, 3, 9, kInk);
    DrawTextCentered(c, 60, 62, "LOCKED", kLight2);
    DrawTextRight(c, 117, 3, second ? "B" : "A", kLight);
}

// "07a": the page tabs: row i (srcY 21 i) page i + 1; srcX 0 plain, 99 highlighted.
void Tabs(Canvas& c) {
    for (int i = 0; i < 3; ++i) {
        for (int hl = 0; hl < 2; ++hl) {
            const int x = 99 * hl, y = 21 * i;
            Ribbon(c, x, y, 99, 21, hl ? kHighlight : kPanel, hl ? kInk : kPanelEdge);
            if (hl) c.Frame(x + 1, y + 1, 97, 19, 1, kInk);
            const std::string label = "PAGE " + std::to_string(i + 1);
            DrawTextCentered(c, x + 49, y + 4, label, hl ? TextStyle{kInk, 2} : kLight2);
        }
    }
}

// "08-01": the captions of the options' rows, 33 apart; srcX 0 five rows,
// srcX 111 all six (the save file's extra-option flag).
void OptionCaptions(Canvas& c) {
    const char* rows[6] = {"FULL SCREEN", "GAME SPEED", "JOYPAD", "MUSIC", "BONUS MARKER",
                           "ENEMY MARKER"};
    for (int col = 0; col < 2; ++col) {
        for (int r = 0; r < (col == 0 ? 5 : 6); ++r) {
            DrawTextFit(c, 111 * col + 4, 33 * r + 5, 106, rows[r], kLight);
        }
    }
}

// "08-02": the state indicators, rows 15 apart: the window mode (0, 15), the
// joypad count (15 x pads + 30, up to eight pads), on (60) and off (75).
void Indicators(Canvas& c) {
    struct Row {
        const char* text;
        Rgb fill;
    };
    const Row rows[11] = {
        {"WINDOW", 0x2F4F6F},   {"FULL SCREEN", 0x6F4F2F}, {"KEYBOARD", 0x2F4F6F},
        {"JOYPAD", 0x2F6F4F},   {"ON", 0x2E8B3A},          {"OFF", 0x5A5A5A},
        {"4 JOYPADS", 0x2F6F4F}, {"5 JOYPADS", 0x2F6F4F},  {"6 JOYPADS", 0x2F6F4F},
        {"7 JOYPADS", 0x2F6F4F}, {"8 JOYPADS", 0x2F6F4F},
    };
    for (int i = 0; i < 11; ++i) {
        Ribbon(c, 0, 15 * i, 84, 15, rows[i].fill, 0xC0C8D0);
        DrawTextCentered(c, 42, 15 * i + 4, rows[i].text, kLight);
    }
}

// "08-03": the digits 0 to 9, 8 x 15 each, as seven segments.
void Digits(Canvas& c) {
    // Segments a (top), b (upper right), c (lower right), d (bottom),
    // e (lower left), f (upper left), g (middle), as bits 0 to 6.
    const int kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    for (int d = 0; d < 10; ++d) {
        const int x = 8 * d;
        c.Fill(x, 0, 8, 15, 0x0A0E14);
        const int s = kSegments[d];
        const Rgb on = kHighlight;
        if (s & 0x01) c.Fill(x + 2, 1, 4, 2, on);
        if (s & 0x02) c.Fill(x + 5, 2, 2, 5, on);
        if (s & 0x04) c.Fill(x + 5, 8, 2, 5, on);
        if (s & 0x08) c.Fill(x + 2, 12, 4, 2, on);
        if (s & 0x10) c.Fill(x + 1, 8, 2, 5, on);
        if (s & 0x20) c.Fill(x + 1, 2, 2, 5, on);
        if (s & 0x40) c.Fill(x + 2, 7, 4, 1, on);
    }
}

// "08-05": the speed screen's heading; rows 0 to 17 its title (all that scene
// 82 shows), rows 18 to 38 the first start's instructions.
void SpeedHeading(Canvas& c) {
    Ribbon(c, 0, 0, 200, 39);
    DrawTextCentered(c, 100, 2, "GAME SPEED", {kHighlight, 2, TextStyle::kShadow, kInk});
    c.Fill(4, 18, 192, 1, kPanelEdge);
    DrawTextCentered(c, 100, 21, "FIRST START: SET THE SPEED", kLight);
    DrawTextCentered(c, 100, 30, "LEFT/RIGHT, THEN S", kLight);
}

// "08-06": the slider bar; the knob's x is the bar's x + 5 per step (0 to 59).
void SliderBar(Canvas& c) {
    c.Fill(0, 0, 300, 5, 0x8FB3D9);
    c.Frame(0, 0, 300, 5, 1, kInk);
    for (int k = 0; k < 60; ++k) {
        const int x = 5 * k + 2;
        c.Fill(x, 5, 1, k % 10 == 9 ? 6 : 3, kPaper);
    }
    DrawTextFit(c, 0, 14, 40, "SLOW", kLight);
    DrawTextRight(c, 299, 14, "FAST", kLight);
    DrawTextCentered(c, 150, 14, "SPEED 1 TO 60", kLight);
}

// "08-07": the knob, a pointer down onto the bar.
void Knob(Canvas& c) {
    c.Fill(0, 0, 5, 6, kInk);
    c.Fill(1, 1, 3, 5, kHighlight);
    c.Fill(1, 6, 3, 2, kInk);
    c.Put(2, 6, kHighlight);
    c.Put(2, 8, kInk);
}

// "08-08": the corner caption, 94 x 15 at x 560 (the screen shows its first
// 80 columns); row 0 on the speed screens, row 15 on the other screens.
void CornerCaption(Canvas& c) {
    Ribbon(c, 0, 0, 80, 15);
    DrawTextFit(c, 4, 4, 74, "S: DONE", kLight);
    Ribbon(c, 0, 15, 80, 15);
    DrawTextFit(c, 4, 19, 74, "S: BACK", kLight);
}

}  // namespace

void DrawMenuPicture(Canvas& c, const ImageSpec& item) {
    const std::string& n = item.name;
    if (n == "01") return Logo(c);
    if (n == "01-00") return Prompt(c);
    if (n == "01-01") return TitleMenu(c);
    if (n == "01-02") return Cursor(c);
    if (n == "04-03") return UnlockNotice(c);
    if (n == "05-00") {
        Ribbon(c, 0, 0, 111, 16);
        return DrawTextCentered(c, 55, 4, "STAGE SELECT", {kHighlight, 1, TextStyle::kShadow, kInk});
    }
    if (n == "05-01") return StageList(c);
    if (n == "05-02") return Tick(c);
    if (n == "05-03") {
        Ribbon(c, 0, 0, 570, 17);
        return DrawTextCentered(c, 285, 2, "UP/DOWN: CHOOSE  A: PLAY  S: TITLE", kLight2);
    }
    if (n == "07-00") return GalleryCursor(c);
    if (n == "07-99a") return Locked(c, false);
    if (n == "07-99b") return Locked(c, true);
    if (n == "07a") return Tabs(c);
    if (n == "08-00") {
        Ribbon(c, 0, 0, 79, 16);
        return DrawTextCentered(c, 39, 4, "OPTIONS", {kHighlight, 1, TextStyle::kShadow, kInk});
    }
    if (n == "08-01") return OptionCaptions(c);
    if (n == "08-02") return Indicators(c);
    if (n == "08-03") return Digits(c);
    if (n == "08-05") return SpeedHeading(c);
    if (n == "08-06") return SliderBar(c);
    if (n == "08-07") return Knob(c);
    if (n == "08-08") return CornerCaption(c);
    throw std::runtime_error("no menu picture " + n);
}

}  // namespace mkdata
