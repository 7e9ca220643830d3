#pragma once

#include "vexel/VxTypes.h"

namespace vexel {

// Easing functions: each maps a tween run's linear progress to the progress applied.
class VxEase {
public:
    static Float linear(Float t) { return t; }
    static Float quadIn(Float t) { return t * t; }
    static Float quadOut(Float t) { return -t * (t - 2); }
};

}  // namespace vexel
