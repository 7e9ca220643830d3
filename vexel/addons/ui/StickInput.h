#pragma once

#include "vexel/VxTypes.h"
#include "vexel/addons/ui/XY.h"
#include "vexel/util/VxPropertyTarget.h"

namespace vexel {

// One direction of one analog stick: the stick's input id (left 19, right 20), the axis,
// and whether it is the axis's positive side (right or down) or its negative one.
class StickInput : public RefCounted {
    VX_PROPERTIES_ROOT(StickInput)

public:
    StickInput(Int id, XY axis, Bool positive) : id(id), axis(axis), positive(positive) {}

    Int id;
    XY axis;
    Bool positive;
};

}  // namespace vexel
