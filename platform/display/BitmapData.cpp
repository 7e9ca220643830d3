#include "platform/display/BitmapData.h"

#include <png.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/core/Error.h"
#include "platform/core/Num.h"
#include "platform/display/BitmapRenderer.h"
#include "platform/display/PixelMath.h"

static_assert(std::endian::native == std::endian::little, "pixels are stored as little-endian 0xAARRGGBB");

namespace platform {

namespace {

// Largest decoded image, in pixels (256 MB of storage).
constexpr uint64_t kMaxPixels = uint64_t(1) << 26;

Int channelShift(Int channel) {
    switch (channel) {
        case BitmapDataChannel::RED:
            return 16;
        case BitmapDataChannel::GREEN:
            return 8;
        case BitmapDataChannel::BLUE:
            return 0;
        case BitmapDataChannel::ALPHA:
            return 24;
        default:
            return -1;
    }
}

// The source columns and rows of a copy of `raw` (in source pixels) to (dx, dy) that lie
// inside the source (sw × sh) and whose destination lies inside dw × dh.
PixelRect clipCopy(const PixelRect& raw, Int dx, Int dy, Int sw, Int sh, Int dw, Int dh) {
    PixelRect r = raw.intersect({0, 0, sw, sh});
    // Destination x = dx + (sx − raw.x0) must lie in 0 .. dw − 1.
    int64_t lo = int64_t(raw.x0) - dx, hi = lo + dw;
    int64_t tlo = int64_t(raw.y0) - dy, thi = tlo + dh;
    r.x0 = Int(std::max<int64_t>(r.x0, lo));
    r.x1 = Int(std::min<int64_t>(r.x1, hi));
    r.y0 = Int(std::max<int64_t>(r.y0, tlo));
    r.y1 = Int(std::min<int64_t>(r.y1, thi));
    return r;
}

}  // namespace

PixelRect PixelRect::fromRectangle(const Rectangle& r) {
    Int x = num::toInt(r.x), y = num::toInt(r.y);
    Int w = num::toInt(r.width), h = num::toInt(r.height);
    return {x, y, Int(std::clamp<int64_t>(int64_t(x) + w, INT32_MIN, INT32_MAX)),
            Int(std::clamp<int64_t>(int64_t(y) + h, INT32_MIN, INT32_MAX))};
}

PixelRect PixelRect::ofCentres(Float x0, Float y0, Float x1, Float y1) {
    auto edge = [](Float v) {
        v = std::ceil(v - 0.5);
        if (!(v > -1e9)) return -1000000000;
        if (v > 1e9) return 1000000000;
        return num::toInt(v);
    };
    return {edge(x0), edge(y0), edge(x1), edge(y1)};
}

BitmapData::BitmapData(Int width, Int height, bool transparent, uint32_t fillColor)
    : width_(width), height_(height), transparent_(transparent) {
    if (width < 0 || height < 0 || width > MAX_SIZE || height > MAX_SIZE)
        throw Error("Invalid BitmapData size " + num::toString(width) + " x " + num::toString(height));
    pixels_.assign(size_t(width) * size_t(height), opaqueIfNeeded(fillColor));
    ++createdCount_;
}

BitmapData::~BitmapData() = default;

// [SECTION] PNG

Ref<BitmapData> BitmapData::fromPNG(const uint8_t* bytes, size_t size) {
    if (!bytes || size == 0) throw Error("Invalid PNG image: no data");
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes, size))
        throw Error(std::string("Invalid PNG image: ") + image.message);
    if (image.width == 0 || image.height == 0 || image.width > uint32_t(MAX_SIZE) ||
        image.height > uint32_t(MAX_SIZE) || uint64_t(image.width) * image.height > kMaxPixels) {
        std::string size = num::toString(int64_t(image.width)) + " x " + num::toString(int64_t(image.height));
        png_image_free(&image);
        throw Error("Invalid PNG image: unsupported size " + size);
    }
    image.format = PNG_FORMAT_BGRA;  // little-endian 0xAARRGGBB
    Ref<BitmapData> bmp = makeRef<BitmapData>(Int(image.width), Int(image.height), true, 0);
    if (!png_image_finish_read(&image, nullptr, bmp->pixels_.data(), 0, nullptr)) {
        std::string message = image.message;
        png_image_free(&image);
        throw Error("Invalid PNG image: " + message);
    }
    png_image_free(&image);
    return bmp;
}

Ref<BitmapData> BitmapData::fromPNGFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Error("Could not open image \"" + path + "\"");
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw Error("Could not read image \"" + path + "\"");
    try {
        return fromPNG(bytes);
    } catch (const Error& e) {
        throw Error("Could not load image \"" + path + "\": " + e.what());
    }
}

