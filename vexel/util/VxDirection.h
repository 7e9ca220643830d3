#pragma once

#include <optional>

#include "vexel/VxTypes.h"

namespace vexel {

// One of the four screen directions, an Int. Its bits are those of VxDirectionFlags, so
// a direction converts to a one-direction set unchanged.
struct VxDirection {
    static const VxDirection LEFT;
    static const VxDirection RIGHT;
    static const VxDirection UP;
    static const VxDirection DOWN;

    Int value = 0;

    constexpr VxDirection() = default;
    constexpr explicit VxDirection(Int v) : value(v) {}
    constexpr bool operator==(const VxDirection&) const = default;

    // "L", "R", "U", "D"; none for any other value.
    std::optional<String> toString() const {
        switch (value) {
            case 0x0001: return "L";
            case 0x0010: return "R";
            case 0x0100: return "U";
            case 0x1000: return "D";
            default: return std::nullopt;
        }
    }
};

inline constexpr VxDirection VxDirection::LEFT{0x0001};
inline constexpr VxDirection VxDirection::RIGHT{0x0010};
inline constexpr VxDirection VxDirection::UP{0x0100};
inline constexpr VxDirection VxDirection::DOWN{0x1000};

}  // namespace vexel
