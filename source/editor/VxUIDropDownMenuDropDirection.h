#pragma once

#include "platform/core/Types.h"

namespace game {

// Where the game's drop-down list opens: Automatic drops up only when the open list would
// pass the bottom of the game area. Distinct from the widget library's enum of that name.
enum class VxUIDropDownMenuDropDirection : platform::Int { Automatic = 0, Down = 1, Up = 2 };

}  // namespace game
