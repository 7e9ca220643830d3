#pragma once

#include "platform/core/Types.h"

namespace platform {

// Touch settings of the platform. Touch screens report single fingers ("touchPoint");
// any other input mode turns the stage's touch events off.
struct Multitouch {
    static constexpr const char* TOUCH_POINT = "touchPoint";
    static constexpr const char* NONE = "none";

    // The most fingers the stage reports at once.
    static constexpr Int maxTouchPoints = 10;
    static inline String inputMode = TOUCH_POINT;
};

}  // namespace platform
