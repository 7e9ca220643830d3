/*
 * Copies an embedded pixel table into a new transparent bitmap; pixel (x, y) is entry y * width +
 * x.
 */
#include "vexel/system/debug/DebuggerGraphics.h"

namespace vexel {

Ref<platform::BitmapData> DebuggerGraphics::create(const DebuggerImage& image) {
    auto bitmap = makeRef<platform::BitmapData>(image.width, image.height, true, 0u);
    for (Int y = 0; y < image.height; ++y)
        for (Int x = 0; x < image.width; ++x) bitmap->setPixel32(x, y, image.pixels[y * image.width + x]);
    return bitmap;
}

}  // namespace vexel
