/*
 * Keeps a shape's size and style and redraws its bitmap lazily. The setters only raise shapeDirty;
 * draw then calls redrawShape, which prepares an empty bitmap and hands over to the subclass
 * through drawSpecificShape. fixBoundaries sets the hitbox and the offset that makes up for the
 * outline's room.
 */
#include "vexel/addons/display/shapes/VxShape.h"

#include <algorithm>

#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

VxShape::VxShape(Float x, Float y, Float canvasWidth, Float canvasHeight, std::optional<LineStyle> lineStyle,
                 VxColor fillColor, Float trueWidth, Float trueHeight)
    : VxSprite(x, y) {
    _lineStyle = std::move(lineStyle);
    _fillColor = fillColor;
    shapeDirty = true;
    // A canvas size of 0 is derived from the true size: 100 wide with a thickness of 4 gives 100 +
    // 8 = 108.
    if (canvasWidth == 0 && trueWidth != 0) canvasWidth = trueWidth + get_strokeBuffer();
    if (canvasHeight == 0 && trueHeight != 0) canvasHeight = trueHeight + get_strokeBuffer();
    _shapeWidth = trueWidth;
    _shapeHeight = trueHeight;
    set_width(std::max<Float>(canvasWidth, 1));
    set_height(std::max<Float>(canvasHeight, 1));
    makeGraphic(num::toInt(width), num::toInt(height), 0x00000000u, true);
    _drawStyle.smoothing = true;
    _drawStyle.blendMode = platform::BlendMode::NORMAL;
    // Runs only when the canvas exceeds the shape on both axes; it brings the hitbox back from the
    // canvas size to the shape's own.
    if (trueWidth != 0 && trueHeight != 0 && width > _shapeWidth && height > _shapeHeight)
        fixBoundaries(_shapeWidth, _shapeHeight);
    shapeDirty = true;
}

const std::optional<LineStyle>& VxShape::set_lineStyle(std::optional<LineStyle> value) {
    _lineStyle = std::move(value);
    shapeDirty = true;
    return _lineStyle;
}

VxColor VxShape::set_fillColor(VxColor value) {
    _fillColor = value;
    shapeDirty = true;
    return value;
}

Float VxShape::set_shapeWidth(Float value) {
    _shapeWidth = value;
    shapeDirty = true;
    return value;
}

Float VxShape::set_shapeHeight(Float value) {
    _shapeHeight = value;
    shapeDirty = true;
    return value;
}

platform::Matrix& VxShape::getStrokeOffsetMatrix(platform::Matrix& matrix) const {
    matrix.identity();
    // Half the stroke buffer equals one full thickness, so a thickness of 4 moves the drawing by
    // 4.
    matrix.translate(get_strokeBuffer() * 0.5, get_strokeBuffer() * 0.5);
    return matrix;
}

void VxShape::fixBoundaries(Float trueWidth, Float trueHeight) {
    set_width(trueWidth);
    set_height(trueHeight);
    // A quarter of the stroke buffer is half the thickness: 2 for a thickness of 4.
    offset->set(get_strokeBuffer() * 0.25, get_strokeBuffer() * 0.25);
    shapeDirty = true;
}

void VxShape::redrawShape() {
    Ref<platform::BitmapData> pixels = get_pixels();
    // A bitmap of exactly the shape's size has no room for an outline; it is cleared and reused.
    // Otherwise a new one is made and the boundaries are set again.
    if (pixels && num::toInt(_shapeWidth) == pixels->get_width() &&
        num::toInt(_shapeHeight) == pixels->get_height()) {
        pixels->fillRect(pixels->get_rect(), 0);
    } else {
        makeGraphic(num::toInt(width + get_strokeBuffer()), num::toInt(height + get_strokeBuffer()),
                    0x00000000u, true);
        fixBoundaries(_shapeWidth, _shapeHeight);
    }
    const Float t = thickness();
    if (t > 1) {
        _matrix.identity();
        _matrix.translate(t, t);
        drawSpecificShape(&_matrix);
    } else {
        drawSpecificShape(nullptr);
    }
}

void VxShape::drawSpecificShape(const platform::Matrix*) {}

void VxShape::draw() {
    if (shapeDirty) {
        redrawShape();
        // Must follow redrawShape, because fixBoundaries raises the flag again on the way and
        // every draw would repeat the work.
        shapeDirty = false;
    }
    VxSprite::draw();
}

void VxShape::destroy() {
    _lineStyle.reset();
    shapeDirty = true;
    VxSprite::destroy();
}

const VxPropertyRegistry& VxShape::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.addons.display.shapes.VxShape", &VxSprite::staticProperties(),
                               &vxToParent<VxShape, VxSprite>);
        // The colour passes through the registry as an Int and is turned back into a VxColor by
        // way of uint32_t, which keeps its bits.
        VxPropertyRegistry::Builder<VxShape>(reg)
            .prop(
                "fillColor", [](VxShape& s) { return s.get_fillColor().toInt(); },
                [](VxShape& s, Int v) { s.set_fillColor(VxColor(uint32_t(v))); })
            .prop("shapeWidth", &VxShape::get_shapeWidth, &VxShape::set_shapeWidth)
            .prop("shapeHeight", &VxShape::get_shapeHeight, &VxShape::set_shapeHeight)
            .readOnly("shape_id", [](VxShape& s) { return static_cast<Int>(s.get_shape_id()); })
            .readOnly("strokeBuffer", &VxShape::get_strokeBuffer)
            .field("shapeDirty", &VxShape::shapeDirty);
        return reg;
    }();
    return r;
}

}  // namespace vexel
