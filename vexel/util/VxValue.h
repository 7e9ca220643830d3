#pragma once

#include <utility>
#include <vector>

#include "vexel/VxTypes.h"
#include "vexel/util/VxPlainValue.h"
#include "vexel/util/VxPropertyTarget.h"

namespace vexel {

// A value, an object or a list of them, as lists and methods by name hold, take and
// answer them. An empty one (no object, a null value, not a list) is null.
struct VxValue : VxPlainValue {
    VxPropertyTarget object;
    // Keeps a shared object that came out as a Ref alive while the value lasts: a method may
    // make the object it answers, and nothing else holds it then.
    Ref<RefCounted> holder;
    // A list that may hold objects (a list of plain values may also come as a Dynamic array).
    bool isList = false;
    std::vector<VxValue> items;

    using VxPlainValue::VxPlainValue;
    VxValue() = default;
    VxValue(const VxPropertyTarget& o) : object(o) {}
    static VxValue list(std::vector<VxValue> items) {
        VxValue v;
        v.isList = true;
        v.items = std::move(items);
        return v;
    }

    bool isObject() const { return static_cast<bool>(object); }
    bool isNull() const { return !isObject() && !isList && !hasValue(); }
};

}  // namespace vexel
