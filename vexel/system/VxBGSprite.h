#pragma once

#include "vexel/VxSprite.h"

namespace vexel {

// A sprite that fills the view of every camera it draws on with the colour of its one
// pixel: a sub-state's background in the tile render method. Its position and scroll
// factor play no part. Each one has its own 1 by 1 graphic.
class VxBGSprite : public VxSprite {
public:
    VxBGSprite();

    // Stretches the pixel over each visible, existing camera's view.
    void draw() override;
};

}  // namespace vexel