std::vector<uint8_t> BitmapData::encodePNG(const Rectangle* rect) const {
    PixelRect r = rect ? PixelRect::fromRectangle(*rect).intersect({0, 0, width_, height_})
                       : PixelRect{0, 0, width_, height_};
    if (r.empty()) return {};
    const int comps = transparent_ ? 4 : 3;
    std::vector<uint8_t> rows(size_t(r.width()) * r.height() * comps);
    uint8_t* o = rows.data();
    for (Int y = r.y0; y < r.y1; ++y) {
        const uint32_t* p = pixels_.data() + size_t(y) * width_;
        for (Int x = r.x0; x < r.x1; ++x) {
            uint32_t c = p[x];
            *o++ = uint8_t(pixel::red(c));
            *o++ = uint8_t(pixel::green(c));
            *o++ = uint8_t(pixel::blue(c));
            if (comps == 4) *o++ = uint8_t(pixel::alpha(c));
        }
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = uint32_t(r.width());
    image.height = uint32_t(r.height());
    image.format = transparent_ ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rows.data(), 0, nullptr))
        throw Error(std::string("Could not encode PNG image: ") + image.message);
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rows.data(), 0, nullptr))
        throw Error(std::string("Could not encode PNG image: ") + image.message);
    out.resize(size);
    return out;
}

// [SECTION] Pixels

uint32_t BitmapData::getPixel32(Int x, Int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return pixels_[size_t(y) * width_ + x];
}

uint32_t BitmapData::getPixel(Int x, Int y) const {
    return getPixel32(x, y) & 0xFFFFFF;
}

void BitmapData::setPixel32(Int x, Int y, uint32_t color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[size_t(y) * width_ + x] = opaqueIfNeeded(color);
    changed();
}

void BitmapData::setPixel(Int x, Int y, uint32_t color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint32_t& p = pixels_[size_t(y) * width_ + x];
    p = (p & 0xFF000000u) | (color & 0xFFFFFF);
    changed();
}

uint32_t* BitmapData::mutableData() {
    changed();
    return pixels_.data();
}

void BitmapData::fillRect(const Rectangle& rect, uint32_t color) {
    PixelRect r = PixelRect::fromRectangle(rect).intersect({0, 0, width_, height_});
    if (r.empty()) return;
    color = opaqueIfNeeded(color);
    for (Int y = r.y0; y < r.y1; ++y) {
        uint32_t* row = pixels_.data() + size_t(y) * width_;
        std::fill(row + r.x0, row + r.x1, color);
    }
    changed();
}

void BitmapData::copyPixels(const BitmapData* source, const Rectangle& sourceRect, const Point& destPoint,
                            const BitmapData* alphaBitmapData, const Point* alphaPoint, bool mergeAlpha) {
    if (!source || disposed_ || source->disposed_) return;
    const PixelRect raw = PixelRect::fromRectangle(sourceRect);
    const Int dx = num::toInt(destPoint.x), dy = num::toInt(destPoint.y);
    PixelRect r = clipCopy(raw, dx, dy, source->width_, source->height_, width_, height_);
    Int ax = 0, ay = 0;
    if (alphaBitmapData) {
        if (alphaBitmapData->disposed_) return;
        if (alphaPoint) {
            ax = num::toInt(alphaPoint->x);
            ay = num::toInt(alphaPoint->y);
        }
        // Alpha bitmap position = (ax, ay) + (sx − raw.x0, sy − raw.y0).
        r = r.intersect(
            clipCopy(raw, ax, ay, INT32_MAX, INT32_MAX, alphaBitmapData->width_, alphaBitmapData->height_));
    }
    if (r.empty()) return;

    // A copy within one bitmap reads from a snapshot of the source area.
    const uint32_t* src = source->pixels_.data();
    Int srcStride = source->width_, srcX0 = 0, srcY0 = 0;
    std::vector<uint32_t> snapshot;
    if (source == this) {
        snapshot.resize(size_t(r.width()) * r.height());
        for (Int y = r.y0; y < r.y1; ++y)
            std::copy_n(pixels_.data() + size_t(y) * width_ + r.x0, r.width(),
                        snapshot.data() + size_t(y - r.y0) * r.width());
        src = snapshot.data();
        srcStride = r.width();
        srcX0 = r.x0;
        srcY0 = r.y0;
    }

    const Int w = r.width();
    const uint32_t force = transparent_ ? 0 : 0xFF000000u;
    for (Int sy = r.y0; sy < r.y1; ++sy) {
        const uint32_t* s = src + size_t(sy - srcY0) * srcStride + (r.x0 - srcX0);
        uint32_t* d = pixels_.data() + size_t(dy + sy - raw.y0) * width_ + (dx + r.x0 - raw.x0);
        if (alphaBitmapData) {
            const uint32_t* a = alphaBitmapData->pixels_.data() +
                                size_t(ay + sy - raw.y0) * alphaBitmapData->width_ + (ax + r.x0 - raw.x0);
            for (Int i = 0; i < w; ++i) {
                uint32_t al = pixel::div255(pixel::alpha(s[i]) * pixel::alpha(a[i]));
                uint32_t c = (s[i] & 0xFFFFFF) | (al << 24);
                d[i] = (mergeAlpha ? pixel::sourceOver(c, d[i]) : c) | force;
            }
        } else if (mergeAlpha) {
            for (Int i = 0; i < w; ++i) d[i] = pixel::sourceOver(s[i], d[i]) | force;
        } else {
            for (Int i = 0; i < w; ++i) d[i] = s[i] | force;
        }
    }
    changed();
}

