#pragma once

#include <array>
#include <vector>

#include "platform/core/Types.h"
#include "platform/display/BitmapFilter.h"

namespace platform {

// A 4 x 5 colour matrix over straight (unpremultiplied) colour, offsets in 0..255 units:
// R' = m[0]·R + m[1]·G + m[2]·B + m[3]·A + m[4], and so on for G', B', A'.
class ColorMatrixFilter : public BitmapFilter {
public:
    static constexpr std::array<Float, 20> IDENTITY{1, 0, 0, 0, 0, 0, 1, 0, 0, 0,
                                                    0, 0, 1, 0, 0, 0, 0, 0, 1, 0};

    ColorMatrixFilter() : matrix(IDENTITY) {}
    // A list shorter than 20 leaves the remaining entries of the identity.
    explicit ColorMatrixFilter(const std::vector<Float>& values) : matrix(IDENTITY) { set_matrix(values); }

    void set_matrix(const std::vector<Float>& values) {
        matrix = IDENTITY;
        for (size_t i = 0; i < values.size() && i < matrix.size(); ++i) matrix[i] = values[i];
    }

    std::array<Float, 20> matrix;
};

}  // namespace platform
