/*
 * Draws a cartoon face in the head's own coordinates, y pointing down, from the numbers of a pose.
 * drawFace reads them once and paints the blush first, then both eyes, the brows and the mouth, so
 * a later part covers an earlier one where they meet. The eye helper picks a form from a
 * whole-number state, and the mouth switches between an open ellipse and a single curve. No state
 * outlives a call, and sizes come from FaceLook, mostly as fractions of the eye radii and the
 * mouth width.
 */
#include "tools/packgen/figures/Face.h"

#include <algorithm>
#include <cmath>

#include "tools/packgen/shapes/Shapes.h"

namespace packgen::figures {

using shapes::setColour;

namespace {

void line(cairo_t* cr, double x0, double y0, double x1, double y1, uint32_t colour, double w) {
    cairo_new_path(cr);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    setColour(cr, colour);
    cairo_set_line_width(cr, w);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// The shut and crossed forms are bare strokes that return early, so they get no white, iris or
// lashes. A state without a branch of its own draws as an open eye.
void eye(cairo_t* cr, const FaceLook& f, double cx, double cy, int state, double lookX, double lookY,
         bool outer) {
    double rx = f.eyeRx, ry = f.eyeRy, w = f.ink_width;
    if (state == 1) {
        // Shut in a happy arc.
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy + ry * 0.3, rx * 0.9, M_PI * 1.1, M_PI * 1.9);
        setColour(cr, f.ink);
        cairo_set_line_width(cr, w * 1.2);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        return;
    }
    if (state == 3) {
        double s = rx * 0.7;
        line(cr, cx - s, cy - s, cx + s, cy + s, f.ink, w * 1.2);
        line(cr, cx - s, cy + s, cx + s, cy - s, f.ink, w * 1.2);
        return;
    }
    inked(
        cr, [&] { ellipsePath(cr, cx, cy, rx, ry); }, 0xFFFFFF, f.ink, w);
    double irisR = state == 4 ? rx * 0.42 : rx * 0.66;
    // A look of 1 shifts the iris by 0.3 of the eye's radius. With an iris of 0.66 of that radius
    // its side reaches 0.96, still just inside the white.
    double ix = cx + lookX * rx * 0.3, iy = cy + lookY * ry * 0.3;
    cairo_save(cr);
    // The clip sits half an ink width inside the white, so a turned iris or the lid's rectangle
    // can't paint over the whole outline.
    ellipsePath(cr, cx, cy, rx - w / 2, ry - w / 2);
    cairo_clip(cr);
    cairo_new_path(cr);
    ellipsePath(cr, ix, iy, irisR, irisR * 1.15);
    setColour(cr, f.iris);
    cairo_fill(cr);
    ellipsePath(cr, ix, iy, irisR * 0.5, irisR * 0.6);
    setColour(cr, f.ink);
    cairo_fill(cr);
    ellipsePath(cr, ix - irisR * 0.35, iy - irisR * 0.45, irisR * 0.28, irisR * 0.28);
    setColour(cr, 0xFFFFFF);
    cairo_fill(cr);
    if (state == 2) {
        // Heavy lids.
        cairo_rectangle(cr, cx - rx * 2, cy - ry * 2, rx * 4, ry * 1.9);
        setColour(cr, f.skin);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    // The lid's rectangle ends at cy - 2 ry + 1.9 ry, which is this same height, so the stroke
    // inks its lower edge. It comes after the restore so that the clip doesn't cut its ends.
    if (state == 2) line(cr, cx - rx, cy - ry * 0.1, cx + rx, cy - ry * 0.1, f.ink, w);
    if (f.lashes) {
        // Lashes point away from the nose: to the left on the left eye, to the right on the other.
        double side = outer ? -1 : 1;
        line(cr, cx + side * rx * 0.8, cy - ry * 0.6, cx + side * rx * 1.35, cy - ry * 0.95, f.ink, w);
        line(cr, cx + side * rx * 0.95, cy - ry * 0.2, cx + side * rx * 1.5, cy - ry * 0.35, f.ink, w);
    }
}

}  // namespace

void drawFace(const Drawing& d, const FaceLook& f) {
    cairo_t* cr = d.cr;
    // The state is rounded, so a value between two expressions shows the nearer one: 1.4 draws as
    // 1.
    int state = int(std::lround(d.value("eyes")));
    double lookX = d.value("lookX"), lookY = d.value("lookY"), brow = d.value("brow");
    // A pose that doesn't set blush still gets a faint one, of alpha 0.45 * 0.35, about 0.16.
    double blush = d.value("blush", 0.35);
    if (blush > 0) {
        for (double x : {f.eyeLX - f.eyeRx * 0.7, f.eyeRX + f.eyeRx * 0.7}) {
            ellipsePath(cr, x, f.eyeY + f.eyeRy * 1.45, f.eyeRx * 0.8, f.eyeRy * 0.4);
            setColour(cr, f.blush, 0.45 * std::min(1.0, blush));
            cairo_fill(cr);
        }
    }
    eye(cr, f, f.eyeLX, f.eyeY, state, lookX, lookY, true);
    eye(cr, f, f.eyeRX, f.eyeY, state, lookX, lookY, false);
    // Brows: raised they lift and tilt outwards, crossed they dip towards the nose.
    for (int side = -1; side <= 1; side += 2) {
        double cx = side < 0 ? f.eyeLX : f.eyeRX;
        double lift = brow * f.eyeRy * 0.35, tilt = brow * f.eyeRx * 0.3 * side;
        double y = f.browY - lift;
        line(cr, cx - f.eyeRx * 0.8, y + tilt, cx + f.eyeRx * 0.8, y - tilt, f.ink, f.ink_width * 1.3);
    }
    double open = std::clamp(d.value("mouth"), 0.0, 1.2);
    double mx = f.mouthX, my = f.mouthY, mw = f.mouthW;
    if (open > 0.05) {
        double rx = mw * (0.55 + 0.25 * open), ry = mw * (0.18 + 0.62 * open);
        // The centre lies 0.4 ry below mouthY, so the mouth opens mostly downwards: from 0.6 ry
        // above to 1.4 ry below. At open = 1 both radii are 0.8 of mouthW.
        inked(
            cr, [&] { ellipsePath(cr, mx, my + ry * 0.4, rx, ry); }, f.lips, f.ink, f.ink_width);
        cairo_save(cr);
        ellipsePath(cr, mx, my + ry * 0.4, rx - f.ink_width / 2, ry - f.ink_width / 2);
        cairo_clip(cr);
        // The tongue reaches below the mouth's lower edge on purpose of shape; the clip trims it
        // to the opening.
        ellipsePath(cr, mx, my + ry * 1.25, rx * 0.75, ry * 0.6);
        setColour(cr, f.tongue);
        cairo_fill(cr);
        // Upper teeth.
        cairo_rectangle(cr, mx - rx, my + ry * 0.4 - ry, rx * 2, ry * 0.3);
        setColour(cr, 0xFFFFFF);
        cairo_fill(cr);
        cairo_restore(cr);
    } else {
        // Smile counts only while the mouth is shut. A positive one raises the ends and pulls the
        // middle down, and 0 gives a straight line.
        double smile = std::clamp(d.value("smile"), -1.0, 1.0);
        cairo_new_path(cr);
        cairo_move_to(cr, mx - mw * 0.6, my - smile * mw * 0.15);
        cairo_curve_to(cr, mx - mw * 0.2, my + smile * mw * 0.4, mx + mw * 0.2, my + smile * mw * 0.4,
                       mx + mw * 0.6, my - smile * mw * 0.15);
        setColour(cr, f.ink);
        cairo_set_line_width(cr, f.ink_width * 1.1);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
}

}  // namespace packgen::figures
