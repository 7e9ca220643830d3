// VxUI: the builders of check boxes, radio groups, steppers, drop-down menus and tab menus.
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUIDropDownMenu.h"
#include "vexel/addons/ui/VxUINumericStepper.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

void VxUI::addControlBuilders(VxUIIndex<Builder>& t) {
    for (const char* name : {"num_stepper", "numeric_stepper", "numstepper"})
        t.set(name, [](VxUI& ui, const XmlNode& data, const XmlNode&) {
            return Ref<VxSprite>(ui._loadNumericStepper(data));
        });
    for (const char* name : {"dropdown", "dropdown_menu", "pulldown", "pulldown_menu"})
        t.set(name, [](VxUI& ui, const XmlNode& data, const XmlNode&) {
            return Ref<VxSprite>(ui._loadDropDownMenu(data));
        });
}

}  // namespace vexel
