#pragma once

#include "vexel/graphics/tile/VxGraphicsShader.h"
#include "vexel/util/VxPropertyTarget.h"

namespace game {

using platform::String;

// Shifts hue and saturation and scales brightness: uniforms uTime (vec3: hue shift in turns,
// saturation shift, brightness change) and awesomeOutline (bool: pixels of alpha 0.5 or less
// within three texels of an opaque one turn opaque white).
class ColorSwapShader : public vexel::VxGraphicsShader {
    VX_PROPERTIES(ColorSwapShader)
public:
    ColorSwapShader();
    static String fragmentSource();
};

}  // namespace game
