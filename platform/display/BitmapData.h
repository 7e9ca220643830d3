#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/RefCounted.h"
#include "platform/core/Types.h"
#include "platform/display/BlendMode.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace platform {

class DisplayObject;

// Channel flags of copyChannel.
struct BitmapDataChannel {
    static constexpr Int RED = 1;
    static constexpr Int GREEN = 2;
    static constexpr Int BLUE = 4;
    static constexpr Int ALPHA = 8;
};

// A picture on the CPU: width × height unpremultiplied 32-bit pixels 0xAARRGGBB, rows from
// top to bottom. Every read gives back exactly what was written (a bitmap that is not
// transparent keeps every alpha at 0xFF). Each change raises `get_version()`, which the GL
// renderer compares to re-upload its texture.
//
// Rectangles and points given in Float are turned into pixels by truncation towards zero:
// a rectangle covers the columns toInt(x) .. toInt(x) + toInt(width) − 1 (rows likewise).
// Operations clip to both bitmaps; nothing outside is read or written.
//
// A disposed bitmap has width and height 0, reads 0 everywhere, ignores writes and draws
// nothing; dispose may be called any number of times.
class BitmapData : public RefCounted {
public:
    // Largest width or height.
    static constexpr Int MAX_SIZE = 16384;

    // Throws Error for a negative size or a side above MAX_SIZE. A size of 0 gives an empty
    // bitmap. A bitmap that is not transparent stores the fill colour with alpha 0xFF.
    BitmapData(Int width, Int height, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF);
    ~BitmapData() override;
    // Copies are made with clone().
    BitmapData(const BitmapData&) = delete;
    BitmapData& operator=(const BitmapData&) = delete;

    // Decodes a PNG file (any colour type and depth, 16-bit channels reduced to 8). A
    // damaged, truncated or oversized image throws Error with a message saying why. The
    // result is transparent.
    static Ref<BitmapData> fromPNG(const uint8_t* bytes, size_t size);
    static Ref<BitmapData> fromPNG(const std::vector<uint8_t>& bytes) {
        return fromPNG(bytes.data(), bytes.size());
    }
    // Reads and decodes a PNG file; throws Error when it cannot be read or decoded.
    static Ref<BitmapData> fromPNGFile(const std::string& path);

    // Decoded pixels that are not a bitmap yet: what decodePNG gives on any thread, made into
    // a bitmap on the main thread by fromPixels without a copy.
    struct Pixels {
        Int width = 0;
        Int height = 0;
        std::vector<uint32_t> data;  // width × height, as a bitmap stores them
    };
    // The decode of fromPNG, touching nothing shared (any thread may call it); the same
    // errors.
    static Pixels decodePNG(const uint8_t* bytes, size_t size);
    // A transparent bitmap that takes the pixels; throws Error when their count or size is
    // not one a bitmap can have.
    static Ref<BitmapData> fromPixels(Pixels&& pixels);
    // The PNG file of the rectangle (the whole bitmap by default): RGBA when transparent,
    // RGB otherwise. An empty area gives an empty array.
    std::vector<uint8_t> encodePNG(const Rectangle* rect = nullptr) const;

    // Bitmaps constructed so far in this process (clones and decoded images included), for
    // tests and benchmarks that check a path creates none.
    static uint64_t get_createdCount() { return createdCount_; }

    Int get_width() const { return width_; }
    Int get_height() const { return height_; }
    bool get_transparent() const { return transparent_; }
    bool get_disposed() const { return disposed_; }
    Rectangle get_rect() const { return Rectangle(0, 0, width_, height_); }
    // Raised by every change of the pixels (and by dispose).
    uint64_t get_version() const { return version_; }

    // Reads outside the bitmap give 0; writes outside are ignored.
    uint32_t getPixel32(Int x, Int y) const;
    // The colour without its alpha (0xRRGGBB).
    uint32_t getPixel(Int x, Int y) const;
    void setPixel32(Int x, Int y, uint32_t color);
    // Sets red, green and blue; the pixel keeps its alpha.
    void setPixel(Int x, Int y, uint32_t color);

    // Fills the rectangle with the colour (no blending).
    void fillRect(const Rectangle& rect, uint32_t color);

