#pragma once

#include <optional>

#include "vexel/VxTypes.h"
#include "vexel/input/gamepad/VxAnalogToDigitalMode.h"
#include "vexel/util/VxPropertyTarget.h"

namespace vexel {

// One stick of a gamepad model: its two raw axes and the raw ids of the four digital
// direction buttons that the pad presses when the stick passes digitalThreshold. The id
// tables create these as shared definitions.
class VxGamepadAnalogStick : public RefCounted {
public:
    VX_PROPERTIES_ROOT(VxGamepadAnalogStick)

    // Optional replacements of the defaults.
    struct Settings {
        std::optional<Int> up = std::nullopt;
        std::optional<Int> down = std::nullopt;
        std::optional<Int> left = std::nullopt;
        std::optional<Int> right = std::nullopt;
        std::optional<Float> threshold = std::nullopt;
        std::optional<VxAnalogToDigitalMode> mode = std::nullopt;
    };

    VxGamepadAnalogStick(Int x, Int y, const std::optional<Settings>& settings = std::nullopt);

    Int x;
    Int y;
    // Up is a negative y value, down a positive one; -1 for no button.
    Int rawUp = -1;
    Int rawDown = -1;
    Int rawLeft = -1;
    Int rawRight = -1;
    Float digitalThreshold = 0.5;
    VxAnalogToDigitalMode mode = VxAnalogToDigitalMode::BOTH;

    Bool hasAxis(Int axis) const { return axis == x || axis == y; }
    String toString() const;
};

}  // namespace vexel
