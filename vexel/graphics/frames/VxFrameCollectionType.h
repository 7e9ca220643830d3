#pragma once

#include "vexel/VxTypes.h"

namespace vexel {

// The kind of a frame collection; a graphic lists its collections by kind.
enum class VxFrameCollectionType : Int { IMAGE = 0, TILES = 1, ATLAS = 2, FONT = 3, USER = 4, FILTER = 5 };

// "IMAGE", "TILES", ...
const char* toString(VxFrameCollectionType type);

}  // namespace vexel
