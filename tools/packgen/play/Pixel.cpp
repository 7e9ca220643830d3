/*
 * Draws hard-edged pixel art and soft light onto an image through one cairo context, held for the
 * object's lifetime. Flat shapes go through rect, which snaps them to whole pixels; block builds
 * its grain from it and blocks tiles block over an area. The soft gradients switch antialiasing on
 * and leave it off again, so later shapes keep hard edges.
 */
#include "tools/packgen/play/Pixel.h"

#include <cmath>

#include "tools/packgen/shapes/Shapes.h"

namespace packgen::play {

using shapes::hash01;
using shapes::setColour;
using shapes::shade;

Pixel::Pixel(Image& image) : cr_(image.context(false)), w_(image.width()), h_(image.height()) {}

Pixel::~Pixel() { cairo_destroy(cr_); }

// Position and size are rounded separately, so a width of 0.4 becomes 0 and draws nothing.
void Pixel::rect(double x, double y, double w, double h, uint32_t rgb, double alpha) {
    cairo_new_path(cr_);
    cairo_rectangle(cr_, std::round(x), std::round(y), std::round(w), std::round(h));
    setColour(cr_, rgb, alpha);
    cairo_fill(cr_);
}

void Pixel::block(int x, int y, int size, uint32_t base, uint32_t seed, double grain) {
    for (int cy = 0; cy < size; cy += 2)
        for (int cx = 0; cx < size; cx += 2) {
            // The hash takes absolute pixel positions, so the same seed gives a different grain at
            // another place and the same one on every run.
            double n = hash01(uint32_t(x + cx), uint32_t(y + cy), seed);
            // With grain 0.1, a hash of 0 gives factor 0.9 and 0.5 keeps the base colour.
            uint32_t c = shade(base, 1 - grain + 2 * grain * n);
            rect(x + cx, y + cy, 2, 2, c);
        }
    rect(x, y, size, 1, shade(base, 1.15));
    rect(x, y + size - 1, size, 1, shade(base, 0.72));
}

void Pixel::blocks(int x, int y, int w, int h, int size, uint32_t base, uint32_t seed, double grain) {
    cairo_save(cr_);
    cairo_rectangle(cr_, x, y, w, h);
    // The clip trims tiles that overrun the right and bottom edges; the restore lifts it. Size
    // must be positive or the loops never advance.
    cairo_clip(cr_);
    for (int by = y; by < y + h; by += size)
        for (int bx = x; bx < x + w; bx += size)
            block(bx, by, size, base, seed + uint32_t(bx * 7 + by * 13), grain);
    cairo_restore(cr_);
}

// With h 12 and band 4 the mix steps through 0, 0.5 and 1; a single band takes the top colour,
// avoiding a division by zero.
void Pixel::bands(int x, int y, int w, int h, uint32_t top, uint32_t bottom, int band) {
    for (int by = 0; by < h; by += band)
        rect(x, y + by, w, std::min(band, h - by),
             shapes::mix(top, bottom, h > band ? double(by) / (h - band) : 0));
}

void Pixel::glow(double x, double y, double r, uint32_t c, double a) {
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_DEFAULT);
    cairo_pattern_t* g = cairo_pattern_create_radial(x, y, 0, x, y, r);
    double cr = ((c >> 16) & 255) / 255.0, cg = ((c >> 8) & 255) / 255.0, cb = (c & 255) / 255.0;
    cairo_pattern_add_color_stop_rgba(g, 0, cr, cg, cb, a);
    cairo_pattern_add_color_stop_rgba(g, 1, cr, cg, cb, 0);
    cairo_set_source(cr_, g);
    cairo_new_path(cr_);
    cairo_arc(cr_, x, y, r, 0, 2 * M_PI);
    cairo_fill(cr_);
    cairo_pattern_destroy(g);
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
}

void Pixel::vignette(double cx, double cy, double inner, double outer, double alpha, uint32_t c) {
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_DEFAULT);
    cairo_pattern_t* v = cairo_pattern_create_radial(cx, cy, inner, cx, cy, outer);
    double cr = ((c >> 16) & 255) / 255.0, cg = ((c >> 8) & 255) / 255.0, cb = (c & 255) / 255.0;
    cairo_pattern_add_color_stop_rgba(v, 0, cr, cg, cb, 0);
    cairo_pattern_add_color_stop_rgba(v, 1, cr, cg, cb, alpha);
    cairo_set_source(cr_, v);
    // Paint fills the whole clip: clear within the inner radius, and full alpha beyond the outer
    // one because cairo pads gradients.
    cairo_paint(cr_);
    cairo_pattern_destroy(v);
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
}

// Reads two doubles per point, x then y, without rounding.
void Pixel::poly(const double* xy, int points, uint32_t rgb, double alpha) {
    cairo_new_path(cr_);
    for (int i = 0; i < points; ++i)
        if (i == 0)
            cairo_move_to(cr_, xy[0], xy[1]);
        else
            cairo_line_to(cr_, xy[2 * i], xy[2 * i + 1]);
    cairo_close_path(cr_);
    setColour(cr_, rgb, alpha);
    cairo_fill(cr_);
}

}  // namespace packgen::play
