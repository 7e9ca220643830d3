#pragma once

#include "platform/core/Types.h"

namespace game {

// Where a binding comes from: the keyboard, or one gamepad by id (-1: every gamepad, where
// an operation allows it).
struct Device {
    enum class Kind { Keys, Gamepad };

    Kind kind = Kind::Keys;
    platform::Int id = 0;

    static constexpr Device Keys() { return {Kind::Keys, 0}; }
    static constexpr Device Gamepad(platform::Int id) { return {Kind::Gamepad, id}; }

    friend constexpr bool operator==(const Device&, const Device&) = default;
};

}  // namespace game
