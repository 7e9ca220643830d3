#pragma once

#include "platform/display/BitmapData.h"
#include "vexel/util/VxClass.h"

namespace vexel {

// The built-in image of the on-screen gamepad: nine 40 by 40 buttons (a, b, c, x, y and the
// four directions) on a 120 by 120 sheet, drawn when an instance is made. DESCRIPTION is its
// sprite-sheet packer text.
class VxVirtualInputImage : public platform::BitmapData {
    VX_CLASS_NAME(VxVirtualInputImage, "vexel.system.VxVirtualInputImage");

    static constexpr const char* DESCRIPTION =
        "a = 0 0 40 40\n"
        "b = 40 0 40 40\n"
        "c = 80 0 40 40\n"
        "x = 0 40 40 40\n"
        "y = 40 40 40 40\n"
        "up = 80 40 40 40\n"
        "down = 0 80 40 40\n"
        "left = 40 80 40 40\n"
        "right = 80 80 40 40";

    VxVirtualInputImage();
};

}  // namespace vexel