void BitmapData::copyChannel(const BitmapData* source, const Rectangle& sourceRect, const Point& destPoint,
                             Int sourceChannel, Int destChannel) {
    if (!source || disposed_ || source->disposed_) return;
    const Int ss = channelShift(sourceChannel), ds = channelShift(destChannel);
    if (ss < 0 || ds < 0) return;
    if (ds == 24 && !transparent_) return;
    const PixelRect raw = PixelRect::fromRectangle(sourceRect);
    const Int dx = num::toInt(destPoint.x), dy = num::toInt(destPoint.y);
    const PixelRect r = clipCopy(raw, dx, dy, source->width_, source->height_, width_, height_);
    if (r.empty()) return;

    std::vector<uint32_t> snapshot;
    const uint32_t* src = source->pixels_.data();
    if (source == this) {
        snapshot = pixels_;
        src = snapshot.data();
    }
    const uint32_t keep = ~(0xFFu << ds);
    const Int w = r.width();
    for (Int sy = r.y0; sy < r.y1; ++sy) {
        const uint32_t* s = src + size_t(sy) * source->width_ + r.x0;
        uint32_t* d = pixels_.data() + size_t(dy + sy - raw.y0) * width_ + (dx + r.x0 - raw.x0);
        for (Int i = 0; i < w; ++i) d[i] = (d[i] & keep) | (((s[i] >> ss) & 0xFF) << ds);
    }
    changed();
}

void BitmapData::colorTransform(const Rectangle& rect, const ColorTransform& transform) {
    PixelRect r = PixelRect::fromRectangle(rect).intersect({0, 0, width_, height_});
    if (r.empty()) return;
    const pixel::ColorTable table(transform);
    for (Int y = r.y0; y < r.y1; ++y) {
        uint32_t* row = pixels_.data() + size_t(y) * width_;
        for (Int x = r.x0; x < r.x1; ++x) row[x] = opaqueIfNeeded(table.apply(row[x]));
    }
    changed();
}

std::vector<uint8_t> BitmapData::getPixels(const Rectangle& rect) const {
    std::vector<uint8_t> out;
    getPixels(rect, out);
    return out;
}

void BitmapData::getPixels(const Rectangle& rect, std::vector<uint8_t>& out) const {
    PixelRect r = PixelRect::fromRectangle(rect).intersect({0, 0, width_, height_});
    if (r.empty()) {
        out.clear();
        return;
    }
    out.resize(size_t(r.width()) * r.height() * 4);
    uint8_t* o = out.data();
    for (Int y = r.y0; y < r.y1; ++y) {
        const uint32_t* row = pixels_.data() + size_t(y) * width_;
        for (Int x = r.x0; x < r.x1; ++x) {
            uint32_t c = row[x];
            *o++ = uint8_t(c >> 24);
            *o++ = uint8_t(c >> 16);
            *o++ = uint8_t(c >> 8);
            *o++ = uint8_t(c);
        }
    }
}

Ref<BitmapData> BitmapData::clone() const {
    Ref<BitmapData> copy = makeRef<BitmapData>(width_, height_, transparent_, 0);
    copy->pixels_ = pixels_;
    copy->disposed_ = disposed_;
    return copy;
}

void BitmapData::dispose() {
    if (disposed_) return;
    disposed_ = true;
    width_ = height_ = 0;
    std::vector<uint32_t>().swap(pixels_);
    rendererData = nullptr;
    changed();
}

}  // namespace platform
