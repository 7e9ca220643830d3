#pragma once

#include "vexel/addons/transition/VxTransitionTileSheet.h"
#include "vexel/util/VxClass.h"

namespace vexel {

// The built-in square tile sheet of tile transitions.
class GraphicTransTileSquare : public VxTransitionTileSheet {
    VX_CLASS_NAME(GraphicTransTileSquare, "vexel.addons.transition.GraphicTransTileSquare");
    static constexpr const char* RESOURCE = "__ASSET__:bitmap_vexel_addons_transition_GraphicTransTileSquare";

    GraphicTransTileSquare() : VxTransitionTileSheet(Shape::SQUARE) {}
};

}  // namespace vexel
