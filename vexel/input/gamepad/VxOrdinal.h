#pragma once

#include "vexel/VxTypes.h"

namespace vexel {

// An enumeration value written by name as its ordinal: one of the first `count` values, or
// refused with an error naming the property.
template <class E>
E vxOrdinal(Int value, Int count, const char* property) {
    if (value < 0 || value >= count)
        throw Error("Property \"" + String(property) + "\" takes a value from 0 to " +
                    std::to_string(count - 1) + ", not " + std::to_string(value));
    return static_cast<E>(value);
}

}  // namespace vexel
