#pragma once

#include "vexel/VxTypes.h"

namespace vexel {

class VxGraphic;

// One use of a graphic, counted in the graphic's useCount for as long as this holds it.
// Letting go gives the use back, which destroys a graphic that nothing else uses (unless it
// persists). Not copyable: a copy would be a second use nobody gives back.
class VxGraphicUse {
public:
    VxGraphicUse() = default;
    explicit VxGraphicUse(const Ref<VxGraphic>& graphic) { reset(graphic); }
    VxGraphicUse(const VxGraphicUse&) = delete;
    VxGraphicUse& operator=(const VxGraphicUse&) = delete;
    VxGraphicUse(VxGraphicUse&& other) noexcept : graphic_(std::move(other.graphic_)) {}
    VxGraphicUse& operator=(VxGraphicUse&& other) noexcept;
    ~VxGraphicUse() { reset(); }

    // Takes a use of the new graphic first, then gives back the old one's, so that moving
    // to the same graphic never drops it.
    void reset(const Ref<VxGraphic>& graphic = nullptr);

    const Ref<VxGraphic>& get() const { return graphic_; }
    VxGraphic* operator->() const { return graphic_.get(); }
    explicit operator bool() const { return static_cast<bool>(graphic_); }

private:
    Ref<VxGraphic> graphic_;
};

}  // namespace vexel
