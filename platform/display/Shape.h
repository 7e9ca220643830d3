#pragma once

#include "platform/display/DisplayObject.h"
#include "platform/display/Graphics.h"

namespace platform {

// A display object that only shows its vector canvas.
class Shape : public DisplayObject {
public:
    Shape() : graphics_(makeRef<Graphics>()) {}

    const Ref<Graphics>& get_graphics() const { return graphics_; }

    Rectangle contentBounds() const override { return graphics_->getBounds(); }
    void renderToBitmap(BitmapRenderer& renderer, const RenderState& state) const override;

private:
    Ref<Graphics> graphics_;
};

}  // namespace platform
