/*
 * Paints a shape by passing its graphics and the given state to the renderer.
 */
#include "platform/display/Shape.h"

#include "platform/display/BitmapRenderer.h"

namespace platform {

void Shape::renderToBitmap(BitmapRenderer& renderer, const RenderState& state) const {
    renderer.drawGraphics(*graphics_, state);
}

}  // namespace platform
