/*
 * Provides colour arithmetic, boxes, seeded noise and text for drawing on a cairo context the
 * caller owns. Colours are 0xRRGGBB, with opacity passed apart. Noise depends only on coordinates
 * and seed, building from an integer hash to smooth octaves and then to tiles and ridges, so equal
 * input repeats the same picture. Drawing helpers leave the source, line width and font they set
 * on the context, so callers can't count on earlier settings.
 */
#include "tools/packgen/shapes/Shapes.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <mutex>
#include <stdexcept>

namespace packgen::shapes {

void setColour(cairo_t* cr, uint32_t rgb, double alpha) {
    cairo_set_source_rgba(cr, ((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0,
                          alpha);
}

// The result's top byte is 0. A t outside 0..1 is clamped per channel, and adding 0.5 rounds:
// halfway from 0 to 255 is 127.5, stored as 128.
uint32_t mix(uint32_t a, uint32_t b, double t) {
    auto c = [&](int s) {
        double va = (a >> s) & 255, vb = (b >> s) & 255;
        return uint32_t(std::clamp(va + (vb - va) * t + 0.5, 0.0, 255.0)) << s;
    };
    return c(16) | c(8) | c(0);
}

uint32_t shade(uint32_t rgb, double f) {
    // A factor of 1 leaves the colour alone, 0.8 goes a fifth of the way to black, 1.25 a quarter
    // of the way to white, and 2 or more gives white.
    return f < 1 ? mix(rgb, 0x000000, 1 - f) : mix(rgb, 0xFFFFFF, std::min(1.0, f - 1));
}

// [SECTION] Boxes

void roundedBox(cairo_t* cr, double x, double y, double w, double h, double r) {
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void fillBox(cairo_t* cr, double x, double y, double w, double h, uint32_t rgb, double alpha) {
    setColour(cr, rgb, alpha);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
}

void bevelBox(cairo_t* cr, int x, int y, int w, int h, uint32_t face, uint32_t light, uint32_t dark,
              int edge) {
    fillBox(cr, x, y, w, h, face);
    fillBox(cr, x, y, w, edge, light);
    fillBox(cr, x, y, edge, h, light);
    // The dark edges go on last, so they own the top-right and bottom-left corners.
    fillBox(cr, x, y + h - edge, w, edge, dark);
    fillBox(cr, x + w - edge, y, edge, h, dark);
}

void verticalGradient(cairo_t* cr, double x, double y, double w, double h, uint32_t top, uint32_t bottom) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h);
    auto stop = [&](double at, uint32_t c) {
        cairo_pattern_add_color_stop_rgb(g, at, ((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0,
                                         (c & 255) / 255.0);
    };
    stop(0, top);
    stop(1, bottom);
    cairo_rectangle(cr, x, y, w, h);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void panel(cairo_t* cr, double x, double y, double w, double h, double r, uint32_t top, uint32_t bottom,
           uint32_t outline, double outlineWidth) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgb(g, 0, ((top >> 16) & 255) / 255.0, ((top >> 8) & 255) / 255.0,
                                     (top & 255) / 255.0);
    cairo_pattern_add_color_stop_rgb(g, 1, ((bottom >> 16) & 255) / 255.0, ((bottom >> 8) & 255) / 255.0,
                                     (bottom & 255) / 255.0);
    roundedBox(cr, x, y, w, h, r);
    cairo_set_source(cr, g);
    // Keeps the path for the outline, which straddles the edge: a width of 8 puts 4 outside the
    // box.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    if (outlineWidth > 0) {
        setColour(cr, outline);
        cairo_set_line_width(cr, outlineWidth);
        cairo_stroke(cr);
    } else {
        // The preserved path must go, or the next shape drawn would include it.
        cairo_new_path(cr);
    }
}

// [SECTION] Noise

uint32_t hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return h;
}

// Dividing by 2^32 - 1 makes 1.0 itself possible, so an index made from this needs a clamp.
double hash01(uint32_t x, uint32_t y, uint32_t seed) { return hash(x, y, seed) / 4294967295.0; }

// Blends the hashes of the four lattice points around (x, y), with smoothed weights so that no
// creases show at the lattice lines. Only x wraps, after `period` cells, and `period` must be
// above 0.
double valueNoise(double x, double y, uint32_t seed, int period) {
    double fx = std::floor(x), fy = std::floor(y);
    double tx = x - fx, ty = y - fy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    auto at = [&](double ix, double iy) {
        // The second modulo lifts negative columns: with period 8, column -1 becomes (-1 + 8) % 8
        // = 7.
        long px = ((long(ix) % period) + period) % period;
        return hash01(uint32_t(px), uint32_t(long(iy)), seed);
    };
    double a = at(fx, fy), b = at(fx + 1, fy), c = at(fx, fy + 1), d = at(fx + 1, fy + 1);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

double fractalNoise(double x, double y, uint32_t seed, int octaves, int period) {
    double sum = 0, amp = 1, total = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += valueNoise(x, y, seed + o * 101, period) * amp;
        total += amp;
        amp *= 0.5;
        x *= 2;
        y *= 2;
        // The frequency has doubled, so the period must too, or the octaves would repeat over
        // different distances.
        period *= 2;
    }
    // Three octaves weigh 1 + 0.5 + 0.25 = 1.75, and dividing by that keeps the result in 0..1. At
    // least one octave is needed.
    return sum / total;
}

Image noiseTile(int size, const uint32_t* palette, int colours, uint32_t seed) {
    Image tile(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Clumps: a coarse noise that wraps with the tile, plus a per-pixel jitter.
            double n =
                0.65 * valueNoise(x / 4.0, y / 4.0 + 1000, seed, size / 4) + 0.35 * hash01(x, y, seed ^ 0x55);
            // Swapped axes make this layer wrap downwards, as valueNoise wraps only its first
            // coordinate. The period size / 4 needs a size of at least 4.
            double yn = valueNoise(y / 4.0, x / 4.0 + 2000, seed + 7, size / 4);
            n = (n + 0.3 * yn) / 1.3;
            // With 4 colours, a noise of 0.6 picks entry 2; exactly 1 would give 4, past the
            // palette's end.
            int i = std::clamp(int(n * colours), 0, colours - 1);
            tile.setPixel(x, y, 0xFF000000u | palette[i]);
        }
    return tile;
}

double ridge(double x, int width, double base, double amplitude, double scale, uint32_t seed) {
    // Width 640 at scale 80 gives 8 cells, so the line's height at x = 640 matches that at x = 0.
    int period = std::max(1, int(width / scale));
    return base - amplitude * fractalNoise(x / scale, 0.5, seed, 4, period);
}

// [SECTION] Text

namespace {

FT_Library library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l)) throw std::runtime_error("FreeType does not start");
        return l;
    }();
    return lib;
}
// Opening and closing a face both change the one shared library, so both hold this lock.
std::mutex ftMutex;
const cairo_user_data_key_t kFaceKey{};

