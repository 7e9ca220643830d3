#pragma once

#include "vexel/graphics/tile/VxGraphicsShader.h"

namespace game {

// Grey-scale by luminance: an amount of 0 draws grey, 1 the full colours.
class Desaturation : public vexel::VxGraphicsShader {
    VX_PROPERTIES(Desaturation)
public:
    Desaturation();
    void set_desaturationAmount(platform::Float value);
};

}  // namespace game
