#pragma once

#include "platform/core/Types.h"

namespace game {

class HelperFunctions {
public:
    // The number rounded to that many decimals, halves up: floor(number * 10^decimals +
    // 0.5) / 10^decimals (2.5 gives 3, -2.5 gives -2). Computed in double throughout, so
    // numbers beyond the 32-bit range round as well.
    static platform::Float truncateFloat(platform::Float number, platform::Int decimals);
};

}  // namespace game
