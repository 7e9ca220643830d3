#include "vexel/addons/ui/VxUIVersion.h"

namespace vexel::ui {
const char* version() { return "0.1.0"; }
}  // namespace vexel::ui
