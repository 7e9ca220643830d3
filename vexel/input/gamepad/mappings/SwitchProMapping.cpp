/*
 * Maps Switch Pro buttons and both sticks to the common ids and back. One table serves the two
 * directions, followed by the stick directions when it has no match. Labels are looked up in the
 * model's own list before the base one. The id lookup uses the stick members, so initValues comes
 * first.
 */
#include "vexel/input/gamepad/mappings/SwitchProMapping.h"

#include <array>

#include "vexel/input/gamepad/id/SwitchProID.h"

namespace vexel {

using ID = VxGamepadInputID;

namespace {

// Both face-button pairs are crossed: A with B and X with Y. Pressing the raw B gives ID::A, and
// the prompt for ID::A is "b", so the player still sees the name of the button to press. Rows and
// LABELS must stay in step for this to hold.
constexpr std::array<VxGamepadMapping::Row, 18> ROWS{{
    {ID::A, SwitchProID::B},
    {ID::B, SwitchProID::A},
    {ID::X, SwitchProID::Y},
    {ID::Y, SwitchProID::X},
    {ID::LEFT_SHOULDER, SwitchProID::L},
    {ID::RIGHT_SHOULDER, SwitchProID::R},
    {ID::BACK, SwitchProID::MINUS},
    {ID::START, SwitchProID::PLUS},
    {ID::LEFT_STICK_CLICK, SwitchProID::LEFT_STICK_CLICK},
    {ID::RIGHT_STICK_CLICK, SwitchProID::RIGHT_STICK_CLICK},
    {ID::GUIDE, SwitchProID::HOME},
    {ID::DPAD_UP, SwitchProID::DPAD_UP},
    {ID::DPAD_DOWN, SwitchProID::DPAD_DOWN},
    {ID::DPAD_LEFT, SwitchProID::DPAD_LEFT},
    {ID::DPAD_RIGHT, SwitchProID::DPAD_RIGHT},
    {ID::LEFT_TRIGGER, SwitchProID::ZL},
    {ID::RIGHT_TRIGGER, SwitchProID::ZR},
    {ID::EXTRA_0, SwitchProID::CAPTURE},
}};

constexpr std::array<VxGamepadMapping::Label, 12> LABELS{{
    {ID::A, "b"},
    {ID::B, "a"},
    {ID::X, "y"},
    {ID::Y, "x"},
    {ID::LEFT_SHOULDER, "l"},
    {ID::RIGHT_SHOULDER, "r"},
    {ID::BACK, "minus"},
    {ID::START, "plus"},
    {ID::GUIDE, "home"},
    {ID::LEFT_TRIGGER, "zl"},
    {ID::RIGHT_TRIGGER, "zr"},
    {ID::EXTRA_0, "capture"},
}};

}  // namespace

void SwitchProMapping::initValues() {
    supportsMotion = true;
    leftStick = SwitchProID::LEFT_ANALOG_STICK;
    rightStick = SwitchProID::RIGHT_ANALOG_STICK;
}

Int SwitchProMapping::getID(Int rawID) const {
    Int id = idOf(ROWS, rawID);
    return id != ID::NONE ? id : stickDirectionID(rawID);
}

Int SwitchProMapping::getRawID(Int id) const {
    Int raw = rawOf(ROWS, id);
    return raw != -1 ? raw
                     : stickDirectionRaw(id, SwitchProID::LEFT_ANALOG_STICK.get(),
                                         SwitchProID::RIGHT_ANALOG_STICK.get());
}

// LEFT_STICK_CLICK is not in LABELS; the base finds its raw id through getRawID and returns
// "ls-click". EXTRA_0 has only the label given here, as the base list has none for it.
std::optional<String> SwitchProMapping::getInputLabel(Int id) const {
    if (const char* l = labelOf(LABELS, id)) return String(l);
    return VxGamepadMapping::getInputLabel(id);
}

}  // namespace vexel
