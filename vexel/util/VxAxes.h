#pragma once

#include <optional>

#include "vexel/VxTypes.h"

namespace vexel {

// None, the horizontal axis, the vertical axis or both, as an Int.
struct VxAxes {
    static const VxAxes X;
    static const VxAxes Y;
    static const VxAxes XY;
    static const VxAxes NONE;

    Int value = 0;

    constexpr VxAxes() = default;
    constexpr explicit VxAxes(Int v) : value(v) {}
    constexpr bool operator==(const VxAxes&) const = default;

    // Whole-value comparisons, not bit tests: 0x03 is neither.
    constexpr Bool get_x() const { return value == 0x01 || value == 0x11; }
    constexpr Bool get_y() const { return value == 0x10 || value == 0x11; }
    constexpr VxAxes get_self() const { return *this; }

    // "none", "x", "y", "xy"; none for any other value.
    std::optional<String> toString() const;

    static constexpr VxAxes fromBools(Bool x, Bool y) { return VxAxes((x ? 0x01 : 0) | (y ? 0x10 : 0)); }
    // Any letter case: null, "" and "none" give NONE; "x"; "y"; "both", "xy" and "yx" give
    // XY. Anything else throws "Invalid axes value: " + text.
    static VxAxes fromString(const std::optional<String>& text);
};

inline constexpr VxAxes VxAxes::X{0x01};
inline constexpr VxAxes VxAxes::Y{0x10};
inline constexpr VxAxes VxAxes::XY{0x11};
inline constexpr VxAxes VxAxes::NONE{0x00};

}  // namespace vexel
