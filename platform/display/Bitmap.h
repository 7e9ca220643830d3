#pragma once

#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObject.h"

namespace platform {

// Shows a BitmapData with its top-left pixel at the origin. The bitmap keeps a reference
// to its pixels; several Bitmaps may show the same BitmapData.
class Bitmap : public DisplayObject {
public:
    explicit Bitmap(Ref<BitmapData> bitmapData = nullptr, String pixelSnapping = "auto",
                    bool smoothing = false)
        : bitmapData(std::move(bitmapData)), pixelSnapping(std::move(pixelSnapping)), smoothing(smoothing) {}

    Ref<BitmapData> bitmapData;
    // "auto", "always" or "never"; kept for the renderer.
    String pixelSnapping;
    // Bilinear sampling when scaled or turned.
    bool smoothing;

    Rectangle contentBounds() const override { return bitmapData ? bitmapData->get_rect() : Rectangle(); }
    void renderToBitmap(BitmapRenderer& renderer, const RenderState& state) const override;
};

}  // namespace platform
