#pragma once

#include <functional>

#include "vexel/VxTypes.h"

namespace vexel {

// The debugger console's settings; registrations are accepted and do nothing, as this
// build has no console.
class ConsoleFrontEnd : public RefCounted {
public:
    Bool autoPause = true;
    Bool stepAfterCommand = true;

    void registerObject(const String&, const void*) {}
    void registerFunction(const String&, const std::function<void()>&) {}
    void registerEnum(const String&) {}
    void registerClass(const String&) {}
};

}  // namespace vexel