    // Copies sourceRect of source to destPoint. Without mergeAlpha the pixels are replaced;
    // with it the source is drawn over them (source over). An alpha bitmap multiplies the
    // source's alpha by its own alpha, read at alphaPoint + (offset inside sourceRect) (the
    // origin when alphaPoint is null); the copy is clipped to it. Copying a bitmap onto
    // itself works with overlapping areas. A null source does nothing.
    void copyPixels(const BitmapData* source, const Rectangle& sourceRect, const Point& destPoint,
                    const BitmapData* alphaBitmapData = nullptr, const Point* alphaPoint = nullptr,
                    bool mergeAlpha = false);
    void copyPixels(const Ref<BitmapData>& source, const Rectangle& sourceRect, const Point& destPoint,
                    const Ref<BitmapData>& alphaBitmapData = nullptr, const Point* alphaPoint = nullptr,
                    bool mergeAlpha = false) {
        copyPixels(source.get(), sourceRect, destPoint, alphaBitmapData.get(), alphaPoint, mergeAlpha);
    }

    // Copies one channel (a BitmapDataChannel flag) of sourceRect into one channel of the
    // area at destPoint. A bitmap that is not transparent ignores writes to its alpha. An
    // unknown channel flag does nothing.
    void copyChannel(const BitmapData* source, const Rectangle& sourceRect, const Point& destPoint,
                     Int sourceChannel, Int destChannel);
    void copyChannel(const Ref<BitmapData>& source, const Rectangle& sourceRect, const Point& destPoint,
                     Int sourceChannel, Int destChannel) {
        copyChannel(source.get(), sourceRect, destPoint, sourceChannel, destChannel);
    }

    // Runs every pixel of the rectangle through the colour transform (see pixel::transformChannel).
    void colorTransform(const Rectangle& rect, const ColorTransform& transform);

    // Draws a bitmap through the matrix (identity when null): each pixel whose centre falls
    // inside the transformed source is sampled at that centre, nearest or (smoothing)
    // bilinear, run through the colour transform and combined with the blend mode. The
    // clip rectangle (in this bitmap's pixels) keeps the pixels whose centres it contains.
    // Drawing a bitmap into itself reads the pixels as they were before the call.
    void draw(const BitmapData* source, const Matrix* matrix = nullptr,
              const ColorTransform* colorTransform = nullptr, BlendMode blendMode = BlendMode::NORMAL,
              const Rectangle* clipRect = nullptr, bool smoothing = false);
    void draw(const Ref<BitmapData>& source, const Matrix* matrix = nullptr,
              const ColorTransform* colorTransform = nullptr, BlendMode blendMode = BlendMode::NORMAL,
              const Rectangle* clipRect = nullptr, bool smoothing = false) {
        draw(source.get(), matrix, colorTransform, blendMode, clipRect, smoothing);
    }
    // Renders a display object and everything below it. The matrix, colour transform and
    // blend mode take the place of the object's own (its position, scale, rotation, alpha,
    // colour transform and blend mode are not used); its children keep theirs.
    void draw(const DisplayObject* source, const Matrix* matrix = nullptr,
              const ColorTransform* colorTransform = nullptr, BlendMode blendMode = BlendMode::NORMAL,
              const Rectangle* clipRect = nullptr, bool smoothing = false);
    template <class T>
    requires std::is_base_of_v<DisplayObject, T>
    void draw(const Ref<T>& source, const Matrix* matrix = nullptr,
              const ColorTransform* colorTransform = nullptr, BlendMode blendMode = BlendMode::NORMAL,
              const Rectangle* clipRect = nullptr, bool smoothing = false) {
        draw(static_cast<const DisplayObject*>(source.get()), matrix, colorTransform, blendMode, clipRect,
             smoothing);
    }

    // The pixels of the rectangle (clipped to the bitmap), 4 bytes each in the order alpha,
    // red, green, blue, row after row.
    std::vector<uint8_t> getPixels(const Rectangle& rect) const;
    // The same into a caller's buffer (its capacity is reused).
    void getPixels(const Rectangle& rect, std::vector<uint8_t>& out) const;

    Ref<BitmapData> clone() const;
    void dispose();

    // Kept for code written against buffer locking; nothing to do here.
    void lock() {}
    void unlock() {}

    // Direct access for renderers: width × height pixels, row-major, unpremultiplied.
    const uint32_t* data() const { return pixels_.data(); }
    // For writers outside this class: counts as one change; write right after the call.
    uint32_t* mutableData();

    // The renderer's own record of these pixels (its texture); released by dispose.
    Ref<RefCounted> rendererData;

private:
    static inline uint64_t createdCount_ = 0;
    Int width_ = 0;
    Int height_ = 0;
    bool transparent_ = true;
    bool disposed_ = false;
    uint64_t version_ = 1;
    std::vector<uint32_t> pixels_;

    friend class BitmapRenderer;
    BitmapData(Int width, Int height, std::vector<uint32_t>&& pixels);
    void changed() { ++version_; }
    uint32_t opaqueIfNeeded(uint32_t c) const { return transparent_ ? c : (c | 0xFF000000u); }
};

}  // namespace platform
