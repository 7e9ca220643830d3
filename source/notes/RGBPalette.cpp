/*
 * Holds three colours and a mix factor and mirrors them into the uniforms of a shader that the
 * palette creates for itself. Each setter stores its value first and then overwrites the matching
 * uniform's value list, so the shader object stays the same when a colour changes. The constructor
 * and the registered properties go through the same setters.
 */
#include "source/notes/RGBPalette.h"

#include <algorithm>
#include <cmath>

#include "platform/display/ShaderParameter.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

// Runs the field defaults through the setters, because the new shader's uniforms would otherwise
// not have received them.
RGBPalette::RGBPalette() : _shader(platform::makeRef<RGBPaletteShader>()) {
    set_r(_r);
    set_g(_g);
    set_b(_b);
    set_mult(_mult);
}

// Divides each channel by 255 to get three floats: red 255, green 128, blue 0 becomes 1, about
// 0.502, 0. A uniform the shader does not have is skipped, and the field keeps its colour.
void RGBPalette::writeColor(const char* uniform, VxColor color) {
    if (platform::ShaderParameter* p = _shader->parameter(uniform))
        p->value.assign({color.get_red() / 255.0, color.get_green() / 255.0, color.get_blue() / 255.0});
}

VxColor RGBPalette::set_r(VxColor color) {
    _r = color;
    writeColor("r", color);
    return color;
}

VxColor RGBPalette::set_g(VxColor color) {
    _g = color;
    writeColor("g", color);
    return color;
}

VxColor RGBPalette::set_b(VxColor color) {
    _b = color;
    writeColor("b", color);
    return color;
}

// For 1.5 the field and the uniform get 1, while the caller gets 1.5 back.
Float RGBPalette::set_mult(Float value) {
    // NaN is stored as 0: a clamp would let it through to the uniform.
    _mult = std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
    if (platform::ShaderParameter* p = _shader->parameter("mult")) p->value.assign(1, _mult);
    return value;
}

const vexel::VxPropertyRegistry& RGBPalette::staticProperties() {
    static const vexel::VxPropertyRegistry r = [] {
        vexel::VxPropertyRegistry reg("RGBPalette");
        // In each propWithField the last function writes the field alone and leaves the uniform as
        // it was; the one before it goes through the setter.
        vexel::VxPropertyRegistry::Builder<RGBPalette>(reg)
            .object<RGBPaletteShader>("shader", [](RGBPalette& p) { return p._shader.get(); })
            .propWithField(
                "r", [](RGBPalette& p) { return p._r.toInt(); },
                [](RGBPalette& p, Int v) { p.set_r(VxColor(v)); },
                [](RGBPalette& p, Int v) { p._r = VxColor(v); })
            .propWithField(
                "g", [](RGBPalette& p) { return p._g.toInt(); },
                [](RGBPalette& p, Int v) { p.set_g(VxColor(v)); },
                [](RGBPalette& p, Int v) { p._g = VxColor(v); })
            .propWithField(
                "b", [](RGBPalette& p) { return p._b.toInt(); },
                [](RGBPalette& p, Int v) { p.set_b(VxColor(v)); },
                [](RGBPalette& p, Int v) { p._b = VxColor(v); })
            .propWithField(
                "mult", [](RGBPalette& p) { return p._mult; }, [](RGBPalette& p, Float v) { p.set_mult(v); },
                [](RGBPalette& p, Float v) { p._mult = v; })
            .method("set_r", [](RGBPalette& p, Int v) { return p.set_r(VxColor(v)).toInt(); })
            .method("set_g", [](RGBPalette& p, Int v) { return p.set_g(VxColor(v)).toInt(); })
            .method("set_b", [](RGBPalette& p, Int v) { return p.set_b(VxColor(v)).toInt(); })
            .method("set_mult", [](RGBPalette& p, Float v) { return p.set_mult(v); })
            .constructor([]() { return platform::makeRef<RGBPalette>(); });
        return reg;
    }();
    return r;
}

}  // namespace game
