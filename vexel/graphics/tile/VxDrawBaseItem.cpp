/*
 * Gives batch items their base behaviour: render just counts the draw, addQuad ignores the quad,
 * and reset keeps the type that dispose clears.
 */
#include "vexel/graphics/tile/VxDrawBaseItem.h"

#include "vexel/graphics/VxGraphic.h"

namespace vexel {

Int VxDrawBaseItem::drawCalls = 0;

VxDrawBaseItem::~VxDrawBaseItem() = default;

void VxDrawBaseItem::reset() {
    next = nullptr;
    graphics = nullptr;
    antialiasing = false;
}

void VxDrawBaseItem::dispose() {
    graphics = nullptr;
    next = nullptr;
    type.reset();
}

void VxDrawBaseItem::render(VxCamera*) { drawCalls = num::add(drawCalls, 1); }

void VxDrawBaseItem::addQuad(VxFrame*, const VxMatrix&, const platform::ColorTransform*) {}

}  // namespace vexel
