#pragma once

#include "platform/display/BitmapData.h"
#include "vexel/VxTypes.h"

namespace vexel {

// The log of images of the debugger overlay, which this build does not have: every call
// is accepted and does nothing.
class BitmapLogFrontEnd : public RefCounted {
public:
    void add(const Ref<platform::BitmapData>&, const String& = String()) {}
    void clear() {}
    void clearAt(Int = -1) {}
    void viewCache() {}
};

}  // namespace vexel
