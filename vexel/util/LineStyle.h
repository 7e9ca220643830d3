#pragma once

#include <optional>

#include "platform/display/GraphicsCommand.h"
#include "vexel/VxTypes.h"
#include "vexel/util/VxColor.h"

namespace vexel {

// How VxSpriteUtil strokes a shape. Absent fields take defaults, which the drawing calls
// write into the caller's record (see VxSpriteUtil::setLineStyle and getDefaultLineStyle).
struct LineStyle {
    std::optional<Float> thickness;
    // Its alpha byte is the stroke's alpha.
    std::optional<VxColor> color;
    std::optional<Bool> pixelHinting;
    std::optional<platform::LineScaleMode> scaleMode;
    std::optional<platform::CapsStyle> capsStyle;
    std::optional<platform::JointStyle> jointStyle;
    std::optional<Float> miterLimit;
};

}  // namespace vexel
