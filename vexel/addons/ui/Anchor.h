#pragma once

#include <optional>

#include "vexel/VxTypes.h"
#include "vexel/addons/ui/AnchorPoint.h"
#include "vexel/util/IVxDestroyable.h"
#include "vexel/util/VxPropertyTarget.h"

namespace vexel {

class VxObject;

// Places one object against another: per axis, a side of the destination, the side of the
// moved object made flush with it, and an offset. Side words are compared exactly (lower
// case); any other word, and null, counts as the axis's start ("left", "top").
class Anchor : public RefCounted, public IVxDestroyable {
    VX_PROPERTIES_ROOT(Anchor)

public:
    static constexpr const char* LEFT = "left";
    static constexpr const char* RIGHT = "right";
    static constexpr const char* TOP = "top";
    static constexpr const char* BOTTOM = "bottom";
    static constexpr const char* CENTER = "center";
    static constexpr const char* UNKNOWN = "unknown";

    // Null after destroy.
    Ref<AnchorPoint> x;
    Ref<AnchorPoint> y;

    // Both offsets, then both sides, then both flush sides.
    Anchor(Float xOffset, Float yOffset, std::optional<String> xSide, std::optional<String> ySide,
           std::optional<String> xFlush, std::optional<String> yFlush);

    // Moves the thing through its position setters; does nothing once destroyed.
    void anchorThing(VxObject& thing, VxObject& destination) const;
    // A copy flipped on the chosen axes (offsets negated, sides mirrored), written into
    // `into` when given; this anchor is never changed.
    Ref<Anchor> getFlipped(Bool flipX, Bool flipY, Ref<Anchor> into = nullptr) const;
    static std::optional<String> flipAnchorSide(const std::optional<String>& side);
    Ref<Anchor> clone() const;
    void destroy() override;
};

}  // namespace vexel
