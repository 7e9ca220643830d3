#include "vexel/tweens/VxTweenTarget.h"

#include "vexel/VxBasic.h"
#include "vexel/math/VxRect.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

VxTweenTarget VxTweenTarget::of(const VxPropertyTarget& t) {
    VxTweenTarget out;
    if (!t) return out;
    out.target = t;
    RefCounted* shared = nullptr;
    if (void* basic = t.registry->castTo(t.self, &VxBasic::staticProperties()))
        shared = static_cast<VxBasic*>(basic);
    else if (void* tween = t.registry->castTo(t.self, &VxTween::staticProperties()))
        shared = static_cast<VxTween*>(tween);
    else if (t.registry == &vxPointProperties())
        shared = static_cast<VxPoint*>(t.self);
    else if (t.registry == &vxRectProperties())
        shared = static_cast<VxRect*>(t.self);
    // An object that no Ref holds (a value inside another object, or one still being built)
    // must not gain an owner: the handle's release would free it.
    if (shared && shared->refCount() > 0) out.holder = Ref<RefCounted>(shared);
    return out;
}

}  // namespace vexel
