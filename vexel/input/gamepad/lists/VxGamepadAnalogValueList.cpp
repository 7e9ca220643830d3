#include "vexel/input/gamepad/lists/VxGamepadAnalogValueList.h"

#include "vexel/input/gamepad/VxGamepad.h"

namespace vexel {

Float VxGamepadAnalogValueList::getXAxis(Int stickID) const { return gamepad->getXAxis(stickID); }

Float VxGamepadAnalogValueList::getYAxis(Int stickID) const { return gamepad->getYAxis(stickID); }

Float VxGamepadAnalogValueList::getAxis(Int id) const { return gamepad->getAxis(id); }

}  // namespace vexel
