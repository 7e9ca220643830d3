#include "vexel/addons/ui/VxUICursor.h"

#include <algorithm>

#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/interfaces/IVxUIClickable.h"

namespace vexel {

namespace {

void collectWidgets(const std::vector<Ref<VxSprite>>* members, std::vector<Ref<VxSprite>>& out) {
    if (!members) return;
    for (const Ref<VxSprite>& member : *members) {
        if (!member) continue;
        // A widget group is searched through; the layout's plain groups hold widgets too.
        if (dynamic_cast<VxUIGroup*>(member.get()) && !dynamic_cast<IVxUIClickable*>(member.get())) {
            collectWidgets(static_cast<VxUIGroup*>(member.get())->_sprites, out);
        } else if (asWidget(member.get())) {
            out.push_back(member);
        }
    }
}

}  // namespace

VxUICursor::VxUICursor(Callback cb) : callback(std::move(cb)) {}

VxUICursor::~VxUICursor() = default;

void VxUICursor::addWidgetsFromUI(VxUI& ui) {
    if (ui.cursorLists) {
        for (const std::vector<Ref<VxSprite>>& list : *ui.cursorLists) lists.push_back(list);
    } else {
        std::vector<Ref<VxSprite>> all;
        collectWidgets(ui._sprites, all);
        lists.push_back(std::move(all));
    }
    listIndex = lists.empty() ? -1 : 0;
    location = -1;
}

void VxUICursor::findVisibleLocation(Int index) {
    location = -1;
    if (listIndex < 0 || listIndex >= static_cast<Int>(lists.size())) return;
    const std::vector<Ref<VxSprite>>& list = lists[listIndex];
    const Int n = static_cast<Int>(list.size());
    if (n == 0) return;
    const Int start = std::clamp(index, 0, n - 1);
    for (Int step = 0; step < n; ++step) {
        const Int at = (start + step) % n;
        if (list[at] && list[at]->visible) {
            location = at;
            return;
        }
    }
}

VxSprite* VxUICursor::get_current() const {
    if (listIndex < 0 || listIndex >= static_cast<Int>(lists.size())) return nullptr;
    const std::vector<Ref<VxSprite>>& list = lists[listIndex];
    return location >= 0 && location < static_cast<Int>(list.size()) ? list[location].get() : nullptr;
}

void VxUICursor::destroy() {
    lists.clear();
    listIndex = location = -1;
    callback = nullptr;
    VxBasic::destroy();
}

}  // namespace vexel
