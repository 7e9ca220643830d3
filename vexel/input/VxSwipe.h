#pragma once

#include "vexel/VxTypes.h"
#include "vexel/math/VxPoint.h"
#include "vexel/util/VxClass.h"
#include "vexel/util/VxPropertyTarget.h"

namespace vexel {

// One press-and-release of a mouse button or a touch: where it went down and came up on
// the screen, and when. VxG.swipes holds the swipes of a step and is emptied after the
// step's update.
class VxSwipe : public RefCounted {
    VX_CLASS_NAME(VxSwipe, "vexel.input.VxSwipe");
    VX_PROPERTIES_ROOT(VxSwipe)
public:
    // The end time is VxG.game.ticks now.
    VxSwipe(Int ID, Ref<VxPoint> startPosition, Ref<VxPoint> endPosition, Int startTimeInTicks);
    ~VxSwipe() override;

    // A swipe for VxG.swipes: one that nothing holds any more is taken up again (its old end
    // point goes back to the pool), so releases allocate nothing once warm.
    static Ref<VxSwipe> recycle(Int ID, Ref<VxPoint> startPosition, Ref<VxPoint> endPosition,
                                Int startTimeInTicks);

    // The mouse button id (-1 left, -2 middle, -3 right) or the touch point id.
    Int ID;
    // The creator's own justPressedPosition (shared: its next press moves it).
    Ref<VxPoint> startPosition;
    // From the pool, for this swipe; back to the pool when the swipe goes or is taken up again
    // (unless something else still holds it).
    Ref<VxPoint> endPosition;

private:
    Int _startTimeInTicks;
    Int _endTimeInTicks;

public:
    // VxG.game.ticks at the press (-1 for a touch never pressed).
    Int get_startTimeInTicks() const { return _startTimeInTicks; }
    // Screen pixels from start to end.
    Float get_distance() const;
    // Degrees, as VxPoint::angleBetween; 0 when start and end are equal.
    Float get_angle() const;
    // Seconds.
    Float get_duration() const;
    String toString() const;
};

}  // namespace vexel
