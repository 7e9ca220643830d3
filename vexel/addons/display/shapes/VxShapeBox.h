/*
 * Declares a rectangle that only supplies the drawing step; the size, style and dirty flag it
 * draws from live in the base class.
 */
#pragma once

#include "vexel/addons/display/shapes/VxShape.h"

namespace vexel {

// The rectangle shape.
class VxShapeBox : public VxShape {
    VX_PROPERTIES(VxShapeBox)
public:
    VxShapeBox(Float x, Float y, Float width, Float height, std::optional<LineStyle> lineStyle,
               VxColor fillColor);

    void update(Float elapsed) override { VxShape::update(elapsed); }
    void drawSpecificShape(const platform::Matrix* matrix) override;
};

}  // namespace vexel
