#pragma once

namespace vexel {

// How stick values are cut by the dead zone: each axis on its own, or both together by the
// stick's distance from its centre.
enum class VxGamepadDeadZoneMode { INDEPENDENT_AXES, CIRCULAR };

}  // namespace vexel
