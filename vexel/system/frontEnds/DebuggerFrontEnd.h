#pragma once

#include <vector>

#include "vexel/VxTypes.h"
#include "vexel/util/VxSignal.h"

namespace vexel {

// The debugger's settings. There is no debugger overlay in this build: operations that
// would change it are accepted and do nothing.
class DebuggerFrontEnd : public RefCounted {
public:
    DebuggerFrontEnd();

    // Keys assigned to showing and hiding the overlay: F2, the grave accent, backslash.
    std::vector<Int> toggleKeys{113, 192, 220};
    Bool drawDebug = false;
    VxSignal drawDebugChanged;
    VxSignal visibilityChanged;
    Bool visible = false;

    // Decimals of numbers in debug strings (3 when the front-end is made).
    Int get_precision() const;
    Int set_precision(Int value);
    // Store a new value; no signal is dispatched.
    Bool set_drawDebug(Bool value);
    Bool set_visible(Bool value);
    void resetLayout() {}
};

}  // namespace vexel
