/*
 * Maps PS Vita buttons and stick directions to the common ids and back, and reports which raw axes
 * need their sign turned. The table is searched first and the sticks second. getID depends on the
 * sticks that initValues assigns, while getRawID and isAxisFlipped read the static stick
 * definitions directly.
 */
#include "vexel/input/gamepad/mappings/PSVitaMapping.h"

#include <array>

#include "vexel/input/gamepad/id/PSVitaID.h"

namespace vexel {

using ID = VxGamepadInputID;

namespace {

// There are no stick-click rows, so getRawID(LEFT_STICK_CLICK) passes through the stick switch to
// its default and ends as -1.
constexpr std::array<VxGamepadMapping::Row, 12> ROWS{{
    {ID::A, PSVitaID::X},
    {ID::B, PSVitaID::CIRCLE},
    {ID::X, PSVitaID::SQUARE},
    {ID::Y, PSVitaID::TRIANGLE},
    {ID::LEFT_SHOULDER, PSVitaID::L},
    {ID::RIGHT_SHOULDER, PSVitaID::R},
    {ID::BACK, PSVitaID::SELECT},
    {ID::START, PSVitaID::START},
    {ID::DPAD_UP, PSVitaID::DPAD_UP},
    {ID::DPAD_DOWN, PSVitaID::DPAD_DOWN},
    {ID::DPAD_LEFT, PSVitaID::DPAD_LEFT},
    {ID::DPAD_RIGHT, PSVitaID::DPAD_RIGHT},
}};

// START is left out because the base label "start" already fits.
constexpr std::array<VxGamepadMapping::Label, 9> LABELS{{
    {ID::A, "x"},
    {ID::B, "circle"},
    {ID::X, "square"},
    {ID::Y, "triangle"},
    {ID::LEFT_SHOULDER, "l1"},
    {ID::RIGHT_SHOULDER, "r1"},
    {ID::BACK, "select"},
    {ID::LEFT_TRIGGER, "l2"},
    {ID::RIGHT_TRIGGER, "r2"},
}};

}  // namespace

void PSVitaMapping::initValues() {
    leftStick = PSVitaID::LEFT_ANALOG_STICK;
    rightStick = PSVitaID::RIGHT_ANALOG_STICK;
}

Int PSVitaMapping::getID(Int rawID) const {
    Int id = idOf(ROWS, rawID);
    return id != ID::NONE ? id : stickDirectionID(rawID);
}

Int PSVitaMapping::getRawID(Int id) const {
    Int raw = rawOf(ROWS, id);
    return raw != -1
               ? raw
               : stickDirectionRaw(id, PSVitaID::LEFT_ANALOG_STICK.get(), PSVitaID::RIGHT_ANALOG_STICK.get());
}

// Compares raw axis numbers, not common ids. Both static stick definitions must exist by the time
// this is called, since they are dereferenced without a test.
Bool PSVitaMapping::isAxisFlipped(Int axisID) const {
    return axisID == PSVitaID::LEFT_ANALOG_STICK->y || axisID == PSVitaID::RIGHT_ANALOG_STICK->y;
}

std::optional<String> PSVitaMapping::getInputLabel(Int id) const {
    if (const char* l = labelOf(LABELS, id)) return String(l);
    return VxGamepadMapping::getInputLabel(id);
}

}  // namespace vexel
