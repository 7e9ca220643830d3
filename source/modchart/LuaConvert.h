#pragma once

#include <optional>
#include <string_view>

#include "platform/core/DynamicFwd.h"

namespace game {

// Reading a script global back with a type name: a text becomes the number, truth value or
// list the type asks for ("float", "int", "bool", "array" + "float" / "int" / anything);
// every other value, and any value read without a type name, is returned as it is.
class LuaConvert {
public:
    static platform::Dynamic convert(const platform::Dynamic& value, std::optional<std::string_view> type);
};

}  // namespace game
