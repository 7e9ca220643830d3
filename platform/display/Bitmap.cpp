/*
 * Hands a bitmap's pixels to the renderer, switching smoothing on in a copy of the state when the
 * bitmap asks for it itself.
 */
#include "platform/display/Bitmap.h"

#include "platform/display/BitmapRenderer.h"

namespace platform {

void Bitmap::renderToBitmap(BitmapRenderer& renderer, const RenderState& state) const {
    if (!bitmapData) return;
    if (smoothing && !state.smoothing) {
        RenderState smooth = state;
        smooth.smoothing = true;
        renderer.drawBitmap(*bitmapData, smooth);
        return;
    }
    renderer.drawBitmap(*bitmapData, state);
}

}  // namespace platform
