// The drawing routines of the placeholder pictures, one per group of files;
// each draws the picture the catalogue entry names into a canvas of its size.
#pragma once

#include <string>
#include <vector>

#include "tools/mkdata/canvas.h"
#include "tools/mkdata/mkdata.h"

namespace mkdata {

// Colours shared by the pictures.
constexpr Rgb kInk = 0x101418;        // outlines, dark text
constexpr Rgb kPaper = 0xF4F1E8;      // light text
constexpr Rgb kPanel = 0x1C2A3A;      // menu panels
constexpr Rgb kPanelEdge = 0x8FB3D9;  // their frames
constexpr Rgb kHighlight = 0xFFD54A;  // highlighted items
constexpr Rgb kDisabled = 0x7A8591;   // items without content

// Characters (figures.cpp): the 16 x 8 sheets "c-01", "c-11", "c-20", the
// defeat pose "c-01b", the speed screen's figure "08-04", the shadows "c-02"
// and "c-03".
void DrawCharacterSheet(Canvas& canvas, const ImageSpec& item);
void DrawDefeatSheet(Canvas& canvas, const ImageSpec& item);
void DrawSpeedFigure(Canvas& canvas, const ImageSpec& item);
void DrawShadow(Canvas& canvas, const ImageSpec& item);

// Backgrounds and map tiles (backgrounds.cpp): "bg01", "bg99", "bgw", "00",
// "map80", "map0", "map0b" and the twenty tiles "map_a1" to "map_d5".
void DrawBackground(Canvas& canvas, const ImageSpec& item);
void DrawMapTile(Canvas& canvas, const ImageSpec& item);

// Menus of the screens (menus.cpp): title, stage select, gallery, options and
// speed setting.
void DrawMenuPicture(Canvas& canvas, const ImageSpec& item);

// The stage's pictures (stage_art.cpp): props, meters, gauges, minimap,
// markers, the message window and the text sheets.
void DrawStagePicture(Canvas& canvas, const ImageSpec& item);

// The stage scripts' pages (text_pages.cpp): for stage k (0 to 4) the pages of
// ".\GDF\tr0<k+1>" in sheet order, each with its top, its height and its lines.
struct TextPage {
    int top;
    int height;
    std::vector<std::string> lines;
};
const std::vector<TextPage>& StagePages(int stage);
// Title and subtitle of each stage, for the title boxes and the stage list.
const char* StageTitle(int stage);

}  // namespace mkdata
