#pragma once

#include "vexel/VxTypes.h"
#include "vexel/math/VxPoint.h"

namespace vexel {

// One press-and-release of a pointer in a step, from where it went down to where it came
// up. VxG.swipes holds the step's swipes and is emptied after every update.
class VxSwipe : public RefCounted {
public:
    VxSwipe(Int id_, Ref<VxPoint> startPosition_, Ref<VxPoint> endPosition_, Int startTimeInTicks_,
            Int endTimeInTicks_)
        : ID(id_),
          startPosition(std::move(startPosition_)),
          endPosition(std::move(endPosition_)),
          _startTimeInTicks(startTimeInTicks_),
          _endTimeInTicks(endTimeInTicks_) {}

    Int ID;
    Ref<VxPoint> startPosition;
    Ref<VxPoint> endPosition;
    Int _startTimeInTicks;
    Int _endTimeInTicks;
};

}  // namespace vexel
