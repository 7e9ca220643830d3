#pragma once

#include <optional>
#include <string_view>

#include "vexel/VxTypes.h"

namespace vexel {

// How a bar's fill grows. The first two and the horizontal pair grow along x.
enum class VxBarFillDirection : Int {
    LEFT_TO_RIGHT = 0,
    RIGHT_TO_LEFT = 1,
    TOP_TO_BOTTOM = 2,
    BOTTOM_TO_TOP = 3,
    HORIZONTAL_INSIDE_OUT = 4,
    HORIZONTAL_OUTSIDE_IN = 5,
    VERTICAL_INSIDE_OUT = 6,
    VERTICAL_OUTSIDE_IN = 7,
};

// The enumeration by name ("vexel.ui.VxBarFillDirection"): its value names and back.
struct VxBarFillDirectionNames {
    static constexpr const char* CLASS_NAME = "vexel.ui.VxBarFillDirection";
    static constexpr Int COUNT = 8;
    static constexpr const char* NAMES[COUNT] = {
        "LEFT_TO_RIGHT",         "RIGHT_TO_LEFT",         "TOP_TO_BOTTOM",       "BOTTOM_TO_TOP",
        "HORIZONTAL_INSIDE_OUT", "HORIZONTAL_OUTSIDE_IN", "VERTICAL_INSIDE_OUT", "VERTICAL_OUTSIDE_IN"};

    static const char* name(VxBarFillDirection d) {
        const Int i = static_cast<Int>(d);
        return i >= 0 && i < COUNT ? NAMES[i] : "";
    }
    // None for a name that is not one of the eight.
    static std::optional<VxBarFillDirection> fromName(std::string_view name) {
        for (Int i = 0; i < COUNT; ++i)
            if (name == NAMES[i]) return static_cast<VxBarFillDirection>(i);
        return std::nullopt;
    }
    static Bool isHorizontal(VxBarFillDirection d) {
        switch (d) {
            case VxBarFillDirection::LEFT_TO_RIGHT:
            case VxBarFillDirection::RIGHT_TO_LEFT:
            case VxBarFillDirection::HORIZONTAL_INSIDE_OUT:
            case VxBarFillDirection::HORIZONTAL_OUTSIDE_IN: return true;
            default: return false;
        }
    }
};

}  // namespace vexel
