/*
 * Paints coloured shapes into a row-major array of pixels and turns the finished array into the
 * bytes of a bitmap file. Fill, Capsule and Triangle cut their loop bounds to the clip rectangle
 * and then write pixels directly, while Ellipse and Line send each point through Put, which tests
 * it. Frame and Gradient are built from Fill, and Disc from Ellipse. Later shapes replace earlier
 * ones, since nothing is blended with the pixels below. EncodeMaskedBmp only reads the canvas, so
 * it belongs after the drawing.
 */
#include "tools/mkdata/canvas.h"

#include <algorithm>
#include <cstdlib>

namespace mkdata {

Canvas::Canvas(int width, int height, Rgb fill)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, fill) {
    // The clip edges have no initial value of their own, so they are set here, once width_ and
    // height_ are known.
    ResetClip();
}

// Replaces the previous clip rather than narrowing it. Cutting to the picture here is what lets
// the direct pixel writes go without a bounds check: on a 640 wide canvas, x -10 and w 50 give
// columns 0 to 39. A rectangle wholly outside leaves start at or past end, so nothing is drawn.
void Canvas::SetClip(int x, int y, int w, int h) {
    clipX0_ = std::max(0, x);
    clipY0_ = std::max(0, y);
    clipX1_ = std::min(width_, x + w);
    clipY1_ = std::min(height_, y + h);
}

void Canvas::ResetClip() { SetClip(0, 0, width_, height_); }

void Canvas::Put(int x, int y, Rgb c) {
    if (x < clipX0_ || x >= clipX1_ || y < clipY0_ || y >= clipY1_) return;
    pixels_[static_cast<std::size_t>(y) * width_ + x] = c;
}

void Canvas::Fill(int x, int y, int w, int h, Rgb c) {
    const int x0 = std::max(x, clipX0_), x1 = std::min(x + w, clipX1_);
    const int y0 = std::max(y, clipY0_), y1 = std::min(y + h, clipY1_);
    for (int yy = y0; yy < y1; ++yy) {
        Rgb* row = &pixels_[static_cast<std::size_t>(yy) * width_];
        // When the rectangle misses the clip sideways, x1 is below x0; the max turns that into an
        // empty range instead of a reversed one.
        std::fill(row + x0, row + std::max(x0, x1), c);
    }
}

void Canvas::Frame(int x, int y, int w, int h, int t, Rgb c) {
    Fill(x, y, w, t, c);
    Fill(x, y + h - t, w, t, c);
    // The sides start below the top strip and stop above the bottom one, so they get h - 2 * t
    // rows.
    Fill(x, y + t, t, h - 2 * t, c);
    Fill(x + w - t, y + t, t, h - 2 * t, c);
}

void Canvas::Gradient(int x, int y, int w, int h, Rgb top, Rgb bottom) {
    for (int i = 0; i < h; ++i) {
        // Dividing by h - 1 makes the last row exactly `bottom`: for h 5 the weights are 0, 64,
        // 128, 192 and 256. A single row would divide by zero, so it takes `top`.
        Fill(x, y + i, w, 1, Mix(top, bottom, h > 1 ? i * 256 / (h - 1) : 0));
    }
}

void Canvas::Disc(int cx, int cy, int r, Rgb c) { Ellipse(cx, cy, r, r, c); }

void Canvas::Ellipse(int cx, int cy, int rx, int ry, Rgb c) {
    if (rx <= 0 || ry <= 0) return;
    const long long rx2 = static_cast<long long>(rx) * rx, ry2 = static_cast<long long>(ry) * ry;
    for (int dy = -ry; dy <= ry; ++dy) {
        for (int dx = -rx; dx <= rx; ++dx) {
            // inside when dx^2/rx^2 + dy^2/ry^2 <= 1
            if (dx * dx * ry2 + dy * dy * rx2 <= rx2 * ry2) Put(cx + dx, cy + dy, c);
        }
    }
}

void Canvas::Capsule(int x0, int y0, int x1, int y1, int r, Rgb c) {
    const int bx0 = std::max(std::min(x0, x1) - r, clipX0_);
    const int bx1 = std::min(std::max(x0, x1) + r + 1, clipX1_);
    const int by0 = std::max(std::min(y0, y1) - r, clipY0_);
    const int by1 = std::min(std::max(y0, y1) + r + 1, clipY1_);
    const long long vx = x1 - x0, vy = y1 - y0;
    const long long len2 = vx * vx + vy * vy;
    const long long r2 = static_cast<long long>(r) * r;
    for (int y = by0; y < by1; ++y) {
        for (int x = bx0; x < bx1; ++x) {
            const long long wx = x - x0, wy = y - y0;
            const long long t = wx * vx + wy * vy;
            long long d2;
            if (len2 == 0 || t <= 0) {
                d2 = wx * wx + wy * wy;
            } else if (t >= len2) {
                const long long ex = x - x1, ey = y - y1;
                d2 = ex * ex + ey * ey;
            } else {
                // Squared distance to the line by Pythagoras, without a root. The quotient is
                // rounded down, so d2 is rounded up; as r2 is whole, the comparison still gives
                // the exact answer.
                d2 = wx * wx + wy * wy - t * t / len2;
            }
            if (d2 <= r2) pixels_[static_cast<std::size_t>(y) * width_ + x] = c;
        }
    }
}

