#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

#include "tools/packgen/core/Image.h"

namespace packgen::shapes {

// Colours are 0xRRGGBB (opaque) unless a separate alpha is given.
void setColour(cairo_t* cr, uint32_t rgb, double alpha = 1);
uint32_t mix(uint32_t a, uint32_t b, double t);
uint32_t shade(uint32_t rgb, double factor);  // < 1 darker, > 1 lighter

// [SECTION] Boxes
void roundedBox(cairo_t* cr, double x, double y, double w, double h, double r);
void fillBox(cairo_t* cr, double x, double y, double w, double h, uint32_t rgb, double alpha = 1);
// A pixel-art bevel: face, a light edge along the top and left, a dark one along the bottom
// and right, `edge` pixels wide. Integer coordinates; draw with antialiasing off.
void bevelBox(cairo_t* cr, int x, int y, int w, int h, uint32_t face, uint32_t light, uint32_t dark,
              int edge = 1);
// A smooth panel: rounded, filled with a vertical gradient, with an outline.
void panel(cairo_t* cr, double x, double y, double w, double h, double r, uint32_t top, uint32_t bottom,
           uint32_t outline, double outlineWidth);
void verticalGradient(cairo_t* cr, double x, double y, double w, double h, uint32_t top, uint32_t bottom);

// [SECTION] Noise (deterministic: a hash of the coordinates and the seed)
uint32_t hash(uint32_t x, uint32_t y, uint32_t seed);
double hash01(uint32_t x, uint32_t y, uint32_t seed);
// Smooth value noise in 0..1 that repeats every `period` units along x.
double valueNoise(double x, double y, uint32_t seed, int period = 1 << 20);
double fractalNoise(double x, double y, uint32_t seed, int octaves, int period = 1 << 20);

// A tile whose pixels pick from a palette by noise; tiles seamlessly (the hash wraps).
Image noiseTile(int size, const uint32_t* palette, int colours, uint32_t seed);

// A horizontal ridge line, seamless over `width`: the height at x of a skyline layer.
double ridge(double x, int width, double base, double amplitude, double scale, uint32_t seed);

// [SECTION] Text
// Text drawn with a font file (never a system lookup, so the output is the same everywhere).
class Font {
public:
    explicit Font(const std::string& file);
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    ~Font();
    cairo_font_face_t* face() const { return face_; }

private:
    cairo_font_face_t* face_ = nullptr;
};

// The standard fonts the art uses, from the Debian font packages.
const std::string& fontBold();   // DejaVu Sans Bold
const std::string& fontPixel();  // DotGothic16

// The text's path at (x, baseline y); fill and stroke it afterwards.
void textPath(cairo_t* cr, const Font& font, double size, double x, double y, const std::string& text);
struct TextSize {
    double width, height, bearingX, bearingY, advance;
};
TextSize measure(cairo_t* cr, const Font& font, double size, const std::string& text);
// Outlined text: the outline stroked first (round joins), then the fill over it.
void outlinedText(cairo_t* cr, const Font& font, double size, double x, double y, const std::string& text,
                  uint32_t fill, uint32_t outline, double outlineWidth);
// Text centred on cx.
void centredText(cairo_t* cr, const Font& font, double size, double cx, double y, const std::string& text,
                 uint32_t fill, uint32_t outline, double outlineWidth);

}  // namespace packgen::shapes
