/*
 * Maps a single right joy-con, whose only stick plays the common left stick, to the common ids and
 * back. Lookups go through the button table, then the left stick's directions. getID needs the
 * stick set by initValues; getRawID takes it from the static definition.
 */
#include "vexel/input/gamepad/mappings/SwitchJoyconRightMapping.h"

#include <array>

#include "vexel/input/gamepad/id/SwitchJoyconRightID.h"

namespace vexel {

using ID = VxGamepadInputID;

namespace {

// B and X trade places while A and Y keep theirs: a raw X becomes ID::B, and the label of ID::B is
// "x", the name printed for that same raw button. A change to one of these rows needs the same
// change in LABELS.
constexpr std::array<VxGamepadMapping::Row, 11> ROWS{{
    {ID::A, SwitchJoyconRightID::A},
    {ID::B, SwitchJoyconRightID::X},
    {ID::X, SwitchJoyconRightID::B},
    {ID::Y, SwitchJoyconRightID::Y},
    {ID::LEFT_SHOULDER, SwitchJoyconRightID::SL},
    {ID::RIGHT_SHOULDER, SwitchJoyconRightID::SR},
    {ID::START, SwitchJoyconRightID::PLUS},
    {ID::LEFT_STICK_CLICK, SwitchJoyconRightID::LEFT_STICK_CLICK},
    {ID::GUIDE, SwitchJoyconRightID::HOME},
    {ID::RIGHT_TRIGGER, SwitchJoyconRightID::ZR},
    {ID::EXTRA_0, SwitchJoyconRightID::R},
}};

constexpr std::array<VxGamepadMapping::Label, 10> LABELS{{
    {ID::A, "a"},
    {ID::B, "x"},
    {ID::X, "b"},
    {ID::Y, "y"},
    {ID::LEFT_SHOULDER, "sl"},
    {ID::RIGHT_SHOULDER, "sr"},
    {ID::START, "plus"},
    {ID::GUIDE, "home"},
    {ID::RIGHT_TRIGGER, "zr"},
    {ID::EXTRA_0, "r"},
}};

}  // namespace

void SwitchJoyconRightMapping::initValues() {
    supportsMotion = true;
    leftStick = SwitchJoyconRightID::LEFT_ANALOG_STICK;
}

// With false the search stops after the left stick, so this never returns a right-stick direction.
Int SwitchJoyconRightMapping::getID(Int rawID) const {
    Int id = idOf(ROWS, rawID);
    return id != ID::NONE ? id : stickDirectionID(rawID, false);
}

Int SwitchJoyconRightMapping::getRawID(Int id) const {
    Int raw = rawOf(ROWS, id);
    return raw != -1 ? raw : stickDirectionRaw(id, SwitchJoyconRightID::LEFT_ANALOG_STICK.get(), nullptr);
}

std::optional<String> SwitchJoyconRightMapping::getInputLabel(Int id) const {
    if (const char* l = labelOf(LABELS, id)) return String(l);
    return VxGamepadMapping::getInputLabel(id);
}

}  // namespace vexel
