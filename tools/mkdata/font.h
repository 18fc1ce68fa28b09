// The generator's own 5x7 bitmap font (ASCII; lower case drawn as upper case;
// '^' and '~' are drawn as arrows up and down).
#pragma once

#include <string_view>

#include "tools/mkdata/canvas.h"

namespace mkdata {

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
constexpr int kGlyphAdvance = 6;  // one column of space between glyphs

struct TextStyle {
    Rgb color;
    int scale = 1;
    enum Edge { kPlain, kShadow, kOutline } edge = kPlain;
    Rgb edgeColor = 0x000000;  // the shadow (one pixel down and right) or the outline
};

// Width in pixels of the text drawn at the scale (no trailing space).
int TextWidth(std::string_view text, int scale = 1);
// Height in pixels of a line at the scale.
inline int TextHeight(int scale = 1) { return kGlyphHeight * scale; }

// Draws the text with its top-left corner at (x, y); returns its width.
// Throws std::runtime_error for a character the font lacks.
int DrawText(Canvas& canvas, int x, int y, std::string_view text, Rgb color, int scale = 1);

// Draws the text with its edge, and throws std::runtime_error when it (edge
// included) is wider than maxWidth or leaves the picture: the generator
// refuses to write a caption that would be cut off.
void DrawTextFit(Canvas& canvas, int x, int y, int maxWidth, std::string_view text,
                 const TextStyle& style);
// Centred on cx, with the same check against the whole picture.
void DrawTextCentered(Canvas& canvas, int cx, int y, std::string_view text, const TextStyle& style);
// Right-aligned: the text ends at x (exclusive).
void DrawTextRight(Canvas& canvas, int x, int y, std::string_view text, const TextStyle& style);

}  // namespace mkdata
