#pragma once

#include <optional>
#include <string_view>

#include "platform/core/Types.h"

namespace game {

// The key names stored in the save record (VxG.save): their repair and their defaults.
// Keyboard names are the key table's ("W", "SPACE", "F2"), gamepad names the gamepad input
// ids' ("DPAD_UP"). A value that is not text, or is longer than MAX_NAME_LENGTH, counts as
// missing. Saved names are data: they are only ever concatenated into trace lines.
class KeyBinds {
public:
    static constexpr size_t MAX_NAME_LENGTH = 64;

    // Which names the older key-binding page edits: the keyboard's (false) or the gamepad's.
    static platform::Bool gamepad;

    // Fills in the missing names (with a trace line for each lane and gamepad direction),
    // puts a lane name containing "NUMPAD" back to its default, flushes the save once and
    // traces the four lane names.
    static void keyCheck();
    // Writes every default name, then reloads player 1's bindings (which flushes).
    static void resetBinds();

    // The default name of a binding's field ("upBind" gives "W"); null for a field that is
    // no binding.
    static const char* defaultName(std::string_view field);
    // Names the lanes refuse: the numeric keypad's.
    static platform::Bool refusedOnLane(std::string_view name);

    // The saved name under the key; none when missing, not text or too long.
    static std::optional<platform::String> savedName(const char* key);
    // The key code of the saved name in any letter case; -1 (no key) for a name the key
    // table lacks or a missing one.
    static platform::Int keyCode(const char* key);
    // The same with the gamepad input ids.
    static platform::Int gamepadCode(const char* key);
};

}  // namespace game
