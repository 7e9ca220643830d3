// Themed buttons, check boxes, arrows and the small menu sheets: pixel art on integer
// coordinates, antialiasing off. Button sheets stack three 20-pixel states from the top:
// normal, highlight, pressed.

#include <cmath>

#include "tools/packgen/Modules.h"
#include "tools/packgen/atlas/AtlasWriter.h"
#include "tools/packgen/core/Generator.h"
#include "tools/packgen/shapes/Shapes.h"

namespace packgen {

using namespace shapes;

namespace {

struct StateColours {
    uint32_t face, light, dark, outline;
};
// Slate for the resting state, a teal glow under the pointer, a sunk darker slate when held.
constexpr StateColours kStates[3] = {
    {0x5B5870, 0x8C89A3, 0x37344A, 0x14121C},
    {0x2F8F86, 0x6FD1C4, 0x1B5A55, 0x0B2523},
    {0x3A374C, 0x28263A, 0x5B5870, 0x14121C},
};
constexpr StateColours kLocked = {0x4A4850, 0x66646C, 0x2E2C33, 0x121116};

// One 20-pixel-high state of a button: outline, bevel, a row of flecks on the face.
void buttonState(cairo_t* cr, int y0, int w, int h, const StateColours& c, uint32_t seed) {
    fillBox(cr, 0, y0, w, h, c.outline);
    bevelBox(cr, 1, y0 + 1, w - 2, h - 2, c.face, c.light, c.dark, 2);
    // Flecks keep large faces from looking flat; they avoid the nine-slice corners.
    for (int x = 4; x < w - 4; ++x)
        for (int y = y0 + 4; y < y0 + h - 4; ++y)
            if (hash01(x, y, seed) < 0.06) fillBox(cr, x, y, 1, 1, shade(c.face, 0.88));
}

Image buttonSheet(int w, bool locked, uint32_t seed) {
    Image img(w, 60);
    Canvas cr(img, false);
    for (int s = 0; s < 3; ++s) buttonState(cr, s * 20, w, 20, locked ? kLocked : kStates[s], seed + s);
    if (locked) {
        // A hatch across the face and a small padlock at the right end.
        for (int s = 0; s < 3; ++s) {
            for (int x = 3; x < w - 3; ++x)
                for (int y = s * 20 + 3; y < s * 20 + 17; ++y)
                    if ((x + y) % 6 == 0) fillBox(cr, x, y, 1, 1, 0x3A3840);
            int lx = w - 12, ly = s * 20 + 6;
            fillBox(cr, lx + 1, ly, 5, 1, 0xB8B4A0);
            fillBox(cr, lx, ly + 1, 1, 3, 0xB8B4A0);
            fillBox(cr, lx + 6, ly + 1, 1, 3, 0xB8B4A0);
            fillBox(cr, lx - 1, ly + 4, 9, 5, 0xD9B54A);
            fillBox(cr, lx + 3, ly + 6, 1, 2, 0x5A4410);
        }
    }
    return img;
}

Image languageButton() {
    Image img = buttonSheet(20, false, 31);
    Canvas cr(img, false);
    for (int s = 0; s < 3; ++s) {
        int cx = 10, cy = s * 20 + 10 + (s == 2 ? 1 : 0);
        // A globe: a disc of sea with two land bands and a meridian.
        for (int y = -6; y <= 6; ++y)
            for (int x = -6; x <= 6; ++x) {
                if (x * x + y * y > 38) continue;
                uint32_t c = 0x3B7DD8;
                if ((y == -3 && x > -4 && x < 3) || (y == 1 && x > -2 && x < 5) ||
                    (y == 2 && x > -1 && x < 4))
                    c = 0x5DBE5A;
                if (x == 0 || x * x + y * y > 30) c = shade(c, 0.7);
                fillBox(cr, cx + x, cy + y, 1, 1, c);
            }
    }
    return img;
}

Image checkboxes() {
    Image img(20, 60);
    Canvas cr(img, false);
    for (int s = 0; s < 3; ++s) {
        const StateColours& c = kStates[s];
        fillBox(cr, 0, s * 20, 20, 20, c.outline);
        bevelBox(cr, 1, s * 20 + 1, 18, 18, c.face, c.light, c.dark, 2);
        // The well the tick sits in.
        bevelBox(cr, 4, s * 20 + 4, 12, 12, 0x1C1A26, c.dark, c.light, 1);
    }
    return img;
}

Image checkmark() {
    Image img(20, 20);
    Canvas cr(img, false);
    // A thick tick: a short stroke down-right, then a long one up-right, with a dark rim.
    const int pts[][2] = {{4, 10},  {5, 11},  {6, 12}, {7, 13}, {8, 14}, {9, 13}, {10, 12},
                          {11, 11}, {12, 10}, {13, 9}, {14, 8}, {15, 7}, {16, 6}, {17, 5}};
    for (auto& p : pts) fillBox(cr, p[0] - 1, p[1] - 1, 4, 4, 0x0E2A14);
    for (auto& p : pts) fillBox(cr, p[0], p[1], 2, 2, 0x6BE36B);
    for (auto& p : pts) fillBox(cr, p[0], p[1], 1, 1, 0xC8FFC0);
    return img;
}

// A triangle pointing sideways in each 11x17 cell: outline, face, a light upper edge.
Image arrow(bool left) {
    Image img(11, 51);
    Canvas cr(img, false);
    // Inside the triangle with its tip at column 1 and its base at column 9 (for "left").
    auto inside = [](double x, double y, double grow) {
        double half = (x - 1 + grow) * 7.0 / 8.0 + grow;
        return x >= 1 - grow && x <= 9 + grow && std::abs(y - 8) <= half;
    };
    for (int s = 0; s < 3; ++s) {
        const StateColours& c = kStates[s];
        int dy = s * 17 + (s == 2 ? 1 : 0);
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 11; ++x) {
                double px = left ? x : 10 - x, py = y - (s == 2 ? 1 : 0);
                if (py < 0 || dy - s * 17 + y >= 17) continue;
                uint32_t colour;
                if (inside(px, py, 0))
                    colour = py < 8 - (px - 1) * 7.0 / 8.0 + 1.5
                                 ? c.light
                                 : (py > 8 + (px - 1) * 7.0 / 8.0 - 1.5 ? c.dark : c.face);
                else if (inside(px, py, 1))
                    colour = c.outline;
                else
                    continue;
                fillBox(cr, x, s * 17 + y, 1, 1, colour);
            }
        (void)dy;
    }
    return img;
}

Image healthBars() {
    Image img(84, 9);
    Canvas cr(img, false);
    // Frame 0: the classic two-tone bar.
    fillBox(cr, 0, 1, 42, 7, 0x0A0A10);
    fillBox(cr, 1, 2, 20, 5, 0xD8473F);
    fillBox(cr, 21, 2, 20, 5, 0x3FBF6A);
    fillBox(cr, 1, 2, 40, 1, 0xFFFFFF, 0.35);
    // Frame 1: a row of hearts.
    for (int i = 0; i < 5; ++i) {
        int x = 42 + 1 + i * 8, y = 1;
        const char* rows[] = {".##.##.", "#######", "#######", ".#####.", "..###..", "...#..."};
        for (int r = 0; r < 6; ++r)
            for (int k = 0; k < 7; ++k)
                if (rows[r][k] == '#')
                    fillBox(cr, x + k, y + r + 1, 1, 1, r == 1 && k == 1 ? 0xFFB0B0 : 0xE0303A);
    }
    return img;
}

Image tile(const uint32_t* palette, int n, uint32_t seed, bool specks) {
    Image img = noiseTile(16, palette, n, seed);
    if (specks) {
        Canvas cr(img, false);
        for (int i = 0; i < 5; ++i) {
            int x = hash(i, 1, seed) % 16, y = hash(i, 2, seed) % 16;
            fillBox(cr, x, y, 1, 1, 0x3EE8E0);
        }
    }
    return img;
}

}  // namespace

