/*
 * Translates between gamepad input ids and their names through one constant table. Both directions
 * scan it from the top and return the first match, so they agree as long as each name and each id
 * appears once. Names are accepted in either letter case and come back in upper case. NONE has no
 * row, as it is the result for an unknown name.
 */
#include "vexel/input/gamepad/VxGamepadInputID.h"

#include <array>
#include <cctype>
#include <string_view>

namespace vexel {

namespace {

// The views point at string literals, which live for the whole program. The table's size is
// written out by hand: an extra row without raising it fails to compile, while too large a size
// leaves entries with an empty name and id 0.
struct Named {
    std::string_view name;
    Int id;
};

// Every named id except NONE, in declared order.
constexpr std::array<Named, 39> NAMES{{
    {"ANY", VxGamepadInputID::ANY},
    {"A", VxGamepadInputID::A},
    {"B", VxGamepadInputID::B},
    {"X", VxGamepadInputID::X},
    {"Y", VxGamepadInputID::Y},
    {"LEFT_SHOULDER", VxGamepadInputID::LEFT_SHOULDER},
    {"RIGHT_SHOULDER", VxGamepadInputID::RIGHT_SHOULDER},
    {"BACK", VxGamepadInputID::BACK},
    {"START", VxGamepadInputID::START},
    {"LEFT_STICK_CLICK", VxGamepadInputID::LEFT_STICK_CLICK},
    {"RIGHT_STICK_CLICK", VxGamepadInputID::RIGHT_STICK_CLICK},
    {"GUIDE", VxGamepadInputID::GUIDE},
    {"DPAD_UP", VxGamepadInputID::DPAD_UP},
    {"DPAD_DOWN", VxGamepadInputID::DPAD_DOWN},
    {"DPAD_LEFT", VxGamepadInputID::DPAD_LEFT},
    {"DPAD_RIGHT", VxGamepadInputID::DPAD_RIGHT},
    {"LEFT_TRIGGER_BUTTON", VxGamepadInputID::LEFT_TRIGGER_BUTTON},
    {"RIGHT_TRIGGER_BUTTON", VxGamepadInputID::RIGHT_TRIGGER_BUTTON},
    {"LEFT_TRIGGER", VxGamepadInputID::LEFT_TRIGGER},
    {"RIGHT_TRIGGER", VxGamepadInputID::RIGHT_TRIGGER},
    {"LEFT_ANALOG_STICK", VxGamepadInputID::LEFT_ANALOG_STICK},
    {"RIGHT_ANALOG_STICK", VxGamepadInputID::RIGHT_ANALOG_STICK},
    {"DPAD", VxGamepadInputID::DPAD},
    {"TILT_PITCH", VxGamepadInputID::TILT_PITCH},
    {"TILT_ROLL", VxGamepadInputID::TILT_ROLL},
    {"POINTER_X", VxGamepadInputID::POINTER_X},
    {"POINTER_Y", VxGamepadInputID::POINTER_Y},
    {"EXTRA_0", VxGamepadInputID::EXTRA_0},
    {"EXTRA_1", VxGamepadInputID::EXTRA_1},
    {"EXTRA_2", VxGamepadInputID::EXTRA_2},
    {"EXTRA_3", VxGamepadInputID::EXTRA_3},
    {"LEFT_STICK_DIGITAL_UP", VxGamepadInputID::LEFT_STICK_DIGITAL_UP},
    {"LEFT_STICK_DIGITAL_RIGHT", VxGamepadInputID::LEFT_STICK_DIGITAL_RIGHT},
    {"LEFT_STICK_DIGITAL_DOWN", VxGamepadInputID::LEFT_STICK_DIGITAL_DOWN},
    {"LEFT_STICK_DIGITAL_LEFT", VxGamepadInputID::LEFT_STICK_DIGITAL_LEFT},
    {"RIGHT_STICK_DIGITAL_UP", VxGamepadInputID::RIGHT_STICK_DIGITAL_UP},
    {"RIGHT_STICK_DIGITAL_RIGHT", VxGamepadInputID::RIGHT_STICK_DIGITAL_RIGHT},
    {"RIGHT_STICK_DIGITAL_DOWN", VxGamepadInputID::RIGHT_STICK_DIGITAL_DOWN},
    {"RIGHT_STICK_DIGITAL_LEFT", VxGamepadInputID::RIGHT_STICK_DIGITAL_LEFT},
}};

}  // namespace

// The whole name has to match and nothing is trimmed: "dpad_up" gives DPAD_UP, but " dpad_up"
// gives NONE.
Int VxGamepadInputID::fromString(const String& s) {
    String upper(s);
    // std::toupper is undefined for negative values other than EOF, which a signed char can hold,
    // hence the cast.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const Named& n : NAMES)
        if (n.name == upper) return n.id;
    return NONE;
}

// An id without a row, NONE included, gives nullopt, so callers need their own text for it.
std::optional<String> VxGamepadInputID::toString(Int id) {
    for (const Named& n : NAMES)
        if (n.id == id) return String(n.name);
    return std::nullopt;
}

}  // namespace vexel
