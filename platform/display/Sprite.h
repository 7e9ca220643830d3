#pragma once

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Graphics.h"

namespace platform {

// A container with its own vector canvas, drawn behind its children.
class Sprite : public DisplayObjectContainer {
public:
    Sprite() : graphics_(makeRef<Graphics>()) {}

    const Ref<Graphics>& get_graphics() const { return graphics_; }

    Rectangle contentBounds() const override { return graphics_->getBounds(); }
    void renderToBitmap(BitmapRenderer& renderer, const RenderState& state) const override;

private:
    Ref<Graphics> graphics_;
};

}  // namespace platform
