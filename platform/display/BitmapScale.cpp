#include "platform/display/BitmapScale.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Num.h"
#include "platform/display/PixelMath.h"

namespace platform {

namespace {

// The source pixels each output pixel of one axis mixes: taps [first, first + count) of
// index and weight; the weights of a pixel sum to 1 << shift. A count of 0 leaves the
// pixel clear (it lies outside the source).
struct Axis {
    std::vector<int32_t> first, count, index;
    std::vector<uint32_t> weight;
    int shift = 0;

    void reset(Int n, int bits) {
        first.assign(size_t(n), 0);
        count.assign(size_t(n), 0);
        index.clear();
        weight.clear();
        shift = bits;
    }
    void tap(Int source, uint32_t w) {
        index.push_back(source);
        weight.push_back(w);
    }
};

// Growing: the pixel centre through the inverse scale, its two neighbours and the weight
// of the second in 256ths, edges extended; as BitmapData::draw samples with smoothing.
void bilinearAxis(Axis& a, Int n, Float inverse, Int size) {
    a.reset(n, 8);
    for (Int i = 0; i < n; ++i) {
        const Float u = inverse * (i + 0.5);
        if (!(u >= 0 && u < size)) continue;
        const Float fu = u - 0.5, fl = std::floor(fu);
        const Int i0 = num::toInt(fl);
        const uint32_t f = uint32_t(num::toInt((fu - fl) * 256 + 0.5));
        a.first[size_t(i)] = Int(a.index.size());
        const Int c0 = std::clamp(i0, 0, size - 1), c1 = std::clamp(i0 + 1, 0, size - 1);
        if (c0 == c1 || f == 0) {
            a.tap(c0, 256);
        } else if (f >= 256) {
            a.tap(c1, 256);
        } else {
            a.tap(c0, 256 - f);
            a.tap(c1, f);
        }
        a.count[size_t(i)] = Int(a.index.size()) - a.first[size_t(i)];
    }
}

// Shrinking: the span [i, i + 1) of the output covers [i, i + 1) * inverse of the source;
// each source pixel weighs the length it shares with the span, in 4096ths of the span.
void areaAxis(Axis& a, Int n, Float inverse, Int size) {
    constexpr uint32_t kTotal = 4096;
    a.reset(n, 12);
    for (Int i = 0; i < n; ++i) {
        const Float s0 = inverse * i, s1 = std::min<Float>(inverse * (i + 1), size);
        if (!(s0 >= 0 && s0 < size) || !(s1 > s0)) continue;
        const Int first = Int(a.index.size());
        a.first[size_t(i)] = first;
        const Float span = s1 - s0;
        uint32_t sum = 0;
        Int largest = first;
        for (Int p = num::toInt(std::floor(s0)); p < size && p < s1; ++p) {
            const Float cover = std::min<Float>(p + 1, s1) - std::max<Float>(p, s0);
            const uint32_t w = uint32_t(num::toInt(cover / span * kTotal + 0.5));
            if (w == 0) continue;
            a.tap(p, w);
            sum += w;
            if (w > a.weight[size_t(largest)]) largest = Int(a.index.size()) - 1;
        }
        if (Int(a.index.size()) == first) {
            a.tap(std::clamp(num::toInt(s0), 0, size - 1), kTotal);
        } else {
            // Rounding left the weights off their total: the largest takes the difference,
            // so an opaque source stays opaque.
            a.weight[size_t(largest)] += kTotal - sum;
        }
        a.count[size_t(i)] = Int(a.index.size()) - first;
    }
}

void makeAxis(Axis& a, Int n, Float scale, Int size) {
    const Float inverse = 1 / scale;
    if (scale < 1)
        areaAxis(a, n, inverse, size);
    else
        bilinearAxis(a, n, inverse, size);
}

}  // namespace

Ref<BitmapData> scaleBitmap(const BitmapData& source, Float width, Float height, bool smooth) {
    const auto side = [](Float v) {
        return std::isfinite(v) && v >= 1 ? std::min(num::toInt(v), BitmapData::MAX_SIZE) : 0;
    };
    const Int ow = side(width), oh = side(height);
    auto out = makeRef<BitmapData>(ow, oh, true, 0u);
    const Int sw = source.get_width(), sh = source.get_height();
    if (ow <= 0 || oh <= 0 || sw <= 0 || sh <= 0) return out;
    const Float sx = width / sw, sy = height / sh;
    const uint32_t* src = source.data();
    uint32_t* dst = out->mutableData();
    // Its own size: the pixels as they are, clear ones as 0 (a round trip through
    // premultiplied colour would lose the colour of nearly clear pixels).
    if (sx == 1 && sy == 1) {
        const uint32_t* end = src + size_t(sw) * size_t(sh);
        std::transform(src, end, dst, [](uint32_t c) { return c >> 24 ? c : 0u; });
        return out;
    }

    if (!smooth) {
        // The raw pixel, clear ones as 0, as drawing without smoothing leaves them.
        std::vector<Int> cols(static_cast<size_t>(ow), -1);
        for (Int x = 0; x < ow; ++x) {
            const Float u = (x + 0.5) / sx;
            if (u >= 0 && u < sw) cols[size_t(x)] = num::toInt(u);
        }
        for (Int y = 0; y < oh; ++y) {
            const Float v = (y + 0.5) / sy;
            if (!(v >= 0 && v < sh)) continue;
            const uint32_t* row = src + size_t(num::toInt(v)) * size_t(sw);
            uint32_t* d = dst + size_t(y) * size_t(ow);
            for (Int x = 0; x < ow; ++x) {
                if (cols[size_t(x)] < 0) continue;
                const uint32_t c = row[cols[size_t(x)]];
                d[x] = c >> 24 ? c : 0;
            }
        }
        return out;
    }

    Axis cols, rows;
    makeAxis(cols, ow, sx, sw);
    makeAxis(rows, oh, sy, sh);
    const int shift = cols.shift + rows.shift;

    // The source premultiplied once (an opaque one is used as it is). One output row mixes
    // its source rows into a line of channel sums, then each pixel mixes its taps of the
    // line. A pixel is spread over two words of two 32-bit lanes, blue and red, green and
    // alpha, so one multiplication weighs two channels. A lane of the line stays below
    // 2^20 and a mixed lane below 2^32 (255 times 2^24 at most, plus the rounding half).
    std::vector<uint32_t> premultiplied;
    const uint32_t* pixels = src;
    const size_t count = size_t(sw) * size_t(sh);
    if (!std::all_of(src, src + count, [](uint32_t c) { return c >> 24 == 0xFF; })) {
        premultiplied.resize(count);
        for (size_t i = 0; i < count; ++i) premultiplied[i] = pixel::premultiply(src[i]);
        pixels = premultiplied.data();
    }
    constexpr uint64_t kLane = 0x000000FF000000FFull;
    const uint64_t half = uint64_t(1) << (shift - 1);
    const uint64_t halves = half | half << 32;
    std::vector<uint64_t> line(size_t(sw) * 2);
    for (Int y = 0; y < oh; ++y) {
        const Int n = rows.count[size_t(y)];
        if (n == 0) continue;
        const Int f = rows.first[size_t(y)];
        if (n == 2) {
            // The common case of both filters, in one pass over the line.
            const uint64_t w0 = rows.weight[size_t(f)], w1 = rows.weight[size_t(f) + 1];
            const uint32_t* r0 = pixels + size_t(rows.index[size_t(f)]) * size_t(sw);
            const uint32_t* r1 = pixels + size_t(rows.index[size_t(f) + 1]) * size_t(sw);
            uint64_t* l = line.data();
            for (Int i = 0; i < sw; ++i, l += 2) {
                const uint64_t a = r0[i], b = r1[i];
                l[0] = ((a | a << 16) & kLane) * w0 + ((b | b << 16) & kLane) * w1;
                l[1] = ((a >> 8 | a << 8) & kLane) * w0 + ((b >> 8 | b << 8) & kLane) * w1;
            }
        }
        for (Int t = n == 2 ? f + n : f; t < f + n; ++t) {
            const uint64_t w = rows.weight[size_t(t)];
            const uint32_t* row = pixels + size_t(rows.index[size_t(t)]) * size_t(sw);
            uint64_t* l = line.data();
            if (t == f) {
                for (Int i = 0; i < sw; ++i, l += 2) {
                    const uint64_t p = row[i];
                    l[0] = ((p | p << 16) & kLane) * w;
                    l[1] = ((p >> 8 | p << 8) & kLane) * w;
                }
            } else {
                for (Int i = 0; i < sw; ++i, l += 2) {
                    const uint64_t p = row[i];
                    l[0] += ((p | p << 16) & kLane) * w;
                    l[1] += ((p >> 8 | p << 8) & kLane) * w;
                }
            }
        }
        uint32_t* d = dst + size_t(y) * size_t(ow);
        for (Int x = 0; x < ow; ++x) {
            const Int m = cols.count[size_t(x)];
            if (m == 0) continue;
            const Int g = cols.first[size_t(x)];
            uint64_t br = halves, ga = halves;
            for (Int t = g; t < g + m; ++t) {
                const uint64_t w = cols.weight[size_t(t)];
                const uint64_t* l = line.data() + size_t(cols.index[size_t(t)]) * 2;
                br += l[0] * w;
                ga += l[1] * w;
            }
            const auto ch = [shift](uint64_t v) {
                return std::min<uint32_t>(uint32_t((v & 0xFFFFFFFFu) >> shift), 255);
            };
            const uint32_t alpha = ch(ga >> 32);
            // Premultiplied channels never exceed their alpha.
            const auto c = [&](uint64_t v) { return std::min(ch(v), alpha); };
            d[x] = pixel::unpremultiply(c(br) | c(ga) << 8 | c(br >> 32) << 16 | alpha << 24);
        }
    }
    return out;
}

}  // namespace platform
