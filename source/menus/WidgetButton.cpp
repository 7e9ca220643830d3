#include "source/menus/WidgetButton.h"

#include <vector>

namespace game {

void skinButton(WidgetButton& button, const platform::String& image, platform::Int w, platform::Int h) {
    // One slice over the whole frame, at the frame's own size: the frames are not stretched.
    button.loadGraphicSlice9(WidgetButton::Assets{vexel::VxGraphicAsset(image)}, w, h,
                             WidgetButton::SliceLists{WidgetButton::Slices{0, 0, w, h}}, 0, -1, false, w, h);
}

void shareLabelOffset(WidgetButton& button, platform::Float y) {
    std::vector<platform::Ref<vexel::VxPoint>>& offsets = button.labelOffsets;
    if (offsets.size() < 3 || !offsets[0]) return;
    offsets[0]->set_y(y);
    for (size_t i = 1; i < 3; ++i) {
        if (offsets[i] && offsets[i] != offsets[0]) offsets[i]->put();
        offsets[i] = offsets[0];
    }
}

}  // namespace game
