#pragma once

#include "source/notes/ColorSwapShader.h"

namespace game {

using platform::Float;
using platform::Ref;

// A hue, saturation and brightness shift with the shader that draws it; the setters write
// the shader's uTime. Made with no shift and the outline off.
class ColorSwap : public platform::RefCounted {
    VX_PROPERTIES_ROOT(ColorSwap)
public:
    ColorSwap();

    // Owned.
    const Ref<ColorSwapShader>& get_shader() const { return _shader; }
    Float get_hue() const { return _hue; }
    Float get_saturation() const { return _saturation; }
    Float get_brightness() const { return _brightness; }
    // In turns (1 = a full circle).
    Float set_hue(Float value);
    Float set_saturation(Float value);
    // The value channel is multiplied by 1 + brightness.
    Float set_brightness(Float value);

private:
    Ref<ColorSwapShader> _shader;
    Float _hue = 0;
    Float _saturation = 0;
    Float _brightness = 0;
    void writeTime(size_t index, Float value);
};

}  // namespace game
