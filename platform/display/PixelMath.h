#pragma once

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

// Premultiplied form, each colour channel rounded: (c·a + 127) / 255.
constexpr uint32_t premultiply(uint32_t c) {
    uint32_t a = alpha(c);
    if (a == 255) return c;
    if (a == 0) return 0;
    return argb(a, (red(c) * a + 127) / 255, (green(c) * a + 127) / 255, (blue(c) * a + 127) / 255);
}
// Back from the premultiplied form; a zero alpha gives 0.
constexpr uint32_t unpremultiply(uint32_t p) {
    uint32_t a = alpha(p);
    if (a == 255) return p;
    if (a == 0) return 0;
    auto ch = [a](uint32_t v) {
        uint32_t r = (v * 255 + a / 2) / a;
        return r > 255 ? 255u : r;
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
    if (alpha(dst) == 255) {
        uint32_t ia = 255 - sa;
        return argb(255, (red(src) * sa + red(dst) * ia + 127) / 255,
                    (green(src) * sa + green(dst) * ia + 127) / 255,
                    (blue(src) * sa + blue(dst) * ia + 127) / 255);
    }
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
