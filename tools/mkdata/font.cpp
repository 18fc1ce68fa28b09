// A 5x7 bitmap font of our own, ASCII only (lower case is drawn as upper
// case). Each glyph is seven rows of five columns, '#' set and '.' clear.
#include "tools/mkdata/font.h"

#include <array>
#include <stdexcept>

namespace mkdata {
namespace {

// Draws text from glyphs written as strings of '#' and '.', which are packed into bit rows at
// compile time and indexed by character code. DrawText looks up each character and fills one
// scale-sized square per set bit. The styled functions work out the left edge, check that the text
// with its shadow or outline fits, and only then draw, so a text that does not fit leaves the
// canvas untouched. A character without a glyph throws instead of being skipped.
struct GlyphRows {
    char ch;
    const char* rows[7];
};

// Order is free, since BuildTable files each entry under its character; a second entry for the
// same character would replace the first. Lower-case letters need no entry because GlyphIndex
// folds them to capitals.
constexpr GlyphRows kGlyphs[] = {
    {' ', {".....", ".....", ".....", ".....", ".....", ".....", "....."}},
    {'!', {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."}},
    {'"', {".#.#.", ".#.#.", ".#.#.", ".....", ".....", ".....", "....."}},
    {'#', {".#.#.", ".#.#.", "#####", ".#.#.", "#####", ".#.#.", ".#.#."}},
    {'%', {"##...", "##..#", "...#.", "..#..", ".#...", "#..##", "...##"}},
    {'&', {".##..", "#..#.", "#.#..", ".#...", "#.#.#", "#..#.", ".##.#"}},
    {'\'', {"..#..", "..#..", ".#...", ".....", ".....", ".....", "....."}},
    {'(', {"...#.", "..#..", ".#...", ".#...", ".#...", "..#..", "...#."}},
    {')', {".#...", "..#..", "...#.", "...#.", "...#.", "..#..", ".#..."}},
    {'*', {".....", "..#..", "#.#.#", ".###.", "#.#.#", "..#..", "....."}},
    {'+', {".....", "..#..", "..#..", "#####", "..#..", "..#..", "....."}},
    {',', {".....", ".....", ".....", ".....", "..##.", "..#..", ".#..."}},
    {'-', {".....", ".....", ".....", "#####", ".....", ".....", "....."}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},
    {'/', {".....", "....#", "...#.", "..#..", ".#...", "#....", "....."}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
    {':', {".....", ".##..", ".##..", ".....", ".##..", ".##..", "....."}},
    {';', {".....", ".##..", ".##..", ".....", ".##..", "..#..", ".#..."}},
    {'<', {"...#.", "..#..", ".#...", "#....", ".#...", "..#..", "...#."}},
    {'=', {".....", ".....", "#####", ".....", "#####", ".....", "....."}},
    {'>', {".#...", "..#..", "...#.", "....#", "...#.", "..#..", ".#..."}},
    {'?', {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."}},
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"###..", "#..#.", "#...#", "#...#", "#...#", "#..#.", "###.."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'[', {".###.", ".#...", ".#...", ".#...", ".#...", ".#...", ".###."}},
    {']', {".###.", "...#.", "...#.", "...#.", "...#.", "...#.", ".###."}},
    {'^', {"..#..", ".###.", "#.#.#", "..#..", "..#..", "..#..", "..#.."}},  // arrow up
    {'_', {".....", ".....", ".....", ".....", ".....", ".....", "#####"}},
    {'|', {"..#..", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'~', {"..#..", "..#..", "..#..", "..#..", "#.#.#", ".###.", "..#.."}},  // arrow down
};

// Rows of one glyph as bits, bit 4 the leftmost column.
using Bits = std::array<std::uint8_t, 7>;

constexpr Bits ParseGlyph(const GlyphRows& g) {
    Bits bits{};
    for (int r = 0; r < 7; ++r) {
        std::uint8_t row = 0;
        // Each step shifts the earlier columns left and adds the new one at bit 0, so ".###."
        // becomes binary 01110, which is 14. Anything but '#' counts as clear.
        for (int c = 0; c < 5; ++c) row = static_cast<std::uint8_t>((row << 1) | (g.rows[r][c] == '#' ? 1 : 0));
        bits[static_cast<std::size_t>(r)] = row;
    }
    return bits;
}

// The present flags are needed because a blank glyph and a missing one both have all-zero rows:
// space is present, while a code with no entry must be refused.
struct Table {
    Bits glyph[128]{};
    bool present[128]{};
};

constexpr Table BuildTable() {
    Table t{};
    for (const GlyphRows& g : kGlyphs) {
        const int c = static_cast<unsigned char>(g.ch);
        t.glyph[c] = ParseGlyph(g);
        t.present[c] = true;
    }
    return t;
}

// Being constexpr, the table costs no start-up work, and an entry whose character code is 128 or
// more would index past the arrays and stop the build.
constexpr Table kTable = BuildTable();

int GlyphIndex(char ch) {
    // Going through unsigned char keeps bytes above 127 from becoming negative indexes where char
    // is signed; they end in the throw below. 'a' (97) becomes 65, 'A'.
    int c = static_cast<unsigned char>(ch);
    if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
    // The range test must come first, as present has just 128 entries.
    if (c >= 128 || !kTable.present[c]) {
        throw std::runtime_error(std::string("font has no glyph for '") + ch + "'");
    }
    return c;
}

}  // namespace

// Counts one advance per byte, then takes off one scaled pixel so the gap after the last character
// is not included. Empty text returns early, or the result would be -scale.
int TextWidth(std::string_view text, int scale) {
    if (text.empty()) return 0;
    return static_cast<int>(text.size()) * kGlyphAdvance * scale - scale;
}

// Places the top left corner of the first glyph cell at (x, y) and returns the width without any
// edge. It makes no fit check, and characters ahead of one that has no glyph are already drawn
// when the exception leaves.
int DrawText(Canvas& canvas, int x, int y, std::string_view text, Rgb color, int scale) {
    int penX = x;
    for (char ch : text) {
        const Bits& bits = kTable.glyph[GlyphIndex(ch)];
        for (int r = 0; r < kGlyphHeight; ++r) {
            for (int c = 0; c < kGlyphWidth; ++c) {
                // Column 0 tests the highest bit, matching the packing in ParseGlyph; kGlyphWidth
                // and kGlyphHeight have to agree with the 5 and 7 used there.
                if (bits[static_cast<std::size_t>(r)] & (1u << (kGlyphWidth - 1 - c))) {
                    canvas.Fill(penX + c * scale, y + r * scale, scale, scale, color);
                }
            }
        }
        penX += kGlyphAdvance * scale;
    }
    return TextWidth(text, scale);
}

namespace {

// The pixels the edge adds on each side.
int EdgeBefore(const TextStyle& s) { return s.edge == TextStyle::kOutline ? 1 : 0; }
// A shadow falls only right and down, so it adds a pixel here but none in EdgeBefore; an outline
// adds one on both sides. These must match the offsets in DrawStyled, which stay one pixel at
// every scale.
int EdgeAfter(const TextStyle& s) { return s.edge == TextStyle::kPlain ? 0 : 1; }

// The edge goes down first so that the letters, drawn last, cover the parts that overlap them.
void DrawStyled(Canvas& canvas, int x, int y, std::string_view text, const TextStyle& s) {
    if (s.edge == TextStyle::kShadow) {
        DrawText(canvas, x + 1, y + 1, text, s.edgeColor, s.scale);
    } else if (s.edge == TextStyle::kOutline) {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                // Eight copies surround the text; the centre is skipped because the final draw
                // paints it over.
                if (dx != 0 || dy != 0) DrawText(canvas, x + dx, y + dy, text, s.edgeColor, s.scale);
            }
        }
    }
    DrawText(canvas, x, y, text, s.color, s.scale);
}

// Measures the letters plus their edge against both maxWidth and the canvas. Outlined text 30
// pixels wide counts as 32, and at x 0 its left is -1, so it throws; at x 1 it fits a canvas 32
// wide exactly.
void CheckPlace(const Canvas& canvas, int x, int y, int maxWidth, std::string_view text,
                const TextStyle& s) {
    const int w = TextWidth(text, s.scale) + EdgeBefore(s) + EdgeAfter(s);
    const int left = x - EdgeBefore(s), top = y - EdgeBefore(s);
    const int bottom = y + TextHeight(s.scale) + EdgeAfter(s);
    if (w > maxWidth || left < 0 || left + w > canvas.width() || top < 0 || bottom > canvas.height()) {
        throw std::runtime_error("text \"" + std::string(text) + "\" does not fit its place (" +
                                 std::to_string(w) + " px wide for " + std::to_string(maxWidth) +
                                 ", at " + std::to_string(x) + "," + std::to_string(y) + " in " +
                                 std::to_string(canvas.width()) + "x" +
                                 std::to_string(canvas.height()) + ")");
    }
}

}  // namespace

// The position is that of the letters, so an outline reaches one pixel left of x and above y,
// while maxWidth has to cover the edge too.
void DrawTextFit(Canvas& canvas, int x, int y, int maxWidth, std::string_view text,
                 const TextStyle& style) {
    CheckPlace(canvas, x, y, maxWidth, text, style);
    DrawStyled(canvas, x, y, text, style);
}

void DrawTextCentered(Canvas& canvas, int cx, int y, std::string_view text, const TextStyle& style) {
    // The edge is left out, so a shadow does not move the letters. Width 30 at cx 50 starts at 35
    // and covers columns 35 to 64.
    const int x = cx - TextWidth(text, style.scale) / 2;
    CheckPlace(canvas, x, y, canvas.width(), text, style);
    DrawStyled(canvas, x, y, text, style);
}

void DrawTextRight(Canvas& canvas, int x, int y, std::string_view text, const TextStyle& style) {
    // x is the column just past the letters: width 30 at x 100 covers 70 to 99, and a shadow or
    // outline reaches column 100. With x equal to the canvas width, plain text fits but edged text
    // throws.
    const int left = x - TextWidth(text, style.scale);
    CheckPlace(canvas, left, y, canvas.width(), text, style);
    DrawStyled(canvas, left, y, text, style);
}

}  // namespace mkdata
