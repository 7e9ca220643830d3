#pragma once

#include "vexel/addons/transition/VxTransitionTileSheet.h"
#include "vexel/util/VxClass.h"

namespace vexel {

// The built-in circle tile sheet of tile transitions.
class GraphicTransTileCircle : public VxTransitionTileSheet {
    VX_CLASS_NAME(GraphicTransTileCircle, "vexel.addons.transition.GraphicTransTileCircle");
    static constexpr const char* RESOURCE = "__ASSET__:bitmap_vexel_addons_transition_GraphicTransTileCircle";

    GraphicTransTileCircle() : VxTransitionTileSheet(Shape::CIRCLE) {}
};

}  // namespace vexel
