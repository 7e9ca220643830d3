/*
 * Tags a shape's kind; UNKNOWN is the base shape's initial value.
 */
#pragma once

namespace vexel {

enum class VxShapeType {
    ARROW,
    BOX,
    CIRCLE,
    CROSS,
    DONUT,
    DOUBLE_CIRCLE,
    GRID,
    LIGHTNING,
    LINE,
    SQUARE_DONUT,
    UNKNOWN
};

}  // namespace vexel
