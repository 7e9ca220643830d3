#pragma once

#include <optional>

#include "vexel/VxTypes.h"
#include "vexel/util/IVxDestroyable.h"
#include "vexel/util/VxPropertyTarget.h"

namespace vexel {

class VxAnimationController;

// One animation of a controller: its name, the frame-collection index it shows now, and the
// link that turns a change of that index into a change of the sprite's frame.
//
// The controller owns its animations and destroys those it drops. Game code may keep a
// handle longer; it then finds a null parent and name. The parent is watched, not owned, so a
// handle that outlives its controller stays safe to use.
class VxBaseAnimation : public RefCounted, public IVxDestroyable {
    VX_PROPERTIES_ROOT(VxBaseAnimation)
public:
    WeakRef<VxAnimationController> parent;
    std::optional<String> name;
    // Written through set_curIndex.
    Int curIndex = 0;

    VxBaseAnimation(VxAnimationController* parent, std::optional<String> name);

    // Stores the index and, while this is the parent's current animation, selects that frame
    // on the sprite (through the parent's frameIndex).
    virtual Int set_curIndex(Int value);
    void destroy() override;
    virtual void update(Float elapsed);
    // A copy for another controller; null here.
    virtual Ref<VxBaseAnimation> clone(VxAnimationController* newParent);
};

}  // namespace vexel
