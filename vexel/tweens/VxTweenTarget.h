#pragma once

#include <cstddef>
#include <type_traits>

#include "vexel/VxTypes.h"
#include "vexel/util/VxPropertyTarget.h"
#include "vexel/util/VxValueProperties.h"

namespace vexel {

// An object whose members tweens reach by name: how reflection sees it and a handle that
// keeps it alive while a tween refers to it. Made implicitly from a pointer or a Ref to
// any class with members by name; a null object makes an empty target.
struct VxTweenTarget {
    VxPropertyTarget target;
    Ref<RefCounted> holder;

    VxTweenTarget() = default;
    VxTweenTarget(std::nullptr_t) {}
    template <class O>
    VxTweenTarget(O* object) {
        if (!object) return;
        target =
            VxPropertyTraits<std::remove_const_t<O>>::target(const_cast<std::remove_const_t<O>*>(object));
        if constexpr (std::is_base_of_v<RefCounted, O>)
            holder = Ref<RefCounted>(const_cast<RefCounted*>(static_cast<const RefCounted*>(object)));
    }
    template <class O>
    VxTweenTarget(const Ref<O>& object) : VxTweenTarget(object.get()) {}
    // An object reached by name, held when it is one of the shared kinds (engine objects,
    // tweens, pooled points and rectangles).
    static VxTweenTarget of(const VxPropertyTarget& target);

    explicit operator bool() const { return static_cast<bool>(target); }
    // Who the object is: its address as its own class, the same from any base pointer.
    const void* identity() const { return target.self; }
};

}  // namespace vexel