void doneFace(void* face) {
    std::lock_guard lock(ftMutex);
    FT_Done_Face(static_cast<FT_Face>(face));
}

}  // namespace

Font::Font(const std::string& file) {
    FT_Face face = nullptr;
    {
        std::lock_guard lock(ftMutex);
        if (FT_New_Face(library(), file.c_str(), 0, &face))
            throw std::runtime_error("cannot open the font " + file);
    }
    face_ = cairo_ft_font_face_create_for_ft_face(face, 0);
    // A context may still hold the cairo face after the Font is gone, so the FreeType face is
    // closed only when cairo drops its last reference.
    cairo_font_face_set_user_data(face_, &kFaceKey, face, doneFace);
}

Font::~Font() { cairo_font_face_destroy(face_); }

const std::string& fontBold() {
    static const std::string f = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    return f;
}
const std::string& fontPixel() {
    static const std::string f = "/usr/share/fonts/truetype/dotgothic16/DotGothic16-Regular.ttf";
    return f;
}

namespace {

void useFont(cairo_t* cr, const Font& font, double size) {
    cairo_set_font_face(cr, font.face());
    cairo_set_font_size(cr, size);
    cairo_font_options_t* o = cairo_font_options_create();
    cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, o);
    cairo_font_options_destroy(o);
}

}  // namespace

void textPath(cairo_t* cr, const Font& font, double size, double x, double y, const std::string& text) {
    useFont(cr, font, size);
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, text.c_str());
}

TextSize measure(cairo_t* cr, const Font& font, double size, const std::string& text) {
    useFont(cr, font, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    return {e.width, e.height, e.x_bearing, e.y_bearing, e.x_advance};
}

void outlinedText(cairo_t* cr, const Font& font, double size, double x, double y, const std::string& text,
                  uint32_t fill, uint32_t outline, double outlineWidth) {
    cairo_new_path(cr);
    textPath(cr, font, size, x, y, text);
    if (outlineWidth > 0) {
        setColour(cr, outline);
        // The fill covers the inner half of the stroke, so an outline of 3 is stroked 6 wide to
        // show 3.
        cairo_set_line_width(cr, outlineWidth * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    setColour(cr, fill);
    cairo_fill(cr);
}

void centredText(cairo_t* cr, const Font& font, double size, double cx, double y, const std::string& text,
                 uint32_t fill, uint32_t outline, double outlineWidth) {
    TextSize s = measure(cr, font, size, text);
    // Centres the ink, not the advance: width 100 and bearing 4 at cx 320 start the text at 266,
    // so the ink spans 270 to 370.
    outlinedText(cr, font, size, cx - s.width / 2 - s.bearingX, y, text, fill, outline, outlineWidth);
}

}  // namespace packgen::shapes
