#pragma once

#include "vexel/input/VxInputState.h"
#include "vexel/input/gamepad/lists/VxGamepadAnalogStateList.h"
#include "vexel/input/gamepad/lists/VxGamepadAnalogValueList.h"
#include "vexel/util/VxPropertyTarget.h"

namespace vexel {

// The analog questions of a pad: values, and sticks that just moved or just came to rest.
class VxGamepadAnalogList {
public:
    VX_PROPERTIES_ROOT(VxGamepadAnalogList)

    explicit VxGamepadAnalogList(VxGamepad* gamepad)
        : value(gamepad),
          justMoved(VxInputState::JUST_PRESSED, gamepad),
          justReleased(VxInputState::JUST_RELEASED, gamepad) {}

    VxGamepadAnalogValueList value;
    VxGamepadAnalogStateList justMoved;
    VxGamepadAnalogStateList justReleased;
};

}  // namespace vexel
