#include "source/menus/WidgetButton.h"

#include <algorithm>
#include <vector>

namespace game {

void skinButton(WidgetButton& button, const platform::String& image, platform::Int w, platform::Int h) {
    button.loadGraphic(image, true, w, h);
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

void centerLabel(WidgetButton& button) {
    const platform::Ref<vexel::VxText>& label = button.get_label();
    if (!label) return;
    const platform::Float cx = (button.get_width() - label->get_fieldWidth()) * 0.5;
    const platform::Float cy = (button.get_height() - label->get_height()) * 0.5;
    std::vector<const vexel::VxPoint*> done;
    for (const platform::Ref<vexel::VxPoint>& p : button.labelOffsets) {
        if (!p || std::find(done.begin(), done.end(), p.get()) != done.end()) continue;
        p->set(p->x + cx, p->y + cy);
        done.push_back(p.get());
    }
    button.updateLabelPosition();
}

}  // namespace game
