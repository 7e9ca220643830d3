/*
 * Draws a rectangle with an optional outline, leaving canvas size and redraw timing to the base
 * class.
 */
#include "vexel/addons/display/shapes/VxShapeBox.h"

#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxSpriteUtil.h"

namespace vexel {

VxShapeBox::VxShapeBox(Float x, Float y, Float width, Float height, std::optional<LineStyle> lineStyle,
                       VxColor fillColor)
    : VxShape(x, y, 0, 0, std::move(lineStyle), fillColor, width, height) {
    _shapeId = VxShapeType::BOX;
}

void VxShapeBox::drawSpecificShape(const platform::Matrix*) {
    // Starting half a thickness in leaves room for the half of a centred outline that lies outside
    // the edge.
    const Float half = thickness() * 0.5;
    LineStyle* style = _lineStyle ? &*_lineStyle : nullptr;
    VxSpriteUtil::drawRect(this, half, half, _shapeWidth, _shapeHeight, _fillColor, style);
}

const VxPropertyRegistry& VxShapeBox::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.addons.display.shapes.VxShapeBox", &VxShape::staticProperties(),
                               &vxToParent<VxShapeBox, VxShape>);
        return reg;
    }();
    return r;
}

}  // namespace vexel
