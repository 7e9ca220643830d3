/*
 * Translates between MFi raw ids and the common input ids, using one table for both directions and
 * the stick directions as second choice. It adds no labels, so those come from the base class.
 */
#include "vexel/input/gamepad/mappings/MFiMapping.h"

#include <array>

#include "vexel/input/gamepad/id/MFiID.h"

namespace vexel {

using ID = VxGamepadInputID;

namespace {

// The analog triggers carry an extra false that the other rows leave at its default; keep it when
// editing them.
constexpr std::array<VxGamepadMapping::Row, 17> ROWS{{
    {ID::A, MFiID::A},
    {ID::B, MFiID::B},
    {ID::X, MFiID::X},
    {ID::Y, MFiID::Y},
    {ID::LEFT_SHOULDER, MFiID::LB},
    {ID::RIGHT_SHOULDER, MFiID::RB},
    {ID::BACK, MFiID::BACK},
    {ID::START, MFiID::START},
    {ID::LEFT_STICK_CLICK, MFiID::LEFT_STICK_CLICK},
    {ID::RIGHT_STICK_CLICK, MFiID::RIGHT_STICK_CLICK},
    {ID::GUIDE, MFiID::GUIDE},
    {ID::DPAD_UP, MFiID::DPAD_UP},
    {ID::DPAD_DOWN, MFiID::DPAD_DOWN},
    {ID::DPAD_LEFT, MFiID::DPAD_LEFT},
    {ID::DPAD_RIGHT, MFiID::DPAD_RIGHT},
    {ID::LEFT_TRIGGER, MFiID::LEFT_TRIGGER, false},
    {ID::RIGHT_TRIGGER, MFiID::RIGHT_TRIGGER, false},
}};

}  // namespace

// Takes a share in the common sticks; no new ones are made per mapping.
void MFiMapping::initValues() {
    leftStick = MFiID::LEFT_ANALOG_STICK;
    rightStick = MFiID::RIGHT_ANALOG_STICK;
}

Int MFiMapping::getID(Int rawID) const {
    Int id = idOf(ROWS, rawID);
    return id != ID::NONE ? id : stickDirectionID(rawID);
}

// The table comes first, so the sticks are asked only for ids without a row.
Int MFiMapping::getRawID(Int id) const {
    Int raw = rawOf(ROWS, id);
    return raw != -1 ? raw
                     : stickDirectionRaw(id, MFiID::LEFT_ANALOG_STICK.get(), MFiID::RIGHT_ANALOG_STICK.get());
}

}  // namespace vexel
