#pragma once

#include "platform/display/TexturePrefetch.h"
#include "platform/gl/GLDevice.h"
#include "platform/gl/StageRenderer.h"

namespace platform {

// The stage drawn with OpenGL into the current context's window. Create it while the
// window's context is current and drop it before the window goes.
class GLRenderer : public StageRenderer {
public:
    // Bitmaps taller than the texture limit are drawn in strips within it.
    GLRenderer() {
        walker().setStripRows(device_.textures().maxTextureSize());
        TexturePrefetch::install(this, [this](const BitmapData& b) { return device_.prefetch(b); });
    }
    ~GLRenderer() override { TexturePrefetch::uninstall(this); }
    GLRenderer(const GLRenderer&) = delete;
    GLRenderer& operator=(const GLRenderer&) = delete;

    GLDevice& device() { return device_; }

protected:
    void play(const RenderQueue& queue) override { device_.render(queue); }

private:
    GLDevice device_;
};

}  // namespace platform
