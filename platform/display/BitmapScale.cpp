#include "platform/display/BitmapScale.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// [SECTION] Smooth mixing
//
// Each output row mixes its source rows into a line of channel sums (four 32-bit lanes to a
// source pixel: blue, green, red, alpha), then each output pixel mixes its taps of the line.
// The source is premultiplied a row at a time, only rows with a pixel that is not opaque. A
// lane of the line stays below 2^20 (255 times 4096) and a mixed lane below 2^32 (255 times
// 2^24 plus the rounding half), so every sum is exact; the order of the sums does not
// matter. With SSE2, rows are mixed two at a time by 16-bit multiply-adds and a pixel's
// taps by 32-bit multiplications into 64-bit lanes.

// The premultiplied source rows, each made once: rows are asked for in rising order, so a
// few slots (the most taps an output row has) hold the rows still in use.
class Rows {
public:
    Rows(const uint32_t* source, Int width, const Axis& rows) : _source(source), _width(size_t(width)) {
        Int most = 1;
        for (Int c : rows.count) most = std::max(most, c);
        _slots.assign(size_t(most), Slot{});
        _pixels.resize(_slots.size() * _width);
    }
    const uint32_t* row(Int index) {
        for (const Slot& s : _slots)
            if (s.index == index) return s.pixels;
        Slot& s = _slots[_next];
        uint32_t* copy = _pixels.data() + _next * _width;
        _next = (_next + 1) % _slots.size();
        s.index = index;
        const uint32_t* from = _source + size_t(index) * _width;
        if (opaque(from)) {
            s.pixels = from;
        } else {
            for (size_t i = 0; i < _width; ++i) copy[i] = pixel::premultiply(from[i]);
            s.pixels = copy;
        }
        return s.pixels;
    }

private:
    bool opaque(const uint32_t* row) const {
        uint32_t all = 0xFFFFFFFFu;
        size_t i = 0;
#if defined(__SSE2__)
        __m128i lanes = _mm_set1_epi32(-1);
        for (; i + 4 <= _width; i += 4)
            lanes = _mm_and_si128(lanes, _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i)));
        alignas(16) uint32_t four[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(four), lanes);
        all = four[0] & four[1] & four[2] & four[3];
#endif
        for (; i < _width; ++i) all &= row[i];
        return all >> 24 == 0xFF;
    }

    struct Slot {
        Int index = -1;
        const uint32_t* pixels = nullptr;
    };
    const uint32_t* _source;
    size_t _width;
    std::vector<Slot> _slots;
    std::vector<uint32_t> _pixels;
    size_t _next = 0;
};

// One output row at a time: the line of channel sums and the taps of every output pixel,
// two to a pixel where none has more (the common case of both filters).
class Mixer {
public:
    Mixer(const Axis& cols, int rowShift, Int sourceWidth)
        : _cols(cols), _shift(cols.shift + rowShift), _width(size_t(sourceWidth)), _line(_width * 4) {
        _two = std::all_of(cols.count.begin(), cols.count.end(), [](Int c) { return c <= 2; });
        if (!_two) return;
        _pairs.resize(cols.count.size());
        for (size_t x = 0; x < _pairs.size(); ++x) {
            Pair& p = _pairs[x];
            const Int n = cols.count[x], f = cols.first[x];
            if (n == 0) continue;
            p.i0 = uint32_t(cols.index[size_t(f)]);
            p.w0 = cols.weight[size_t(f)];
            p.i1 = n == 2 ? uint32_t(cols.index[size_t(f) + 1]) : p.i0;
            p.w1 = n == 2 ? cols.weight[size_t(f) + 1] : 0;
        }
    }

    // The line as the source rows times their weights (a and b with w and v; b may be null).
    void setRows(const uint32_t* a, uint32_t w, const uint32_t* b, uint32_t v) { mixRows(a, w, b, v, false); }
    void addRows(const uint32_t* a, uint32_t w, const uint32_t* b, uint32_t v) { mixRows(a, w, b, v, true); }

    // Mixes the line into the output row; a pixel without taps is left as it is (clear).
    void mixLine(uint32_t* out) const {
        const uint32_t half = uint32_t(1) << (_shift - 1);
        if (_two) {
            size_t x = 0;
#if defined(__SSE2__)
            // Four pixels at a time; a pixel without taps mixes to 0, as it is already.
            const __m128i alpha = _mm_set1_epi32(int32_t(0xFF000000u));
            for (; x + 4 <= _pairs.size(); x += 4) {
                const __m128i lo = _mm_packs_epi32(mixLanes(_pairs[x], half), mixLanes(_pairs[x + 1], half));
                const __m128i hi =
                    _mm_packs_epi32(mixLanes(_pairs[x + 2], half), mixLanes(_pairs[x + 3], half));
                const __m128i four = _mm_packus_epi16(lo, hi);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), four);
                if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(four, alpha), alpha)) == 0xFFFF) continue;
                for (size_t k = x; k < x + 4; ++k)
                    if (out[k] >> 24 != 0xFF)
                        out[k] = finish(out[k] & 0xFF, out[k] >> 8 & 0xFF, out[k] >> 16 & 0xFF, out[k] >> 24);
            }
