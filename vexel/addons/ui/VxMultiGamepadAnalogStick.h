#pragma once

#include "vexel/addons/ui/StickInput.h"
#include "vexel/addons/ui/VxMultiGamepad.h"

namespace vexel {

// One direction of an analog stick of a gamepad as a combination input; `input` is the
// stick's id, so directions of one stick are equal inputs. Pressed while the axis lies
// beyond the pad's dead zone on that side.
class VxMultiGamepadAnalogStick : public VxMultiGamepad {
    VX_PROPERTIES(VxMultiGamepadAnalogStick)

public:
    // A missing stick record gives an input that never fires.
    VxMultiGamepadAnalogStick(Ref<VxGamepad> gamepad, Ref<StickInput> stick, Codes combos = std::nullopt,
                              Codes forbiddens = std::nullopt);
    ~VxMultiGamepadAnalogStick() override;

    Ref<StickInput> sInput;

    void destroy() override;
    Bool checkJustPressed() override;
    // Any release of the axis, from either side: direction and dead zone play no part.
    Bool checkJustReleased() override;
    Bool checkPressed() override;

    // The direction named "left_analog_stick_x_minus" … "right_analog_stick_y_plus" (any
    // case); null for any other name.
    static Ref<StickInput> getStickInput(std::string_view name);

private:
    const VxGamepadAnalogStick* stick() const;
    Int axisRawID(const VxGamepadAnalogStick& stick) const;
    Bool beyondDeadZone(const VxGamepadAnalogStick* stick) const;
};

}  // namespace vexel
