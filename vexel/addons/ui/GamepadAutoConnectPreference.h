#pragma once

#include "vexel/VxTypes.h"

namespace vexel {

// How the widget cursor picks its gamepad: never, the first or the last pad with input, or
// the active pad of one id.
struct GamepadAutoConnectPreference {
    enum class Kind { Never, FirstActive, LastActive, GamepadID };
    Kind kind = Kind::FirstActive;
    // The id, for GamepadID.
    Int id = 0;

    static GamepadAutoConnectPreference Never() { return {Kind::Never, 0}; }
    static GamepadAutoConnectPreference FirstActive() { return {Kind::FirstActive, 0}; }
    static GamepadAutoConnectPreference LastActive() { return {Kind::LastActive, 0}; }
    static GamepadAutoConnectPreference GamepadID(Int id) { return {Kind::GamepadID, id}; }
};

}  // namespace vexel
