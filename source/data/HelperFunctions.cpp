/*
 * Rounds by scaling up, flooring and scaling back: 3.14159 to 2 decimals gives floor(314.659) /
 * 100 = 3.14.
 */
#include "source/data/HelperFunctions.h"

#include <cmath>

namespace game {

platform::Float HelperFunctions::truncateFloat(platform::Float number, platform::Int decimals) {
    const platform::Float f = std::pow(10.0, decimals);
    return std::floor(number * f + 0.5) / f;
}

}  // namespace game
