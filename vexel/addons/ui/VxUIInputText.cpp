/*
 * Turns the edit actions of a text field into UI events. Each action runs through the base field's
 * onChange first, and only then are events sent, carrying the text and the params of the field. A
 * registry adds the event names and the widget's own members to those of the base field.
 */
#include "vexel/addons/ui/VxUIInputText.h"

#include "platform/core/Dynamic.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUIByName.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

VxUIInputText::VxUIInputText(Float x_, Float y_, Int width_, std::optional<String> text_, Int size,
                             uint32_t textColor, uint32_t backgroundColor_, Bool embeddedFont)
    : VxInputText(x_, y_, width_, std::move(text_), size, textColor, backgroundColor_, embeddedFont) {}

VxUIInputText::~VxUIInputText() = default;

void VxUIInputText::onChange(const String& action) {
    // Holds a reference for the whole call, since the callback may drop the last other one and
    // members are still read afterwards.
    Ref<VxUIInputText> self(this);
    VxInputText::onChange(action);
    // Without a UI state to hear them the events would go nowhere: skip copying the text.
    if (!broadcastToVxUI || !VxUI::getLeafUIState()) return;
    // Taken after the callback, so the events carry the text as the callback left it. Both events
    // of a pair share this one value.
    const VxUIValue data(text);
    // An action that matches none of these branches sends no event.
    if (action == BACKSPACE_ACTION || action == DELETE_ACTION) {
        VxUI::event(DELETE_EVENT, this, data, params);
        VxUI::event(CHANGE_EVENT, this, data, params);
    } else if (action == INPUT_ACTION) {
        VxUI::event(INPUT_EVENT, this, data, params);
        VxUI::event(CHANGE_EVENT, this, data, params);
    } else if (action == ENTER_ACTION) {
        VxUI::event(ENTER_EVENT, this, data, params);
    }
}

void VxUIInputText::resize(Float w, Float h) {
    // Assigns the fields directly instead of calling set_width and set_height, and does so before
    // calcFrame runs.
    width = w;
    height = h;
    calcFrame(true);
}

const VxPropertyRegistry& VxUIInputText::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg(vxClassName, &VxInputText::staticProperties(),
                               &vxToParent<VxUIInputText, VxInputText>);
        VxPropertyRegistry::Builder<VxUIInputText>(reg)
            .field("name", &VxUIInputText::name)
            .field("broadcastToVxUI", &VxUIInputText::broadcastToVxUI)
            .method("resize", &VxUIInputText::resize);
        for (auto [name, value] :
             {std::pair{"CHANGE_EVENT", &CHANGE_EVENT}, std::pair{"ENTER_EVENT", &ENTER_EVENT},
              std::pair{"DELETE_EVENT", &DELETE_EVENT}, std::pair{"INPUT_EVENT", &INPUT_EVENT}})
            addConstant(reg, name, Dynamic(*value));
        addParamsProperty<VxUIInputText>(reg);
        return reg;
    }();
    return r;
}

}  // namespace vexel
