/*
 * Reports the installed memory and answers the DPI registration call with a trace, both also
 * reachable by name through a registry.
 */
#include "source/shell/native/Windows.h"

#include "platform/app/SystemInfo.h"
#include "platform/core/Trace.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game::native {

// 8 GiB is 8589934592 bytes and gives 8192. The shift drops a part of a mebibyte before the
// conversion, so the result is a whole number.
platform::Float Windows::getTotalRam() {
    // Bytes shifted right by 20: mebibytes, kept in 64 bits until then.
    return static_cast<platform::Float>(platform::SystemInfo::current().totalMemory >> 20);
}

void Windows::registerAsDPICompatible() {
    VX_TRACE("native.Windows", "registerAsDPICompatible",
             "the desktop scales the window; nothing to register");
}

const vexel::VxPropertyRegistry& Windows::staticProperties() {
    static const vexel::VxPropertyRegistry r = [] {
        vexel::VxPropertyRegistry reg("native.Windows");
        vexel::VxPropertyRegistry::Builder<Windows>(reg)
            .staticMethod("getTotalRam", [] { return getTotalRam(); })
            .staticMethod("registerAsDPICompatible", [] { registerAsDPICompatible(); });
        return reg;
    }();
    return r;
}

}  // namespace game::native
