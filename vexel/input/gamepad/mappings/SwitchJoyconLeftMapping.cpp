/*
 * Maps a single left joy-con, with one stick, to the common ids and back. The button table answers
 * first and the left stick's directions second; the right stick is kept out of both lookups.
 * initValues must have set leftStick before getID can name a stick direction.
 */
#include "vexel/input/gamepad/mappings/SwitchJoyconLeftMapping.h"

#include <array>

#include "vexel/input/gamepad/id/SwitchJoyconLeftID.h"

namespace vexel {

using ID = VxGamepadInputID;

namespace {

constexpr std::array<VxGamepadMapping::Row, 10> ROWS{{
    {ID::A, SwitchJoyconLeftID::DOWN},
    {ID::B, SwitchJoyconLeftID::RIGHT},
    {ID::X, SwitchJoyconLeftID::LEFT},
    {ID::Y, SwitchJoyconLeftID::UP},
    {ID::LEFT_SHOULDER, SwitchJoyconLeftID::SL},
    {ID::RIGHT_SHOULDER, SwitchJoyconLeftID::SR},
    {ID::START, SwitchJoyconLeftID::MINUS},
    {ID::LEFT_STICK_CLICK, SwitchJoyconLeftID::LEFT_STICK_CLICK},
    {ID::LEFT_TRIGGER, SwitchJoyconLeftID::ZL},
    {ID::EXTRA_0, SwitchJoyconLeftID::L},
}};

// EXTRA_0 has no base label, so without its entry here the L button would have no prompt text at
// all. LEFT_STICK_CLICK is not listed and gets "ls-click" from the base.
constexpr std::array<VxGamepadMapping::Label, 9> LABELS{{
    {ID::A, "down"},
    {ID::B, "right"},
    {ID::X, "left"},
    {ID::Y, "up"},
    {ID::LEFT_SHOULDER, "sl"},
    {ID::RIGHT_SHOULDER, "sr"},
    {ID::START, "minus"},
    {ID::LEFT_TRIGGER, "zl"},
    {ID::EXTRA_0, "l"},
}};

}  // namespace

void SwitchJoyconLeftMapping::initValues() {
    supportsMotion = true;
    leftStick = SwitchJoyconLeftID::LEFT_ANALOG_STICK;
}

Int SwitchJoyconLeftMapping::getID(Int rawID) const {
    Int id = idOf(ROWS, rawID);
    return id != ID::NONE ? id : stickDirectionID(rawID, false);
}

// The null right stick makes the right-stick directions answer -1, matching the false passed in
// getID.
Int SwitchJoyconLeftMapping::getRawID(Int id) const {
    Int raw = rawOf(ROWS, id);
    return raw != -1 ? raw : stickDirectionRaw(id, SwitchJoyconLeftID::LEFT_ANALOG_STICK.get(), nullptr);
}

std::optional<String> SwitchJoyconLeftMapping::getInputLabel(Int id) const {
    if (const char* l = labelOf(LABELS, id)) return String(l);
    return VxGamepadMapping::getInputLabel(id);
}

}  // namespace vexel
