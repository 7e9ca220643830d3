#pragma once

#include "vexel/VxTypes.h"

namespace vexel {

// The kind of a camera batch item.
enum class VxDrawItemType : Int { TILES = 0, TRIANGLES = 1 };

}  // namespace vexel
