#pragma once

#include "vexel/VxTypes.h"

namespace vexel {

// The kind code of a basic object, which containers and overlap code test instead of
// asking for the object's class.
struct VxObjectKind {
    static constexpr Int NONE = 0;
    static constexpr Int OBJECT = 1;
    static constexpr Int GROUP = 2;
    static constexpr Int TILEMAP = 3;
    static constexpr Int SPRITE_GROUP = 4;
};

}  // namespace vexel
