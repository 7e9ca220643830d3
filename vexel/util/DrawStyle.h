#pragma once

#include <optional>

#include "platform/display/BlendMode.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Rectangle.h"
#include "vexel/VxTypes.h"

namespace vexel {

// How VxSpriteUtil renders its canvas into a sprite's bitmap; absent fields mean identity,
// no colour transform, normal blending and the whole bitmap. An absent smoothing is
// written back as false.
struct DrawStyle {
    std::optional<platform::Matrix> matrix;
    std::optional<platform::ColorTransform> colorTransform;
    std::optional<platform::BlendMode> blendMode;
    // In bitmap pixels.
    std::optional<platform::Rectangle> clipRect;
    std::optional<Bool> smoothing;
};

}  // namespace vexel
