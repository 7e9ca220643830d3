/*
 * Covers the view of each visible, existing camera with a one-pixel graphic, stretched at draw
 * time to that camera's current view size.
 */
#include "vexel/system/VxBGSprite.h"

#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"

namespace vexel {

VxBGSprite::VxBGSprite() : VxSprite(0, 0) {
    // The unique key gives this sprite a graphic of its own. Without the bitmap front end no
    // graphic is made here.
    if (VxG::bitmap) makeGraphic(1, 1, 0xFFFFFFFFu, true, VxG::bitmap->getUniqueKey(String("bg_graphic_")));
    scrollFactor->set(0, 0);
}

void VxBGSprite::draw() {
    const Ref<VxCameraList>& list = get_cameras();
    if (!list || !drawnFrame()) return;
    for (size_t i = 0; i < list->size(); ++i) {
        VxCamera* camera = (*list)[i].get();
        if (!camera || !camera->visible || !camera->exists) continue;
        _matrix.identity();
        // The frame is one pixel, so the view size is itself the scale: a 640 by 480 view scales
        // by 640 and 480. Scaling after the translation would multiply the margins too.
        _matrix.scale(camera->get_viewWidth(), camera->get_viewHeight());
        // The view starts at the margins, not at the canvas origin, once zoomed.
        _matrix.translate(camera->get_viewMarginLeft(), camera->get_viewMarginTop());
        camera->drawPixels(drawnFrame().get(), framePixels.get(), _matrix, colorTransform.get());
    }
}

}  // namespace vexel
