#pragma once

#include "vexel/VxSprite.h"

namespace vexel {

// A sprite that fills the view of every camera it draws on with one colour: a sub-state's
// background in the tile render method. Its position and scroll factor play no part.
class VxBGSprite : public VxSprite {
public:
    VxBGSprite();

    // The colour of its one pixel, alpha included.
    VxColor get_pixelColor() const { return _pixelColor; }
    void set_pixelColor(VxColor value) { _pixelColor = value; }

    // Covers each visible, existing camera's view.
    void draw() override;

private:
    VxColor _pixelColor = VxColor(0xFFFFFFFF);
};

}  // namespace vexel
