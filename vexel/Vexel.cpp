#include "vexel/Vexel.h"

namespace vexel {
const char* version() { return "0.1.0"; }
}  // namespace vexel
