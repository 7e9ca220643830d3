// VxUI: the builders of check boxes, radio groups, steppers, drop-down menus and tab menus.
#include "vexel/addons/ui/VxUI.h"

namespace vexel {

void VxUI::addControlBuilders(VxUIIndex<Builder>&) {}

}  // namespace vexel
