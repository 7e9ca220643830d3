#pragma once

#include <cairo.h>

#include <cstdint>

#include "tools/packgen/core/Image.h"

namespace packgen::play {

// Pixel-art drawing on an image: whole-pixel boxes with antialiasing off, block textures
// picked by a hash of their place, and soft light where a scene glows.
class Pixel {
public:
    explicit Pixel(Image& image);
    Pixel(const Pixel&) = delete;
    Pixel& operator=(const Pixel&) = delete;
    ~Pixel();
    cairo_t* cr() const { return cr_; }
    int width() const { return w_; }
    int height() const { return h_; }

    void rect(double x, double y, double w, double h, uint32_t rgb, double alpha = 1);
    // A block of the world: `size` square, its pixels in 2 x 2 cells shaded around `base`
    // by `grain`, with a lighter top edge and a darker bottom one.
    void block(int x, int y, int size, uint32_t base, uint32_t seed, double grain = 0.12);
    // Blocks tiling a rectangle (cut at its edges).
    void blocks(int x, int y, int w, int h, int size, uint32_t base, uint32_t seed, double grain = 0.12);
    // A vertical gradient in bands `band` pixels high.
    void bands(int x, int y, int w, int h, uint32_t top, uint32_t bottom, int band = 6);
    // Soft light (antialiased): a radial glow of colour c, alpha a at its centre.
    void glow(double x, double y, double r, uint32_t c, double a);
    // A dark fall-off towards the edges.
    void vignette(double cx, double cy, double inner, double outer, double alpha, uint32_t c = 0);
    // A polygon filled flat.
    void poly(const double* xy, int points, uint32_t rgb, double alpha = 1);

private:
    cairo_t* cr_;
    int w_, h_;
};

}  // namespace packgen::play
