#pragma once

#include "source/notes/RGBPaletteShader.h"
#include "vexel/util/VxColor.h"

namespace game {

using vexel::VxColor;

// Three colours and a mix factor with the shader that draws them: where an image is pure red
// it shows `r`, pure green `g`, pure blue `b`. The setters keep the shader's uniforms equal
// to the fields (each channel ÷ 255; the alpha byte is not used).
//
// One palette per lane is shared by every note, receptor and splash of the lane
// (Note::initializeGlobalRGBShader); a sprite that needs other colours gets its own copy
// through its RGBShaderReference.
class RGBPalette : public platform::RefCounted {
    VX_PROPERTIES_ROOT(RGBPalette)
public:
    // Red, green and blue, mult 1: the image as it is.
    RGBPalette();

    // The shader drawn with this palette; owned.
    const Ref<RGBPaletteShader>& get_shader() const { return _shader; }

    VxColor get_r() const { return _r; }
    VxColor get_g() const { return _g; }
    VxColor get_b() const { return _b; }
    Float get_mult() const { return _mult; }
    VxColor set_r(VxColor color);
    VxColor set_g(VxColor color);
    VxColor set_b(VxColor color);
    // Stores the value clamped to 0..1 and answers the value given.
    Float set_mult(Float value);

private:
    Ref<RGBPaletteShader> _shader;
    VxColor _r = VxColor(0xFFFF0000u);
    VxColor _g = VxColor(0xFF00FF00u);
    VxColor _b = VxColor(0xFF0000FFu);
    Float _mult = 1;
    void writeColor(const char* uniform, VxColor color);
};

}  // namespace game
