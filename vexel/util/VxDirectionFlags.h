#pragma once

#include "vexel/VxTypes.h"
#include "vexel/util/VxDirection.h"

namespace vexel {

// A set of screen directions held as the direction bits of an Int (touching sides,
// colliding sides, facing flips).
struct VxDirectionFlags {
    static const VxDirectionFlags LEFT;
    static const VxDirectionFlags RIGHT;
    static const VxDirectionFlags UP;
    static const VxDirectionFlags DOWN;
    static const VxDirectionFlags NONE;
    static const VxDirectionFlags CEILING;  // UP
    static const VxDirectionFlags FLOOR;    // DOWN
    static const VxDirectionFlags WALL;     // LEFT | RIGHT
    static const VxDirectionFlags ANY;

    Int value = 0;

    constexpr VxDirectionFlags() = default;
    constexpr explicit VxDirectionFlags(Int v) : value(v) {}
    constexpr VxDirectionFlags(VxDirection d) : value(d.value) {}
    constexpr bool operator==(const VxDirectionFlags&) const = default;

    // Every bit of dir is in the set (so has(NONE) is always true).
    constexpr Bool has(VxDirectionFlags dir) const { return (value & dir.value) == dir.value; }
    constexpr Bool hasAny(VxDirectionFlags dir) const { return (value & dir.value) > 0; }
    constexpr VxDirectionFlags with(VxDirectionFlags dir) const {
        return VxDirectionFlags(value | dir.value);
    }
    constexpr VxDirectionFlags without(VxDirectionFlags dir) const {
        return VxDirectionFlags(value & ~dir.value);
    }

    constexpr VxDirectionFlags operator|(VxDirectionFlags o) const { return with(o); }
    constexpr VxDirectionFlags operator&(VxDirectionFlags o) const {
        return VxDirectionFlags(value & o.value);
    }
    constexpr VxDirectionFlags operator~() const { return VxDirectionFlags(~value); }
    constexpr VxDirectionFlags& operator|=(VxDirectionFlags o) { return *this = with(o); }
    constexpr VxDirectionFlags& operator&=(VxDirectionFlags o) { return *this = *this & o; }

    // The angle of the set (screen coordinates, y down): one of the four directions or a
    // diagonal of two; anything else, RIGHT and NONE included, is 0.
    Float get_degrees() const;
    Float get_radians() const;
    // "NONE", or the directions present joined by " | " ("L | U").
    String toString() const;

    static VxDirectionFlags fromBools(Bool left, Bool right, Bool up, Bool down);
};

inline constexpr VxDirectionFlags VxDirectionFlags::LEFT{0x0001};
inline constexpr VxDirectionFlags VxDirectionFlags::RIGHT{0x0010};
inline constexpr VxDirectionFlags VxDirectionFlags::UP{0x0100};
inline constexpr VxDirectionFlags VxDirectionFlags::DOWN{0x1000};
inline constexpr VxDirectionFlags VxDirectionFlags::NONE{0};
inline constexpr VxDirectionFlags VxDirectionFlags::CEILING{0x0100};
inline constexpr VxDirectionFlags VxDirectionFlags::FLOOR{0x1000};
inline constexpr VxDirectionFlags VxDirectionFlags::WALL{0x0011};
inline constexpr VxDirectionFlags VxDirectionFlags::ANY{0x1111};

}  // namespace vexel
