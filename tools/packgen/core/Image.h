#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace packgen {

// A drawing surface: premultiplied ARGB32 pixels that Cairo draws into. Move-only.
class Image {
public:
    Image() = default;
    Image(int width, int height);
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    Image(Image&& other) noexcept;
    Image& operator=(Image&& other) noexcept;
    ~Image();

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return !surface_; }
    cairo_surface_t* surface() const { return surface_; }

    // A context on the surface; antialiasing off for pixel art. The caller destroys it
    // (or uses Canvas).
    cairo_t* context(bool antialias = true) const;

    // Premultiplied pixel at (x, y) as 0xAARRGGBB.
    uint32_t pixel(int x, int y) const;
    void setPixel(int x, int y, uint32_t argbPremultiplied);

    // The smallest rectangle holding every pixel with alpha; width 0 when none has.
    struct Bounds {
        int x = 0, y = 0, width = 0, height = 0;
    };
    Bounds alphaBounds() const;
    Image crop(int x, int y, int width, int height) const;
    // Nearest-neighbour scale by a whole factor, or a smooth one by any factor.
    Image scaledNearest(int factor) const;
    Image scaledSmooth(double factor) const;
    bool samePixels(const Image& other) const;
    // Draws other with its top-left at (x, y).
    void blit(const Image& other, int x, int y);

    // PNG bytes (straight alpha, RGBA 8-bit), deterministic: no time or text chunks.
    std::string encodePng() const;

private:
    cairo_surface_t* surface_ = nullptr;
    int width_ = 0, height_ = 0;
};

// A Cairo context that is destroyed with the scope.
class Canvas {
public:
    explicit Canvas(Image& image, bool antialias = true) : cr_(image.context(antialias)) {}
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    ~Canvas() { cairo_destroy(cr_); }
    cairo_t* get() const { return cr_; }
    operator cairo_t*() const { return cr_; }

private:
    cairo_t* cr_;
};

}  // namespace packgen
