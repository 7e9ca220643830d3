#pragma once

#include "platform/core/Types.h"

namespace game {

// The scale of pixel-art sprites, which are cut from small grids (receptors, pixel notes,
// particles). The play screen names it daPixelZoom (by name too); this is where it is kept.
struct PixelZoom {
    static inline platform::Float factor = 6;
};

}  // namespace game
