// VxUI: the builders of images, nine-slice sprites, sprites, bars, buttons and input text.
#include "vexel/addons/ui/VxUI.h"

namespace vexel {

void VxUI::addWidgetBuilders(VxUIIndex<Builder>&) {}

}  // namespace vexel