void addButtons(Generator& g) {
    struct Sheet {
        const char* name;
        int width;
    };
    for (Sheet s : {Sheet{"button_small", 98}, Sheet{"button_medium", 150}, Sheet{"button_large", 200},
                    Sheet{"button_square", 20}, Sheet{"button_medium_locked", 150}}) {
        std::string path = std::string("assets/images/qzButton/") + s.name + ".png";
        bool locked = std::string(s.name).ends_with("locked");
        g.add("buttons", path, [path, s, locked](Output& out) {
            out.writePng(path, buttonSheet(s.width, locked, s.width), 2.5);
        });
    }
    g.add("buttons", "assets/images/qzButton/button_language.png", [](Output& out) {
        out.writePng("assets/images/qzButton/button_language.png", languageButton(), 2.5);
    });
    g.add("buttons", "assets/images/qzButton/checkboxes.png",
          [](Output& out) { out.writePng("assets/images/qzButton/checkboxes.png", checkboxes(), 2.5); });
    g.add("buttons", "assets/images/qzButton/checkmark.png",
          [](Output& out) { out.writePng("assets/images/qzButton/checkmark.png", checkmark(), 2.5); });
    g.add("buttons", "assets/images/qzButton/arrow_left.png",
          [](Output& out) { out.writePng("assets/images/qzButton/arrow_left.png", arrow(true), 5); });
    g.add("buttons", "assets/images/qzButton/arrow_right.png",
          [](Output& out) { out.writePng("assets/images/qzButton/arrow_right.png", arrow(false), 5); });
    g.add("buttons", "assets/images/healthBars.png",
          [](Output& out) { out.writePng("assets/images/healthBars.png", healthBars(), 3); });
    g.add("buttons", "assets/images/bg_images/dirt.png", [](Output& out) {
        static const uint32_t kDirt[] = {0x4A3323, 0x5C4030, 0x6B4C38, 0x7A5942, 0x5A3E2C};
        out.writePng("assets/images/bg_images/dirt.png", tile(kDirt, 5, 11, false), 6);
    });
    g.add("buttons", "assets/images/bg_images/sculk.png", [](Output& out) {
        static const uint32_t kSculk[] = {0x061A22, 0x0B2630, 0x0F3240, 0x0A2A36, 0x123C4A};
        out.writePng("assets/images/bg_images/sculk.png", tile(kSculk, 5, 23, true), 6);
    });
}

}  // namespace packgen
