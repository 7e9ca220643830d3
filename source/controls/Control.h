#pragma once

#include <optional>
#include <string_view>

namespace game {

// The logical controls a player has, in the order every table of Controls follows.
enum class Control { UP, LEFT, RIGHT, DOWN, RESET, ACCEPT, BACK, PAUSE, CHEAT };

// The constructor name ("UP", "ACCEPT", ...).
const char* controlName(Control control);
// The control whose name is exactly the given text; none for any other text.
std::optional<Control> controlFromName(std::string_view name);

}  // namespace game
