#pragma once

#include <optional>

#include "vexel/VxTypes.h"
#include "vexel/util/VxPropertyTarget.h"

namespace vexel {

// One axis of an anchor: the side of the destination aimed at, the side of the moved object
// put there, and an offset in pixels. Sides are "left", "center", "right" on x and "top",
// "center", "bottom" on y; a side may be null.
class AnchorPoint : public RefCounted {
    VX_PROPERTIES_ROOT(AnchorPoint)

public:
    Float offset = 0;
    std::optional<String> side = String("center");
    std::optional<String> flush = String("center");

    AnchorPoint(Float offset, std::optional<String> side, std::optional<String> flush)
        : offset(offset), side(std::move(side)), flush(std::move(flush)) {}
};

}  // namespace vexel
