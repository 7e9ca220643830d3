#pragma once

#include "platform/gl/GLDevice.h"
#include "platform/gl/StageRenderer.h"

namespace platform {

// The stage drawn with OpenGL into the current context's window. Create it while the
// window's context is current and drop it before the window goes.
class GLRenderer : public StageRenderer {
public:
    // Bitmaps taller than the texture limit are drawn in strips within it.
    GLRenderer() { walker().setStripRows(device_.textures().maxTextureSize()); }

    GLDevice& device() { return device_; }

protected:
    void play(const RenderQueue& queue) override { device_.render(queue); }

private:
    GLDevice device_;
};

}  // namespace platform
