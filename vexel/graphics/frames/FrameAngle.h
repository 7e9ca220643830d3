#pragma once

#include "vexel/VxTypes.h"

namespace vexel {

// How a frame's stored region is turned when drawn (the values of VxFrame::angle).
struct FrameAngle {
    static constexpr Int ANGLE_NONE = 0;
    // A quarter turn clockwise on the y-down screen: the region's left edge becomes the top.
    static constexpr Int ANGLE_CLOCKWISE = 90;
    // A quarter turn counter-clockwise: the region's top edge becomes the left edge.
    static constexpr Int ANGLE_COUNTERCLOCKWISE = -90;
};

}  // namespace vexel
