#include "platform/text/TextRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <vector>

#include "platform/core/Num.h"
#include "platform/display/BitmapData.h"
#include "platform/display/BitmapRenderer.h"
#include "platform/display/PixelMath.h"
#include "platform/text/GlyphCache.h"
#include "platform/text/TextLayout.h"

namespace platform {

namespace {

// [SECTION] Pixels

// Unpremultiplied pixels, row after row.
struct Pixels {
    uint32_t* data = nullptr;
    Int stride = 0;
};

// Coverage, row after row: text of one colour stamped as alpha only.
struct Coverage {
    uint8_t* data = nullptr;
    Int stride = 0;
};

Int clampCoord(Float v) { return num::toInt(std::clamp(v, -1e9, 1e9)); }

// Pixels whose centres lie inside [x, x + w) × [y, y + h).
PixelRect centreBox(Float x, Float y, Float w, Float h) {
    auto edge = [](Float v) { return clampCoord(std::floor(std::clamp(v, -1e9, 1e9) + 0.5)); };
    return {edge(x), edge(y), edge(x + w), edge(y + h)};
}

struct Paint {
    uint32_t rgb = 0;  // 0xRRGGBB after the colour transform
    uint32_t a = 255;
};

Paint paintOf(uint32_t rgb, const ColorTransform* ct) {
    uint32_t c = pixel::argb(255, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    if (ct) c = pixel::applyColorTransform(c, *ct);
    return {c & 0xFFFFFF, pixel::alpha(c)};
}

[[gnu::always_inline]] inline void put(uint32_t& d, const Paint& p, uint32_t coverage) {
    const uint32_t a = coverage == 255 ? p.a : (coverage * p.a + 127) / 255;
    if (a == 0) return;
    const uint32_t da = d >> 24;
    if (a == 255 || da == 0) {
        d = a << 24 | p.rgb;
        return;
    }
    if (da == 255) {
        d = pixel::sourceOver(a << 24 | p.rgb, d);
        return;
    }
    const uint32_t keep = da * (255 - a);
    if ((d & 0xFFFFFF) == p.rgb) {
        // Over its own colour (copies of one text, an outline) only the alpha grows.
        d = ((a * 255 + keep + 127) / 255) << 24 | p.rgb;
        return;
    }
    // Source over a partly transparent pixel, unpremultiplied: the weights are the
    // source's alpha and what the destination keeps of its own, both scaled by 255.
    const uint32_t sw = a * 255, dw = keep, total = sw + dw;
    auto mix = [&](uint32_t s, uint32_t t) { return (s * sw + t * dw + total / 2) / total; };
    d = ((total + 127) / 255) << 24 | mix(p.rgb >> 16, (d >> 16) & 0xFF) << 16 |
        mix((p.rgb >> 8) & 0xFF, (d >> 8) & 0xFF) << 8 | mix(p.rgb & 0xFF, d & 0xFF);
}

// Coverage over coverage of the same colour: what put does to the alpha of a pixel of
// the paint's own colour, with an opaque paint.
[[gnu::always_inline]] inline void put(uint8_t& d, const Paint&, uint32_t coverage) {
    d = uint8_t((coverage * 255 + d * (255 - coverage) + 127) / 255);
}

// [SECTION] Stamping glyphs

PixelRect unite(const PixelRect& a, const PixelRect& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// Draws the text with its field origin at (tx, ty) of px, touching only clip. With written,
// the box of every pixel written is added to it.
template <class Target>
void stamp(const TextLayout& layout, const TextRenderer::Field& field, const Target& px, Float tx, Float ty,
           const ColorTransform* ct, const PixelRect& clip, PixelRect* written = nullptr) {
    constexpr int S = GlyphCache::SUBPIXELS;
    const auto& glyphs = layout.glyphs();
    uint32_t lastColor = 0;
    Paint paint = paintOf(0, ct);
    auto paintFor = [&](uint32_t color) -> const Paint& {
        if (color != lastColor) paint = paintOf(lastColor = color, ct);
        return paint;
    };
    for (const TextLayout::Line& line : layout.lines()) {
        Float py = line.baseline() + ty;
        Int iy = num::floorInt(py);
        int by = num::roundInt((py - iy) * S);
        if (by == S) ++iy, by = 0;
        if (iy - line.ascent * 2 - 2 > clip.y1 || iy + line.descent * 2 + 2 < clip.y0) continue;
        for (Int k = line.charStart; k < line.charEnd; ++k) {
            const TextLayout::Glyph& g = glyphs[k];
            Float gx = g.x - field.scrollH + tx;
            if (g.underline && g.font && g.advance > 0) {
                Float top = py + g.font->underlinePosition();
                PixelRect u = centreBox(gx, top, g.advance, g.font->underlineThickness());
                if (u.y1 == u.y0) u.y1 = u.y0 + 1;
                u = u.intersect(clip);
                if (written) *written = unite(*written, u);
                const Paint& p = paintFor(g.color);
                for (Int y = u.y0; y < u.y1; ++y) {
                    auto* row = px.data + size_t(y) * px.stride;
                    for (Int x = u.x0; x < u.x1; ++x) put(row[x], p, 255);
                }
            }
            if (!g.cache) continue;
            // A glyph already drawn at some offset is left out, without its bitmap, when
            // every offset's bitmap lies beside the clip (one column further out at most,
            // and the pen's whole pixel within one of gx).
            if (Int left = 0, right = 0; g.cache->madeExtent(g.glyph, left, right) &&
                                         (gx + right + 2 <= clip.x0 || gx + left - 2 >= clip.x1))
                continue;
            Int ix = num::floorInt(gx);
            int bx = num::roundInt((gx - ix) * S);
            if (bx == S) ++ix, bx = 0;
            const GlyphCache::Bitmap& bm = g.cache->bitmap(g.glyph, bx, by);
            if (bm.width == 0 || bm.height == 0) continue;
            const PixelRect gb{ix + bm.left, iy - bm.top, ix + bm.left + bm.width, iy - bm.top + bm.height};
            const PixelRect b = gb.intersect(clip);
            if (b.empty()) continue;
            if (written) *written = unite(*written, b);
            const Paint& p = paintFor(g.color);
            const uint8_t* cov = g.cache->pixels() + bm.offset;
            for (Int y = b.y0; y < b.y1; ++y) {
                auto* row = px.data + size_t(y) * px.stride;
                const uint8_t* crow = cov + size_t(y - gb.y0) * bm.width;
                for (Int x = b.x0; x < b.x1; ++x)
                    if (uint32_t c = crow[x - gb.x0]) put(row[x], p, c);
            }
        }
    }
}

// [SECTION] Layers

// The largest side of the untransformed picture drawn for other matrices.
constexpr Int kMaxSource = 4096;

std::vector<uint32_t>& fieldScratch() {
    static std::vector<uint32_t> pixels;
    return pixels;
}
std::vector<uint32_t>& layerScratch() {
    static std::vector<uint32_t> pixels;
    return pixels;
}

// The premultiplied texel (x, y) of an unpremultiplied picture; 0 outside.
inline uint32_t texel(const std::vector<uint32_t>& src, Int w, Int h, Int x, Int y) {
    if (x < 0 || y < 0 || x >= w || y >= h) return 0;
    return pixel::premultiply(src[size_t(y) * w + x]);
}

uint32_t bilinear(const std::vector<uint32_t>& src, Int w, Int h, Float u, Float v) {
    Float fu = u - 0.5, fv = v - 0.5;
    Int u0 = num::floorInt(fu), v0 = num::floorInt(fv);
    Float wu = fu - u0, wv = fv - v0;
    uint32_t p[4] = {texel(src, w, h, u0, v0), texel(src, w, h, u0 + 1, v0), texel(src, w, h, u0, v0 + 1),
                     texel(src, w, h, u0 + 1, v0 + 1)};
    Float wt[4] = {(1 - wu) * (1 - wv), wu * (1 - wv), (1 - wu) * wv, wu * wv};
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        Float s = 0;
        for (int i = 0; i < 4; ++i) s += ((p[i] >> shift) & 0xFF) * wt[i];
        out |= uint32_t(std::clamp(num::roundInt(s), 0, 255)) << shift;
    }
    return out;
}

}  // namespace

void TextRenderer::draw(const TextLayout& layout, const Field& field, BitmapRenderer& renderer,
                        const RenderState& state) {
    BitmapData& target = renderer.target();
    if (target.get_disposed() || !(field.width > 0) || !(field.height > 0)) return;
    const Matrix& m = state.matrix;
    if (!std::isfinite(m.a + m.b + m.c + m.d + m.tx + m.ty) || m.a * m.d - m.b * m.c == 0) return;
    const PixelRect bounds{0, 0, target.get_width(), target.get_height()};
    const PixelRect clip = state.clip.intersect(bounds);
    if (clip.empty()) return;
    const bool translation = m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1;

    if (translation && state.blendMode == BlendMode::NORMAL) {
        const PixelRect area = clip.intersect(centreBox(m.tx, m.ty, field.width, field.height));
        if (area.empty()) return;
        const ColorTransform* ct = state.colorTransform.isIdentity() ? nullptr : &state.colorTransform;
        stamp(layout, field, Pixels{target.mutableData(), target.get_width()}, m.tx, m.ty, ct, area);
        return;
    }

    // A layer of the touched area, premultiplied; the renderer applies the colour
    // transform and the blend mode when it combines it.
    PixelRect area;
    std::vector<uint32_t>& layer = layerScratch();
    if (translation) {
        area = clip.intersect(centreBox(m.tx, m.ty, field.width, field.height));
        if (area.empty()) return;
        layer.assign(size_t(area.width()) * area.height(), 0);
        stamp(layout, field, Pixels{layer.data(), area.width()}, m.tx - area.x0, m.ty - area.y0, nullptr,
              {0, 0, area.width(), area.height()});
        for (uint32_t& p : layer) p = pixel::premultiply(p);
    } else {
        const Int sw = std::min(num::ceilInt(field.width), BitmapData::MAX_SIZE);
        const Int sh = std::min(num::ceilInt(field.height), BitmapData::MAX_SIZE);
        auto bounds = [](const Matrix& t, Float x0, Float y0, Float x1, Float y1) {
            const Float xs[4] = {t.transformX(x0, y0), t.transformX(x1, y0), t.transformX(x0, y1),
                                 t.transformX(x1, y1)};
            const Float ys[4] = {t.transformY(x0, y0), t.transformY(x1, y0), t.transformY(x0, y1),
                                 t.transformY(x1, y1)};
            return PixelRect{clampCoord(std::floor(*std::min_element(xs, xs + 4))),
                             clampCoord(std::floor(*std::min_element(ys, ys + 4))),
                             clampCoord(std::ceil(*std::max_element(xs, xs + 4))),
                             clampCoord(std::ceil(*std::max_element(ys, ys + 4)))};
        };
        area = clip.intersect(bounds(m, 0, 0, sw, sh));
        if (area.empty()) return;
        Matrix inv = m;
        inv.invert();
        // Only the part of the field that lands in the area is drawn, a pixel wider for
        // the bilinear taps, and never more than kMaxSource on a side.
        PixelRect src = bounds(inv, area.x0, area.y0, area.x1, area.y1);
        src = PixelRect{src.x0 - 1, src.y0 - 1, src.x1 + 1, src.y1 + 1}.intersect({0, 0, sw, sh});
        if (src.empty()) return;
        src.x1 = std::min(src.x1, src.x0 + kMaxSource);
        src.y1 = std::min(src.y1, src.y0 + kMaxSource);
        const Int rw = src.width(), rh = src.height();
        std::vector<uint32_t>& pixels = fieldScratch();
        pixels.assign(size_t(rw) * rh, 0);
        stamp(layout, field, Pixels{pixels.data(), rw}, -src.x0, -src.y0, nullptr, {0, 0, rw, rh});

        layer.assign(size_t(area.width()) * area.height(), 0);
        for (Int y = area.y0; y < area.y1; ++y) {
            uint32_t* row = layer.data() + size_t(y - area.y0) * area.width() - area.x0;
            for (Int x = area.x0; x < area.x1; ++x) {
                const Float cx = x + 0.5, cy = y + 0.5;
                const Float u = inv.transformX(cx, cy), v = inv.transformY(cx, cy);
                if (!(u >= 0 && v >= 0 && u < sw && v < sh)) continue;
                row[x] = state.smoothing
                             ? bilinear(pixels, rw, rh, u - src.x0, v - src.y0)
                             : texel(pixels, rw, rh, num::floorInt(u) - src.x0, num::floorInt(v) - src.y0);
            }
        }
    }
    renderer.compositeLayer(layer.data(), area.width(), area.height(), area.x0, area.y0, state);
}

// [SECTION] Copies

namespace {

std::vector<uint8_t>& maskScratch() {
    static std::vector<uint8_t> bytes;
    return bytes;
}
std::vector<uint8_t>& sumScratch() {
    static std::vector<uint8_t> bytes;
    return bytes;
}

// The one colour every visible glyph and underline of the text has; false for text in
// several colours.
bool singleColour(const TextLayout& layout, uint32_t& colour) {
    bool any = false;
    for (const TextLayout::Glyph& g : layout.glyphs()) {
        if (!g.cache && !g.underline) continue;
        if (any && g.color != colour) return false;
        colour = g.color;
        any = true;
    }
    return true;
}

Float fraction(Float v) { return v - std::floor(v); }

// The loop below asks GCC for its vectoriser; clang has no such attribute and vectorises it at
// -O2 as it is.
#if defined(__clang__)
#define PELLOX_VECTORISE
#else
#define PELLOX_VECTORISE gnu::optimize("tree-vectorize"),
#endif

// dst = src over dst as coverage (put on bytes), in 16-bit lanes the compiler vectorises:
// (s·255 + d·(255 − s) + 127) / 255 is div255 of the same sum.
[[PELLOX_VECTORISE gnu::noinline]] void sumCoverage(uint8_t* dst, const uint8_t* src, Int n) {
    for (Int x = 0; x < n; ++x) {
        const uint16_t c = src[x], d = dst[x];
        const uint16_t v = uint16_t(c * 255 + d * (255 - c) + 128);
        dst[x] = uint8_t((v + (v >> 8)) >> 8);
    }
}

}  // namespace

void TextRenderer::drawCopies(const TextLayout& layout, const Field& field, BitmapData& target,
                              std::span<const Point> at) {
    if (target.get_disposed() || !(field.width > 0) || !(field.height > 0) || at.empty()) return;
    uint32_t colour = 0;
    if (at.size() == 1 || !singleColour(layout, colour)) {
        for (const Point& p : at) {
            RenderState s;
            s.matrix = Matrix(1, 0, 0, 1, p.x, p.y);
            s.clip = {0, 0, target.get_width(), target.get_height()};
            BitmapRenderer renderer(target);
            draw(layout, field, renderer, s);
        }
        return;
    }

    // Every copy is the coverage of the text at the sub-pixel position of its translation,
    // moved by whole pixels: stamped once per position, the copies are summed as alpha and
    // then drawn in the colour once.
    const PixelRect bounds{0, 0, target.get_width(), target.get_height()};
    PixelRect all{0, 0, 0, 0};
    for (const Point& p : at) {
        if (!std::isfinite(p.x + p.y)) continue;
        const PixelRect area = bounds.intersect(centreBox(p.x, p.y, field.width, field.height));
        if (area.empty()) continue;
        all = all.empty() ? area
                          : PixelRect{std::min(all.x0, area.x0), std::min(all.y0, area.y0),
                                      std::max(all.x1, area.x1), std::max(all.y1, area.y1)};
    }
    if (all.empty()) return;
    // Both scratch buffers are all zero between calls: each call clears only what it wrote,
    // so a tall field with one line of text clears one line, whatever the stride.
    std::vector<uint8_t>& sum = sumScratch();
    if (sum.size() < size_t(all.width()) * all.height()) sum.resize(size_t(all.width()) * all.height());
    std::vector<uint8_t>& mask = maskScratch();
    PixelRect touched{0, 0, 0, 0};
    for (size_t i = 0; i < at.size(); ++i) {
        if (!std::isfinite(at[i].x + at[i].y)) continue;
        const Float fx = fraction(at[i].x), fy = fraction(at[i].y);
        // Positions seen before were summed with the first of them.
        bool seen = false;
        for (size_t j = 0; j < i && !seen; ++j)
            seen = std::isfinite(at[j].x + at[j].y) && fraction(at[j].x) == fx && fraction(at[j].y) == fy;
        if (seen) continue;
        const PixelRect field0 = centreBox(fx, fy, field.width, field.height);
        if (field0.empty()) continue;
        const Int mw = field0.width(), mh = field0.height();
        if (mask.size() < size_t(mw) * mh) mask.resize(size_t(mw) * mh);
        // Every byte written holds ink, so the box written bounds the ink; only that part is
        // summed.
        PixelRect ink{0, 0, 0, 0};
        stamp(layout, field, Coverage{mask.data(), mw}, fx - field0.x0, fy - field0.y0, nullptr,
              {0, 0, mw, mh}, &ink);
        if (ink.empty()) continue;
        const PixelRect box{field0.x0 + ink.x0, field0.y0 + ink.y0, field0.x0 + ink.x1, field0.y0 + ink.y1};
        for (size_t j = i; j < at.size(); ++j) {
            const Point& p = at[j];
            if (!std::isfinite(p.x + p.y) || fraction(p.x) != fx || fraction(p.y) != fy) continue;
            const Int dx = num::floorInt(p.x), dy = num::floorInt(p.y);
            // The copy's own field box, as a single draw would clip it.
            const PixelRect area =
                all.intersect({field0.x0 + dx, field0.y0 + dy, field0.x1 + dx, field0.y1 + dy})
                    .intersect({box.x0 + dx, box.y0 + dy, box.x1 + dx, box.y1 + dy});
            for (Int y = area.y0; y < area.y1; ++y) {
                const uint8_t* src = mask.data() + size_t(y - dy - field0.y0) * mw - (field0.x0 + dx);
                uint8_t* dst = sum.data() + size_t(y - all.y0) * all.width() - all.x0;
                sumCoverage(dst + area.x0, src + area.x0, area.width());
            }
            touched = unite(touched, area);
        }
        for (Int y = ink.y0; y < ink.y1; ++y)
            std::memset(mask.data() + size_t(y) * mw + ink.x0, 0, size_t(ink.width()));
    }
    if (touched.empty()) return;
    const Paint paint = paintOf(colour, nullptr);
    uint32_t* pixels = target.mutableData();
    for (Int y = touched.y0; y < touched.y1; ++y) {
        uint8_t* src = sum.data() + size_t(y - all.y0) * all.width() - all.x0;
        uint32_t* row = pixels + size_t(y) * target.get_width();
        for (Int x = touched.x0; x < touched.x1; ++x)
            if (src[x]) put(row[x], paint, src[x]);
        std::memset(src + touched.x0, 0, size_t(touched.width()));
    }
}

}  // namespace platform
