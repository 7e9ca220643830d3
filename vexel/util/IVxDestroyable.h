#pragma once

namespace vexel {

// An object that can let go of everything it holds. Its memory stays valid until the
// last handle goes, so a destroyed object may still be touched.
class IVxDestroyable {
public:
    virtual ~IVxDestroyable() = default;
    virtual void destroy() = 0;
};

}  // namespace vexel
