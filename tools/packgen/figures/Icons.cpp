// Health icons: head portraits in three moods (neutral, losing, winning), 150 x 150 each.
// They are drawn on a 30 x 30 grid and scaled up five times: the cast's own rigs for the
// singers of the first songs, hand-placed blocks for the other heads. All face right; the
// game mirrors the player's.

#include <cmath>
#include <functional>

#include "tools/packgen/Modules.h"
#include "tools/packgen/core/Generator.h"
#include "tools/packgen/figures/Cast.h"
#include "tools/packgen/shapes/Shapes.h"

namespace packgen {

using namespace figures;
using shapes::setColour;

namespace {

// 30 grid units times 5 give the 150 pixels of an icon.
constexpr int kGrid = 30, kZoom = 5;

// [SECTION] Grid helpers

void px(cairo_t* cr, int x, int y, int w, int h, uint32_t c) {
    cairo_rectangle(cr, x, y, w, h);
    setColour(cr, c);
    cairo_fill(cr);
}

// Hard edges: alpha to 0 or 255 (colours kept), then a one-pixel dark rim around the shape.
void snapAndRim(Image& img, uint32_t rim) {
    // Works in two passes. The first records which pixels are solid, and the second reads only
    // that record, so rim pixels don't count as shape and the rim stays one pixel thick.
    int w = img.width(), h = img.height();
    std::vector<bool> solid(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t p = img.pixel(x, y);
            unsigned a = p >> 24;
            // Pixels under alpha 110 are cleared; the rest become fully opaque.
            bool on = a >= 110;
            solid[size_t(y) * w + x] = on;
            if (!on) {
                img.setPixel(x, y, 0);
            } else if (a < 255) {
                // Un-premultiply into an opaque pixel.
                unsigned r = std::min(255u, ((p >> 16) & 255) * 255 / a),
                         g = std::min(255u, ((p >> 8) & 255) * 255 / a),
                         b = std::min(255u, (p & 255) * 255 / a);
                img.setPixel(x, y, 0xFF000000u | (r << 16) | (g << 8) | b);
            }
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Solid pixels are skipped, so the rim only fills empty ones around the shape and
            // never eats into it.
            if (solid[size_t(y) * w + x]) continue;
            bool near = false;
            for (int d = 0; d < 4 && !near; ++d) {
                // d steps through right, left, below and above. Diagonal neighbours don't count,
                // so an outer corner is left without a rim pixel. A shape touching the cell's
                // border has no room for a rim there.
                int nx = x + (d == 0) - (d == 1), ny = y + (d == 2) - (d == 3);
                near = nx >= 0 && ny >= 0 && nx < w && ny < h && solid[size_t(ny) * w + nx];
            }
            if (near) img.setPixel(x, y, 0xFF000000u | rim);
        }
}

using HeadPainter = std::function<void(cairo_t*, Mood)>;

// One 30 x 30 cell per mood, side by side, scaled up.
Image sheetOf(const HeadPainter& paint, int cellW = kGrid, bool rim = true) {
    // Each mood is painted and rimmed in a cell of its own before it is copied over, so neither a
    // drawing nor its rim can spill into the next mood. The columns follow the values 0, 1 and 2
    // of Mood. The inner block ends the canvas before the cell's pixels are read and changed
    // directly.
    Image small(cellW * 3, kGrid);
    for (int m = 0; m < 3; ++m) {
        Image cell(cellW, kGrid);
        {
            Canvas cr(cell, false);
            paint(cr, Mood(m));
        }
        if (rim) snapAndRim(cell, 0x120C1C);
        small.blit(cell, m * cellW, 0);
    }
    // Scaling comes last and without smoothing, so each grid pixel, the rim included, becomes an
    // even 5 x 5 block. Three cells of 30 give a sheet of 450 x 150.
    return small.scaledNearest(kZoom);
}

// [SECTION] Heads from the cast's rigs

Pose moodPose(Pose p, Mood mood) {
    // Works on its own copy of the rest pose, so one mood can't leak into the next. Neutral keeps
    // the pose as it is, while the others override only the numbers listed.
    switch (mood) {
        case Mood::Neutral: break;
        case Mood::Losing:
            p.set("eyes", 2).set("smile", -1).set("brow", 0.9).set("mouth", 0).set("lookY", 0.6);
            break;
        case Mood::Winning: p.set("eyes", 1).set("mouth", 0.7).set("brow", 0.6); break;
    }
    return p;
}

// Draws a smooth rig's head into the small cell (antialiased, then snapped by sheetOf).
HeadPainter rigHead(const Rig& rig, Pose rest, double scale, double rootX, double rootY, bool mirror,
                    bool smooth = true) {
    // The rig is held by reference and the pose by copy, so the painter must not outlive the rig.
    // The icon table below builds and uses each painter within one expression.
    return [&rig, rest, scale, rootX, rootY, mirror, smooth](cairo_t* cr, Mood mood) {
        if (smooth) cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
        Pose p = moodPose(rest, mood);
        // A mirrored figure gets the opposite lookX, so that after the flip the pupils still turn
        // to the right, the way all the heads face.
        p.values["lookX"] = mirror ? -0.4 : 0.4;
        if (mood == Mood::Losing) p.values["tint"] = 0;
        // The callers put the root at a height of 55 to 67, well below the 30 rows of the cell, so
        // only the top of the figure falls inside it.
        rig.draw(cr, p, rootX, rootY, scale, mirror);
        // Painted after the rig and in plain cell coordinates, so the drop stays at the upper
        // right whether or not the figure is mirrored.
        if (mood == Mood::Losing) {
            // A drop of sweat.
            px(cr, 22, 6, 2, 3, 0x8FD8FF);
            px(cr, 23, 5, 1, 1, 0x8FD8FF);
        }
    };
}

// [SECTION] Hand-placed heads

void eyes2(cairo_t* cr, int y, int lx, int rx, uint32_t white, uint32_t pupil, Mood m) {
    // lx and rx are the left columns of two 3 x 3 eyes and y is their top row. The 2 x 2 pupils
    // fill the lower right corner, which makes the head look right. Winning shuts each eye to a
    // line on the middle row; losing lays a black lid over the top row, just above the pupils.
    if (m == Mood::Winning) {
        px(cr, lx, y + 1, 3, 1, pupil);
        px(cr, rx, y + 1, 3, 1, pupil);
        return;
    }
    px(cr, lx, y, 3, 3, white);
    px(cr, rx, y, 3, 3, white);
    px(cr, lx + 1, y + 1, 2, 2, pupil);
    px(cr, rx + 1, y + 1, 2, 2, pupil);
    if (m == Mood::Losing) {
        px(cr, lx, y, 3, 1, 0x000000);
        px(cr, rx, y, 3, 1, 0x000000);
    }
}

void noneHead(cairo_t* cr, Mood m) {
    px(cr, 6, 5, 18, 20, 0x6A6A78);
    px(cr, 7, 6, 16, 18, 0x8A8A9A);
    // A question mark.
    uint32_t q = m == Mood::Losing ? 0x5A5A68 : 0xF0F0F5;
    px(cr, 12, 9, 6, 2, q);
    px(cr, 17, 10, 2, 4, q);
    px(cr, 14, 14, 3, 2, q);
    px(cr, 14, 16, 2, 2, q);
    px(cr, 14, 20, 2, 2, q);
}

// A raider in a grey hood with a long nose and a heavy brow.
void pillagerHead(cairo_t* cr, Mood m) {
    px(cr, 5, 3, 20, 24, 0x2E2F38);  // hood
    px(cr, 8, 7, 14, 18, 0x9AA0A0);  // face
    px(cr, 8, 7, 14, 2, 0x7E8484);
    px(cr, 9, 11, 12, 1, 0x2B2222);  // brow
    // The eyes fill columns 10 to 12 and 17 to 19, right under the brow, and leave 14 to 16 free
    // for the nose.
    eyes2(cr, 12, 10, 17, 0xE8E8E8, 0x3E7A4A, m);
    px(cr, 14, 13, 3, 7, 0x82888A);  // nose
    int my = m == Mood::Winning ? 21 : 22;
    px(cr, 11, my, 9, 1, 0x3A2A2A);
    if (m == Mood::Winning) px(cr, 12, 22, 7, 1, 0xE8E8E8);
    if (m == Mood::Losing) px(cr, 11, 21, 1, 1, 0x3A2A2A), px(cr, 19, 21, 1, 1, 0x3A2A2A);
    px(cr, 5, 25, 20, 3, 0x44303A);  // collar
}

// A green, stitched-up walker with sunken eyes.
void zombieHead(cairo_t* cr, Mood m) {
    px(cr, 6, 4, 18, 22, 0x5E9E4E);
    px(cr, 6, 4, 18, 5, 0x2E4A2A);  // hair
    px(cr, 6, 9, 3, 3, 0x2E4A2A);
    px(cr, 19, 18, 4, 4, 0x4A7E3C);
    px(cr, 9, 12, 4, 3, 0x1E2E1A);
    px(cr, 17, 12, 4, 3, 0x1E2E1A);
    // When winning, the sockets stay dark with no pupils in them; when losing, the pupils turn a
    // dull red.
    if (m != Mood::Winning) {
        px(cr, 10, 13, 2, 2, m == Mood::Losing ? 0x8A3030 : 0xC8E86A);
        px(cr, 18, 13, 2, 2, m == Mood::Losing ? 0x8A3030 : 0xC8E86A);
    }
    int my = m == Mood::Losing ? 21 : 20;
    px(cr, 10, my, 10, 2, 0x2A1A1A);
    // The stitches at columns 11, 14 and 17 are four rows high over a mouth of two, so they stick
    // out by one row above and below. Starting from my, they follow the mouth when losing lowers
    // it.
    for (int x = 11; x < 20; x += 3) px(cr, x, my - 1, 1, 4, 0xB8C8A0);
    // Winning adds one pixel beyond each end of the mouth and a row higher, which bends it into a
    // smile.
    if (m == Mood::Winning) px(cr, 9, 19, 1, 1, 0x2A1A1A), px(cr, 20, 19, 1, 1, 0x2A1A1A);
}

// A broad, eyeless deep dweller with two glowing feelers; 50 x 30.
void wardenHead(cairo_t* cr, Mood m) {
    uint32_t glow = m == Mood::Losing ? 0x2A7A86 : 0x5FF5FF;
    // Apart from the teeth, the blocks pair up around column 25, the middle of the wide cell: a
    // feeler at 2 to 10 answers one at 40 to 48. Moving one side means moving the other.
    px(cr, 2, 2, 8, 10, 0x0E3A44);
    px(cr, 40, 2, 8, 10, 0x0E3A44);
    px(cr, 3, 3, 4, 6, glow);
    px(cr, 43, 3, 4, 6, glow);
    px(cr, 10, 5, 30, 22, 0x0B2A32);
    px(cr, 12, 7, 26, 18, 0x134550);
    px(cr, 15, 10, 6, 3, glow);
    px(cr, 29, 10, 6, 3, glow);
    int open = m == Mood::Winning ? 5 : 3;
    px(cr, 18, 18, 14, open, 0x04161A);
    for (int x = 19; x < 32; x += 3) px(cr, x, 18, 1, 1, 0xD8F0E8);
    px(cr, 22, 25, 6, 2, glow);
}

// Shared by both skeletal heads, which differ in their colours. A 2 x 2 spark sits in each 5 x 5
// socket and shrinks to a flat slit when losing.
void skull(cairo_t* cr, Mood m, uint32_t bone, uint32_t shade, uint32_t socket, uint32_t spark) {
    px(cr, 6, 4, 18, 18, bone);
    px(cr, 6, 18, 18, 4, shade);
    px(cr, 9, 22, 12, 4, bone);
    px(cr, 8, 10, 5, 5, socket);
    px(cr, 17, 10, 5, 5, socket);
    if (m != Mood::Losing) {
        px(cr, 10, 12, 2, 2, spark);
        px(cr, 19, 12, 2, 2, spark);
    } else {
        px(cr, 9, 13, 3, 1, spark);
        px(cr, 18, 13, 3, 1, spark);
    }
    px(cr, 14, 16, 2, 2, socket);
    // The dark strips are the gaps between the teeth, at columns 10 to 18 in steps of 2. Winning
    // lengthens them from 2 to 3 of the jaw's 4 rows.
    int teeth = m == Mood::Winning ? 3 : 2;
    for (int x = 10; x < 20; x += 2) px(cr, x, 22, 1, teeth, socket);
}

void skellyHead(cairo_t* cr, Mood m) { skull(cr, m, 0xE6E2D6, 0xBDB8A8, 0x2A2620, 0xE8E8E8); }

void witherHead(cairo_t* cr, Mood m) {
    skull(cr, m, 0x2E2E32, 0x1E1E22, 0x0A0A0C, 0xB070FF);
    // The crack goes on after the skull, which would otherwise cover it, and ends at row 9, just
    // above the right socket.
    px(cr, 17, 5, 1, 4, 0x5A5A60);  // a crack
    px(cr, 18, 8, 1, 2, 0x5A5A60);
}

// A snouted, big-eared head: the shared shape of the pig folk.
void pigHead(cairo_t* cr, Mood m, uint32_t skin, uint32_t dark, uint32_t snout, uint32_t extra, bool helmet) {
    // The ears come first so that the head covers their inner two columns. The helmet has to
    // follow the head, as it hides the top rows; extra colours its lower trim and has no effect
    // without a helmet.
    px(cr, 3, 5, 5, 7, dark);
    px(cr, 22, 5, 5, 7, dark);
    px(cr, 6, 5, 18, 20, skin);
    if (helmet) {
        px(cr, 5, 3, 20, 6, 0x2A2A30);
        px(cr, 5, 8, 20, 1, extra);
    }
    eyes2(cr, 11, 8, 19, 0xFFFFFF, 0x2A1A10, m);
    px(cr, 10, 15, 10, 6, snout);
    px(cr, 12, 17, 2, 2, dark);
    px(cr, 16, 17, 2, 2, dark);
    px(cr, 8, 22, 2, 3, 0xF5EBD0);
    px(cr, 20, 22, 2, 3, 0xF5EBD0);
    // The mouth lies between the tusks at columns 8 to 9 and 20 to 21. Losing draws it a row lower
    // and as wide as that gap, columns 10 to 19.
    if (m == Mood::Winning) px(cr, 11, 22, 8, 1, 0x5A1822);
    if (m == Mood::Losing) px(cr, 10, 23, 10, 1, 0x5A1822);
}

void bruteHead(cairo_t* cr, Mood m) { pigHead(cr, m, 0xD99A7A, 0x9A5E44, 0xE8B090, 0xF2C94C, true); }

void piglinHead(cairo_t* cr, Mood m) {
    pigHead(cr, m, 0xE3A886, 0xA86A4E, 0xF0BCA0, 0xF2C94C, false);
    // Gold pieces at the lower outer corners of the ears, hanging one row below them.
    px(cr, 3, 11, 2, 2, 0xF2C94C);
    px(cr, 25, 11, 2, 2, 0xF2C94C);
}

void zombPigHead(cairo_t* cr, Mood m) {
    pigHead(cr, m, 0xE0A0A8, 0x7DAE5E, 0xC8808C, 0x000000, false);
    // The patches reuse the green of the ears. They must follow pigHead, as the dark block at
    // column 19 replaces the right eye it has drawn with an empty socket. A single bright pixel
    // glows there unless the mood is losing.
    px(cr, 6, 5, 7, 6, 0x7DAE5E);
    px(cr, 19, 19, 5, 5, 0x7DAE5E);
    px(cr, 19, 11, 3, 3, 0x1E2E1A);
    if (m != Mood::Losing) px(cr, 20, 12, 1, 1, 0xE8FF6A);
}

}  // namespace

void addIcons(Generator& g) {
    struct Icon {
        const char* name;
        std::function<Image()> draw;
    };
    // The numbers after each rest pose are the scale and the root's place in grid units, then
    // whether to mirror, then whether to smooth. The two player heads are mirrored, and the small
    // rigs at scale 1 are drawn without smoothing.
    const Icon icons[] = {
        {"none", [] { return sheetOf(noneHead); }},
        {"bf-pixel", [] { return sheetOf(rigHead(playerRig(), playerMoves().rest, 0.21, 15, 62, true)); }},
        {"bf-terravox",
         [] { return sheetOf(rigHead(miniPlayerRig(), miniPlayerRest(), 1, 15, 55, true, false)); }},
        {"gf-pixel",
         [] { return sheetOf(rigHead(partnerRig(), partnerMoves().rest, 0.23, 14.5, 67, false)); }},
        {"gf-terravox",
         [] { return sheetOf(rigHead(partnerRig(), partnerMoves().rest, 0.2, 14.5, 60, false)); }},
        {"old-zombPig",
         [] { return sheetOf(rigHead(boarRig(), boarMoves().rest, 1, 11.5, 57, false, false)); }},
        {"pillager", [] { return sheetOf(pillagerHead); }},
        {"zombolio", [] { return sheetOf(zombieHead); }},
        {"wither-skelly", [] { return sheetOf(witherHead); }},
        {"brute", [] { return sheetOf(bruteHead); }},
        {"skelly", [] { return sheetOf(skellyHead); }},
        {"zombPig", [] { return sheetOf(zombPigHead); }},
        {"piglin", [] { return sheetOf(piglinHead); }},
    };
    for (const Icon& icon : icons) {
        std::string path = std::string("assets/images/icons/icon-") + icon.name + ".png";
        // The lambda keeps copies of the path and the draw function, so it doesn't depend on the
        // local table.
        g.add("icons", path, [path, draw = icon.draw](Output& out) { out.writePng(path, draw(), 0.5); });
    }
    // The warden's picture is one wide frame, shown whatever the mood.
    g.add("icons", "assets/images/icons/icon-warden.png", [](Output& out) {
        // With a single frame there is no need for sheetOf, so its steps are repeated here: paint,
        // close the canvas, snap and rim, then enlarge. The result is 250 x 150.
        Image cell(50, kGrid);
        {
            Canvas cr(cell, false);
            wardenHead(cr, Mood::Neutral);
        }
        snapAndRim(cell, 0x120C1C);
        out.writePng("assets/images/icons/icon-warden.png", cell.scaledNearest(kZoom), 0.5);
    });
}

}  // namespace packgen
