#pragma once

#include <vector>

#include "vexel/VxTypes.h"

namespace vexel {

// A pool of reusable elements of type T.
template <class T>
class IVxPool {
public:
    virtual ~IVxPool() = default;
    // Adds numObjects new elements.
    virtual void preAllocate(Int numObjects) = 0;
    // Empties the pool and hands back its former storage, stale entries included.
    virtual std::vector<Ref<T>> clear() = 0;
};

}  // namespace vexel
