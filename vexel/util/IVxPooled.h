#pragma once

#include "vexel/VxTypes.h"
#include "vexel/util/IVxDestroyable.h"

namespace vexel {

// An object that lives in a pool and returns to it with put().
class IVxPooled : public IVxDestroyable {
public:
    virtual void put() = 0;
    // Whether the object currently sits in its pool.
    Bool inPool() const { return _inPool; }

protected:
    // Written by the pool's get and the object's put.
    Bool _inPool = false;
};

}  // namespace vexel
