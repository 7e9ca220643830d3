#pragma once

#include "vexel/graphics/tile/VxGraphicsShader.h"

namespace game {

// A vignette that darkens (or brightens) towards the edges, with a soft blur and colour
// fringes that grow with `darkness`. Changing strenghValue takes effect at update().
class BlurVignetteShader : public vexel::VxGraphicsShader {
    VX_PROPERTIES(BlurVignetteShader)
public:
    BlurVignetteShader();

    platform::Float strenghValue = 0;

    // Writes strenghValue into the darkness uniform.
    void update();
    platform::Float get_darkness();
    void set_darkness(platform::Float value);
    bool get_whiteVignette();
    void set_whiteVignette(bool value);
};

}  // namespace game