#endif
            for (; x < _pairs.size(); ++x) {
                const Pair& p = _pairs[x];
                if (p.w0 == 0) continue;
                out[x] = mixPair(p, half);
            }
            return;
        }
        for (size_t x = 0; x < _cols.count.size(); ++x) {
            const Int n = _cols.count[x], f = _cols.first[x];
            if (n == 0) continue;
            uint32_t sum[4] = {half, half, half, half};
            for (Int t = f; t < f + n; ++t) {
                const uint32_t* l = _line.data() + size_t(_cols.index[size_t(t)]) * 4;
                const uint32_t w = _cols.weight[size_t(t)];
                for (int k = 0; k < 4; ++k) sum[k] += l[k] * w;
            }
            out[x] = finish(sum[0] >> _shift, sum[1] >> _shift, sum[2] >> _shift, sum[3] >> _shift);
        }
    }

private:
    struct Pair {
        uint32_t i0 = 0, i1 = 0, w0 = 0, w1 = 0;
    };

    void mixRows(const uint32_t* a, uint32_t w, const uint32_t* b, uint32_t v, bool add) {
        if (!b) {
            b = a;
            v = 0;
        }
        uint32_t* line = _line.data();
        size_t i = 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        const __m128i weights = _mm_set1_epi32(int32_t(w | v << 16));
        for (; i + 4 <= _width; i += 4) {
            const __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
            const __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
            const __m128i alo = _mm_unpacklo_epi8(pa, zero), ahi = _mm_unpackhi_epi8(pa, zero);
            const __m128i blo = _mm_unpacklo_epi8(pb, zero), bhi = _mm_unpackhi_epi8(pb, zero);
            __m128i* l = reinterpret_cast<__m128i*>(line + i * 4);
            const __m128i mixed[4] = {_mm_madd_epi16(_mm_unpacklo_epi16(alo, blo), weights),
                                      _mm_madd_epi16(_mm_unpackhi_epi16(alo, blo), weights),
                                      _mm_madd_epi16(_mm_unpacklo_epi16(ahi, bhi), weights),
                                      _mm_madd_epi16(_mm_unpackhi_epi16(ahi, bhi), weights)};
            for (int k = 0; k < 4; ++k)
                _mm_storeu_si128(l + k, add ? _mm_add_epi32(_mm_loadu_si128(l + k), mixed[k]) : mixed[k]);
        }
#endif
        for (; i < _width; ++i) {
            for (int k = 0; k < 4; ++k) {
                const uint32_t m = (a[i] >> (8 * k) & 0xFF) * w + (b[i] >> (8 * k) & 0xFF) * v;
                uint32_t& l = line[i * 4 + size_t(k)];
                l = add ? l + m : m;
            }
        }
    }

#if defined(__SSE2__)
    // The mixed channels of a pixel in four 32-bit lanes. Blue and red are summed in the
    // 64-bit lanes of one register, green and alpha in the other.
    __m128i mixLanes(const Pair& p, uint32_t half) const {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(_line.data() + size_t(p.i0) * 4));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(_line.data() + size_t(p.i1) * 4));
        const __m128i w0 = _mm_set1_epi32(int32_t(p.w0)), w1 = _mm_set1_epi32(int32_t(p.w1));
        const __m128i h = _mm_set1_epi64x(half);
        const __m128i count = _mm_cvtsi32_si128(_shift);
        const __m128i even = _mm_add_epi64(_mm_add_epi64(_mm_mul_epu32(a, w0), _mm_mul_epu32(b, w1)), h);
        const __m128i odd = _mm_add_epi64(
            _mm_add_epi64(_mm_mul_epu32(_mm_srli_epi64(a, 32), w0), _mm_mul_epu32(_mm_srli_epi64(b, 32), w1)),
            h);
        return _mm_or_si128(_mm_srl_epi64(even, count), _mm_slli_epi64(_mm_srl_epi64(odd, count), 32));
    }
#endif

    uint32_t mixPair(const Pair& p, uint32_t half) const {
#if defined(__SSE2__)
        // To bytes with every channel at most 255.
        const __m128i lanes = mixLanes(p, half);
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(lanes, lanes), _mm_setzero_si128());
        const uint32_t c = uint32_t(_mm_cvtsi128_si32(bytes));
        if (c >> 24 == 0xFF) return c;
        return finish(c & 0xFF, c >> 8 & 0xFF, c >> 16 & 0xFF, c >> 24);
