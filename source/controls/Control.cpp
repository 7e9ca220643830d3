/*
 * Converts controls to their names and back through one table indexed by the enum's value.
 */
#include "source/controls/Control.h"

#include <array>

namespace game {

namespace {
// Must keep the order of Control: index 5 is both "ACCEPT" and Control::ACCEPT.
constexpr std::array<const char*, 9> NAMES{"UP",     "LEFT", "RIGHT", "DOWN", "RESET",
                                           "ACCEPT", "BACK", "PAUSE", "CHEAT"};
}  // namespace

const char* controlName(Control control) {
    const auto i = static_cast<size_t>(control);
    return i < NAMES.size() ? NAMES[i] : "UNKNOWN";
}

std::optional<Control> controlFromName(std::string_view name) {
    for (size_t i = 0; i < NAMES.size(); ++i)
        if (name == NAMES[i]) return static_cast<Control>(i);
    return std::nullopt;
}

}  // namespace game