void Canvas::Triangle(int x0, int y0, int x1, int y1, int x2, int y2, Rgb c) {
    const int bx0 = std::max(std::min({x0, x1, x2}), clipX0_);
    const int bx1 = std::min(std::max({x0, x1, x2}) + 1, clipX1_);
    const int by0 = std::max(std::min({y0, y1, y2}), clipY0_);
    const int by1 = std::min(std::max({y0, y1, y2}) + 1, clipY1_);
    auto edge = [](long long ax, long long ay, long long bx, long long by, long long px, long long py) {
        return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
    };
    for (int y = by0; y < by1; ++y) {
        for (int x = bx0; x < bx1; ++x) {
            const long long e0 = edge(x0, y0, x1, y1, x, y);
            const long long e1 = edge(x1, y1, x2, y2, x, y);
            const long long e2 = edge(x2, y2, x0, y0, x, y);
            // The signs agree on one side for either winding. Zero counts as inside, so pixels on
            // an edge are painted and triangles sharing an edge leave no gap.
            if ((e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0)) {
                pixels_[static_cast<std::size_t>(y) * width_ + x] = c;
            }
        }
    }
}

void Canvas::Line(int x0, int y0, int x1, int y1, Rgb c) {
    // Bresenham.
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        Put(x0, y0, c);
        if (x0 == x1 && y0 == y1) break;
        // Both tests use the e2 taken before either step, so one pass can move diagonally. From
        // (0, 0) to (3, 1) the points are (0, 0), (1, 0), (2, 1), (3, 1).
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

// Weights outside 0 to 256 are clamped; 0 gives a and 256 gives b exactly. Each channel rounds
// down: 0 and 255 at t 128 give 127.
Rgb Mix(Rgb a, Rgb b, int t) {
    t = std::clamp(t, 0, 256);
    auto ch = [&](int shift) {
        const int ca = static_cast<int>((a >> shift) & 0xFF), cb = static_cast<int>((b >> shift) & 0xFF);
        return static_cast<Rgb>((ca * (256 - t) + cb * t) / 256) << shift;
    };
    return ch(16) | ch(8) | ch(0);
}

namespace {

void PutLe16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    out[at] = static_cast<std::uint8_t>(v);
    out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void PutLe32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

std::vector<std::uint8_t> EncodeMaskedBmp(const Canvas& canvas) {
    const int w = canvas.width(), h = canvas.height();
    // Rounds up to a multiple of four: 34 pixels take 102 bytes, stored as 104.
    const std::size_t rowBytes = (static_cast<std::size_t>(w) * 3 + 3) & ~static_cast<std::size_t>(3);
    const std::size_t dataSize = rowBytes * static_cast<std::size_t>(h);
    constexpr std::size_t kHeader = 14 + 40;
    // The zero fill also supplies the row padding and the header fields not written below.
    std::vector<std::uint8_t> out(kHeader + dataSize, 0);
    // File header, with the signature stored as two blanks.
    out[0] = ' ';
    out[1] = ' ';
    PutLe32(out, 2, static_cast<std::uint32_t>(out.size()));
    PutLe32(out, 10, kHeader);
    // BITMAPINFOHEADER.
    PutLe32(out, 14, 40);
    PutLe32(out, 18, static_cast<std::uint32_t>(w));
    PutLe32(out, 22, static_cast<std::uint32_t>(h));  // positive: bottom-up
    PutLe16(out, 26, 1);                              // planes
    PutLe16(out, 28, 24);                             // bits per pixel
    PutLe32(out, 30, 0);                              // BI_RGB
    PutLe32(out, 34, static_cast<std::uint32_t>(dataSize));
    PutLe32(out, 38, 2835);  // 72 dpi
    PutLe32(out, 42, 2835);
    const std::vector<Rgb>& px = canvas.pixels();
    for (int y = 0; y < h; ++y) {
        // Picture row 0 goes to the end of the data, because the file starts with the bottom row.
        std::uint8_t* row = &out[kHeader + rowBytes * static_cast<std::size_t>(h - 1 - y)];
        const Rgb* src = &px[static_cast<std::size_t>(y) * w];
        for (int x = 0; x < w; ++x) {
            const Rgb c = src[x];
            row[3 * x] = static_cast<std::uint8_t>(c);            // blue
            row[3 * x + 1] = static_cast<std::uint8_t>(c >> 8);   // green
            row[3 * x + 2] = static_cast<std::uint8_t>(c >> 16);  // red
        }
    }
    return out;
}

}  // namespace mkdata
