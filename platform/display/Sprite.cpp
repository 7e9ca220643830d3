/*
 * Paints the sprite's graphics before the container's own rendering; swapping the two calls would
 * cover the children.
 */
#include "platform/display/Sprite.h"

#include "platform/display/BitmapRenderer.h"

namespace platform {

void Sprite::renderToBitmap(BitmapRenderer& renderer, const RenderState& state) const {
    renderer.drawGraphics(*graphics_, state);
    DisplayObjectContainer::renderToBitmap(renderer, state);
}

}  // namespace platform