#else
        const uint32_t* l0 = _line.data() + size_t(p.i0) * 4;
        const uint32_t* l1 = _line.data() + size_t(p.i1) * 4;
        uint32_t v[4];
        for (int k = 0; k < 4; ++k) v[k] = (half + l0[k] * p.w0 + l1[k] * p.w1) >> _shift;
        return finish(v[0], v[1], v[2], v[3]);
#endif
    }

    // Mixed premultiplied channels as an unpremultiplied pixel; a channel never exceeds 255
    // nor its alpha.
    static uint32_t finish(uint32_t blue, uint32_t green, uint32_t red, uint32_t alpha) {
        alpha = std::min<uint32_t>(alpha, 255);
        if (alpha == 0) return 0;
        const auto c = [alpha](uint32_t v) { return std::min(v, alpha); };
        return pixel::unpremultiply(c(blue) | c(green) << 8 | c(red) << 16 | alpha << 24);
    }

    const Axis& _cols;
    const int _shift;
    const size_t _width;
    std::vector<uint32_t> _line;
    std::vector<Pair> _pairs;
    bool _two = false;
};

// What mixing output rows needs on one thread; it mixes ranges of rows [from, to).
struct Band {
    Band(const Axis& cols, const Axis& rows_, const uint32_t* src, Int sw, uint32_t* dst_, Int ow_)
        : rows(rows_), mixer(cols, rows_.shift, sw), sourceRows(src, sw, rows_), dst(dst_), ow(ow_) {}

    void mix(Int from, Int to) {
        for (Int y = from; y < to; ++y) {
            const Int n = rows.count[size_t(y)];
            if (n == 0) continue;
            const Int f = rows.first[size_t(y)];
            for (Int t = f; t < f + n; t += 2) {
                const uint32_t* a = sourceRows.row(rows.index[size_t(t)]);
                const uint32_t* b = t + 1 < f + n ? sourceRows.row(rows.index[size_t(t) + 1]) : nullptr;
                const uint32_t w = rows.weight[size_t(t)], v = b ? rows.weight[size_t(t) + 1] : 0;
                if (t == f)
                    mixer.setRows(a, w, b, v);
                else
                    mixer.addRows(a, w, b, v);
            }
            mixer.mixLine(dst + size_t(y) * size_t(ow));
        }
    }

    const Axis& rows;
    Mixer mixer;
    Rows sourceRows;
    uint32_t* dst;
    Int ow;
};

// Pixels (source and output) per band of a threaded scale; a smaller image is scaled on the
// calling thread alone.
constexpr size_t PIXELS_PER_BAND = size_t(1) << 19;
// Pieces of rows per thread, taken one after another by whichever thread is free.
constexpr Int PIECES_PER_BAND = 4;

}  // namespace

Ref<BitmapData> scaleBitmap(const BitmapData& source, Float width, Float height, bool smooth) {
    return scaleBitmapInBands(source, width, height, smooth, 0);
}

Ref<BitmapData> scaleBitmapInBands(const BitmapData& source, Float width, Float height, bool smooth,
                                   Int bandCount) {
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
    // Bands of output rows, each mixed on its own thread (the first on this one) with its own
    // line and premultiplied rows: every row is mixed the same wherever it is mixed. The rows
    // go in pieces to whichever thread is free, so that a helper a loaded machine starts late
    // leaves its share to the others instead of keeping this thread waiting.
    const size_t pixels = size_t(ow) * size_t(oh) + size_t(sw) * size_t(sh);
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const Int bands = std::clamp<Int>(
        bandCount > 0 ? bandCount : Int(std::min<size_t>({4, cores, pixels / PIXELS_PER_BAND + 1})), 1, oh);
    const Int pieces = bands == 1 ? 1 : std::min(oh, bands * PIECES_PER_BAND);
    std::atomic<Int> nextPiece{0};
    const auto mixPieces = [&](Band& band) {
        for (Int k = nextPiece++; k < pieces; k = nextPiece++)
            band.mix(oh * k / pieces, oh * (k + 1) / pieces);
    };
    std::vector<std::unique_ptr<Band>> parts;
    parts.reserve(size_t(bands));
    for (Int k = 0; k < bands; ++k) parts.push_back(std::make_unique<Band>(cols, rows, src, sw, dst, ow));
    std::vector<std::thread> helpers;
    helpers.reserve(parts.size() - 1);
    for (size_t k = 1; k < parts.size(); ++k) {
        try {
            helpers.emplace_back([&mixPieces, band = parts[k].get()] { mixPieces(*band); });
        } catch (const std::system_error&) {
            break;  // no thread to be had: the pieces left are mixed here
        }
    }
    mixPieces(*parts[0]);
    for (std::thread& t : helpers) t.join();
    return out;
}

}  // namespace platform
