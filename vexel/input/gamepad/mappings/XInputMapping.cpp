/*
 * Translates between raw XInput codes and the engine's gamepad ids in both directions from one
 * table. Buttons, direction pad and triggers are looked up in ROWS; a code missing there is tried
 * as a stick direction, so the table is consulted first in getID and getRawID alike.
 */
#include "vexel/input/gamepad/mappings/XInputMapping.h"

#include <array>

#include "vexel/input/gamepad/id/XInputID.h"

namespace vexel {

using ID = VxGamepadInputID;

namespace {

// The size is written out, so a new row needs the 17 raised too. One row serves both directions.
constexpr std::array<VxGamepadMapping::Row, 17> ROWS{{
    {ID::A, XInputID::A},
    {ID::B, XInputID::B},
    {ID::X, XInputID::X},
    {ID::Y, XInputID::Y},
    {ID::LEFT_SHOULDER, XInputID::LB},
    {ID::RIGHT_SHOULDER, XInputID::RB},
    {ID::BACK, XInputID::BACK},
    {ID::START, XInputID::START},
    {ID::LEFT_STICK_CLICK, XInputID::LEFT_STICK_CLICK},
    {ID::RIGHT_STICK_CLICK, XInputID::RIGHT_STICK_CLICK},
    {ID::GUIDE, XInputID::GUIDE},
    {ID::DPAD_UP, XInputID::DPAD_UP},
    {ID::DPAD_DOWN, XInputID::DPAD_DOWN},
    {ID::DPAD_LEFT, XInputID::DPAD_LEFT},
    {ID::DPAD_RIGHT, XInputID::DPAD_RIGHT},
    {ID::LEFT_TRIGGER, XInputID::LEFT_TRIGGER},
    {ID::RIGHT_TRIGGER, XInputID::RIGHT_TRIGGER},
}};

}  // namespace

void XInputMapping::initValues() {
    leftStick = XInputID::LEFT_ANALOG_STICK;
    rightStick = XInputID::RIGHT_ANALOG_STICK;
}

// ID::NONE from the table means "not a row", not yet a failure: the stick lookup has the last
// word.
Int XInputMapping::getID(Int rawID) const {
    Int id = idOf(ROWS, rawID);
    return id != ID::NONE ? id : stickDirectionID(rawID);
}

// Here the miss marker is -1 rather than ID::NONE, because the result is a raw code.
Int XInputMapping::getRawID(Int id) const {
    Int raw = rawOf(ROWS, id);
    return raw != -1
               ? raw
               : stickDirectionRaw(id, XInputID::LEFT_ANALOG_STICK.get(), XInputID::RIGHT_ANALOG_STICK.get());
}

}  // namespace vexel
