/*
 * Ties a tooltip's data to the button that drives it, and lets both go when the entry ends.
 */
#include "vexel/addons/ui/VxUITooltipEntry.h"

namespace vexel {

VxUITooltipEntry::VxUITooltipEntry(const Ref<VxSprite>& btn, Ref<TooltipData> data_, Ref<VxObject> obj_)
    : obj(std::move(obj_)),
      data(std::move(data_)),
      _btn(btn),
      _button(dynamic_cast<IVxUIButton*>(btn.get())) {
    // A delay of -1 leaves the wait to the manager's own delay.
    if (data) {
        if (!data->delay) data->delay = -1;
        if (!data->moving) data->moving = false;
    }
}

void VxUITooltipEntry::destroy() {
    obj = nullptr;
    _btn = nullptr;
    _button = nullptr;
    count = 0;
    // The record itself is emptied, so other holders lose its anchor and style too.
    if (data) {
        data->anchor = nullptr;
        data->style = nullptr;
    }
    data = nullptr;
}

}  // namespace vexel
