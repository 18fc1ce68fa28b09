// The characters: jointed figures drawn from a pose (angles in whole degrees,
// sines from a table, integer arithmetic), one look per sheet, one pose per
// cell, each cell labelled with its pose.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "tools/mkdata/art.h"
#include "tools/mkdata/fixed_math.h"
#include "tools/mkdata/font.h"

namespace mkdata {
namespace {

// length * sin / cos, rounded to whole pixels.
int Mul(int length, int q16) { return (length * q16 + 32768) >> 16; }
// amplitude * sin(deg), for the gait cycles.
int Wave(int amplitude, int deg) { return Mul(amplitude, SinQ16(deg)); }
int WaveCos(int amplitude, int deg) { return Mul(amplitude, CosQ16(deg)); }

struct Point {
    int x, y;
};

// Angles are degrees from straight down (limbs) or straight up (torso);
// positive values point forward, the way the figure faces.
struct Pose {
    int lean = 0;                // torso
    int headTilt = 0;            // head, relative to the torso
    int thighN = 0, kneeN = 0;   // near leg: thigh, and how far the shin bends back
    int thighF = 0, kneeF = 0;   // far leg
    int armN = 0, elbowN = 0;    // near arm: upper arm, and how far the forearm bends up
    int armF = 0, elbowF = 0;    // far arm
    int lift = 0;                // feet above the ground (a running stride)
    int shift = 0;               // hip moved back (negative) to keep a reach inside the cell
    bool fixedHip = false;       // the hip at (hipX, hipY) in the cell instead of standing
    int hipX = 0, hipY = 0;
};

Pose Lerp(const Pose& a, const Pose& b, int t, int n) {
    auto l = [&](int va, int vb) { return va + (vb - va) * t / n; };
    Pose p;
    p.lean = l(a.lean, b.lean);
    p.headTilt = l(a.headTilt, b.headTilt);
    p.thighN = l(a.thighN, b.thighN);
    p.kneeN = l(a.kneeN, b.kneeN);
    p.thighF = l(a.thighF, b.thighF);
    p.kneeF = l(a.kneeF, b.kneeF);
    p.armN = l(a.armN, b.armN);
    p.elbowN = l(a.elbowN, b.elbowN);
    p.armF = l(a.armF, b.armF);
    p.elbowF = l(a.elbowF, b.elbowF);
    p.lift = l(a.lift, b.lift);
    p.shift = l(a.shift, b.shift);
    return p;
}

enum class Look { kPlayer, kEnemy1, kEnemy2 };

struct Style {
    Look look;
    Rgb nearColor, farColor, skin, outline, accent;
    int headR, neck, torso, thigh, shin, upperArm, foreArm, foot;
    int legR, armR, torsoR;
};

Style PlayerStyle() {
    return {Look::kPlayer, 0x3478E0, 0x21509A, 0xF2C9A0, kInk, 0xF0C030,
            13, 5, 52, 38, 38, 30, 28, 12, 6, 5, 10};
}
Style Enemy1Style() {
    return {Look::kEnemy1, 0xC0392B, 0x7E2019, 0xD9A77E, 0x200808, 0x5A5F66,
            14, 5, 50, 36, 36, 30, 28, 14, 8, 7, 15};
}
Style Enemy2Style() {
    return {Look::kEnemy2, 0x2E8B57, 0x1D5233, 0xC8B090, 0x081810, 0xFFE040,
            12, 5, 50, 41, 41, 33, 30, 12, 5, 4, 9};
}

// The same look at per-mille size.
Style Scaled(Style s, int perMille) {
    auto k = [&](int v) { return std::max(1, (v * perMille + 500) / 1000); };
    s.headR = k(s.headR);
    s.neck = k(s.neck);
    s.torso = k(s.torso);
    s.thigh = k(s.thigh);
    s.shin = k(s.shin);
    s.upperArm = k(s.upperArm);
    s.foreArm = k(s.foreArm);
    s.foot = k(s.foot);
    s.legR = k(s.legR);
    s.armR = k(s.armR);
    s.torsoR = k(s.torsoR);
    return s;
}

// A point at `length` along the direction `deg` from straight down.
Point Down(Point from, int length, int deg) {
    return {from.x + Mul(length, SinQ16(deg)), from.y + Mul(length, CosQ16(deg))};
}
// ... and from straight up.
Point Up(Point from, int length, int deg) {
    return {from.x + Mul(length, SinQ16(deg)), from.y - Mul(length, CosQ16(deg))};
}

struct Skeleton {
    Point hip, neck, head, shoulder;
    Point kneeN, footN, toeN, kneeF, footF, toeF;
    Point elbowN, handN, elbowF, handF;
};

Skeleton Build(const Style& s, const Pose& p, Point hip) {
    Skeleton k;
    k.hip = hip;
    k.neck = Up(hip, s.torso, p.lean);
    k.head = Up(k.neck, s.neck + s.headR, p.lean + p.headTilt);
    k.shoulder = Up(hip, s.torso - s.torsoR / 2, p.lean);
    k.kneeN = Down(hip, s.thigh, p.thighN);
    k.footN = Down(k.kneeN, s.shin, p.thighN - p.kneeN);
    k.toeN = Down(k.footN, s.foot, p.thighN - p.kneeN + 90);
    k.kneeF = Down(hip, s.thigh, p.thighF);
    k.footF = Down(k.kneeF, s.shin, p.thighF - p.kneeF);
    k.toeF = Down(k.footF, s.foot, p.thighF - p.kneeF + 90);
    k.elbowN = Down(k.shoulder, s.upperArm, p.armN);
    k.handN = Down(k.elbowN, s.foreArm, p.armN + p.elbowN);
    k.elbowF = Down(k.shoulder, s.upperArm, p.armF);
    k.handF = Down(k.elbowF, s.foreArm, p.armF + p.elbowF);
    return k;
}

// Draws the figure facing right into the cell (cx, cy, cw, ch), standing on
// groundY (cell row) with its hip near the cell's middle; mirrored when
// faceLeft. Colours are washed out when faint (an unused cell).
void DrawFigure(Canvas& c, int cx, int cy, int cw, int ch, int groundY, bool faceLeft,
                const Style& style, const Pose& pose, bool faint) {
    Style s = style;
    if (faint) {
        const Rgb grey = 0xB8B8B8;
        s.nearColor = Mix(s.nearColor, grey, 190);
        s.farColor = Mix(s.farColor, grey, 190);
        s.skin = Mix(s.skin, grey, 190);
        s.outline = Mix(s.outline, grey, 150);
        s.accent = Mix(s.accent, grey, 190);
    }
    Point hip;
    if (pose.fixedHip) {
        hip = {pose.hipX, pose.hipY};
    } else {
        // Stand the lowest foot (or toe) on the ground.
        const Skeleton probe = Build(s, pose, {0, 0});
        const int low = std::max({probe.footN.y, probe.footF.y, probe.toeN.y, probe.toeF.y});
        hip = {cw / 2 - Mul(s.torso, SinQ16(pose.lean)) / 3 + pose.shift, groundY - s.legR - low - pose.lift};
    }
    const Skeleton k = Build(s, pose, hip);

    c.SetClip(cx, cy, cw, ch);
    auto X = [&](int x) { return cx + (faceLeft ? cw - 1 - x : x); };
    auto Y = [&](int y) { return cy + y; };
    auto limb = [&](Point a, Point b, int r, Rgb color) {
        c.Capsule(X(a.x), Y(a.y), X(b.x), Y(b.y), r + 2, s.outline);
        c.Capsule(X(a.x), Y(a.y), X(b.x), Y(b.y), r, color);
    };
    auto leg = [&](Point knee, Point foot, Point toe, Rgb color) {
        limb(k.hip, knee, s.legR, color);
        limb(knee, foot, s.legR, color);
        limb(foot, toe, s.legR - 1, color);
    };
    auto arm = [&](Point elbow, Point hand, Rgb color) {
        limb(k.shoulder, elbow, s.armR, color);
        limb(elbow, hand, s.armR, color);
        c.Disc(X(hand.x), Y(hand.y), s.armR + 1, s.outline);
        c.Disc(X(hand.x), Y(hand.y), s.armR, s.skin);
    };

    // Far side first, then the body, then the near side.
    arm(k.elbowF, k.handF, s.farColor);
    leg(k.kneeF, k.footF, k.toeF, s.farColor);
    if (s.look == Look::kEnemy2) {
        // A long coat: from the shoulders to below the hip.
        const Point back = Down(k.hip, 28, pose.lean / 3 - 20);
        const Point front = Down(k.hip, 28, pose.lean / 3 + 20);
        c.Triangle(X(k.shoulder.x), Y(k.shoulder.y - 4), X(back.x - 6), Y(back.y),
                   X(front.x + 6), Y(front.y), s.outline);
        c.Triangle(X(k.shoulder.x), Y(k.shoulder.y - 1), X(back.x - 4), Y(back.y - 2),
                   X(front.x + 4), Y(front.y - 2), Mix(s.nearColor, s.farColor, 128));
    }
    limb(k.hip, k.neck, s.torsoR, s.nearColor);
    if (s.look == Look::kPlayer) {
        // A scarf trailing behind the neck.
        const Point a = {k.neck.x - 6, k.neck.y + 2};
        const Point b = {k.neck.x - 20, k.neck.y + 8};
        const Point d = {k.neck.x - 30, k.neck.y + 4};
        limb(k.neck, a, 3, s.accent);
        limb(a, b, 3, s.accent);
        limb(b, d, 2, s.accent);
    }
    if (s.look == Look::kEnemy1) {
        // A belt across the broad body.
        const Point l = Up(k.hip, 8, pose.lean);
        limb({l.x - 3, l.y}, {l.x + 3, l.y}, 3, s.accent);
    }
    // Head.
    c.Disc(X(k.head.x), Y(k.head.y), s.headR + 2, s.outline);
    c.Disc(X(k.head.x), Y(k.head.y), s.headR, s.skin);
    const Point eye = {k.head.x + s.headR / 2, k.head.y - 2};
    if (s.look == Look::kEnemy1) {
        // A helmet: the top half of the head, with a brim to the front.
        c.SetClip(cx, cy, cw, std::max(0, Y(k.head.y - 1) - cy));
        c.Disc(X(k.head.x), Y(k.head.y), s.headR + 2, s.outline);
        c.Disc(X(k.head.x), Y(k.head.y), s.headR, s.accent);
        c.SetClip(cx, cy, cw, ch);
        limb({k.head.x - s.headR, k.head.y - 1}, {k.head.x + s.headR + 5, k.head.y - 1}, 2, s.accent);
        c.Fill(X(eye.x) - 1, Y(eye.y) + 2, 3, 3, s.outline);
    } else if (s.look == Look::kEnemy2) {
        // A visor across the eyes, to the front.
        limb({k.head.x, k.head.y - 3}, {k.head.x + s.headR + 2, k.head.y - 3}, 2, s.accent);
    } else {
        c.Fill(X(eye.x) - 1, Y(eye.y) - 1, 3, 3, s.outline);
        // Hair on the back of the head.
        c.Disc(X(k.head.x - s.headR / 2), Y(k.head.y - s.headR / 2), s.headR / 2, 0x4A3020);
    }
    leg(k.kneeN, k.footN, k.toeN, s.nearColor);
    arm(k.elbowN, k.handN, s.nearColor);
    c.ResetClip();
}

// ---- Poses --------------------------------------------------------------

Pose Stand() {
    Pose p;
    p.lean = 2;
    p.thighN = 5;
    p.kneeN = 3;
    p.thighF = -5;
    p.kneeF = 3;
    p.armN = -8;
    p.elbowN = 10;
    p.armF = 8;
    p.elbowF = 10;
    return p;
}

// Phase i of n of the walking cycle.
Pose Walk(int i, int n) {
    const int a = 360 * i / n;
    Pose p;
    p.lean = 4;
    p.thighN = Wave(26, a);
    p.kneeN = 6 + std::max(0, WaveCos(30, a));
    p.thighF = -Wave(26, a);
    p.kneeF = 6 + std::max(0, -WaveCos(30, a));
    p.armN = -Wave(24, a);
    p.elbowN = 20;
    p.armF = Wave(24, a);
    p.elbowF = 20;
    return p;
}

Pose Run(int i, int n) {
    const int a = 360 * i / n;
    Pose p;
    p.lean = 18;
    p.thighN = Wave(42, a);
    p.kneeN = 20 + std::max(0, WaveCos(65, a));
    p.thighF = -Wave(42, a);
    p.kneeF = 20 + std::max(0, -WaveCos(65, a));
    p.armN = -Wave(45, a);
    p.elbowN = 85;
    p.armF = Wave(45, a);
    p.elbowF = 85;
    p.lift = std::abs(Wave(7, 2 * a));
    return p;
}

Pose Sneak(int i, int n) {
    const int a = 360 * i / n;
    Pose p;
    p.lean = 26;
    p.headTilt = -10;
    p.thighN = 24 + Wave(20, a);
    p.kneeN = 58 + std::max(0, WaveCos(20, a));
    p.thighF = 24 - Wave(20, a);
    p.kneeF = 58 + std::max(0, -WaveCos(20, a));
    p.armN = 38 + Wave(6, a);
    p.elbowN = 55;
    p.armF = 30 - Wave(6, a);
    p.elbowF = 60;
    return p;
}

Pose StrikeKey(int key) {
    Pose p;
    switch (key) {
        case 0:  // wind-up: fist drawn back
            p.lean = -6; p.armN = -55; p.elbowN = 105; p.armF = 30; p.elbowF = 70;
            p.thighN = 16; p.kneeN = 12; p.thighF = -16; p.kneeF = 10;
            break;
        case 1:  // full reach: the near arm straight forward
            p.lean = 18; p.armN = 90; p.elbowN = 0; p.armF = -30; p.elbowF = 45;
            p.thighN = 32; p.kneeN = 14; p.thighF = -28; p.kneeF = 6; p.shift = -10;
            break;
        default:  // recovering
            p.lean = 5; p.armN = 15; p.elbowN = 50; p.armF = 0; p.elbowF = 25;
            p.thighN = 9; p.kneeN = 5; p.thighF = -9; p.kneeF = 5;
            break;
    }
    return p;
}

// Phase i (0 to 10) of the strike: wind-up, reach (held around the hit test),
// recovery.
Pose Strike(int i) {
    if (i <= 3) return Lerp(StrikeKey(0), StrikeKey(1), i, 3);
    if (i <= 6) return StrikeKey(1);
    return Lerp(StrikeKey(1), StrikeKey(2), i - 6, 4);
}

Pose Hold(bool second) {
    Pose p;
    p.lean = second ? 22 : 12;
    p.armN = second ? 86 : 70;
    p.elbowN = second ? 5 : 18;
    p.armF = second ? 80 : 64;
    p.elbowF = second ? 8 : 22;
    p.thighN = second ? 30 : 20;
    p.kneeN = second ? 16 : 10;
    p.thighF = second ? -30 : -20;
    p.kneeF = second ? 5 : 10;
    p.shift = -14;
    return p;
}

Pose Mash(bool pressed) {
    Pose p;
    p.lean = pressed ? 16 : 8;
    p.armN = pressed ? 42 : 60;
    p.elbowN = pressed ? 0 : 70;
    p.armF = pressed ? 32 : 48;
    p.elbowF = pressed ? 0 : 60;
    p.thighN = 12;
    p.kneeN = pressed ? 14 : 4;
    p.thighF = -12;
    p.kneeF = pressed ? 14 : 4;
    return p;
}

// 1: struck, bent back with the arms flung up; 2: doubled over, recovering.
Pose Hurt(int which) {
    Pose p;
    if (which == 1) {
        p.lean = -22; p.headTilt = -18; p.shift = 8;
        p.armN = 118; p.elbowN = 20; p.armF = 100; p.elbowF = 30;
        p.thighN = 18; p.kneeN = 38; p.thighF = -10; p.kneeF = 30;
    } else {
        p.lean = 38; p.headTilt = 10;
        p.armN = 28; p.elbowN = 0; p.armF = 22; p.elbowF = 0;
        p.thighN = 28; p.kneeN = 42; p.thighF = 16; p.kneeF = 36;
    }
    return p;
}

// Enemy 1 turned toward the player in surprise.
Pose Turn() {
    Pose p;
    p.lean = -8; p.headTilt = -6;
    p.armN = 125; p.elbowN = 55; p.armF = 105; p.elbowF = 65;
    p.thighN = 14; p.kneeN = 6; p.thighF = -14; p.kneeF = 6;
    return p;
}

// Enemy 1 held from behind: arms pinned, swung back (first) or forward.
Pose Held(bool second) {
    Pose p;
    p.lean = second ? 14 : -16;
    p.headTilt = second ? 10 : -12;
    p.armN = second ? -28 : -20; p.elbowN = 10;
    p.armF = second ? -40 : -32; p.elbowF = 10;
    p.thighN = second ? 30 : 20; p.kneeN = second ? 22 : 30;
    p.thighF = second ? -22 : -6; p.kneeF = second ? 10 : 22;
    return p;
}

// Enemy 2's lunge, phases 0 to 4: crouch, spring, full reach, grab, recover.
Pose Lunge(int i) {
    Pose p;
    switch (i) {
        case 0:
            p.lean = 36; p.armN = 40; p.elbowN = 60; p.armF = 30; p.elbowF = 70;
            p.thighN = 52; p.kneeN = 85; p.thighF = 22; p.kneeF = 75;
            break;
        case 1:
            p.shift = -12;
            p.lean = 50; p.armN = 82; p.elbowN = 10; p.armF = 74; p.elbowF = 14;
            p.thighN = 40; p.kneeN = 22; p.thighF = -40; p.kneeF = 10;
            break;
        case 2:
            p.shift = -22;
            p.lean = 60; p.armN = 96; p.elbowN = 0; p.armF = 90; p.elbowF = 0;
            p.thighN = 46; p.kneeN = 10; p.thighF = -56; p.kneeF = 0;
            break;
        case 3:
            p.shift = -22;
            p.lean = 62; p.armN = 88; p.elbowN = 40; p.armF = 84; p.elbowF = 45;
            p.thighN = 46; p.kneeN = 12; p.thighF = -52; p.kneeF = 4;
            break;
        default:
            p.lean = 20; p.armN = 30; p.elbowN = 40; p.armF = 20; p.elbowF = 40;
            p.thighN = 22; p.kneeN = 30; p.thighF = -18; p.kneeF = 14;
            break;
    }
    return p;
}

// The defeat's three stages in a 187 x 140 cell: kneeling, falling, lying.
Pose Defeat(int stage) {
    Pose p;
    p.fixedHip = true;
    switch (stage) {
        case 0:
            p.hipX = 88; p.hipY = 90; p.lean = 12; p.headTilt = 18;
            p.thighN = 8; p.kneeN = 96; p.thighF = -4; p.kneeF = 92;
            p.armN = 6; p.elbowN = 12; p.armF = -4; p.elbowF = 10;
            break;
        case 1:
            p.hipX = 76; p.hipY = 98; p.lean = 58; p.headTilt = 10;
            p.thighN = 34; p.kneeN = 100; p.thighF = 22; p.kneeF = 96;
            p.armN = 30; p.elbowN = 10; p.armF = 18; p.elbowF = 10;
            break;
        default:
            p.hipX = 84; p.hipY = 124; p.lean = 90; p.headTilt = 4;
            p.thighN = -88; p.kneeN = 4; p.thighF = -92; p.kneeF = 0;
            p.armN = -84; p.elbowN = 0; p.armF = -80; p.elbowF = 0;
            break;
    }
    return p;
}

// ---- Sheets -------------------------------------------------------------

constexpr int kCellW = 150, kCellH = 180, kColumns = 16, kRows = 8;
constexpr int kGround = 174;  // feet on row 174 of the cell: the shadow's place

struct Cell {
    Pose pose;
    std::string label;
    bool faint = false;
};

Cell Named(const Pose& p, const std::string& label) { return {p, label, false}; }
Cell Unused() { return {Stand(), "UNUSED", true}; }

// The right-facing cell of a row (rows 0, 360, 720, 1080 of the sheets; the
// left-facing rows mirror them, column c showing column 15 - c).
Cell PlayerCell(int row, int col) {
    switch (row) {
        case 0:
            return col == 0 ? Named(Stand(), "STAND") : Named(Walk(col - 1, 15), "WALK " + std::to_string(col));
        case 1:
            return col == 0 ? Named(Hurt(2), "HURT 2") : Named(Run(col - 1, 15), "RUN " + std::to_string(col));
        case 2:
            return col == 0 ? Named(Hurt(1), "HURT 1") : Named(Sneak(col - 1, 15), "SNEAK " + std::to_string(col));
        default:
            if (col == 0) return Named(Mash(false), "MASH A");
            if (col == 1) return Named(Mash(true), "MASH B");
            if (col == 2) return Unused();
            if (col <= 13) return Named(Strike(col - 3), "STRIKE " + std::to_string(col - 2));
            return Named(Hold(col == 15), col == 14 ? "HOLD A" : "HOLD B");
    }
}

Cell EnemyMoveCell(int row, int col) {
    if (row == 0) {
        return col == 0 ? Named(Stand(), "STAND") : Named(Walk(col - 1, 15), "WALK " + std::to_string(col));
    }
    // Column 0 of the running row continues the cycle (phase 15 = phase 0 - 1).
    return Named(Run(col == 0 ? 14 : col - 1, 15), "RUN " + std::to_string(col));
}

// Row 720 (and the unused rows) of the enemy sheets, by column; the right half
// of row 720 mirrors its left half.
Cell Enemy1PoseCell(int col) {
    switch (col) {
        case 0: return Named(Stand(), "STAND");
        case 1: return Named(Turn(), "TURN");
        case 6: return Named(Held(false), "HELD A");
        case 7: return Named(Held(true), "HELD B");
        default: return Unused();
    }
}

Cell Enemy2PoseCell(int col) {
    if (col <= 4) return Named(Lunge(col), "LUNGE " + std::to_string(col + 1));
    return Unused();
}

void DrawCellLabel(Canvas& c, int x, int y, const std::string& label, bool faint) {
    DrawText(c, x + 3, y + 2, label, faint ? 0x9A9A9A : 0x303030);
}

}  // namespace

void DrawCharacterSheet(Canvas& c, const ImageSpec& item) {
    const bool player = item.name == "c-01";
    const Style style = player ? PlayerStyle() : item.name == "c-11" ? Enemy1Style() : Enemy2Style();
    for (int row = 0; row < kRows; ++row) {
        for (int col = 0; col < kColumns; ++col) {
            const int base = row / 2;        // 0 walk, 1 run, 2 sneak / poses, 3 strike
            const bool leftRow = row % 2 == 1;
            Cell cell;
            bool faceLeft = leftRow;
            if (player) {
                cell = PlayerCell(base, leftRow ? 15 - col : col);
            } else if (base <= 1) {
                cell = EnemyMoveCell(base, leftRow ? 15 - col : col);
            } else if (base == 2 && !leftRow) {
                // The pose row: the left half faces right, the right half is
                // its mirror (column c shows column 15 - c facing left).
                const int k = col < 8 ? col : 15 - col;
                cell = item.name == "c-11" ? Enemy1PoseCell(k) : Enemy2PoseCell(k);
                faceLeft = col >= 8;
            } else {
                cell = Unused();
                faceLeft = leftRow;
            }
            const int x = col * kCellW, y = row * kCellH;
            DrawFigure(c, x, y, kCellW, kCellH, kGround, faceLeft, style, cell.pose, cell.faint);
            DrawCellLabel(c, x, y, cell.label, cell.faint);
        }
    }
}

void DrawDefeatSheet(Canvas& c, const ImageSpec&) {
    // Cells 187 x 140: srcX 0 facing right, 187 facing left; srcY 0, 140, 280.
    const char* labels[3] = {"DOWN 1", "DOWN 2", "DOWN 3"};
    for (int stage = 0; stage < 3; ++stage) {
        for (int side = 0; side < 2; ++side) {
            const int x = side * 187, y = stage * 140;
            DrawFigure(c, x, y, 187, 140, 134, side == 1, PlayerStyle(), Defeat(stage), false);
            DrawCellLabel(c, x, y, labels[stage], false);
        }
    }
}

void DrawSpeedFigure(Canvas& c, const ImageSpec&) {
    // Cells 180 x 165 in two columns of five; the cycle runs down the first
    // column, then down the second.
    const Style style = Scaled(PlayerStyle(), 900);
    for (int col = 0; col < 2; ++col) {
        for (int row = 0; row < 5; ++row) {
            const int phase = col * 5 + row;
            const int x = col * 180, y = row * 165;
            DrawFigure(c, x, y, 180, 165, 160, false, style, Run(phase, 10), false);
            DrawCellLabel(c, x, y, "RUN " + std::to_string(phase + 1), false);
        }
    }
}

void DrawShadow(Canvas& c, const ImageSpec&) {
    const int w = c.width(), h = c.height();
    c.Ellipse(w / 2, h / 2, w / 2 - 2, h / 2 - 2, 0x202020);
    c.Ellipse(w / 2, h / 2, w / 2 - 8, h / 2 - 4, 0x101010);
}

}  // namespace mkdata
