#pragma once

#include "vexel/VxTypes.h"

namespace vexel {

// How a loaded solid/empty map is turned into tile indices from each cell's neighbours:
// OFF keeps the values; AUTO picks one of 16 tiles by the four sides; ALT is AUTO with the
// inner corners of fully surrounded cells; FULL picks one of 47 tiles by sides and corners.
enum class VxTilemapAutoTiling : Int { OFF = 0, AUTO = 1, ALT = 2, FULL = 3 };

}  // namespace vexel
