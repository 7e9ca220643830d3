#pragma once

#include <optional>

#include "vexel/VxSprite.h"
#include "vexel/addons/display/shapes/VxShapeType.h"
#include "vexel/util/DrawStyle.h"
#include "vexel/util/LineStyle.h"

namespace vexel {

// A sprite whose graphic is a vector shape drawn into its own bitmap. Changes of size, line
// style or fill mark it dirty; the bitmap is redrawn just before the next draw. The bitmap
// keeps room around the shape for the outline (the stroke buffer); the hitbox stays the
// shape's own size.
class VxShape : public VxSprite {
    VX_PROPERTIES(VxShape)
public:
    VxShape(Float x, Float y, Float canvasWidth, Float canvasHeight, std::optional<LineStyle> lineStyle,
            VxColor fillColor, Float trueWidth = 0, Float trueHeight = 0);

    const std::optional<LineStyle>& get_lineStyle() const { return _lineStyle; }
    const std::optional<LineStyle>& set_lineStyle(std::optional<LineStyle> value);
    VxColor get_fillColor() const { return _fillColor; }
    VxColor set_fillColor(VxColor value);
    Float get_shapeWidth() const { return _shapeWidth; }
    Float set_shapeWidth(Float value);
    Float get_shapeHeight() const { return _shapeHeight; }
    Float set_shapeHeight(Float value);
    VxShapeType get_shape_id() const { return _shapeId; }
    // Room for the outline: twice its thickness.
    Float get_strokeBuffer() const { return 2 * thickness(); }
    Bool shapeDirty = false;

    Float getStrokeOffsetX() const { return get_strokeBuffer() * 0.25; }
    Float getStrokeOffsetY() const { return get_strokeBuffer() * 0.25; }
    platform::Matrix& getStrokeOffsetMatrix(platform::Matrix& matrix) const;
    void fixBoundaries(Float trueWidth, Float trueHeight);
    void redrawShape();
    // Draws the shape into the bitmap; the base shape draws nothing.
    virtual void drawSpecificShape(const platform::Matrix* matrix);
    void draw() override;
    void destroy() override;

protected:
    Float thickness() const { return _lineStyle && _lineStyle->thickness ? *_lineStyle->thickness : 0; }

    std::optional<LineStyle> _lineStyle;
    VxColor _fillColor;
    Float _shapeWidth = 0;
    Float _shapeHeight = 0;
    VxShapeType _shapeId = VxShapeType::UNKNOWN;
    DrawStyle _drawStyle;
};

}  // namespace vexel
