#pragma once

#include <array>
#include <cstdint>

#include "platform/display/BlendMode.h"
#include "platform/geom/ColorTransform.h"

namespace platform {

// Arithmetic on 32-bit pixels 0xAARRGGBB. Colours are unpremultiplied unless a name says
// otherwise. A channel computed from a fraction f is floor(f × 255 + 0.5) clamped to 0..255.
namespace pixel {

constexpr uint32_t alpha(uint32_t c) { return c >> 24; }
constexpr uint32_t red(uint32_t c) { return (c >> 16) & 0xFF; }
constexpr uint32_t green(uint32_t c) { return (c >> 8) & 0xFF; }
constexpr uint32_t blue(uint32_t c) { return c & 0xFF; }
constexpr uint32_t argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// x / 255 rounded to the nearest integer, exact for 0 <= x <= 255 · 255.
constexpr uint32_t div255(uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}
// The same on two 16-bit lanes at once (bits 0..15 and 16..31), each at most 255 · 255.
constexpr uint32_t div255x2(uint32_t x) {
    x += 0x00800080u;
    return ((x + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// Premultiplied form, each colour channel rounded: (c·a + 127) / 255.
constexpr uint32_t premultiply(uint32_t c) {
    uint32_t a = alpha(c);
    if (a == 255) return c;
    if (a == 0) return 0;
    uint32_t rb = div255x2((c & 0x00FF00FFu) * a);
    uint32_t g = div255(green(c) * a);
    return (a << 24) | rb | (g << 8);
}

// ceil(2^24 / a): floor(n / a) = (n · r[a]) >> 24 exactly for n < 2^16.
inline constexpr std::array<uint64_t, 256> kReciprocal = [] {
    std::array<uint64_t, 256> r{};
    for (uint64_t a = 1; a < 256; ++a) r[a] = ((uint64_t(1) << 24) + a - 1) / a;
    return r;
}();

// Back from the premultiplied form: (v·255 + a/2) / a per channel, clamped; a zero alpha
// gives 0.
constexpr uint32_t unpremultiply(uint32_t p) {
    uint32_t a = alpha(p);
    if (a == 255) return p;
    if (a == 0) return 0;
    const uint64_t r = kReciprocal[a];
    auto ch = [a, r](uint32_t v) {
        uint32_t q = uint32_t(((v * 255 + a / 2) * r) >> 24);
        return q > 255 ? 255u : q;
    };
    return argb(a, ch(red(p)), ch(green(p)), ch(blue(p)));
}

// One channel through a multiplier and an offset (0..255 units): floor(c·m + o + 0.5),
// clamped to 0..255.
uint32_t transformChannel(uint32_t c, Float multiplier, Float offset);
// Every channel of an unpremultiplied colour through the transform.
uint32_t applyColorTransform(uint32_t c, const ColorTransform& t);

// The result of drawing src onto dst with the blend mode (both unpremultiplied); see
// BlendMode.h for the formulas.
uint32_t composite(BlendMode mode, uint32_t src, uint32_t dst);

// Source over, the common case: the same result as composite(NORMAL, ...), fast.
inline uint32_t sourceOver(uint32_t src, uint32_t dst) {
    uint32_t sa = alpha(src);
    if (sa == 255) return src;
    if (sa == 0) return dst;
    uint32_t da = alpha(dst);
    if (da == 255) {
        uint32_t ia = 255 - sa;
        uint32_t rb = div255x2((src & 0x00FF00FFu) * sa + (dst & 0x00FF00FFu) * ia);
        uint32_t g = div255(green(src) * sa + green(dst) * ia);
        return 0xFF000000u | rb | (g << 8);
    }
    if (da == 0) return src;
    return composite(BlendMode::NORMAL, src, dst);
}

// Per-channel lookup tables of a colour transform, for loops over many pixels.
struct ColorTable {
    uint8_t r[256], g[256], b[256], a[256];
    explicit ColorTable(const ColorTransform& t);
    uint32_t apply(uint32_t c) const { return argb(a[alpha(c)], r[red(c)], g[green(c)], b[blue(c)]); }
};

}  // namespace pixel
}  // namespace platform
