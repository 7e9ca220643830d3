#include "vexel/system/frontEnds/BitmapFrontEnd.h"

namespace vexel {

// Nothing is cached yet, so the base key itself is free.
String BitmapFrontEnd::getUniqueKey(const String& base) { return base; }

}  // namespace vexel
