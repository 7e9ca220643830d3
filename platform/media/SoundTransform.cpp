/*
 * Computes stereo gains from volume and pan, replacing unusable values before they reach the
 * arithmetic.
 */
#include "platform/media/SoundTransform.h"

#include <algorithm>
#include <cmath>

namespace platform {

void SoundTransform::gains(float& left, float& right) const {
    const Float v = std::isfinite(volume) && volume > 0 ? volume : 0;  // NaN or infinity plays silent
    // NaN would pass through clamp unchanged, so it becomes 0, the centre.
    const Float p = pan == pan ? std::clamp(pan, -1.0, 1.0) : 0;
    left = static_cast<float>(v * (p > 0 ? 1 - p : 1));
    right = static_cast<float>(v * (p < 0 ? 1 + p : 1));
}

}  // namespace platform
