#pragma once

#include "platform/geom/Point.h"
#include "vexel/input/IVxInput.h"
#include "vexel/input/VxInput.h"
#include "vexel/input/VxPointer.h"
#include "vexel/util/IVxDestroyable.h"

namespace vexel {

// One finger on the screen: a pointer with a press state whose id is the platform's
// touch point id. Like a mouse button it remembers where and when it went down and
// reports a swipe when it comes up. Touches are pooled by the touch manager and reused
// for later fingers.
class VxTouch : public RefCounted, public VxPointer, public IVxInput, public IVxDestroyable {
    VX_CLASS_NAME(VxTouch, "vexel.input.touch.VxTouch");
    VX_PROPERTIES_ROOT(VxTouch)
public:
    // x, y: stage pixels.
    explicit VxTouch(Int x = 0, Int y = 0, Int pointID = 0);

    // The press state of this finger.
    Ref<VxInput> input;
    // The last position in the game sprite's coordinates.
    platform::Point flashPoint;
    // Screen position at the update that saw the press; from the pool.
    Ref<VxPoint> justPressedPosition;
    // VxG.game.ticks at that update; -1 before the first press.
    Int justPressedTimeInTicks = -1;

    Int get_touchPointID() const { return input ? input->ID : 0; }
    Bool get_justReleased() const override { return input && input->current == VxInputState::JUST_RELEASED; }
    Bool get_released() const override { return input && input->hasState(VxInputState::RELEASED); }
    Bool get_pressed() const override { return input && input->hasState(VxInputState::PRESSED); }
    Bool get_justPressed() const override { return input && input->current == VxInputState::JUST_PRESSED; }

    // Moves the touch to a stage position.
    void setXY(Int x, Int y);
    // Made ready for another finger: moved, given the id, its state reset.
    void recycle(Int x, Int y, Int pointID);
    void update();
    void destroy() override;
};

}  // namespace vexel
