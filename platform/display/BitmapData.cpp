/*
 * Holds the CPU pixel store: it creates bitmaps, decodes PNG data into them, and reads, fills,
 * copies and recolours their pixels. A PNG goes through the fast decoder first, then libpng if
 * that declines, and the finished pixel vector is moved into a bitmap. The area operations
 * truncate their rectangles to whole pixels, clip them, work row by row and then raise the
 * version, so a call that clips to nothing leaves the version alone. Bitmaps that are not
 * transparent get alpha 0xFF forced back in wherever a write could change it.
 */
#include "platform/display/BitmapData.h"

#include <png.h>
#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "platform/core/Error.h"
#include "platform/core/Num.h"
#include "platform/display/BitmapRenderer.h"
#include "platform/display/PixelMath.h"
#include "platform/display/PngEncoder.h"
#include "platform/display/PngFastDecode.h"

// The PNG path writes B, G, R, A bytes straight into the 32-bit storage; with another byte order
// the channels would land in the wrong places.
static_assert(std::endian::native == std::endian::little, "pixels are stored as little-endian 0xAARRGGBB");

namespace platform {

namespace {

// Largest decoded image, in pixels (256 MB of storage).
constexpr uint64_t kMaxPixels = uint64_t(1) << 26;

// Gives the bit position of a channel inside 0xAARRGGBB. Exactly one flag is accepted: a
// combination such as RED | GREEN (3) yields -1, which copyChannel takes as a reason to do
// nothing.
Int channelShift(Int channel) {
    switch (channel) {
        case BitmapDataChannel::RED: return 16;
        case BitmapDataChannel::GREEN: return 8;
        case BitmapDataChannel::BLUE: return 0;
        case BitmapDataChannel::ALPHA: return 24;
        default: return -1;
    }
}

// The source columns and rows of a copy of `raw` (in source pixels) to (dx, dy) that lie
// inside the source (sw × sh) and whose destination lies inside dw × dh.
PixelRect clipCopy(const PixelRect& raw, Int dx, Int dy, Int sw, Int sh, Int dw, Int dh) {
    PixelRect r = raw.intersect({0, 0, sw, sh});
    // Destination x = dx + (sx − raw.x0) must lie in 0 .. dw − 1.
    int64_t lo = int64_t(raw.x0) - dx, hi = lo + dw;
    int64_t tlo = int64_t(raw.y0) - dy, thi = tlo + dh;
    // With raw.x0 = 0, dx = -5 and dw = 100 the range is 5 .. 105: the first five source columns
    // would land left of the destination and are dropped. The bounds are computed in 64 bits
    // because the difference of two Ints may not fit in one.
    r.x0 = Int(std::max<int64_t>(r.x0, lo));
    r.x1 = Int(std::min<int64_t>(r.x1, hi));
    r.y0 = Int(std::max<int64_t>(r.y0, tlo));
    r.y1 = Int(std::min<int64_t>(r.y1, thi));
    return r;
}

}  // namespace

// Position and size are truncated separately, not the far edge: x = 1.7 with width = 2.6 gives
// columns 1 and 2 (x0 = 1, x1 = 3), although 1.7 + 2.6 is 4.3. The sum is clamped so that a huge
// rectangle ends at the Int limit instead of wrapping round.
PixelRect PixelRect::fromRectangle(const Rectangle& r) {
    Int x = num::toInt(r.x), y = num::toInt(r.y);
    Int w = num::toInt(r.width), h = num::toInt(r.height);
    return {x, y, Int(std::clamp<int64_t>(int64_t(x) + w, INT32_MIN, INT32_MAX)),
            Int(std::clamp<int64_t>(int64_t(y) + h, INT32_MIN, INT32_MAX))};
}

// Pixel i has its centre at i + 0.5, so ceil(v - 0.5) is the first pixel whose centre is at or
// past v. The span 0.5 .. 2.5 gives 0 .. 2: the centre 0.5 is inside, the centre 2.5 is not, and
// spans that share an edge never share a pixel.
PixelRect PixelRect::ofCentres(Float x0, Float y0, Float x1, Float y1) {
    auto edge = [](Float v) {
        v = std::ceil(v - 0.5);
        // Written as a negated comparison so that NaN also ends here, before the conversion to
        // Int.
        if (!(v > -1e9)) return -1000000000;
        if (v > 1e9) return 1000000000;
        return num::toInt(v);
    };
    return {edge(x0), edge(y0), edge(x1), edge(y1)};
}

// Bounding box, in whole pixels, of the rectangle after the matrix. All four corners are
// transformed because a rotation can make any of them the extreme one. A rectangle with one side
// of 0 is still measured, so a line can gain an area from the margin; negative or NaN sizes give
// an empty result.
PixelRect PixelRect::deviceBounds(const Rectangle& r, const Matrix& m, Float margin) {
    if (!(r.width >= 0 && r.height >= 0) || (r.width == 0 && r.height == 0)) return {};
    const Float xs[4] = {r.x, r.x + r.width, r.x, r.x + r.width};
    const Float ys[4] = {r.y, r.y, r.y + r.height, r.y + r.height};
    Float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (int i = 0; i < 4; ++i) {
        Float x = m.transformX(xs[i], ys[i]), y = m.transformY(xs[i], ys[i]);
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    // A NaN coordinate loses every min and max comparison. If no corner gave a usable value, the
    // bounds are still inverted infinities and fail this test.
    if (!(x1 >= x0 && y1 >= y0)) return {};
    auto edge = [](Float v, bool up) {
        v = up ? std::ceil(v) : std::floor(v);
        if (!(v > -1e9)) return -1000000000;
        if (v > 1e9) return 1000000000;
        return num::toInt(v);
    };
    // The margin is applied before rounding, and rounding goes outwards: 1.2 .. 3.4 with a margin
    // of 0.5 becomes 0.7 .. 3.9 and then 0 .. 4.
    PixelRect p{edge(x0 - margin, false), edge(y0 - margin, false), edge(x1 + margin, true),
                edge(y1 + margin, true)};
    return p.empty() ? PixelRect{} : p;
}

namespace {
// A narrow bitmap may be taller or wider than MAX_SIZE, up to MAX_SIDE, while it holds no
// more pixels than the largest square (a long chart grid, a waveform).
constexpr Int MAX_SIDE = 65536;
// 16384 squared is 2^28 pixels, so a bitmap 65536 wide may be at most 4096 tall.
constexpr int64_t MAX_PIXELS = int64_t(BitmapData::MAX_SIZE) * BitmapData::MAX_SIZE;
constexpr bool fits(Int width, Int height) {
    return width >= 0 && height >= 0 && width <= MAX_SIDE && height <= MAX_SIDE &&
           int64_t(width) * height <= MAX_PIXELS;
}

// Storage of at least this many bytes asks for huge pages: faulting in a tall grid 4 KB at a
// time costs more than filling it.
constexpr size_t HUGE_PAGE_STORAGE = size_t(8) << 20;

}  // namespace

// Must run after the storage is reserved and before it is first written, since pages already
// faulted in were taken at the ordinary size.
void png::adviseHugePages([[maybe_unused]] const void* data, [[maybe_unused]] size_t bytes) {
#ifdef MADV_HUGEPAGE
    if (bytes < HUGE_PAGE_STORAGE) return;
    constexpr uintptr_t page = uintptr_t(2) << 20;
    // The start is rounded up and the end down to 2 MiB, so only huge pages lying wholly inside
    // the storage are named and neighbouring memory is left out. For 8 MiB starting 1 MiB past a
    // boundary, the middle 6 MiB are advised.
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + page - 1) & ~(page - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(page - 1);
    // Advice only: where the kernel has no huge pages the storage stays as it is.
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
}

BitmapData::BitmapData(Int width, Int height, bool transparent, uint32_t fillColor)
    : width_(width), height_(height), transparent_(transparent) {
    // Checked before the count is computed, because a negative side cast to size_t would become an
    // enormous one.
    if (!fits(width, height))
        throw Error("Invalid BitmapData size " + num::toString(width) + " x " + num::toString(height));
    const size_t count = size_t(width) * size_t(height);
    // Reserving gives the storage an address without writing to it, which leaves room for the huge
    // page advice before the fill touches the pages.
    pixels_.reserve(count);
    png::adviseHugePages(pixels_.data(), count * sizeof(uint32_t));
    // A clear fill is a plain clearing of the storage (the fastest write of it).
    const uint32_t fill = opaqueIfNeeded(fillColor);
    if (fill == 0)
        pixels_.resize(count);
    else
        pixels_.assign(count, fill);
    ++createdCount_;
}

// Checks nothing itself: fromPixels has to verify that the vector holds width × height pixels
// first. The bitmap is transparent through the member's default.
BitmapData::BitmapData(Int width, Int height, std::vector<uint32_t>&& pixels)
    : width_(width), height_(height), pixels_(std::move(pixels)) {
    ++createdCount_;
}

BitmapData::~BitmapData() = default;

// [SECTION] PNG

namespace {

// libpng reports errors through a callback that must not return. It long-jumps back to the
// setjmp of the phase that called into it; each phase holds plain values only, so no C++
// object is skipped by the jump. The message lands in the context and becomes the Error.
struct PngReadContext {
    const uint8_t* data = nullptr;
    size_t left = 0;
    char message[256] = {};
    // Each phase sets this anew, since jumping into a function that has already returned is
    // undefined.
    jmp_buf jump;
};

// The text is copied before the jump because it may sit in a stack buffer that the jump abandons.
// Messages longer than 255 characters are cut.
void pngError(png_structp png, png_const_charp message) {
    auto* ctx = static_cast<PngReadContext*>(png_get_error_ptr(png));
    std::snprintf(ctx->message, sizeof ctx->message, "%s", message ? message : "unknown error");
    longjmp(ctx->jump, 1);
}

// An empty handler keeps libpng from printing its warnings to stderr.
void pngWarning(png_structp, png_const_charp) {}

void pngRead(png_structp png, png_bytep out, size_t length) {
    auto* ctx = static_cast<PngReadContext*>(png_get_io_ptr(png));
    // png_error does not return, so the copy below runs only when enough bytes are left.
    if (length > ctx->left) png_error(png, "unexpected end of data");
    std::memcpy(out, ctx->data, length);
    ctx->data += length;
    ctx->left -= length;
}

// Reads the header and sets the transforms that turn every colour type and bit depth into
// 8-bit B, G, R, A bytes (little-endian 0xAARRGGBB) with the file's raw values: palettes and
// low bit depths expanded, tRNS as alpha, 16-bit channels rounded, no gamma or colour-space
// conversion. Returns false with the message set on a libpng error.
bool pngReadHeader(png_structp png, png_infop info, PngReadContext& ctx, png_uint_32& width,
                   png_uint_32& height) {
    // setjmp returns 0 when the jump point is set and 1 when pngError jumps back, so a failure in
    // any call below comes out here.
    if (setjmp(ctx.jump)) return false;
    png_read_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    const int colorType = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_scale_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // Images without alpha get a constant 0xFF as their fourth byte. Those with a tRNS chunk are
    // left out, as the expansion above already gives them an alpha byte.
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);
    // Makes png_read_image run all the passes of an interlaced file, so the caller sees complete
    // rows either way.
    png_set_interlace_handling(png);
    // The row size reflects the transforms only after this update. The check that follows matters
    // because the caller spaces its row pointers exactly width × 4 bytes apart; a longer row would
    // run into the next one.
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(width) * 4) png_error(png, "unsupported pixel layout");
    return true;
}

// The row table belongs to the caller, so a jump out of here skips no destructor. Reading on to
// the end of the file means that an error after the last row also fails the decode.
bool pngReadRows(png_structp png, png_infop info, PngReadContext& ctx, png_bytepp rows) {
    if (setjmp(ctx.jump)) return false;
    png_read_image(png, rows);
    png_read_end(png, info);
    return true;
}

struct PngReadStruct {
    png_structp png = nullptr;
    png_infop info = nullptr;
    // Frees libpng's structures on every way out of decodeWithLibpng, thrown errors included. If
    // creating the info structure failed, info is null and only the read structure is released.
    ~PngReadStruct() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

}  // namespace

BitmapData::Pixels BitmapData::decodePNG(const uint8_t* bytes, size_t size) {
    if (!bytes || size == 0) throw Error("Invalid PNG image: no data");
    if (size < 8 || png_sig_cmp(bytes, 0, 8) != 0) throw Error("Invalid PNG image: not a PNG file");
    {
        // The common kinds are decoded here; libpng takes every other file and every doubt.
        Pixels fast{0, 0, {}};
        // When this returns false, the enclosing scope drops whatever the fast decoder left in
        // `fast` before libpng allocates pixels of its own.
        if (png::decodeFast(bytes, size, uint32_t(MAX_SIZE), kMaxPixels, fast)) return fast;
    }
    return png::decodeWithLibpng(bytes, size);
}

// Repeats the signature checks of decodePNG because it can also be called directly. The header is
// read first so that the size can be judged before any pixel storage is allocated; the rows are
// then decoded in place.
BitmapData::Pixels png::decodeWithLibpng(const uint8_t* bytes, size_t size) {
    using Pixels = BitmapData::Pixels;
    constexpr Int MAX_SIZE = BitmapData::MAX_SIZE;
    if (!bytes || size == 0) throw Error("Invalid PNG image: no data");
    if (size < 8 || png_sig_cmp(bytes, 0, 8) != 0) throw Error("Invalid PNG image: not a PNG file");
    PngReadContext ctx;
    ctx.data = bytes;
    ctx.left = size;
    PngReadStruct s;
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &ctx, pngError, pngWarning);
    if (!s.png) throw Error("Invalid PNG image: out of memory");
    s.info = png_create_info_struct(s.png);
    if (!s.info) throw Error("Invalid PNG image: out of memory");
    png_set_read_fn(s.png, &ctx, pngRead);
    png_set_user_limits(s.png, png_uint_32(MAX_SIZE), png_uint_32(MAX_SIZE));
    // Ancillary chunks (text, profiles) are never read; bound what one may allocate.
    png_set_chunk_malloc_max(s.png, 8u << 20);
#ifdef PNG_IGNORE_ADLER32
    // Every chunk's CRC is still checked; the stream's own checksum of the decoded bytes
    // would cost a pass over all of them.
    png_set_option(s.png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif

    png_uint_32 width = 0, height = 0;
    if (!pngReadHeader(s.png, s.info, ctx, width, height))
        throw Error(std::string("Invalid PNG image: ") + ctx.message);
    // The pixel limit is tighter than the side limits: 16384 × 4096 is exactly 2^26 and passes,
    // while 16384 × 16384 does not.
    if (width == 0 || height == 0 || width > uint32_t(MAX_SIZE) || height > uint32_t(MAX_SIZE) ||
        uint64_t(width) * height > kMaxPixels)
        throw Error("Invalid PNG image: unsupported size " + num::toString(int64_t(width)) + " x " +
                    num::toString(int64_t(height)));

    Pixels out{Int(width), Int(height), {}};
    const size_t count = size_t(width) * height;
    out.data.reserve(count);
    png::adviseHugePages(out.data.data(), count * sizeof(uint32_t));
    out.data.resize(count);
    // One pointer per row into the single output block, so libpng writes the final pixels with no
    // copy: in an image 100 wide, row 2 starts at pixel 200. out.data must not be resized while
    // these pointers are in use.
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = reinterpret_cast<png_bytep>(out.data.data() + size_t(y) * width);
    if (!pngReadRows(s.png, s.info, ctx, rows.data()))
        throw Error(std::string("Invalid PNG image: ") + ctx.message);
    return out;
}

// Pixel access computes y × width + x from the stored size alone, so a vector of another length
// has to be rejected here. fits runs first, which keeps negative sides away from the casts to
// size_t.
Ref<BitmapData> BitmapData::fromPixels(Pixels&& pixels) {
    if (!fits(pixels.width, pixels.height) ||
        pixels.data.size() != size_t(pixels.width) * size_t(pixels.height))
        throw Error("Invalid BitmapData size " + num::toString(pixels.width) + " x " +
                    num::toString(pixels.height));
    return Ref<BitmapData>(new BitmapData(pixels.width, pixels.height, std::move(pixels.data)));
}

Ref<BitmapData> BitmapData::fromPNG(const uint8_t* bytes, size_t size) {
    return fromPixels(decodePNG(bytes, size));
}

Ref<BitmapData> BitmapData::fromPNGFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Error("Could not open image \"" + path + "\"");
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw Error("Could not read image \"" + path + "\"");
    // The decoder knows nothing of the path, so its message is wrapped in one that names the file.
    try {
        return fromPNG(bytes);
    } catch (const Error& e) {
        throw Error("Could not load image \"" + path + "\": " + e.what());
    }
}

