/*
 * Keeps three colour shifts as fields and mirrors them into the uTime uniform of a shader it owns.
 * Each setter stores its field and then calls writeTime with its own slot: hue 0, saturation 1,
 * brightness 2. The slot order has to match the x, y and z that the fragment source reads.
 */
#include "source/notes/ColorSwap.h"

#include "platform/display/ShaderParameter.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

ColorSwap::ColorSwap() : _shader(platform::makeRef<ColorSwapShader>()) {
    if (platform::ShaderParameter* p = _shader->parameter("uTime")) p->value.assign({0.0, 0.0, 0.0});
    if (platform::ShaderParameter* p = _shader->parameter("awesomeOutline")) p->setBool(false);
}

// Does nothing when the shader has no uTime, though the field set by the caller keeps its value. A
// value list that is too short is filled up with zeros, which mean no shift.
void ColorSwap::writeTime(size_t index, Float value) {
    platform::ShaderParameter* p = _shader->parameter("uTime");
    if (!p) return;
    if (p->value.size() <= index) p->value.resize(index + 1, 0.0);
    p->value[index] = value;
}

Float ColorSwap::set_hue(Float value) {
    _hue = value;
    writeTime(0, value);
    return value;
}

Float ColorSwap::set_saturation(Float value) {
    _saturation = value;
    writeTime(1, value);
    return value;
}

// A brightness of 0.5 multiplies the value channel by 1.5, and -1 gives black.
Float ColorSwap::set_brightness(Float value) {
    _brightness = value;
    writeTime(2, value);
    return value;
}

// The last function of each propWithField stores the field alone and leaves uTime as it was,
// unlike the setter before it.
const vexel::VxPropertyRegistry& ColorSwap::staticProperties() {
    static const vexel::VxPropertyRegistry r = [] {
        vexel::VxPropertyRegistry reg("ColorSwap");
        vexel::VxPropertyRegistry::Builder<ColorSwap>(reg)
            .object<ColorSwapShader>("shader", [](ColorSwap& c) { return c._shader.get(); })
            .propWithField(
                "hue", [](ColorSwap& c) { return c._hue; }, &ColorSwap::set_hue,
                [](ColorSwap& c, Float v) { c._hue = v; })
            .propWithField(
                "saturation", [](ColorSwap& c) { return c._saturation; }, &ColorSwap::set_saturation,
                [](ColorSwap& c, Float v) { c._saturation = v; })
            .propWithField(
                "brightness", [](ColorSwap& c) { return c._brightness; }, &ColorSwap::set_brightness,
                [](ColorSwap& c, Float v) { c._brightness = v; })
            .method("set_hue", &ColorSwap::set_hue)
            .method("set_saturation", &ColorSwap::set_saturation)
            .method("set_brightness", &ColorSwap::set_brightness)
            .constructor([]() { return platform::makeRef<ColorSwap>(); });
        return reg;
    }();
    return r;
}

}  // namespace game
