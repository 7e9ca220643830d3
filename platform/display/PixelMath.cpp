/*
 * Does the floating-point side of the pixel arithmetic: blending two unpremultiplied pixels and
 * applying colour transforms. composite works on channels scaled to 0..1, gathers a premultiplied
 * result, then divides by the resulting alpha and rounds back to bytes. Transforms stay in 0..255
 * units, and transformChannel serves both the direct path and the lookup tables, so the two agree.
 */
#include "platform/display/PixelMath.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Num.h"

namespace platform::pixel {

namespace {

// The negated test also sends NaN to 0, and both clamps come before the integer conversion, which
// thus sees only values inside the byte range. 0.5 gives floor(128.0) = 128.
uint32_t toByte(Float f) {
    Float v = std::floor(f * 255 + 0.5);
    if (!(v > 0)) return 0;
    if (v >= 255) return 255;
    return static_cast<uint32_t>(num::toInt(v));
}

Float screen(Float a, Float b) { return a + b - a * b; }

// The per-channel function of a separable mode: d is the destination, s the source.
Float separable(BlendMode mode, Float d, Float s) {
    switch (mode) {
        case BlendMode::MULTIPLY: return s * d;
        case BlendMode::SCREEN: return screen(s, d);
        case BlendMode::DARKEN: return std::min(s, d);
        case BlendMode::LIGHTEN: return std::max(s, d);
        case BlendMode::DIFFERENCE: return std::fabs(d - s);
        // The source picks the branch here, the destination in OVERLAY, which is the same function
        // with the two swapped. For s = 0.75 and d = 0.5 this is screen(0.5, 0.5) = 0.75.
        case BlendMode::HARDLIGHT: return s <= 0.5 ? 2 * s * d : screen(d, 2 * s - 1);
        case BlendMode::OVERLAY: return d <= 0.5 ? 2 * s * d : screen(s, 2 * d - 1);
        case BlendMode::INVERT: return 1 - d;
        // Returning the source turns composite's general formula into plain source over.
        default: return s;
    }
}

}  // namespace

// With c = 200, multiplier 0.5 and offset 10 the sum is 110.5, so the result is 110.
uint32_t transformChannel(uint32_t c, Float multiplier, Float offset) {
    Float v = std::floor(c * multiplier + offset + 0.5);
    if (!(v > 0)) return 0;
    if (v >= 255) return 255;
    return static_cast<uint32_t>(num::toInt(v));
}

uint32_t applyColorTransform(uint32_t c, const ColorTransform& t) {
    return argb(transformChannel(alpha(c), t.alphaMultiplier, t.alphaOffset),
                transformChannel(red(c), t.redMultiplier, t.redOffset),
                transformChannel(green(c), t.greenMultiplier, t.greenOffset),
                transformChannel(blue(c), t.blueMultiplier, t.blueOffset));
}

ColorTable::ColorTable(const ColorTransform& t) {
    for (uint32_t i = 0; i < 256; ++i) {
        r[i] = static_cast<uint8_t>(transformChannel(i, t.redMultiplier, t.redOffset));
        g[i] = static_cast<uint8_t>(transformChannel(i, t.greenMultiplier, t.greenOffset));
        b[i] = static_cast<uint8_t>(transformChannel(i, t.blueMultiplier, t.blueOffset));
        a[i] = static_cast<uint8_t>(transformChannel(i, t.alphaMultiplier, t.alphaOffset));
    }
}

uint32_t composite(BlendMode mode, uint32_t src, uint32_t dst) {
    const Float sa = alpha(src) / 255.0, da = alpha(dst) / 255.0;
    const Float s[3] = {red(src) / 255.0, green(src) / 255.0, blue(src) / 255.0};
    const Float d[3] = {red(dst) / 255.0, green(dst) / 255.0, blue(dst) / 255.0};
    Float oa = 0;
    Float o[3] = {0, 0, 0};  // premultiplied

    switch (mode) {
        case BlendMode::ALPHA:
            // The source colour plays no part: multiplying by oa here is undone by the division at
            // the end, so the destination keeps its colour.
            oa = da * sa;
            for (int i = 0; i < 3; ++i) o[i] = d[i] * oa;
            break;
        case BlendMode::ERASE:
            oa = da * (1 - sa);
            for (int i = 0; i < 3; ++i) o[i] = d[i] * oa;
            break;
        case BlendMode::ADD:
            oa = std::min(1.0, sa + da);
            for (int i = 0; i < 3; ++i) o[i] = std::min(1.0, s[i] * sa + d[i] * da);
            break;
        case BlendMode::SUBTRACT:
            oa = sa + da - sa * da;
            for (int i = 0; i < 3; ++i) o[i] = std::max(0.0, d[i] * da - s[i] * sa);
            break;
        default:
            // Three parts add up: source alone, the overlap, where the mode's function applies,
            // and destination alone. For NORMAL with sa = 0.5, da = 1, s = 1, d = 0 they are 0 +
            // 0.5 + 0.
            oa = sa + da - sa * da;
            for (int i = 0; i < 3; ++i)
                o[i] = sa * (1 - da) * s[i] + sa * da * separable(mode, d[i], s[i]) + (1 - sa) * da * d[i];
            break;
    }
    uint32_t a = toByte(oa);
    // Leaving here keeps a zero alpha out of the divisions below.
    if (a == 0) return 0;
    // Unpremultiply with the alpha as stored, so that opaque results are exact.
    Float fa = oa;
    return argb(a, toByte(o[0] / fa), toByte(o[1] / fa), toByte(o[2] / fa));
}

}  // namespace platform::pixel
