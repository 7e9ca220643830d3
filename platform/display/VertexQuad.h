#pragma once

#include <cstddef>

#include "platform/core/Types.h"
#include "platform/geom/Matrix.h"

namespace platform {

// A quad of finished vertices (x, y, u, v first in each of its four vertices, `stride` floats
// apart; corners in the order top-left, top-right, bottom-right, bottom-left) as the rectangle
// of its texels and the matrix that places that rectangle. False when the rectangle has no
// width or no height (no matrix then).
inline bool quadFromCorners(const float* q, size_t stride, Float rect[4], Matrix& m) {
    const float* c1 = q + stride;
    const float* c2 = q + 2 * stride;
    const float* c3 = q + 3 * stride;
    rect[0] = q[2];
    rect[1] = q[3];
    rect[2] = Float(c2[2]) - q[2];
    rect[3] = Float(c2[3]) - q[3];
    if (rect[2] == 0 || rect[3] == 0) return false;
    m = Matrix((c1[0] - Float(q[0])) / rect[2], (c1[1] - Float(q[1])) / rect[2],
               (c3[0] - Float(q[0])) / rect[3], (c3[1] - Float(q[1])) / rect[3], q[0], q[1]);
    return true;
}

}  // namespace platform
