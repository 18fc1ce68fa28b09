// Full-screen pictures and the map tiles.
// The layers (backgrounds, strips and tiles) are drawn opaque without the
// transparent colour, so none of them holds a magenta pixel.
#include <stdexcept>
#include <string>

#include "tools/mkdata/art.h"
#include "tools/mkdata/font.h"

namespace mkdata {
namespace {

const TextStyle kLight{kPaper, 1, TextStyle::kShadow, kInk};
const TextStyle kLight2{kPaper, 2, TextStyle::kShadow, kInk};

void Caption(Canvas& c, int x, int y, const std::string& text) {
    DrawTextFit(c, x, y, c.width() - x, text, {0xC8D0D8, 1, TextStyle::kShadow, kInk});
}

void Window(Canvas& c, int x, int y, int w, int h, Rgb sky) {
    c.Fill(x - 4, y - 4, w + 8, h + 8, 0x3A3028);
    c.Gradient(x, y, w, h, sky, Mix(sky, 0x000000, 120));
    c.Fill(x + w / 2 - 2, y, 4, h, 0x3A3028);
    c.Fill(x, y + h / 2 - 2, w, 4, 0x3A3028);
}

// "bg01": the room of the title and the opening: the characters walk in at
// y 180 to 360 and the box stands at (242, 255).
void TitleBackground(Canvas& c) {
    c.Gradient(0, 0, 640, 340, 0x4A3F5E, 0x2A2438);
    Window(c, 40, 200, 110, 110, 0x1A2A4A);
    Window(c, 490, 200, 110, 110, 0x1A2A4A);
    c.Fill(0, 330, 640, 12, 0x1E1A26);
    c.Gradient(0, 342, 640, 138, 0x5A4030, 0x2E2018);
    for (int y = 360; y < 480; y += 24) c.Fill(0, y, 640, 1, 0x3A2A20);
    Caption(c, 8, 466, "BG01 - TITLE AND OPENING BACKGROUND");
}

// "bg99": the background of the stage select, the gallery and the options.
void MenuBackground(Canvas& c) {
    c.Gradient(0, 0, 640, 480, 0x1A2A40, 0x0A1018);
    for (int x = 0; x < 640; x += 40) c.Fill(x, 0, 1, 480, 0x22344C);
    for (int y = 0; y < 480; y += 40) c.Fill(0, y, 640, 1, 0x22344C);
    Caption(c, 8, 466, "BG99 - MENU BACKGROUND");
}

// "bgw": the white screen the opening starts on, waiting for a key.
void WhiteScreen(Canvas& c) {
    c.Fill(0, 0, 640, 480, 0xFFFFFF);
    DrawTextCentered(c, 320, 233, "PRESS ANY KEY", {0xB0B0B0, 2});
    DrawTextFit(c, 8, 466, 300, "BGW - WHITE SCREEN", {0xC8C8C8, 1});
}

// "00": the picture the opening fades in and out.
void OpeningPicture(Canvas& c) {
    c.Gradient(0, 0, 640, 480, 0x0A1030, 0x3A2050);
    // A crescent moon: the disc of the moon less a disc beside it.
    for (int y = 64; y <= 156; ++y) {
        for (int x = 454; x <= 546; ++x) {
            const int ax = x - 500, ay = y - 110, bx = x - 518, by = y - 98;
            if (ax * ax + ay * ay <= 46 * 46 && bx * bx + by * by > 40 * 40) c.Put(x, y, 0xF0E8C0);
        }
    }
    const int roofs[9][3] = {{0, 300, 90},   {80, 250, 70},  {150, 330, 60}, {205, 210, 95},
                             {300, 280, 80}, {375, 240, 65}, {440, 310, 85}, {520, 230, 60},
                             {575, 290, 65}};
    for (const auto& r : roofs) {
        c.Fill(r[0], r[1], r[2], 480 - r[1], 0x080810);
        for (int wy = r[1] + 16; wy < 440; wy += 28) {
            for (int wx = r[0] + 10; wx + 10 < r[0] + r[2]; wx += 22) {
                if (((wx * 7 + wy * 3) / 11) % 5 == 0) c.Fill(wx, wy, 8, 10, 0xE0C060);
            }
        }
    }
    DrawTextCentered(c, 320, 40, "QUORVANE", {kHighlight, 4, TextStyle::kShadow, kInk});
    DrawTextCentered(c, 320, 80, "OPENING PICTURE (PLACEHOLDER)", kLight2);
    Caption(c, 8, 466, "00 - OPENING FADE PICTURE");
}

// "map80": the speed screen's strip, 640 x 300 at y 80; the figure runs on
// row 280 of it.
void SpeedStrip(Canvas& c) {
    c.Gradient(0, 0, 640, 250, 0x44505C, 0x2C343C);
    c.Fill(0, 250, 640, 12, 0x1C2228);
    c.Gradient(0, 262, 640, 38, 0x5A5A4A, 0x3A3A2E);
    for (int x = 0; x < 640; x += 32) c.Fill(x, 262, 1, 38, 0x2A2A22);
    DrawTextCentered(c, 320, 20, "SPEED TEST", {kPaper, 3, TextStyle::kShadow, kInk});
    Caption(c, 8, 286, "MAP80 - SPEED SCREEN STRIP");
}

// "map0": the cover over the map while a text page or a change shows.
void MapCover(Canvas& c) {
    c.Fill(0, 0, 640, 300, 0x0C1420);
    for (int k = -300; k < 640; k += 16) c.Line(k, 300, k + 300, 0, 0x162438);
    DrawTextRight(c, 634, 4, "MAP0 - COVER", {0x506078, 1});
}

// "map0b": the picture laid over the stage select with the unlock notice.
void UnlockPicture(Canvas& c) {
    c.Fill(0, 0, 640, 480, 0x402A08);
    for (int r = 300; r > 0; r -= 30) c.Ellipse(320, 240, r + r / 3, r, (r / 30) % 2 ? 0x806020 : 0x503410);
    DrawTextCentered(c, 320, 120, "BONUS", {kHighlight, 5, TextStyle::kShadow, kInk});
    Caption(c, 8, 466, "MAP0B - UNLOCK PICTURE");
}

}  // namespace

void DrawBackground(Canvas& c, const ImageSpec& item) {
    const std::string& n = item.name;
    if (n == "bg01") return TitleBackground(c);
    if (n == "bg99") return MenuBackground(c);
    if (n == "bgw") return WhiteScreen(c);
    if (n == "00") return OpeningPicture(c);
    if (n == "map80") return SpeedStrip(c);
    if (n == "map0") return MapCover(c);
    if (n == "map0b") return UnlockPicture(c);
    throw std::runtime_error("no background " + n);
}

// "map_a1" to "map_d5": tile t (1 to 5) of room r (a to d = 0 to 3), 640 x
// 300 at y 80. The wall to row 250, the floor from row 262 (the characters'
// feet on row 280). Doors where the game has them: tiles 2 and 4 of rooms 0
// and 2, tile 3 of rooms 1 and 3, between columns 262 and 378 (the player
// takes one standing with its left edge 191 to 299 px into the tile; an enemy
// 250 to 390 px in).
void DrawMapTile(Canvas& c, const ImageSpec& item) {
    const int room = item.name[4] - 'a';
    const int tile = item.name[5] - '0';  // 1 to 5
    if (item.name.size() != 6 || room < 0 || room > 3 || tile < 1 || tile > 5) {
        throw std::runtime_error("not a map tile: " + item.name);
    }
    const Rgb walls[4] = {0x5D7A94, 0x6E8F5E, 0x94765D, 0x7D6494};
    const int floorNo = room < 2 ? 1 : 2;
    const Rgb wall = walls[room];
    const Rgb floor = floorNo == 1 ? 0x6B4F3A : 0x4F5B6B;
    const int otherRoom[4] = {1, 0, 3, 2};        // past either strip end
    const int throughDoor[4] = {2, 3, 0, 1};      // through a door
    const bool door = room % 2 == 0 ? (tile == 2 || tile == 4) : tile == 3;

    c.Gradient(0, 0, 640, 250, Mix(wall, 0xFFFFFF, 40), Mix(wall, 0x000000, 60));
    c.Fill(0, 250, 640, 12, Mix(wall, 0x000000, 150));
    c.Gradient(0, 262, 640, 38, floor, Mix(floor, 0x000000, 90));
    for (int y = 270; y < 300; y += 10) c.Fill(0, y, 640, 1, Mix(floor, 0x000000, 130));
    // The seams between tiles.
    c.Fill(0, 0, 2, 300, Mix(wall, 0x000000, 180));
    c.Fill(638, 0, 2, 300, Mix(wall, 0x000000, 180));
    // A ruler of room x along the floor.
    for (int x = 0; x < 640; x += 80) {
        c.Fill(x, 262, 1, 8, kPaper);
        // Appended rather than "X" + ...: GCC 12 at -O3 warns falsely on that form.
        std::string label = "X";
        label += std::to_string(640 * (tile - 1) + x);
        DrawTextFit(c, x + 3, 286, 76, label, {0xD8D0C0, 1});
    }

    const std::string roomText = "ROOM " + std::to_string(room) + "  TILE " + std::to_string(tile);
    DrawTextFit(c, 16, 12, 300, roomText, {kPaper, 3, TextStyle::kShadow, kInk});
    const char letter = static_cast<char>('A' + room);
    DrawTextFit(c, 16, 40, 300,
                "MAP_" + std::string(1, letter) + std::to_string(tile) + " - FLOOR " +
                    std::to_string(floorNo) + " (ROOMS " + std::to_string(floorNo == 1 ? 0 : 2) +
                    " AND " + std::to_string(floorNo == 1 ? 1 : 3) + ")",
                kLight);

    // A poster with the room's letter and the tile's number, so that every
    // part of the strip names its tile.
    c.Fill(470, 70, 120, 80, 0xE8E0C8);
    c.Frame(470, 70, 120, 80, 3, kInk);
    DrawTextCentered(c, 530, 92, std::string(1, letter) + std::to_string(tile), {kInk, 5});

    if (door) {
        c.Fill(262, 86, 116, 176, 0x2A1C10);
        c.Fill(268, 92, 104, 170, 0x7A4E28);
        c.Frame(268, 92, 104, 170, 1, kInk);
        c.Frame(276, 102, 88, 60, 1, 0x5A3818);
        c.Frame(276, 172, 88, 80, 1, 0x5A3818);
        c.Disc(358, 180, 4, 0xE0C060);
        DrawTextCentered(c, 320, 72, "DOOR TO ROOM " + std::to_string(throughDoor[room]), kLight);
        DrawTextCentered(c, 320, 128, "UP + S", {kPaper, 1});
    } else {
        Window(c, 280, 100, 80, 70, floorNo == 1 ? 0x6A90C0 : 0x304870);
    }
    if (tile == 1) {
        DrawTextFit(c, 8, 200, 200, "< ROOM " + std::to_string(otherRoom[room]), kLight2);
    }
    if (tile == 5) {
        DrawTextRight(c, 632, 200, "ROOM " + std::to_string(otherRoom[room]) + " >", kLight2);
    }
}

}  // namespace mkdata
