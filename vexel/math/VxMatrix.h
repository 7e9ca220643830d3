#pragma once

#include "platform/geom/Matrix.h"
#include "vexel/VxTypes.h"

namespace vexel {

// The engine's affine matrix: the platform matrix with the quick rotations that sprite
// and camera drawing use. The fixed quarter and half turns only swap and negate values,
// so they are exact.
class VxMatrix : public platform::Matrix {
public:
    VxMatrix() = default;
    explicit VxMatrix(Float a_, Float b_ = 0, Float c_ = 0, Float d_ = 1, Float tx_ = 0, Float ty_ = 0)
        : platform::Matrix(a_, b_, c_, d_, tx_, ty_) {}

    // Rotation by the angle whose cosine and sine are given, applied after this transform.
    VxMatrix& rotateWithTrig(Float cos, Float sin) {
        setTo(a * cos - b * sin, a * sin + b * cos, c * cos - d * sin, c * sin + d * cos, tx * cos - ty * sin,
              tx * sin + ty * cos);
        return *this;
    }
    VxMatrix& rotateByPositive90() {
        setTo(-b, a, -d, c, -ty, tx);
        return *this;
    }
    VxMatrix& rotateByNegative90() {
        setTo(b, -a, d, -c, ty, -tx);
        return *this;
    }
    VxMatrix& rotateBy180() {
        setTo(-a, -b, -c, -d, -tx, -ty);
        return *this;
    }
};

}  // namespace vexel
