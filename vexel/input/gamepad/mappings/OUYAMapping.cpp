/*
 * Translates OUYA pad buttons and stick directions to the common input ids and back. Both lookups
 * try one button table first, then the sticks. The id lookup reads the mapping's own sticks, so
 * initValues must run before stick directions resolve; the raw lookup reads the static definitions
 * instead.
 */
#include "vexel/input/gamepad/mappings/OUYAMapping.h"

#include <array>

#include "vexel/input/gamepad/id/OUYAID.h"

namespace vexel {

using ID = VxGamepadInputID;

namespace {

// The letters do not line up: the pad's A is the common B, so getID(OUYAID::A) gives ID::B. BACK
// and START have no row, and getRawID answers -1 for them.
constexpr std::array<VxGamepadMapping::Row, 15> ROWS{{
    {ID::A, OUYAID::O},
    {ID::B, OUYAID::A},
    {ID::X, OUYAID::U},
    {ID::Y, OUYAID::Y},
    {ID::LEFT_SHOULDER, OUYAID::LB},
    {ID::RIGHT_SHOULDER, OUYAID::RB},
    {ID::LEFT_STICK_CLICK, OUYAID::LEFT_STICK_CLICK},
    {ID::RIGHT_STICK_CLICK, OUYAID::RIGHT_STICK_CLICK},
    {ID::GUIDE, OUYAID::HOME},
    {ID::DPAD_UP, OUYAID::DPAD_UP},
    {ID::DPAD_DOWN, OUYAID::DPAD_DOWN},
    {ID::DPAD_LEFT, OUYAID::DPAD_LEFT},
    {ID::DPAD_RIGHT, OUYAID::DPAD_RIGHT},
    {ID::LEFT_TRIGGER, OUYAID::LEFT_TRIGGER},
    {ID::RIGHT_TRIGGER, OUYAID::RIGHT_TRIGGER},
}};

constexpr std::array<VxGamepadMapping::Label, 5> LABELS{{
    {ID::A, "o"},
    {ID::B, "a"},
    {ID::X, "u"},
    {ID::Y, "y"},
    {ID::GUIDE, "home"},
}};

}  // namespace

void OUYAMapping::initValues() {
    leftStick = OUYAID::LEFT_ANALOG_STICK;
    rightStick = OUYAID::RIGHT_ANALOG_STICK;
}

Int OUYAMapping::getID(Int rawID) const {
    Int id = idOf(ROWS, rawID);
    return id != ID::NONE ? id : stickDirectionID(rawID);
}

Int OUYAMapping::getRawID(Int id) const {
    Int raw = rawOf(ROWS, id);
    return raw != -1
               ? raw
               : stickDirectionRaw(id, OUYAID::LEFT_ANALOG_STICK.get(), OUYAID::RIGHT_ANALOG_STICK.get());
}

// An id missing from LABELS, such as LEFT_SHOULDER, takes the base label, here "lb".
std::optional<String> OUYAMapping::getInputLabel(Int id) const {
    if (const char* l = labelOf(LABELS, id)) return String(l);
    return VxGamepadMapping::getInputLabel(id);
}

}  // namespace vexel
