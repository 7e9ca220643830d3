/*
 * Supplies the widget library's version text as a string literal with static lifetime.
 */
#include "vexel/addons/ui/VxUIVersion.h"

namespace vexel {
const char* uiVersion() { return "0.1.0"; }
}  // namespace vexel
