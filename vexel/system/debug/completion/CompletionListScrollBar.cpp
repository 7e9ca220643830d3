/*
 * Sizes and places a scroll handle by stretching a bitmap one pixel high, so its vertical scale is
 * its length in pixels.
 */
#include "vexel/system/debug/completion/CompletionListScrollBar.h"

#include <algorithm>

#include "platform/display/BitmapData.h"
#include "vexel/math/VxMath.h"

namespace vexel {

CompletionListScrollBar::CompletionListScrollBar(Int x, Int y, Int width, Int height) {
    set_x(x);
    set_y(y);
    _background = makeRef<platform::Bitmap>(makeRef<platform::BitmapData>(width, height, true, BG_COLOR));
    addChild(_background);
    handle = makeRef<platform::Bitmap>(makeRef<platform::BitmapData>(width, 1, true, HANDLE_COLOR));
    addChild(handle);
}

void CompletionListScrollBar::updateHandle(Int first, Int total, Int visible) {
    const Float h = _background->get_height();
    if (total <= 0) {
        handle->set_scaleY(h);
        handle->set_y(0);
        return;
    }
    // With a bar of 120, 24 items and 6 rows the handle is 30 long, and first 12 puts it at 60.
    // Fewer items than rows would exceed the bar, hence the cap.
    handle->set_scaleY(std::min(h / total * visible, h));
    handle->set_y(h / total * first);
    handle->set_y(VxMath::bound(handle->get_y(), 0.0, h - handle->get_scaleY()));
}

}  // namespace vexel
