#include "vexel/system/VxBGSprite.h"

#include "vexel/VxCamera.h"

namespace vexel {

VxBGSprite::VxBGSprite() : VxSprite(0, 0) { scrollFactor->set(0, 0); }

void VxBGSprite::draw() {
    const Ref<VxCameraList>& list = get_cameras();
    if (!list) return;
    const uint32_t c = _pixelColor.value;
    const Float pixelAlpha = ((c >> 24) & 0xFF) / 255.0 * alpha;
    for (size_t i = 0; i < list->size(); ++i) {
        Ref<VxCamera> camera = (*list)[i];
        if (camera && camera->visible && camera->exists)
            camera->fill(VxColor(c & 0xFFFFFFu), true, pixelAlpha);
    }
}

}  // namespace vexel
