#pragma once

#include "platform/core/Types.h"

namespace vexel {
class VxPropertyRegistry;
}

namespace game::native {

// Machine facts the memory statistics read, and the process's DPI registration (the
// desktop scales windows itself here, so that is trace-only).
class Windows {
public:
    // Installed memory in mebibytes, as the kernel reports it.
    static platform::Float getTotalRam();
    static void registerAsDPICompatible();

    static const vexel::VxPropertyRegistry& staticProperties();
};

}  // namespace game::native
