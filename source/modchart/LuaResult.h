#pragma once

#include "platform/core/DynamicBox.h"
#include "platform/core/Types.h"

namespace game {

// What a registered function answers, kept by the bridge between calls so that a text
// answer reuses the same storage: nothing, a number, an integer, a truth value, a text or a
// list or record (Dynamic). The bridge pushes it once the function has returned.
struct LuaResult {
    enum class Kind : uint8_t { NONE, INT, FLOAT, BOOL, STRING, DYNAMIC };

    Kind kind = Kind::NONE;
    platform::Int integer = 0;
    platform::Float number = 0;
    bool boolean = false;
    platform::String text;
    platform::DynamicBox value;
};

}  // namespace game
