#pragma once

#include "vexel/graphics/tile/VxGraphicsShader.h"

namespace game {

// Shifts the red, green and blue channels sideways by their offsets (in texture widths).
class ChromaticAberration : public vexel::VxGraphicsShader {
    VX_PROPERTIES(ChromaticAberration)
public:
    ChromaticAberration();
    void setOffsets(platform::Float r, platform::Float g, platform::Float b);
};

}  // namespace game
