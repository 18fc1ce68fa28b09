// A 24-bit picture in memory with the few drawing primitives the placeholder
// art needs, and the writer of masked BMP files. Integer arithmetic only, so
// the bytes are the same on every machine.
#pragma once

#include <cstdint>
#include <vector>

namespace mkdata {

using Rgb = std::uint32_t;  // 0xRRGGBB
constexpr Rgb kSeeThrough = 0xFF00FF;  // the game's transparent colour

class Canvas {
public:
    Canvas(int width, int height, Rgb fill);

    int width() const { return width_; }
    int height() const { return height_; }
    Rgb At(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
    const std::vector<Rgb>& pixels() const { return pixels_; }

    // Every primitive draws only inside the clip rectangle (the whole picture
    // unless set), so a figure drawn into a sheet's cell never spills over.
    void SetClip(int x, int y, int w, int h);
    void ResetClip();

    void Put(int x, int y, Rgb c);
    void Fill(int x, int y, int w, int h, Rgb c);
    void Frame(int x, int y, int w, int h, int thickness, Rgb c);
    // Vertical gradient from `top` to `bottom` over the rectangle.
    void Gradient(int x, int y, int w, int h, Rgb top, Rgb bottom);
    void Disc(int cx, int cy, int r, Rgb c);
    void Ellipse(int cx, int cy, int rx, int ry, Rgb c);
    // A thick segment with round ends: every pixel within r of the segment.
    void Capsule(int x0, int y0, int x1, int y1, int r, Rgb c);
    // Filled triangle (any winding).
    void Triangle(int x0, int y0, int x1, int y1, int x2, int y2, Rgb c);
    // Straight one-pixel line.
    void Line(int x0, int y0, int x1, int y1, Rgb c);

private:
    int width_;
    int height_;
    int clipX0_, clipY0_, clipX1_, clipY1_;  // half-open
    std::vector<Rgb> pixels_;
};

// Mixes two colours: t of 256 parts towards b.
Rgb Mix(Rgb a, Rgb b, int t);

// The picture as a BMP file (24 bits per pixel, bottom-up rows padded to four
// bytes, no palette) whose first two bytes are stored as two blanks, as the
// game's data is.
std::vector<std::uint8_t> EncodeMaskedBmp(const Canvas& canvas);

}  // namespace mkdata
