#pragma once

#include "vexel/addons/transition/VxTransitionTileSheet.h"
#include "vexel/util/VxClass.h"

namespace vexel {

// The built-in diamond tile sheet of tile transitions.
class GraphicTransTileDiamond : public VxTransitionTileSheet {
    VX_CLASS_NAME(GraphicTransTileDiamond, "vexel.addons.transition.GraphicTransTileDiamond");
    static constexpr const char* RESOURCE =
        "__ASSET__:bitmap_vexel_addons_transition_GraphicTransTileDiamond";

    GraphicTransTileDiamond() : VxTransitionTileSheet(Shape::DIAMOND) {}
};

}  // namespace vexel
