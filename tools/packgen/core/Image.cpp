/*
 * Wraps a Cairo image surface of premultiplied 32-bit pixels with pixel access, cropping, scaling,
 * comparison and PNG output. Crops, scales and blits go through a Canvas, while pixel reads and
 * writes touch the surface memory directly and so flush Cairo first. The Image owns the surface,
 * and moving from it leaves it empty with size 0. encodePng turns the premultiplied pixels into
 * the straight alpha that PNG stores.
 */
#include "tools/packgen/core/Image.h"

#include <png.h>

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace packgen {

Image::Image(int width, int height) : width_(width), height_(height) {
    if (width <= 0 || height <= 0) throw std::runtime_error("image of no size");
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot make a " + std::to_string(width) + "x" + std::to_string(height) +
                                 " image");
}

Image::Image(Image&& other) noexcept
    : surface_(std::exchange(other.surface_, nullptr)),
      width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)) {}

Image& Image::operator=(Image&& other) noexcept {
    if (this != &other) {
        // The surface held so far is released first, or it would leak. The self check above keeps
        // a self-move from destroying the surface it is about to take.
        if (surface_) cairo_surface_destroy(surface_);
        surface_ = std::exchange(other.surface_, nullptr);
        width_ = std::exchange(other.width_, 0);
        height_ = std::exchange(other.height_, 0);
    }
    return *this;
}

Image::~Image() {
    if (surface_) cairo_surface_destroy(surface_);
}

cairo_t* Image::context(bool antialias) const {
    cairo_t* cr = cairo_create(surface_);
    if (!antialias) cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    return cr;
}

uint32_t Image::pixel(int x, int y) const {
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    int stride = cairo_image_surface_get_stride(surface_);
    uint32_t v;
    // Cairo keeps each ARGB32 pixel as one native-endian 32-bit word, so copying 4 bytes gives
    // 0xAARRGGBB. The caller must keep x and y inside the image.
    std::memcpy(&v, data + y * stride + x * 4, 4);
    return v;
}

void Image::setPixel(int x, int y, uint32_t argb) {
    cairo_surface_flush(surface_);
    unsigned char* data = cairo_image_surface_get_data(surface_);
    int stride = cairo_image_surface_get_stride(surface_);
    std::memcpy(data + y * stride + x * 4, &argb, 4);
    // Tells Cairo that the memory was changed directly, so later drawing does not use stale cached
    // contents.
    cairo_surface_mark_dirty(surface_);
}

Image::Bounds Image::alphaBounds() const {
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    int stride = cairo_image_surface_get_stride(surface_);
    // The limits start inside out, so the first pixel with alpha replaces them, and maxX stays -1
    // when there is none.
    int minX = width_, minY = height_, maxX = -1, maxY = -1;
    for (int y = 0; y < height_; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < width_; ++x) {
            if (row[x] >> 24) {
                if (x < minX) minX = x;
                if (x > maxX) maxX = x;
                if (y < minY) minY = y;
                // Rows are visited from top to bottom, so the latest hit is the lowest and needs
                // no comparison.
                maxY = y;
            }
        }
    }
    if (maxX < 0) return {};
    // Both ends are inclusive, hence the + 1: columns 3 to 5 give width 3.
    return {minX, minY, maxX - minX + 1, maxY - minY + 1};
}

Image Image::crop(int x, int y, int width, int height) const {
    Image out(width, height);
    Canvas cr(out);
    // The shift by (-x, -y) brings the crop's corner to the origin. Parts of the rectangle outside
    // the source come out transparent.
    cairo_set_source_surface(cr, surface_, -x, -y);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    return out;
}

Image Image::scaledNearest(int factor) const {
    Image out(width_ * factor, height_ * factor);
    Canvas cr(out);
    cairo_scale(cr, factor, factor);
    cairo_set_source_surface(cr, surface_, 0, 0);
    // The filter belongs to the source pattern, so it has to be set after the source.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    return out;
}

Image Image::scaledSmooth(double factor) const {
    int w = std::max(1, int(std::lround(width_ * factor))),
        h = std::max(1, int(std::lround(height_ * factor)));
    Image out(w, h);
    Canvas cr(out);
    // Uses the rounded size rather than factor, so the source fills the output exactly: width 5 at
    // 0.5 becomes 3, and the scale is 0.6.
    cairo_scale(cr, double(w) / width_, double(h) / height_);
    cairo_set_source_surface(cr, surface_, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    return out;
}

bool Image::samePixels(const Image& other) const {
    if (width_ != other.width_ || height_ != other.height_) return false;
    cairo_surface_flush(surface_);
    cairo_surface_flush(other.surface_);
    const unsigned char* a = cairo_image_surface_get_data(surface_);
    const unsigned char* b = cairo_image_surface_get_data(other.surface_);
    int sa = cairo_image_surface_get_stride(surface_), sb = cairo_image_surface_get_stride(other.surface_);
    // Compares only the width * 4 used bytes of each row, because the padding up to the stride may
    // differ between equal images.
    for (int y = 0; y < height_; ++y)
        if (std::memcmp(a + y * sa, b + y * sb, size_t(width_) * 4)) return false;
    return true;
}

void Image::blit(const Image& other, int x, int y) {
    Canvas cr(*this);
    cairo_set_source_surface(cr, other.surface_, x, y);
    // Blends with Cairo's default OVER operator, so the old pixels show through where other is
    // transparent. Anything beyond the edges is clipped.
    cairo_paint(cr);
}

namespace {

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), length);
}

}  // namespace

std::string Image::encodePng() const {
    cairo_surface_flush(surface_);
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // info is also null when png is, so this one test covers both failures.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        throw std::runtime_error("libpng: cannot start a PNG");
    }
    std::vector<unsigned char> row(size_t(width_) * 4);
    // libpng reports errors by jumping back here. out and row are built before this point, so the
    // jump skips no constructor and the throw frees them.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng: cannot write a PNG");
    }
    png_set_write_fn(png, &out, appendBytes, nullptr);
    png_set_compression_level(png, 6);
    png_set_IHDR(png, info, width_, height_, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    int stride = cairo_image_surface_get_stride(surface_);
    for (int y = 0; y < height_; ++y) {
        const uint32_t* src = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < width_; ++x) {
            uint32_t p = src[x];
            unsigned a = p >> 24, r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
            // Undoes the premultiplication with rounding: red 64 at alpha 128 gives (64 * 255 +
            // 64) / 128 = 128. Alpha 0 would divide by zero, and alpha 255 needs no change.
            if (a && a < 255) {
                r = (r * 255 + a / 2) / a;
                g = (g * 255 + a / 2) / a;
                b = (b * 255 + a / 2) / a;
            }
            unsigned char* d = &row[size_t(x) * 4];
            // A colour above its alpha, which setPixel can store, would exceed 255 after the
            // division, so it is clamped.
            d[0] = (unsigned char)std::min(r, 255u);
            d[1] = (unsigned char)std::min(g, 255u);
            d[2] = (unsigned char)std::min(b, 255u);
            d[3] = (unsigned char)a;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace packgen