std::vector<uint8_t> BitmapData::encodePNG(const Rectangle* rect) const {
    return PngEncoder::encode(*this, rect);
}

// [SECTION] Pixels

uint32_t BitmapData::getPixel32(Int x, Int y) const {
    // A disposed bitmap has width and height 0, so this test also covers it.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return pixels_[size_t(y) * width_ + x];
}

uint32_t BitmapData::getPixel(Int x, Int y) const { return getPixel32(x, y) & 0xFFFFFF; }

void BitmapData::setPixel32(Int x, Int y, uint32_t color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[size_t(y) * width_ + x] = opaqueIfNeeded(color);
    changed();
}

void BitmapData::setPixel(Int x, Int y, uint32_t color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint32_t& p = pixels_[size_t(y) * width_ + x];
    // The old alpha is kept, so a bitmap that is not transparent stays at 0xFF without another
    // step.
    p = (p & 0xFF000000u) | (color & 0xFFFFFF);
    changed();
}

// The version goes up before the caller writes, so writes made later through a kept pointer go
// unnoticed by the renderer. Alpha is not forced here either: for a bitmap that is not
// transparent, the writer must store 0xFF.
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

// r stays in source coordinates throughout, and each clip only shrinks it. raw is kept unclipped
// because destination and alpha offsets count from its corner: with sourceRect.x = -3 and
// destPoint.x = 10, source column 0 lands in column 13, not 10.
void BitmapData::copyPixels(const BitmapData* source, const Rectangle& sourceRect, const Point& destPoint,
                            const BitmapData* alphaBitmapData, const Point* alphaPoint, bool mergeAlpha) {
    if (!source || disposed_ || source->disposed_) return;
    const PixelRect raw = PixelRect::fromRectangle(sourceRect);
    const Int dx = num::toInt(destPoint.x), dy = num::toInt(destPoint.y);
    PixelRect r = clipCopy(raw, dx, dy, source->width_, source->height_, width_, height_);
    Int ax = 0, ay = 0;
    // The alpha bitmap is clipped like a second destination placed at (ax, ay). INT32_MAX stands
    // in for the source size, since r has already been clipped to the real one.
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
        // The snapshot holds only the clipped area, so the stride and origin change with the
        // pointer; the row formula below then works for both cases.
        src = snapshot.data();
        srcStride = r.width();
        srcX0 = r.x0;
        srcY0 = r.y0;
    }

    const Int w = r.width();
    // OR-ed into every result: no effect on a transparent bitmap, alpha 0xFF on any other.
    const uint32_t force = transparent_ ? 0 : 0xFF000000u;
    for (Int sy = r.y0; sy < r.y1; ++sy) {
        const uint32_t* s = src + size_t(sy - srcY0) * srcStride + (r.x0 - srcX0);
        uint32_t* d = pixels_.data() + size_t(dy + sy - raw.y0) * width_ + (dx + r.x0 - raw.x0);
        if (alphaBitmapData) {
            const uint32_t* a = alphaBitmapData->pixels_.data() +
                                size_t(ay + sy - raw.y0) * alphaBitmapData->width_ + (ax + r.x0 - raw.x0);
            for (Int i = 0; i < w; ++i) {
                // Only the alpha is scaled, as the colours are not premultiplied: 128 under a mask
                // alpha of 128 gives 16384 / 255, about 64.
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
    // Stopping here means the loop below needs no forcing of alpha: the other channels cannot
    // touch it.
    if (ds == 24 && !transparent_) return;
    const PixelRect raw = PixelRect::fromRectangle(sourceRect);
    const Int dx = num::toInt(destPoint.x), dy = num::toInt(destPoint.y);
    const PixelRect r = clipCopy(raw, dx, dy, source->width_, source->height_, width_, height_);
    if (r.empty()) return;

    std::vector<uint32_t> snapshot;
    const uint32_t* src = source->pixels_.data();
    if (source == this) {
        // The whole bitmap is copied, not just the area, so stride and coordinates stay those of
        // the source. Without it, overlapping areas would read pixels this call has already
        // changed.
        snapshot = pixels_;
        src = snapshot.data();
    }
    const uint32_t keep = ~(0xFFu << ds);
    const Int w = r.width();
    for (Int sy = r.y0; sy < r.y1; ++sy) {
        const uint32_t* s = src + size_t(sy) * source->width_ + r.x0;
        uint32_t* d = pixels_.data() + size_t(dy + sy - raw.y0) * width_ + (dx + r.x0 - raw.x0);
        // Red into alpha, with source 0x80402010 and destination 0xFF112233: the shift by 16 takes
        // out 0x40, keep clears the top byte, and the result is 0x40112233.
        for (Int i = 0; i < w; ++i) d[i] = (d[i] & keep) | (((s[i] >> ss) & 0xFF) << ds);
    }
    changed();
}

void BitmapData::colorTransform(const Rectangle& rect, const ColorTransform& transform) {
    PixelRect r = PixelRect::fromRectangle(rect).intersect({0, 0, width_, height_});
    if (r.empty()) return;
    const pixel::ColorTable table(transform);
    // Runs of one colour (flat areas, the transparent rest of a trail) are looked up once.
    uint32_t lastIn = 0, lastOut = opaqueIfNeeded(table.apply(0));
    for (Int y = r.y0; y < r.y1; ++y) {
        uint32_t* row = pixels_.data() + size_t(y) * width_;
        for (Int x = r.x0; x < r.x1; ++x) {
            const uint32_t c = row[x];
            // The remembered pair starts as colour 0 with its own result, so it is already valid
            // for the first pixel. A bitmap of one colour needs at most one further lookup.
            if (c != lastIn) {
                lastIn = c;
                lastOut = opaqueIfNeeded(table.apply(c));
            }
            row[x] = lastOut;
        }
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
    // The buffer is emptied so that a reused one does not keep the bytes of an earlier call.
    if (r.empty()) {
        out.clear();
        return;
    }
    // Sized exactly before the loop, which writes four bytes per pixel through a bare pointer. The
    // shifts set the byte order: 0x80FF2010 is written as 80 FF 20 10, the reverse of how it lies
    // in memory.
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

// The version and rendererData are not carried over, so the copy starts with its own change count
// and no renderer record. Cloning a disposed bitmap gives another disposed one.
Ref<BitmapData> BitmapData::clone() const {
    Ref<BitmapData> copy = makeRef<BitmapData>(width_, height_, transparent_, 0);
    copy->pixels_ = pixels_;
    copy->disposed_ = disposed_;
    return copy;
}

void BitmapData::dispose() {
    if (disposed_) return;
    disposed_ = true;
    // With both sides 0, the bounds checks and clips of the other methods reject everything, so
    // the released storage is not indexed.
    width_ = height_ = 0;
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<uint32_t>().swap(pixels_);
    rendererData = nullptr;
    changed();
}

}  // namespace platform
