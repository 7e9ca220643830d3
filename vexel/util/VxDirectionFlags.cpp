/*
 * Turns a set of direction bits into an angle or a text, and builds a set from four flags.
 */
#include "vexel/util/VxDirectionFlags.h"

#include <numbers>

namespace vexel {

Float VxDirectionFlags::get_degrees() const {
    // Matches the whole value, so opposite sides such as 0x0011 fall to the default.
    switch (value) {
        case 0x0001: return 180;
        case 0x0100: return -90;
        case 0x1000: return 90;
        case 0x0101: return -135;
        case 0x0110: return -45;
        case 0x1001: return 135;
        case 0x1010: return 45;
        default: return 0;
    }
}

Float VxDirectionFlags::get_radians() const { return std::numbers::pi / 180 * get_degrees(); }

String VxDirectionFlags::toString() const {
    if (value == 0) return "NONE";
    String text;
    if (has(LEFT)) text += " | L";
    if (has(RIGHT)) text += " | R";
    if (has(UP)) text += " | U";
    if (has(DOWN)) text += " | D";
    // Drops the leading separator: " | L | U" becomes "L | U". Bits outside the four directions
    // alone give an empty text.
    return text.size() > 3 ? text.substr(3) : String();
}

VxDirectionFlags VxDirectionFlags::fromBools(Bool left, Bool right, Bool up, Bool down) {
    return VxDirectionFlags((left ? LEFT.value : 0) | (right ? RIGHT.value : 0) | (up ? UP.value : 0) |
                            (down ? DOWN.value : 0));
}

}  // namespace vexel
