/*
 * Translates between the raw ids of Logitech pads and the common input ids. One table serves both
 * directions, and ids it lacks are tried as stick directions. Labels come from a second table,
 * with the base class as fallback.
 */
#include "vexel/input/gamepad/mappings/LogitechMapping.h"

#include <array>

#include "vexel/input/gamepad/id/LogitechID.h"

namespace vexel {

using ID = VxGamepadInputID;

namespace {

// The count must match the list: a larger one compiles, but leaves extra rows of default values
// that lookups would also see.
constexpr std::array<VxGamepadMapping::Row, 17> ROWS{{
    {ID::A, LogitechID::TWO},
    {ID::B, LogitechID::THREE},
    {ID::X, LogitechID::ONE},
    {ID::Y, LogitechID::FOUR},
    {ID::LEFT_SHOULDER, LogitechID::FIVE},
    {ID::RIGHT_SHOULDER, LogitechID::SIX},
    {ID::BACK, LogitechID::NINE},
    {ID::START, LogitechID::TEN},
    {ID::LEFT_STICK_CLICK, LogitechID::LEFT_STICK_CLICK},
    {ID::RIGHT_STICK_CLICK, LogitechID::RIGHT_STICK_CLICK},
    {ID::GUIDE, LogitechID::LOGITECH},
    {ID::DPAD_UP, LogitechID::DPAD_UP},
    {ID::DPAD_DOWN, LogitechID::DPAD_DOWN},
    {ID::DPAD_LEFT, LogitechID::DPAD_LEFT},
    {ID::DPAD_RIGHT, LogitechID::DPAD_RIGHT},
    {ID::LEFT_TRIGGER, LogitechID::SEVEN},
    {ID::RIGHT_TRIGGER, LogitechID::EIGHT},
}};

// Keep in step with ROWS: A is on TWO, hence "2". Ids without an own label, such as DPAD_UP, are
// left out.
constexpr std::array<VxGamepadMapping::Label, 11> LABELS{{
    {ID::A, "2"},
    {ID::B, "3"},
    {ID::X, "1"},
    {ID::Y, "4"},
    {ID::LEFT_SHOULDER, "5"},
    {ID::RIGHT_SHOULDER, "6"},
    {ID::BACK, "9"},
    {ID::START, "10"},
    {ID::GUIDE, "logitech"},
    {ID::LEFT_TRIGGER, "7"},
    {ID::RIGHT_TRIGGER, "8"},
}};

}  // namespace

void LogitechMapping::initValues() {
    leftStick = LogitechID::LEFT_ANALOG_STICK;
    rightStick = LogitechID::RIGHT_ANALOG_STICK;
}

// NONE from the table means no row has this raw id.
Int LogitechMapping::getID(Int rawID) const {
    Int id = idOf(ROWS, rawID);
    return id != ID::NONE ? id : stickDirectionID(rawID);
}

// Here -1 is the sign for no row, as raw id 0 can be a real control.
Int LogitechMapping::getRawID(Int id) const {
    Int raw = rawOf(ROWS, id);
    return raw != -1 ? raw
                     : stickDirectionRaw(id, LogitechID::LEFT_ANALOG_STICK.get(),
                                         LogitechID::RIGHT_ANALOG_STICK.get());
}

std::optional<String> LogitechMapping::getInputLabel(Int id) const {
    // labelOf gives null when the table has no entry.
    if (const char* l = labelOf(LABELS, id)) return String(l);
    return VxGamepadMapping::getInputLabel(id);
}

}  // namespace vexel
