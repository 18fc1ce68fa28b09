// The pictures of a stage: the hiding places,
// the meters and gauges, the minimap and its markers, the alert markers, the
// door marker and the message window with the five text sheets.
#include <stdexcept>
#include <string>

#include "tools/mkdata/art.h"
#include "tools/mkdata/font.h"

namespace mkdata {
namespace {

const TextStyle kLight{kPaper, 1, TextStyle::kShadow, kInk};
const TextStyle kLight2{kPaper, 2, TextStyle::kShadow, kInk};

void Ribbon(Canvas& c, int x, int y, int w, int h, Rgb fill = kPanel, Rgb edge = kPanelEdge) {
    c.Fill(x, y, w, h, fill);
    c.Frame(x, y, w, h, 1, edge);
}

// "o-1": the locker, 53 x 256, cells at srcX 0 (closed), 53 (open), 106
// (closed with the player inside).
void Locker(Canvas& c) {
    for (int k = 0; k < 3; ++k) {
        const int x = 53 * k;
        c.Fill(x + 2, 2, 49, 252, 0x7F8C99);
        c.Frame(x + 2, 2, 49, 252, 2, kInk);
        DrawTextCentered(c, x + 26, 8, "LOCKER", {kInk, 1});
        if (k == 1) {
            c.Fill(x + 6, 20, 41, 228, 0x1A1E22);    // the open inside
            c.Fill(x + 6, 20, 6, 228, 0xA9B6C3);     // the door, swung open on its hinge
            c.Frame(x + 6, 20, 6, 228, 1, kInk);
            DrawTextCentered(c, x + 29, 236, "OPEN", {kPaper, 1});
        } else {
            c.Fill(x + 6, 20, 41, 228, 0x93A1AF);
            c.Frame(x + 6, 20, 41, 228, 1, kInk);
            for (int v = 0; v < 4; ++v) c.Fill(x + 12, 34 + 8 * v, 29, 3, kInk);  // vents
            c.Fill(x + 39, 126, 4, 16, kInk);                                     // handle
            if (k == 2) {
                c.Fill(x + 20, 43, 3, 2, kPaper);  // eyes behind the second vent
                c.Fill(x + 29, 43, 3, 2, kPaper);
                DrawTextCentered(c, x + 26, 236, "IN USE", {kInk, 1});
            }
        }
    }
}

// "o-2": the box, 155 x 89, cells at srcY 0 (closed), 89 (lid open), 178
// (the player ducking in).
void Box(Canvas& c) {
    for (int k = 0; k < 3; ++k) {
        const int y = 89 * k;
        if (k > 0) {
            // The two flaps, open.
            c.Triangle(4, y + 32, 40, y + 32, 0, y + 6, kInk);
            c.Triangle(7, y + 31, 38, y + 31, 4, y + 9, 0xC29560);
            c.Triangle(115, y + 32, 151, y + 32, 154, y + 6, kInk);
            c.Triangle(117, y + 31, 148, y + 31, 150, y + 9, 0xC29560);
        }
        if (k == 2) {
            // The player's head going in.
            c.Disc(77, y + 30, 15, kInk);
            c.Disc(77, y + 30, 13, 0xF2C9A0);
            c.Disc(70, y + 24, 7, 0x4A3020);
        }
        c.Fill(4, y + 30, 147, 57, 0xB0834F);
        c.Frame(4, y + 30, 147, 57, 2, kInk);
        c.Fill(70, y + 30, 15, 57, 0xD8C090);  // tape
        if (k == 0) {
            c.Fill(1, y + 22, 153, 10, 0xC29560);  // the lid
            c.Frame(1, y + 22, 153, 10, 2, kInk);
        }
        DrawTextFit(c, 16, y + 50, 52, "BOX", {kInk, 2});
        const char* state[3] = {"SHUT", "OPEN", "HIDING"};
        DrawTextFit(c, 92, y + 54, 56, state[k], {kInk, 1});
    }
}

// "sys00": the meter frames: health rows 0 to 18, stamina rows 19 to 36,
// open on the right (the layout draws 50 x units + 5 columns), with the right
// end caps at x 405 to 409.
void MeterFrames(Canvas& c) {
    const Rgb edge = 0xC8D0D8, inside = 0x141C24, empty = 0x06090C;
    struct Band {
        int y, h, barY;  // the bar's rows inside the frame
    };
    const Band bands[2] = {{0, 19, 6}, {19, 18, 1}};
    for (const Band& b : bands) {
        c.Fill(0, b.y, 410, b.h, inside);
        c.Fill(0, b.y, 405, 2, edge);
        c.Fill(0, b.y + b.h - 2, 405, 2, edge);
        c.Fill(0, b.y, 2, b.h, edge);
        c.Fill(5, b.y + b.barY, 400, 11, empty);
        for (int x = 5; x <= 405; x += 50) c.Fill(x, b.y + (b.barY == 6 ? 2 : 13), 1, 3, 0x607080);
        // The end cap.
        c.Fill(405, b.y, 5, 2, edge);
        c.Fill(405, b.y + b.h - 2, 5, 2, edge);
        c.Fill(407, b.y, 3, b.h, edge);
        c.Fill(405, b.y + b.barY, 2, 11, empty);
    }
}

// "sys01": the bars, 11 rows each: health (0), stamina (11), exhausted (22);
// a line marks each unit of 50.
void MeterBars(Canvas& c) {
    c.Gradient(0, 0, 250, 11, 0xF06060, 0xA01818);
    c.Gradient(0, 11, 250, 11, 0x70E080, 0x208040);
    c.Gradient(0, 22, 250, 11, 0xF0A050, 0xA05010);
    for (int x = 0; x < 250; x += 2) {
        if ((x / 2) % 2 == 0) c.Fill(x, 22 + (x / 2) % 11, 1, 1, 0x603000);  // the exhausted hatch
    }
    for (int x = 49; x < 250; x += 50) c.Fill(x, 0, 1, 33, 0x202020);
}

// "sys02": the status icon: calm (0), after a chase (18), chase (36).
void StatusIcon(Canvas& c) {
    const char* text[3] = {"CALM", "CAUTION", "ALERT!"};
    const Rgb fill[3] = {0x2E7D32, 0xB07A10, 0xB01818};
    for (int i = 0; i < 3; ++i) {
        Ribbon(c, 0, 18 * i, 150, 18, fill[i], kPaper);
        DrawTextFit(c, 4, 18 * i + 6, 40, "STATUS", {kPaper, 1});
        DrawTextFit(c, 50, 18 * i + 2, 98, text[i], kLight2);
    }
}

// "sys02-2": the alert gauge, 16 rows: plain (0) and the chase row (16).
void AlertGauge(Canvas& c) {
    c.Gradient(0, 0, 150, 16, 0xF0C040, 0xA07010);
    c.Frame(0, 0, 150, 16, 1, kInk);
    DrawTextFit(c, 4, 5, 100, "ALERT GAUGE", {kInk, 1});
    c.Gradient(0, 16, 150, 16, 0xFF5050, 0xA01010);
    c.Frame(0, 16, 150, 16, 1, kInk);
    DrawTextFit(c, 4, 21, 100, "CHASE", kLight);
}

// "sys03": the exercise gauge's frame, the gauge 2 px inside it; "PRESS A"
// shows until the gauge grows over it.
void ExerciseFrame(Canvas& c) {
    c.Fill(0, 0, 124, 33, 0x101820);
    c.Frame(0, 0, 124, 33, 2, 0xC8D0D8);
    DrawTextCentered(c, 62, 13, "PRESS A", {0x506070, 1});
}

// "sys04": the exercise gauge, 29 rows: plain (0) with a mark every 4 px (one
// press), and the two blinking rows of a full gauge (29, 58).
void ExerciseGauge(Canvas& c) {
    c.Gradient(0, 0, 120, 29, 0x60D0F0, 0x1070A0);
    for (int x = 3; x < 120; x += 4) c.Fill(x, 0, 1, 29, 0x105070);
    c.Fill(0, 29, 120, 29, 0xFFF080);
    DrawTextCentered(c, 60, 36, "FULL!", {kInk, 2});
    c.Fill(0, 58, 120, 29, 0xF08030);
    DrawTextCentered(c, 60, 65, "FULL!", {kPaper, 2, TextStyle::kShadow, kInk});
}

// "sys05": the minimap. Rooms 2 and 3 (one floor) in the upper row, 0 and 1
// in the lower; each room a 98 x 22 cell of five tiles, the door tiles brown.
void Minimap(Canvas& c) {
    c.Fill(0, 0, 221, 56, 0x0C141C);
    struct Room {
        int x, y;
        Rgb color;
        bool doorsOnTwoAndFour;
    };
    const Room rooms[4] = {{6, 34, 0x3A5060, true}, {117, 34, 0x40583A, false},
                           {6, 0, 0x5E4A3A, true}, {117, 0, 0x4E3E5E, false}};
    for (const Room& r : rooms) {
        c.Fill(r.x, r.y, 98, 22, r.color);
        c.Frame(r.x, r.y, 98, 22, 1, 0xA0B0C0);
        for (int t = 0; t < 5; ++t) {
            const bool door = r.doorsOnTwoAndFour ? (t == 1 || t == 3) : t == 2;
            const int x = r.x + 3 + 19 * t, y = r.y + 3;
            c.Fill(x, y, 16, 16, door ? 0x8B5A2B : 0x202830);
            c.Frame(x, y, 16, 16, 1, 0x708090);
            DrawText(c, x + 6, y + 5, std::to_string(t + 1), 0xB0C0D0);
        }
    }
    DrawTextFit(c, 7, 25, 97, "^ROOM 2  ROOM 0~", {0xC0D0E0, 1});
    DrawTextFit(c, 118, 25, 97, "^ROOM 3  ROOM 1~", {0xC0D0E0, 1});
}

// "sys06": the player's marker on the minimap.
void PlayerMarker(Canvas& c) {
    c.Disc(7, 7, 7, kInk);
    c.Disc(7, 7, 6, kHighlight);
    DrawText(c, 5, 4, "P", kInk);
}

// "sys07": enemy 1's room marker: a red frame around a room's cell.
void RoomMarker(Canvas& c) {
    c.Frame(0, 0, 98, 22, 3, 0xFF3030);
    c.Frame(0, 0, 98, 22, 1, kInk);
    c.Frame(3, 3, 92, 16, 1, kInk);
}

// "sys08": the time gauge's frame; the gauge lies at (34, 30).
void TimeFrame(Canvas& c) {
    Ribbon(c, 0, 0, 184, 39);
    DrawTextFit(c, 6, 6, 60, "TIME", {kPaper, 2, TextStyle::kShadow, kInk});
    c.Fill(33, 29, 151, 7, kInk);
}

// "sys20": the alert markers: "?" the first form (srcX 0), "!" the second (21).
void AlertMarkers(Canvas& c) {
    for (int k = 0; k < 2; ++k) {
        const int x = 21 * k;
        const Rgb fill = k == 0 ? 0xFFE040 : 0xFF4040;
        c.Triangle(x + 6, 17, x + 14, 17, x + 10, 24, kInk);
        c.Triangle(x + 7, 17, x + 13, 17, x + 10, 22, fill);
        c.Disc(x + 10, 10, 10, kInk);
        c.Disc(x + 10, 10, 9, fill);
        DrawText(c, x + 6, 3, k == 0 ? "?" : "!", k == 0 ? kInk : kPaper, 2);
    }
}

// "sys21": the door marker: up (with S) takes the door.
void DoorMarker(Canvas& c) {
    const Rgb green = 0x40E080;
    DrawTextCentered(c, 19, 1, "DOOR", {green, 1, TextStyle::kOutline, kInk});
    c.Triangle(19, 10, 10, 18, 28, 18, kInk);
    c.Triangle(19, 12, 12, 17, 26, 17, green);
    c.Fill(15, 18, 9, 7, kInk);
    c.Fill(16, 18, 7, 6, green);
}

// "tr0": the stages' title boxes, 35 rows each (srcY 35 x stage).
void TitleBoxes(Canvas& c) {
    for (int k = 0; k < 5; ++k) {
        const int y = 35 * k;
        Ribbon(c, 0, y, 209, 35, kPanel, kHighlight);
        DrawTextCentered(c, 104, y + 3, "STAGE " + std::to_string(k), {kHighlight, 2, TextStyle::kShadow, kInk});
        DrawTextCentered(c, 104, y + 22, StageTitle(k), kLight);
    }
}

// "tr01" to "tr05": a stage's text pages, one under the other, on see-through
// ground (they show over the map's cover).
void TextSheet(Canvas& c, int stage) {
    const std::vector<TextPage>& pages = StagePages(stage);
    const int count = static_cast<int>(pages.size());
    for (int i = 0; i < count; ++i) {
        const TextPage& p = pages[static_cast<std::size_t>(i)];
        const int step = p.height >= 64 ? 16 : p.height >= 46 ? 15 : 0;
        for (std::size_t l = 0; l < p.lines.size(); ++l) {
            DrawTextCentered(c, 320, p.top + 1 + step * static_cast<int>(l), p.lines[l], kLight2);
        }
        DrawTextRight(c, 636, p.top + 2, std::to_string(i + 1) + "/" + std::to_string(count),
                      {0xC0C8D0, 1});
    }
}

// "tr0-5": the result banner: cleared (srcY 0) and failed (52).
void ResultBanner(Canvas& c) {
    Ribbon(c, 0, 0, 324, 52, 0x1E5E2A, kHighlight);
    DrawTextCentered(c, 162, 6, "STAGE CLEAR", {kHighlight, 3, TextStyle::kShadow, kInk});
    DrawTextCentered(c, 162, 36, "PRESS A: BACK TO STAGE SELECT", kLight);
    Ribbon(c, 0, 52, 324, 52, 0x6E1A1A, 0xFF8080);
    DrawTextCentered(c, 162, 58, "STAGE FAILED", {0xFFC0C0, 3, TextStyle::kShadow, kInk});
    DrawTextCentered(c, 162, 88, "PRESS A TO GO ON", kLight);
}

// "tr0-6": the continue choice: retry highlighted (srcY 0), give up
// highlighted (88).
void ContinueChoice(Canvas& c) {
    for (int k = 0; k < 2; ++k) {
        const int y = 88 * k;
        Ribbon(c, 0, y, 130, 88, kPanel, kHighlight);
        DrawTextCentered(c, 65, y + 7, "CONTINUE?", kLight2);
        const char* rows[2] = {"TRY AGAIN", "GIVE UP"};
        for (int r = 0; r < 2; ++r) {
            const int ry = y + 32 + 26 * r;
            const bool hl = r == k;
            if (hl) {
                c.Fill(8, ry, 114, 22, kHighlight);
                c.Frame(8, ry, 114, 22, 1, kInk);
            }
            DrawTextCentered(c, 65, ry + 4, rows[r], hl ? TextStyle{kInk, 2} : kLight2);
        }
    }
}

}  // namespace

void DrawStagePicture(Canvas& c, const ImageSpec& item) {
    const std::string& n = item.name;
    if (n == "o-1") return Locker(c);
    if (n == "o-2") return Box(c);
    if (n == "sys00") return MeterFrames(c);
    if (n == "sys01") return MeterBars(c);
    if (n == "sys02") return StatusIcon(c);
    if (n == "sys02-2") return AlertGauge(c);
    if (n == "sys03") return ExerciseFrame(c);
    if (n == "sys04") return ExerciseGauge(c);
    if (n == "sys05") return Minimap(c);
    if (n == "sys06") return PlayerMarker(c);
    if (n == "sys07") return RoomMarker(c);
    if (n == "sys08") return TimeFrame(c);
    if (n == "sys09") return c.Gradient(0, 0, 150, 5, 0xFFF080, 0xC0A020);
    if (n == "sys20") return AlertMarkers(c);
    if (n == "sys21") return DoorMarker(c);
    if (n == "tr0") return TitleBoxes(c);
    if (n.size() == 4 && n.compare(0, 3, "tr0") == 0 && n[3] >= '1' && n[3] <= '5') {
        return TextSheet(c, n[3] - '1');
    }
    if (n == "tr0-1") {
        c.Triangle(0, 0, 16, 0, 8, 9, kInk);
        return c.Triangle(2, 1, 14, 1, 8, 7, kHighlight);
    }
    if (n == "tr0-2") {
        Ribbon(c, 0, 0, 77, 19, 0xA02020, 0xFFB0B0);
        return DrawTextCentered(c, 38, 2, "DEMO", kLight2);
    }
    if (n == "tr0-4") {
        c.Disc(7, 7, 7, kInk);
        c.Disc(7, 7, 6, 0xFF3030);
        c.Disc(7, 7, 4, kPaper);
        return c.Disc(7, 7, 2, 0xFF3030);
    }
    if (n == "tr0-5") return ResultBanner(c);
    if (n == "tr0-6") return ContinueChoice(c);
    if (n == "tr0-7") {
        Ribbon(c, 0, 0, 72, 28);
        DrawTextFit(c, 1, 5, 71, "ESC: BACK TO", {kPaper, 1});
        return DrawTextFit(c, 1, 16, 71, "STAGE SELECT", {kPaper, 1});
    }
    throw std::runtime_error("no stage picture " + n);
}

}  // namespace mkdata
