#pragma once

#include "platform/display/BitmapData.h"
#include "vexel/VxTypes.h"
#include "vexel/util/VxClass.h"

namespace vexel {

// The built-in 128 by 128 grey ramp of diagonal fades: the grey depends only on x + y,
// white up to 84, black from 170, and an S-shaped fall in between that is mid-grey at 128.
class GraphicDiagonalGradient : public platform::BitmapData {
    VX_CLASS_NAME(GraphicDiagonalGradient, "vexel.addons.transition._TransitionFade.GraphicDiagonalGradient");
    static constexpr const char* RESOURCE =
        "__ASSET__:bitmap_vexel_addons_transition__TransitionFade_GraphicDiagonalGradient";
    static constexpr Int SIZE = 128;

    GraphicDiagonalGradient();
    // The grey of the ramp where x + y is sum.
    static Int greyAt(Int sum);
};

}  // namespace vexel
