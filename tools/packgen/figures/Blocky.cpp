/*
 * Draws figures made of square blocks and supplies the poses that move them. blockyRig turns a
 * Look into named joints, whose painters hold their own copy of the Look; blockyMoves and
 * BlockyTakes build poses that refer to the same joint names. A pose also carries named values
 * such as "mouth", "eyes" or "guitar", which the painters read through Drawing::value to choose
 * what to draw. Figures face left and y grows downwards, so a negative dx is forward and a
 * negative dy is up. For the optional parts of a Look, a colour of 0 means not set.
 */
#include "tools/packgen/figures/Blocky.h"

#include <cmath>

#include "tools/packgen/shapes/Shapes.h"

namespace packgen::figures {

using shapes::mix;
using shapes::setColour;
using shapes::shade;

namespace {

// Starts with a fresh path, so nothing left over on the context is filled along with the box.
void box(cairo_t* cr, double x, double y, double w, double h, uint32_t c, double a = 1) {
    cairo_new_path(cr);
    cairo_rectangle(cr, x, y, w, h);
    setColour(cr, c, a);
    cairo_fill(cr);
}

// A box with a one-pixel outline outside it.
void inkBox(cairo_t* cr, double x, double y, double w, double h, uint32_t fill, uint32_t ink) {
    // The ink box goes first and is larger by 1 on each side, so the fill leaves a frame of it: a
    // 4 x 4 box covers 6 x 6 pixels in all.
    box(cr, x - 1, y - 1, w + 2, h + 2, ink);
    box(cr, x, y, w, h, fill);
}

// A shaded box: a light band along the top, a dark one along the bottom and the back.
void blockBox(cairo_t* cr, double x, double y, double w, double h, uint32_t fill, uint32_t ink) {
    inkBox(cr, x, y, w, h, fill, ink);
    box(cr, x, y, w, 1, shade(fill, 1.18));
    box(cr, x, y + h - 1, w, 1, shade(fill, 0.78));
    // Drawn last, so the back edge also takes the top and bottom corners. The back is the right
    // side because figures face left.
    box(cr, x + w - 1, y, 1, h, shade(fill, 0.85));
}

// The stroke is 2 wide and centred on the edge, and the fill then covers its inner half. That
// leaves the same one-pixel outline outside the shape as inkBox.
void outlinedPoly(cairo_t* cr, const std::vector<std::pair<double, double>>& pts, uint32_t fill,
                  uint32_t ink) {
    cairo_new_path(cr);
    polygonPath(cr, pts);
    setColour(cr, ink);
    cairo_set_line_width(cr, 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_stroke_preserve(cr);
    setColour(cr, fill);
    cairo_fill(cr);
}

// A straight limb from an anchor to another joint's origin. Both ends are looked up at drawing
// time, so the limb follows wherever the pose puts the joints. The arguments are captured by value
// because the painter runs after this function has returned.
Painter blockLimb(Anchor from, std::string to, double width, uint32_t fill, uint32_t ink) {
    return [=](const Drawing& d) {
        double ax, ay, bx, by;
        d.place(from, ax, ay);
        d.place({to, 0, 0}, bx, by);
        cairo_t* cr = d.cr;
        // Ink goes first, 2 units wider than the fill, so 1 shows on each side. The end points are
        // already placed, so only the width is multiplied by the scale: width 4 at scale 2 gives
        // 12 for the ink and 8 for the fill.
        for (int pass = 0; pass < 2; ++pass) {
            cairo_new_path(cr);
            cairo_move_to(cr, ax, ay);
            cairo_line_to(cr, bx, by);
            setColour(cr, pass ? fill : ink);
            cairo_set_line_width(cr, (width + (pass ? 0 : 2)) * d.scale);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
            cairo_stroke(cr);
        }
    };
}

// Clamps v to the range 0 to 1 and rounds it to one of steps + 1 whole levels, so openings grow by
// whole pixels: level(0.5, 3) is lround(1.5) = 2.
int level(double v, int steps) { return int(std::lround(std::max(0.0, std::min(1.0, v)) * steps)); }

// [SECTION] Faces

// Eyes and mouth on a head box at (x0, y0) of w x h, facing left.
void face(const Drawing& d, const Look& L, double x0, double y0, double w, double h) {
    cairo_t* cr = d.cr;
    // eyes is a code and not an amount: 1 closes the eyes, 2 lowers the lids, 3 draws crosses and
    // 4 widens white eyes. The head decides which of these codes it shows. Rounding lets a value
    // that is slightly off still pick one.
    int eyes = int(std::lround(d.value("eyes")));
    double look = d.value("lookX");
    // Between -0.3 and 0.3 the gaze stays centred; beyond that the eyes and mouth shift by one
    // whole pixel.
    int lx = look < -0.3 ? -1 : look > 0.3 ? 1 : 0;
    double ey = y0 + std::round(h * 0.42);
    // Both eyes sit towards the left because the head faces that way: on a head 20 wide they start
    // 3 and 10 pixels in, and each is 3 wide.
    double ex[2] = {x0 + std::round(w * 0.14), x0 + std::round(w * 0.52)};
    int ew = std::max(2, int(w / 6)), eh = std::max(2, int(h / 5));
    bool glowing = L.head == Head::Zombie || L.head == Head::Skull || L.head == Head::Boar;
    for (double x : ex) {
        x += lx;
        // A skull has sockets instead of eyes, and codes 1 and 3 just put out the glowing dot. The
        // continue skips the other eye shapes.
        if (L.head == Head::Skull) {
            box(cr, x - 1, ey - 1, ew + 1, eh + 1, 0x0A0808);
            if (eyes != 1 && eyes != 3) box(cr, x + (lx < 0 ? 0 : 1), ey, 1, 1, L.glow, 0.9);
            continue;
        }
        if (eyes == 3) {
            box(cr, x, ey, 1, 1, L.ink);
            box(cr, x + 2, ey, 1, 1, L.ink);
            box(cr, x + 1, ey + 1, 1, 1, L.ink);
            box(cr, x, ey + 2, 1, 1, L.ink);
            box(cr, x + 2, ey + 2, 1, 1, L.ink);
        } else if (eyes == 1) {
            box(cr, x, ey + eh / 2, ew, 1, L.ink);
        } else if (glowing) {
            box(cr, x, ey, ew, eh, 0x101010);
            // The glowing dot sits in the bottom row of the eye, at the left corner when looking
            // left and at the right one otherwise.
            box(cr, x + (lx < 0 ? 0 : ew - 1), ey + eh - 1, 1, 1, L.glow);
            if (eyes == 2) box(cr, x, ey, ew, 1, L.skinDark);
        } else {
            int wide = eyes == 4 ? 1 : 0;
            // Wide eyes add one white row on top and start the pupil a row higher than normal, so
            // white shows both above and below it.
            box(cr, x, ey - wide, ew, eh + wide, 0xFFFFFF);
            box(cr, x + (lx < 0 ? 0 : ew / 2), ey + (eyes == 4 ? 0 : 1), std::max(1, ew / 2), eh - 1, L.eye);
            // The lid is a row of skin over the top of the eye, so it has to come after the white
            // and the pupil.
            if (eyes == 2) box(cr, x, ey, ew, 1, L.skin);
        }
    }
    double brow = d.value("brow");
    // A Raider has a single brow across both eyes. A brow value above 0.3 raises it by one pixel,
    // and one below -0.3 splits it into two stepped strokes.
    if (L.head == Head::Raider || brow != 0) {
        int by = int(ey) - 2 - (brow > 0.3 ? 1 : 0);
        uint32_t bc = L.head == Head::Raider ? 0x1E1A1C : L.ink;
        if (brow < -0.3) {
            box(cr, ex[0] + lx, by, ew, 1, bc);
            box(cr, ex[1] + lx - 1, by + 1, ew, 1, bc);
        } else if (L.head == Head::Raider) {
            box(cr, ex[0] + lx, by, ex[1] - ex[0] + ew, 1, bc);
        }
    }
    double open = d.value("mouth");
    // A mouth of 0.2 gives level 1 and is drawn open, while 0.1 rounds to 0 and counts as shut.
    int m = level(open, 3);
    double mx = x0 + std::round(w * 0.16) + lx, my = y0 + std::round(h * 0.74);
    int mw = std::max(3, int(w * 0.34));
    if (L.head == Head::Skull) {
        box(cr, mx, my - 1, mw + 1, 1 + m, 0x0A0808);
        // Every second pixel along the top of the gap is a tooth. The skull has no lips to smile
        // with, hence the return.
        for (int i = 0; i < mw; i += 2) box(cr, mx + i, my - 1, 1, 1, shade(L.skin, 1.1));
        return;
    }
    if (m > 0)
        box(cr, mx, my - 1, mw, m + 1, 0x5A1822);
    else if (d.value("smile", 0.5) < 0)
        box(cr, mx, my, mw, 1, L.ink);
    else {
        // The raised corners make the smile. smile defaults to 0.5, so a shut mouth smiles unless
        // the pose sets a value below 0.
        box(cr, mx, my, mw, 1, L.ink);
        box(cr, mx - 1, my - 1, 1, 1, L.ink);
        box(cr, mx + mw, my - 1, 1, 1, L.ink);
    }
}

// A snout on the left of a boar head, with the mouth below it.
void snout(const Drawing& d, const Look& L, double x0, double y0, double w, double h, uint32_t c) {
    cairo_t* cr = d.cr;
    int m = level(d.value("mouth"), 3);
    double sw = std::round(w * 0.42), sh = std::round(h * 0.34);
    double sx = x0 - std::round(w * 0.18), sy = y0 + std::round(h * 0.5);
    // The jaw drops as the mouth opens; tusks stand up from it.
    inkBox(cr, sx + 1, sy + sh - 1 + m, std::round(w * 0.6), 3, shade(c, 0.85), L.ink);
    if (m > 0) box(cr, sx + 2, sy + sh - 1, std::round(w * 0.55), m, 0x5A1822);
    box(cr, sx + 2, sy + sh - 3 + m, 2, 3, 0xF5EBD0);
    box(cr, sx + std::round(w * 0.5), sy + sh - 3 + m, 2, 3, 0xF5EBD0);
    // Drawn after the jaw and tusks so that it overlaps them: with the mouth shut the front tusk
    // is hidden, and it appears as the jaw drops by up to 3 pixels.
    blockBox(cr, sx, sy, sw, sh, c, L.ink);
    box(cr, sx + 2, sy + 2, 1, 2, L.ink);
    box(cr, sx + sw - 3, sy + 2, 1, 2, L.ink);
}

// [SECTION] Heads

void paintHead(const Drawing& d, const Look& L) {
    cairo_t* cr = d.cr;
    // The joint is at the middle of the head's bottom edge, so the box runs from y = -h to 0 and
    // the head tilts about the neck.
    double w = L.headW, h = L.headH, x0 = -w / 2, y0 = -h;
    switch (L.head) {
        case Head::Kid: {
            blockBox(cr, x0, y0, w, h, L.skin, L.ink);
            // The beanie is painted later, over the face. The hair spikes would stick out above
            // it, so the hair is left out.
            if (L.beanie) break;
            outlinedPoly(cr,
                         {{x0 - 1, y0 + h * 0.35},
                          {x0 - 1, y0 - 1},
                          {x0 + w * 0.1, y0 - h * 0.28},
                          {x0 + w * 0.28, y0 - h * 0.1},
                          {x0 + w * 0.42, y0 - h * 0.38},
                          {x0 + w * 0.58, y0 - h * 0.1},
                          {x0 + w * 0.75, y0 - h * 0.32},
                          {x0 + w * 0.85, y0 - h * 0.06},
                          {x0 + w + 1, y0 - h * 0.12},
                          {x0 + w + 1, y0 + h * 0.5},
                          {x0 + w * 0.9, y0 + h * 0.3},
                          {x0 + w * 0.7, y0 + h * 0.22},
                          {x0 + w * 0.5, y0 + h * 0.3},
                          {x0 + w * 0.3, y0 + h * 0.2},
                          {x0 + w * 0.12, y0 + h * 0.3}},
                         L.hair, L.ink);
            box(cr, x0 + w * 0.2, y0 - h * 0.05, w * 0.25, 1, L.hairLight);
            box(cr, x0 + w * 0.78, y0 + h * 0.1, 3, 2, L.trim);
            break;
        }
        case Head::Girl: {
            // Buns on top, hair falling behind to the shoulders.
            inkBox(cr, x0 + w * 0.15, y0 - h * 0.3, w * 0.3, h * 0.3, L.hair, L.ink);
            inkBox(cr, x0 + w * 0.6, y0 - h * 0.32, w * 0.3, h * 0.3, L.hair, L.ink);
            // The buns and the long hair are painted before the head box, which covers the parts
            // behind it. The fringe and the side lock come after it.
            inkBox(cr, x0 + w * 0.35, y0, w * 0.75, h * 1.15, shade(L.hair, 0.85), L.ink);
            blockBox(cr, x0, y0, w, h, L.skin, L.ink);
            box(cr, x0 - 1, y0 - 1, w + 2, h * 0.3, L.hair);
            box(cr, x0 + w * 0.7, y0, w * 0.3 + 1, h * 0.55, L.hair);
            box(cr, x0 + w * 0.2, y0 - h * 0.22, w * 0.12, 1, L.hairLight);
            box(cr, x0 + w * 0.1, y0 + h * 0.22, w * 0.3, 1, L.hairLight);
            box(cr, x0 + w * 0.62, y0 - h * 0.08, 3, 2, L.trim);
            break;
        }
        case Head::Zombie: {
            blockBox(cr, x0, y0, w, h, L.skin, L.ink);
            box(cr, x0, y0, w, h * 0.22, L.hair);
            box(cr, x0 + w * 0.6, y0 + h * 0.22, w * 0.4, h * 0.12, L.hair);
            box(cr, x0 + w * 0.1, y0 + h * 0.6, 2, 2, L.skinDark);
            box(cr, x0 + w * 0.75, y0 + h * 0.45, 3, 3, L.skinDark);
            break;
        }
        case Head::Skull: {
            blockBox(cr, x0, y0, w, h, L.skin, L.ink);
            box(cr, x0 + w * 0.75, y0 + h * 0.15, 2, h * 0.3, L.skinDark);
            box(cr, x0 + w * 0.38, y0 + h * 0.6, 2, 2, 0x0A0808);
            break;
        }
        case Head::Boar:
        case Head::Piglin:
        case Head::Brute: {
            uint32_t earC = L.head == Head::Boar ? L.hair : L.skinDark;
            // Both ears are painted before the head box, which hides their inner ends. As ears
            // goes from 0 to 1 the tips move in opposite directions: the left from 0.35 to 0.45 of
            // the head's height, the right from 0.4 to 0.3.
            double flap = d.value("ears");
            outlinedPoly(
                cr, {{x0 + 1, y0 + 2}, {x0 - w * 0.2, y0 + h * (0.35 + 0.1 * flap)}, {x0 + 3, y0 + h * 0.3}},
                earC, L.ink);
            outlinedPoly(cr,
                         {{x0 + w - 2, y0 + 2},
                          {x0 + w * 1.18, y0 + h * (0.4 - 0.1 * flap)},
                          {x0 + w - 3, y0 + h * 0.32}},
                         earC, L.ink);
            blockBox(cr, x0, y0, w, h, L.skin, L.ink);
            if (L.head == Head::Boar) {
                // Rot and a bare patch of skull.
                box(cr, x0 + w * 0.55, y0, w * 0.45, h * 0.4, L.hair);
                box(cr, x0 + w * 0.62, y0 + h * 0.08, w * 0.3, h * 0.22, 0xEDE6D2);
                box(cr, x0 + w * 0.7, y0 + h * 0.14, 2, 1, 0x5A4A40);
            }
            if (L.helmet) {
                box(cr, x0 - 1, y0 - 1, w + 2, h * 0.24, L.helmet);
                box(cr, x0, y0 + h * 0.24 - 2, w, 1, shade(L.helmet, 0.7));
                box(cr, x0 + w * 0.3, y0 - 1, w * 0.12, h * 0.24, shade(L.helmet, 1.2));
            }
            if (L.head == Head::Brute) {
                box(cr, x0 + w * 0.7, y0 + h * 0.3, 1, h * 0.35, shade(L.skin, 0.7));
                box(cr, x0 + w * 0.66, y0 + h * 0.4, 4, 1, shade(L.skin, 0.7));
            }
            box(cr, x0 + w * 0.92, y0 + h * 0.36, 1, 2, 0xF2C94C);
            snout(d, L, x0, y0, w, h, L.head == Head::Boar ? shade(L.skin, 0.92) : shade(L.skin, 1.06));
            break;
        }
        case Head::Raider: {
            blockBox(cr, x0, y0, w, h, L.skin, L.ink);
            box(cr, x0 - 1, y0 - 1, w + 2, h * 0.18, L.hair);
            // The long nose hangs over the mouth.
            inkBox(cr, x0 + w * 0.32, y0 + h * 0.45, w * 0.16, h * 0.32, shade(L.skin, 0.9), L.ink);
            break;
        }
        case Head::Sculk: {
            // The light does not go out at rest: its opacity runs from 0.6 at glow 0 to 1 at glow
            // 1.
            double g = 0.6 + 0.4 * d.value("glow");
            // Two horns to the sides, lit from within.
            for (int side = -1; side <= 1; side += 2) {
                double hx = side < 0 ? x0 - w * 0.22 : x0 + w * 0.9;
                inkBox(cr, hx, y0 - h * 0.35, w * 0.32, h * 0.55, L.hair, L.ink);
                box(cr, hx + 2, y0 - h * 0.28, w * 0.32 - 4, h * 0.4, L.glow, g);
            }
            blockBox(cr, x0, y0, w, h, L.skin, L.ink);
            box(cr, x0, y0 + h * 0.5, w, 2, L.skinDark);
            // No eyes; a wide jaw that opens.
            int m = level(d.value("mouth"), 4);
            box(cr, x0 + w * 0.08, y0 + h * 0.62, w * 0.6, 2 + m, 0x041418);
            for (int i = 0; i < 4; ++i) box(cr, x0 + w * 0.1 + i * w * 0.15, y0 + h * 0.62, 1, 1, 0xB8E8E0);
            box(cr, x0 + w * 0.2, y0 + h * 0.15, w * 0.15, h * 0.08, L.glow, g * 0.5);
            // Returns instead of breaking, because this head has no eyes and takes neither beanie
            // nor snow.
            return;
        }
    }
    face(d, L, x0, y0, w, h);
    if (L.beanie) {
        // This goes over the finished face, so it must end above the eyes: the brim stops at 0.36
        // of the head's height and the eyes start at about 0.42.
        box(cr, x0 - 1, y0 - 3, w + 2, h * 0.36 + 3, L.beanieColour);
        box(cr, x0 - 1, y0 + h * 0.36 - 2, w + 2, 2, L.scarfColour);
        box(cr, x0 + w * 0.4, y0 - 6, 4, 3, L.scarfColour);
    }
    if (d.value("snow") > 0.05) {
        // The snow fades through its opacity, and values up to 0.05 count as none.
        double a = std::min(1.0, d.value("snow"));
        box(cr, x0 - 2, y0 + h * 0.3, w * 0.5, h * 0.45, 0xF4FAFF, a);
        box(cr, x0 - 4, y0 + h * 0.4, 3, 3, 0xF4FAFF, a);
        box(cr, x0 + w * 0.2, y0 + h * 0.2, 3, 2, 0xDDE8F4, a);
    }
}

// [SECTION] Body

void paintTorso(const Drawing& d, const Look& L) {
    cairo_t* cr = d.cr;
    // The joint is at the middle of the bottom edge, so a lean turns the body about the waist.
    double w = L.torsoW, h = L.torsoH, x0 = -w / 2, y0 = -h;
    if (L.ribs) {
        // A bare rib cage round a dark hollow.
        inkBox(cr, x0 + w * 0.35, y0, w * 0.3, h, L.skin, L.ink);
        // The ribs are spaced by h / 4.5: with h = 18 they start 2, 6, 10 and 14 pixels below the
        // top.
        for (int i = 0; i < 4; ++i) box(cr, x0, y0 + 2 + i * h / 4.5, w, 2, L.skin);
        if (L.chest) box(cr, x0 + w * 0.2, y0 + 1, w * 0.6, h * 0.4, L.chest);
        // A rib cage takes none of the clothing, scarf, belt or arrows that follow.
        return;
    }
    blockBox(cr, x0, y0, w, h, L.top, L.ink);
    // A robe wins over a coat when a Look sets both. A figure with neither gets a plain top with a
    // stripe and a hem.
    if (L.robe) {
        box(cr, x0 + w * 0.42, y0, w * 0.16, h, L.topDark);
        box(cr, x0, y0 + h * 0.6, w, 2, L.trim);
    } else if (L.coat) {
        box(cr, x0 + w * 0.46, y0, 1, h, L.topDark);
        for (int i = 0; i < 3; ++i) box(cr, x0 + w * 0.46 - 2, y0 + 3 + i * h / 3.2, 1, 1, L.trim);
        box(cr, x0, y0 + h - 3, w, 2, L.topDark);
    } else {
        box(cr, x0, y0 + h * 0.35, w, 2, L.trim);
        box(cr, x0, y0 + h - 2, w, 2, L.topDark);
    }
    // The plate lies over the clothing and under the scarf and belt, so the order of these blocks
    // matters.
    if (L.chest) {
        box(cr, x0 + 1, y0 + 1, w - 2, h * 0.55, L.chest);
        box(cr, x0 + 1, y0 + 1, w - 2, 1, shade(L.chest, 1.25));
        box(cr, x0 + 1, y0 + h * 0.55, w - 2, 1, shade(L.chest, 0.7));
    }
    if (L.head == Head::Sculk) {
        double g = 0.5 + 0.5 * d.value("glow");
        box(cr, x0 + w * 0.25, y0 + h * 0.2, w * 0.5, h * 0.4, 0x041418);
        box(cr, x0 + w * 0.35, y0 + h * 0.28, w * 0.3, h * 0.22, L.glow, g);
    }
    if (L.scarf) {
        box(cr, x0 - 1, y0 - 2, w + 2, 4, L.scarfColour);
        box(cr, x0 + w * 0.1, y0 + 2, 4, h * 0.4, L.scarfColour);
        box(cr, x0 - 1, y0 + 1, w + 2, 1, shade(L.scarfColour, 0.8));
    }
    if (L.belt) box(cr, x0, y0 + h - 3, w, 2, 0x3A2616);
    if (d.value("arrows") > 0.05) {
        for (int i = 0; i < 3; ++i) {
            // The middle arrow sits lower than its neighbours: the three stand at 0.2, 0.5 and 0.8
            // of the width and at 0.3, 0.5 and 0.3 of the height.
            double ax = x0 + w * (0.2 + i * 0.3), ay = y0 + h * (0.3 + 0.2 * (i % 2));
            box(cr, ax, ay - 6, 1, 7, 0x6B4A2E);
            box(cr, ax - 1, ay - 8, 3, 2, 0xF4F0E8);
        }
    }
}

void paintHips(const Drawing& d, const Look& L) {
    double w = L.torsoW;
    if (L.ribs) {
        inkBox(d.cr, -w * 0.4, -2, w * 0.8, 3, L.skin, L.ink);
        return;
    }
    // The box starts 2 above the joint while the torso ends 1 above it, so the two overlap by a
    // pixel.
    blockBox(d.cr, -w / 2, -2, w, L.hipsH, L.robe ? L.topDark : L.bottom, L.ink);
}

void paintFoot(const Drawing& d, const Look& L) {
    // The shoe stands on the joint's y = 0, the ground line, and is set 1 pixel forward so that
    // the toe points left.
    inkBox(d.cr, -L.footW / 2.0 - 1, -3, L.footW, 3, L.shoe, L.ink);
    box(d.cr, -L.footW / 2.0 - 1, -1, L.footW, 1, L.sole);
}

// The held prop, in the back hand's frame.
void paintProp(const Drawing& d, const Look& L, Prop p) {
    cairo_t* cr = d.cr;
    uint32_t c = L.propColour, hi = L.propLight;
    // Each prop is laid out around (0, 0), the hand. A stick runs from -14 to 4, so most of it
    // stands above the fist that is drawn over it afterwards.
    switch (p) {
        case Prop::None: break;
        case Prop::Mic:
            inkBox(cr, -1, -2, 2, 7, c, L.ink);
            inkBox(cr, -2, -6, 4, 4, hi, L.ink);
            break;
        case Prop::Stick: inkBox(cr, -1, -14, 2, 18, 0x8A6238, L.ink); break;
        case Prop::Pickaxe:
            inkBox(cr, -1, -14, 2, 18, 0x8A6238, L.ink);
            outlinedPoly(cr, {{-8, -13}, {0, -16}, {8, -13}, {8, -11}, {0, -13}, {-8, -11}}, hi, L.ink);
            break;
        case Prop::Sword:
            inkBox(cr, -1, -1, 2, 5, 0x4A3020, L.ink);
            inkBox(cr, -3, -2, 6, 1, c, L.ink);
            inkBox(cr, -1, -17, 2, 15, hi, L.ink);
            break;
        case Prop::Axe:
            inkBox(cr, -1, -16, 2, 20, 0x6B4A2E, L.ink);
            inkBox(cr, -7, -17, 6, 8, c, L.ink);
            box(cr, -7, -17, 6, 1, hi);
            break;
        case Prop::Crossbow:
            // Pointing forward (left).
            inkBox(cr, -12, -2, 16, 3, 0x6B4A2E, L.ink);
            inkBox(cr, -11, -8, 2, 15, c, L.ink);
            box(cr, -9, -7, 1, 13, 0xD8D0C0);
            inkBox(cr, -14, -1, 3, 1, hi, L.ink);
            break;
        case Prop::Bow:
            inkBox(cr, -3, -12, 2, 24, 0x8A6238, L.ink);
            box(cr, 0, -11, 1, 22, 0xD8D0C0);
            break;
        case Prop::Guitar:
            inkBox(cr, -18, -3, 16, 2, 0x3A2616, L.ink);
            inkBox(cr, -21, -4, 3, 4, 0x3A2616, L.ink);
            inkBox(cr, -4, -7, 10, 11, c, L.ink);
            inkBox(cr, 2, -5, 6, 8, c, L.ink);
            box(cr, -1, -3, 3, 3, 0x1A1010);
            box(cr, -4, -7, 10, 1, hi);
            break;
    }
}

void paintBackHand(const Drawing& d, const Look& L) {
    double show = d.value("prop", 1);
    // A guitar takes the place of the Look's own prop, even one held in front. paintFrontHand
    // makes the matching test, so the two are never drawn together.
    if (d.value("guitar") > 0.5)
        paintProp(d, L, Prop::Guitar);
    else if (show > 0.5 && !L.propInFront)
        paintProp(d, L, L.prop);
    // The hand goes last so that the fist closes over the handle.
    inkBox(d.cr, -2, -2, 4, 4, L.hand ? L.hand : L.skin, L.ink);
}

void paintFrontHand(const Drawing& d, const Look& L) {
    cairo_t* cr = d.cr;
    if (d.value("shield") > 0.5) {
        inkBox(cr, -6, -9, 10, 16, 0x8A6238, L.ink);
        box(cr, -6, -2, 10, 2, 0x9AA4B0);
        box(cr, -2, -9, 2, 16, 0x9AA4B0);
    }
    // With propInFront set, this hand holds the prop instead of the back one. It is laid over the
    // shield and under the fist.
    if (L.propInFront && d.value("prop", 1) > 0.5 && d.value("guitar") <= 0.5) paintProp(d, L, L.prop);
    inkBox(cr, -2, -2, 4, 4, L.hand ? L.hand : L.skin, L.ink);
    if (d.value("ball") > 0.5) {
        inkBox(cr, -3, -6, 5, 5, 0xF4FAFF, 0x7A8AA8);
        box(cr, -2, -5, 2, 1, 0xFFFFFF);
    }
}

// The soul leaving a fallen figure: a pale flame that rises and fades as "soul" goes 0 to 1.
void paintSoul(const Drawing& d) {
    double s = d.value("soul");
    if (s <= 0) return;
    double x, y;
    d.place({"hips", 0, 0}, x, y);
    cairo_t* cr = d.cr;
    double k = d.scale;
    // The flame starts at the hips and rises 60 units in all. Like blockLimb, this painter works
    // in placed coordinates, so it multiplies its own sizes by the scale.
    y -= s * 60 * k;
    // Stays opaque until soul is 0.5 and then fades: 0.6 gives 0.88 and 1 gives 0.4.
    double a = std::min(1.0, 1.6 - s * 1.2);
    setColour(cr, 0xE8FBFF, a);
    cairo_new_path(cr);
    // Three stacked rectangles, narrower towards the top, make the flame. Rounding their corners
    // to whole pixels keeps the blocky look.
    cairo_rectangle(cr, std::round(x - 4 * k), std::round(y - 8 * k), 8 * k, 9 * k);
    cairo_rectangle(cr, std::round(x - 3 * k), std::round(y - 11 * k), 6 * k, 3 * k);
    cairo_rectangle(cr, std::round(x - 1 * k), std::round(y - 14 * k), 2 * k, 3 * k);
    cairo_fill(cr);
    setColour(cr, 0x4FE3FF, a);
    cairo_rectangle(cr, std::round(x - 2 * k), std::round(y - 6 * k), 1 * k, 2 * k);
    cairo_rectangle(cr, std::round(x + 1 * k), std::round(y - 6 * k), 1 * k, 2 * k);
    cairo_fill(cr);
}

}  // namespace

Rig blockyRig(const Look& L) {
    Rig r;
    // The hips stand legLen plus the shoe's 3 pixels above the ground at y = 0.
    double hipsY = -(L.legLen + 3);
    double sx = L.torsoW / 2.0;
    // The sleeve takes its own colour if set, otherwise bare bone for a ribbed figure, otherwise
    // the colour of the top.
    uint32_t sleeve = L.sleeve ? L.sleeve : (L.ribs ? L.skin : L.top);
    uint32_t leg = L.ribs ? L.skin : (L.robe ? L.topDark : L.bottom);
    r.add("root", "", 0, 0, 0);
    r.add("footL", "root", -std::round(sx * 0.45) - 1, 0, 2, [L](const Drawing& d) { paintFoot(d, L); });
    r.add("footR", "root", std::round(sx * 0.45) + 1, 0, 2, [L](const Drawing& d) { paintFoot(d, L); });
    r.add("hips", "root", 0, hipsY, 3, [L](const Drawing& d) { paintHips(d, L); });
    r.add("torso", "hips", 0, -1, 4, [L](const Drawing& d) { paintTorso(d, L); });
    // Set 1 below the torso's top edge so that head and body overlap.
    r.add("head", "torso", 0, -L.torsoH + 1, 6, [L](const Drawing& d) { paintHead(d, L); });
    // handL is the front hand and handR the back one. The number before the painter keeps the back
    // arm (1.2) and hand (1.5) below the torso's 4, and the front arm (7) and hand (8) above the
    // head's 6.
    r.add("handL", "torso", -sx - 2, -L.torsoH * 0.3, 8, [L](const Drawing& d) { paintFrontHand(d, L); });
    r.add("handR", "torso", sx + 2, -L.torsoH * 0.3, 1.5, [L](const Drawing& d) { paintBackHand(d, L); });
    double lw = L.limbW;
    // Legs start inside the hips box, so their upper ends are covered: with hipsH 6 the box ends
    // at y = 4 and the leg starts at 3.
    r.addWorld("legL", 1, blockLimb({"hips", -sx * 0.45, L.hipsH - 3.0}, "footL", lw, leg, L.ink));
    r.addWorld("legR", 1, blockLimb({"hips", sx * 0.45, L.hipsH - 3.0}, "footR", lw, leg, L.ink));
    r.addWorld("armL", 7, blockLimb({"torso", -sx + 1, -L.torsoH + 3.0}, "handL", lw, sleeve, L.ink));
    r.addWorld("armR", 1.2, blockLimb({"torso", sx - 1, -L.torsoH + 3.0}, "handR", lw, sleeve, L.ink));
    r.addWorld("soul", 9, paintSoul);
    return r;
}

Moves blockyMoves(const Look& L) {
    // Offsets are written for a figure 50 high and scaled by k: one 75 high has k = 1.5, so 2 * k
    // moves it by 3. Angles and stretch factors are used as they are. The BlockyTakes constructor
    // repeats this formula, and the two must agree.
    double k = (L.legLen + L.hipsH + L.torsoH + L.headH) / 50.0;
    Moves m;
    m.rest.set("mouth", 0).set("lookX", -1).set("eyes", 0).set("prop", 1).set("flash", 0).set("tint", 0);
    // These effects rest at 0, so a pose names just those it switches on.
    for (const char* v : {"snow", "ball", "shield", "guitar", "soul", "arrows", "glow", "ears"})
        m.rest.set(v, 0);
    // The braces hold angle, dx, dy and then the stretch in x and y: this one makes the figure
    // 1.05 times as wide and 0.93 times as high.
    m.dip["root"] = {0, 0, 0, 1.05, 0.93};
    m.dip["hips"].dy = 1.5 * k;
    m.dip["head"].angle = 4;
    m.dip["handL"].dy = 2 * k;
    m.dip["handR"].dy = 2 * k;
    m.lift["root"] = {0, 0, 0, 0.98, 1.03};
    m.lift["head"].angle = -2;

    // The sing poses push the body towards their lane: LEFT and RIGHT lean and step that way, UP
    // stretches with raised hands, and DOWN squashes with the feet apart.
    Pose& l = m.sing[LEFT];
    l["torso"].angle = -9;
    l["hips"].dx = -2 * k;
    l["head"] = {-7, -1 * k, 0};
    l["handL"] = {0, -9 * k, -6 * k};
    l["handR"] = {0, -3 * k, -5 * k};
    l["footL"].dx = -2 * k;
    l.set("mouth", 1).set("lookX", -1);
    Pose& r = m.sing[RIGHT];
    r["torso"].angle = 9;
    r["hips"].dx = 2 * k;
    r["head"] = {7, 1 * k, 0};
    r["handR"] = {0, 9 * k, -8 * k};
    r["handL"] = {0, 4 * k, -4 * k};
    r["footR"].dx = 2 * k;
    r.set("mouth", 1).set("lookX", 1);
    Pose& u = m.sing[UP];
    u["root"] = {0, 0, 0, 0.95, 1.07};
    u["head"] = {-8, 0, -2 * k};
    u["handL"] = {0, 2 * k, -18 * k};
    u["handR"] = {0, -1 * k, -10 * k};
    u.set("mouth", 1).set("brow", 1);
    Pose& dn = m.sing[DOWN];
    dn["root"] = {0, 0, 0, 1.1, 0.87};
    dn["hips"].dy = 3 * k;
    dn["head"] = {8, 0, 2 * k};
    dn["handL"] = {0, -4 * k, 5 * k};
    dn["handR"] = {0, 4 * k, 5 * k};
    dn["footL"].dx = -2 * k;
    dn["footR"].dx = 2 * k;
    dn.set("mouth", 1).set("brow", -1);
    // A miss looks the same in each lane, a tinted slump, so one pose is written to all four
    // entries.
    for (int lane = 0; lane < 4; ++lane) {
        Pose& x = m.miss[lane];
        x["torso"].angle = 7;
        x["head"] = {-10, 0, 1 * k};
        x["hips"].dy = 1.5 * k;
        x["handL"] = {0, 2 * k, 3 * k};
        x["handR"] = {0, 3 * k, 3 * k};
        x.set("tint", 0.5).set("eyes", 2).set("mouth", 0.2).set("smile", -1).set("brow", 0.6);
    }
    return m;
}

BlockyTakes::BlockyTakes(const Look& look)
    : m(blockyMoves(look)), k((look.legLen + look.hipsH + look.torsoH + look.headH) / 50.0) {}

Poses BlockyTakes::combo(int lane) const {
    Pose s = scaled(m.sing[lane], 1.45);
    // Only the joints are exaggerated. The values are copied back from the sing pose, so mouth
    // stays at 1 while LEFT's front hand offset of -9 * k becomes -13.05 * k.
    s.values = m.sing[lane].values;
    Pose lit = s;
    // The flash and the wide eyes belong to the first key alone. By 0.25 the plain pose has taken
    // over, and it eases to 1.2 with the mouth at 0.6 for the hold.
    lit.set("flash", 0.45).set("eyes", 4);
    Pose hold = scaled(m.sing[lane], 1.2);
    hold.values = m.sing[lane].values;
    hold.values["mouth"] = 0.6;
    return keyed(m.rest, {{0, lit}, {0.25, s}, {1, hold}});
}

Poses BlockyTakes::block(int lane) const {
    Pose b;
    // The shield hand goes to the lane's side: at k = 1 LEFT gives (-4, -7), RIGHT (4, -7), UP
    // (-4, -12) and DOWN (-4, -2).
    b["handL"] = {0, (lane == RIGHT ? 4 : -4) * k, (lane == UP ? -12 : lane == DOWN ? -2 : -7) * k};
    b["torso"].angle = lane == LEFT ? -6 : lane == RIGHT ? 6 : 0;
    b["hips"].dy = lane == DOWN ? 2 * k : 0;
    b["head"].angle = 6;
    b.set("shield", 1).set("mouth", 0.6).set("brow", -1).set("lookX", lane == RIGHT ? 1 : -1);
    Pose hit = b;
    // The moment of impact adds a push back and a flash. Both are gone by 0.2, and the guard then
    // relaxes slightly to 0.92.
    hit["root"].dx = 2 * k;
    hit.set("flash", 0.35);
    return keyed(m.rest, {{0, hit}, {0.2, b}, {1, scaled(b, 0.92)}});
}

Poses BlockyTakes::hey() const {
    Pose h;
    h["root"] = {0, 0, 0, 0.96, 1.05};
    h["handL"] = {0, -2 * k, -20 * k};
    h["handR"] = {0, 2 * k, -20 * k};
    h["head"].angle = -5;
    h.set("eyes", 1).set("mouth", 0.8);
    Pose in = scaled(h, 0.4);
    // The values are restored after scaling because eyes is a code: 1 times 0.4 would round to 0
    // and open the eyes.
    in.values = h.values;
    return keyed(m.rest, {{0, in}, {0.25, h}, {0.6, scaled(h, 0.95)}, {1, h}});
}

Poses BlockyTakes::struck(uint32_t colour) const {
    Pose hit;
    hit["root"].dx = 3 * k;
    hit["torso"].angle = 12;
    hit["head"].angle = 10;
    hit["handL"] = {0, -2 * k, -6 * k};
    hit["handR"] = {0, 3 * k, -6 * k};
    hit.set("eyes", 1).set("mouth", 0.6).set("smile", -1).set("flash", 0.6).set("tintColour", colour);
    Pose back = hit;
    // back starts as a copy of hit, so the expression and tintColour carry over while the flash
    // gives way to a tint. The empty pose at the end of the take leads back to rest.
    back.values["flash"] = 0;
    back.set("tint", 0.3);
    return keyed(m.rest, {{0, hit}, {0.2, back}, {0.6, scaled(back, 0.5)}, {1, Pose()}});
}

Poses BlockyTakes::snowballed() const {
    Pose hit;
    hit["root"].dx = 3 * k;
    hit["torso"].angle = 14;
    hit["head"] = {16, 2 * k, 0};
    hit["handL"] = {0, 2 * k, -10 * k};
    hit["handR"] = {0, 3 * k, -4 * k};
    hit.set("eyes", 1).set("mouth", 0.5).set("smile", -1).set("snow", 1);
    Pose shake = hit;
    shake["head"].angle = -6;
    shake["handL"] = {0, 0, -14 * k};
    Pose wipe = Pose();
    // Snow at 0.4 thins the patches on the face while the front hand goes up to wipe them. The
    // take ends with that much still on.
    wipe.set("snow", 0.4).set("eyes", 2).set("smile", -1);
    wipe["handL"] = {0, 2 * k, -12 * k};
    return keyed(m.rest, {{0, hit}, {0.3, shake}, {0.55, hit}, {0.8, wipe}, {1, wipe}});
}

Poses BlockyTakes::throwBall() const {
    Pose wind;
    wind["torso"].angle = 12;
    wind["handL"] = {0, 10 * k, -10 * k};
    wind["hips"].dx = 2 * k;
    wind.set("ball", 1).set("brow", -1);
    Pose thr;
    thr["torso"].angle = -14;
    thr["handL"] = {0, -12 * k, -8 * k};
    thr["hips"].dx = -3 * k;
    thr["footL"].dx = -3 * k;
    thr.set("mouth", 0.8).set("brow", -1);
    // ball is set only in the wind-up, so the snowball has left the hand by the throw at 0.5, when
    // the body and the front foot lunge forward.
    return keyed(m.rest, {{0, scaled(wind, 0.3)}, {0.35, wind}, {0.5, thr}, {1, scaled(thr, 0.6)}});
}

Poses BlockyTakes::fear() const {
    Pose f;
    f["handL"] = {0, 3 * k, -12 * k};
    f["handR"] = {0, -2 * k, -9 * k};
    f["hips"].dy = 1.5 * k;
    f["head"].angle = -8;
    f.set("eyes", 4).set("brow", 1).set("mouth", 0.4).set("lookX", 1);
    // There are no keys here: f is laid over the rest pose to give shiver one full pose to work
    // from.
    return shiver(Pose::layer(m.rest, f), 1);
}

Poses BlockyTakes::walk(bool second) const {
    // s mirrors the stride. The first step ends with footL at 5 * k and footR at -5 * k, which is
    // where the second begins, and the reverse also holds, so the two played in turn make an
    // endless walk.
    double kk = k, s = second ? -1 : 1;
    Pose a, b;
    a["footL"].dx = -5 * kk * s;
    a["footR"].dx = 5 * kk * s;
    a["handL"].dx = 4 * kk * s;
    a["handR"].dx = -4 * kk * s;
    a["root"] = {0, 0, 0, 1.02, 0.97};
    b["footL"] = {0, 0, -3 * kk};
    b["footR"] = {0, 0, 0};
    b["hips"].dy = -1.5 * kk;
    b["head"].angle = -2;
    Pose c = a;
    c["footL"].dx = 5 * kk * s;
    c["footR"].dx = -5 * kk * s;
    c["handL"].dx = -4 * kk * s;
    c["handR"].dx = 4 * kk * s;
    return keyed(m.rest, {{0, a}, {0.5, b}, {1, c}});
}

Poses BlockyTakes::run() const {
    double kk = k;
    Pose a, b, c, e;
    for (Pose* p : {&a, &b, &c, &e}) {
        (*p)["torso"].angle = -10;
        (*p)["head"].angle = -6;
    }
    // a and c are the two strides with the feet swapped. b and e are the moments between them,
    // with the hips 3 * k up and one foot lifted.
    a["footL"] = {0, -8 * kk, -3 * kk};
    a["footR"] = {0, 7 * kk, -1 * kk};
    a["handL"] = {0, 6 * kk, -2 * kk};
    a["handR"] = {0, -6 * kk, -4 * kk};
    b["hips"].dy = -3 * kk;
    b["footL"] = {0, 0, -5 * kk};
    c = a;
    c["footL"] = {0, 7 * kk, -1 * kk};
    c["footR"] = {0, -8 * kk, -3 * kk};
    c["handL"] = {0, -6 * kk, -4 * kk};
    c["handR"] = {0, 6 * kk, -2 * kk};
    e["hips"].dy = -3 * kk;
    e["footR"] = {0, 0, -5 * kk};
    // The true marks a cycle, so there is no key at 1: e at 0.75 leads back to a.
    return keyed(m.rest, {{0, a}, {0.25, b}, {0.5, c}, {0.75, e}}, true);
}

Poses BlockyTakes::breathe() const {
    Pose in, out;
    in["root"] = {0, 0, 0, 1.0, 1.03};
    in["head"].angle = -3;
    in["handL"].dy = -1 * k;
    out["root"] = {0, 0, 0, 1.02, 0.98};
    out["head"].angle = 3;
    out.set("eyes", 2);
    return keyed(m.rest, {{0, in}, {0.5, out}}, true);
}

Poses BlockyTakes::wobble() const {
    Pose a, b;
    a["torso"].angle = -14;
    a["head"].angle = 12;
    a["handL"] = {0, -4 * k, -14 * k};
    a["hips"].dx = -2 * k;
    a.set("eyes", 1).set("mouth", 0.7);
    // b starts as a copy, so the closed eyes and open mouth hold through the whole cycle while the
    // lean changes sides.
    b = a;
    b["torso"].angle = 14;
    b["head"].angle = -12;
    b["handL"] = {0, 6 * k, -4 * k};
    b["handR"] = {0, 4 * k, -14 * k};
    b["hips"].dx = 2 * k;
    return keyed(m.rest, {{0, a}, {0.5, b}}, true);
}

Poses BlockyTakes::dig() const {
    Pose up, down;
    up["handR"] = {-30, -6 * k, -14 * k};
    up["torso"].angle = 6;
    up.set("brow", -1);
    down["handR"] = {60, -10 * k, 4 * k};
    down["torso"].angle = -14;
    down["hips"].dy = 2 * k;
    down["head"].angle = 10;
    down.set("mouth", 0.5);
    // Each of the two strokes turns the back hand from -30 to 60. Ending on up, where the take
    // began, lets it repeat without a jump.
    return keyed(m.rest, {{0, up}, {0.25, down}, {0.5, up}, {0.75, down}, {1, up}});
}

Poses BlockyTakes::pickUp() const {
    Pose low, high;
    low["hips"].dy = 6 * k;
    low["torso"].angle = -30;
    low["head"].angle = -10;
    low["handL"] = {0, -4 * k, 8 * k};
    low.set("lookX", -1);
    high["handL"] = {0, -2 * k, -16 * k};
    high.set("eyes", 1).set("mouth", 0.7);
    // The crouch is held from 0.35 to 0.6, the time to take hold, before the front hand goes up.
    return keyed(m.rest, {{0, Pose()}, {0.35, low}, {0.6, low}, {1, high}});
}

Poses BlockyTakes::wave() const {
    Pose a, b;
    a["handL"] = {0, -6 * k, -18 * k};
    a.set("eyes", 1).set("mouth", 0.5);
    b = a;
    b["handL"] = {0, 2 * k, -19 * k};
    return keyed(m.rest, {{0, a}, {0.25, b}, {0.5, a}, {0.75, b}, {1, a}});
}

Poses BlockyTakes::charge() const {
    Pose a, b;
    a["torso"].angle = -16;
    a["head"] = {-10, -2 * k, 1 * k};
    a["handL"] = {0, -6 * k, 2 * k};
    a["handR"] = {0, -2 * k, 2 * k};
    a["hips"].dy = 2 * k;
    a.set("glow", 1).set("mouth", 0.4);
    b = a;
    b["root"] = {0, -1 * k, 0, 1.04, 0.96};
    b.set("mouth", 1).set("flash", 0.3);
    // b is the peak at 0.8. The return to a keeps glow at 1, so the figure is still lit when the
    // take ends.
    return keyed(m.rest, {{0, Pose()}, {0.5, a}, {0.8, b}, {1, a}});
}

Poses BlockyTakes::swing() const {
    Pose up, down;
    up["handR"] = {-40, -4 * k, -22 * k};
    up["handL"] = {0, 2 * k, -18 * k};
    up["torso"].angle = 10;
    up.set("brow", -1).set("mouth", 0.5);
    down["handR"] = {80, -16 * k, 2 * k};
    down["handL"] = {0, -10 * k, 0};
    down["torso"].angle = -20;
    down["hips"].dy = 3 * k;
    down.set("brow", -1).set("mouth", 1).set("flash", 0.2);
    // The strike takes only 0.15 of the take, from 0.4 to 0.55, and turns the back hand by 120,
    // from -40 to 80.
    return keyed(m.rest, {{0, scaled(up, 0.4)}, {0.4, up}, {0.55, down}, {1, scaled(down, 0.8)}});
}

Poses BlockyTakes::shout() const {
    Pose a;
    a["head"] = {-18, 0, -2 * k};
    a["root"] = {0, 0, 0, 0.95, 1.06};
    a["handL"] = {0, -3 * k, -6 * k};
    a["handR"] = {0, 3 * k, -6 * k};
    a.set("mouth", 1).set("eyes", 1).set("ears", 1);
    return keyed(m.rest, {{0, scaled(a, 0.3)}, {0.25, a}, {0.8, a}, {1, scaled(a, 0.6)}});
}

Poses BlockyTakes::aim() const {
    Pose a;
    a["handR"] = {0, -10 * k, -6 * k};
    a["handL"] = {0, -4 * k, -7 * k};
    a["torso"].angle = -6;
    a["head"].angle = -4;
    a.set("brow", -1).set("eyes", 2);
    Pose fire = a;
    // The shot kicks back: the back hand gives way by 3 * k, from -10 * k to -7 * k, and the whole
    // figure moves by 2 * k.
    fire["handR"].dx = -7 * k;
    fire["root"].dx = 2 * k;
    fire.set("flash", 0.3).set("eyes", 0);
    return keyed(m.rest, {{0, scaled(a, 0.4)}, {0.4, a}, {0.5, fire}, {1, scaled(a, 0.8)}});
}

Poses BlockyTakes::reload() const {
    Pose a, b;
    a["handR"] = {0, -4 * k, -2 * k};
    a["handL"] = {0, 6 * k, -4 * k};
    a["head"].angle = 10;
    a.set("lookX", 1);
    b = a;
    // The front hand draws back a further 8 * k and holds there from 0.5 to 0.8.
    b["handL"] = {0, 14 * k, -4 * k};
    return keyed(m.rest, {{0, a}, {0.5, b}, {0.8, b}, {1, a}});
}

Poses BlockyTakes::vanish() const {
    Pose low, gone;
    low["hips"].dy = 4 * k;
    low["root"] = {0, 0, 0, 1.1, 0.85};
    low.set("eyes", 1);
    gone["root"] = {0, 0, -1 * k, 0.7, 1.2};
    gone.set("flash", 1);
    // The last two keys are the same, so the thin, flashing shape lasts to the end instead of
    // easing back to rest.
    return keyed(m.rest, {{0, Pose()}, {0.4, low}, {0.7, gone}, {1, gone}});
}

Poses BlockyTakes::pullGuitar() const {
    Pose reach, out;
    reach["handR"] = {0, 4 * k, -16 * k};
    reach["head"].angle = 10;
    // prop goes to 0 before guitar goes to 1, so the figure's own prop is put away first. The
    // later poses repeat the 0, as the rest pose would bring it back.
    reach.set("lookX", 1).set("prop", 0);
    out["handR"] = {0, -8 * k, -2 * k};
    out["handL"] = {0, 4 * k, -2 * k};
    out.set("guitar", 1).set("prop", 0).set("mouth", 0.8).set("eyes", 1);
    Pose strum = out;
    strum["handL"].dy = 2 * k;
    strum.set("flash", 0.25);
    return keyed(m.rest, {{0, Pose()}, {0.3, reach}, {0.55, out}, {0.8, strum}, {1, out}});
}

Poses BlockyTakes::dies(uint32_t tintColour, double arrows) const {
    Pose hit;
    hit["root"].dx = 3 * k;
    hit["torso"].angle = 12;
    hit["head"].angle = 10;
    hit["handL"] = {0, -3 * k, -6 * k};
    hit["handR"] = {0, 2 * k, -7 * k};
    hit.set("eyes", 1).set("mouth", 0.5).set("smile", -1).set("flash", 0.6).set("tintColour", tintColour);
    // arrows keeps its value in all poses of the take, so the arrows stay in the body, and prop at
    // 0 takes the prop out of the hand.
    hit.set("arrows", arrows).set("prop", 0);
    Pose stagger = hit;
    stagger.values["flash"] = 0;
    stagger.set("tint", 0.25);
    stagger["root"] = {-12, 1 * k, 0};
    Pose down;
    // Turning the root by -86 lays the whole figure almost flat, since the other joints hang from
    // it.
    down["root"] = {-86, 0, 0};
    down["torso"].angle = -4;
    down["head"].angle = -6;
    down["handL"] = {0, -2 * k, 3 * k};
    down["handR"] = {0, 2 * k, 3 * k};
    down.set("eyes", 3).set("mouth", 0).set("smile", -1).set("tint", 0.35).set("tintColour", tintColour);
    down.set("arrows", arrows).set("prop", 0);
    Pose rising = down;
    rising.values["soul"] = 0.35;
    Pose gone = down;
    gone.values["soul"] = 1;
    // The fall is over at 0.3 and the body lies still until 0.45. Only then does the soul rise,
    // reaching 0.35 at 0.55 and 1 at the end.
    return keyed(m.rest, {{0, hit}, {0.12, stagger}, {0.3, down}, {0.45, down}, {0.55, rising}, {1, gone}});
}

namespace {

// Holds the same joint settings as down in dies, so that fallen and revive carry on from where
// that take leaves the body. A change to one has to be made in both.
Pose lying(double k) {
    Pose down;
    down["root"] = {-86, 0, 0};
    down["torso"].angle = -4;
    down["head"].angle = -6;
    down["handL"] = {0, -2 * k, 3 * k};
    down["handR"] = {0, 2 * k, 3 * k};
    down.set("eyes", 3).set("mouth", 0).set("smile", -1).set("prop", 0);
    return down;
}

}  // namespace

Poses BlockyTakes::fallen() const {
    Pose a = lying(k), b = lying(k);
    // The soul hovers between 36 and about 41 units above the hips, from 60 * 0.6 and 60 * 0.68,
    // in a cycle.
    a.set("soul", 0.6);
    b.set("soul", 0.68);
    return keyed(m.rest, {{0, a}, {0.5, b}}, true);
}

Poses BlockyTakes::revive() const {
    Pose glow = lying(k);
    glow.set("soul", 0).set("flash", 0.9);
    Pose half = scaled(lying(k), 0.5);
    // Halfway up, the root is turned by -43. The values come from glow, since eye code 3 halved
    // would round to 2 and show lowered lids instead of crosses.
    half.values = glow.values;
    half.set("flash", 0.3);
    Pose up;
    // up does not mention prop, so the rest value of 1 applies and the prop is back in the hand.
    up.set("eyes", 1).set("smile", 1).set("flash", 0);
    up["handL"] = {0, -2 * k, -16 * k};
    up["handR"] = {0, 2 * k, -16 * k};
    return keyed(m.rest, {{0, glow}, {0.3, half}, {0.6, up}, {1, up}});
}

}  // namespace packgen::figures
