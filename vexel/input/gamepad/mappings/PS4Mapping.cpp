/*
 * Converts between PS4 raw ids and the common ids through a single table, with the stick
 * directions as the fallback in both directions. Prompts use the pad's own button names where the
 * label list has one and the base labels otherwise. initValues has to run before getID can
 * recognise stick directions, because that search goes through leftStick and rightStick.
 */
#include "vexel/input/gamepad/mappings/PS4Mapping.h"

#include <array>

#include "vexel/input/gamepad/id/PS4ID.h"

namespace vexel {

using ID = VxGamepadInputID;

namespace {

// The two trigger rows work one way: getRawID(LEFT_TRIGGER) gives PS4ID::L2, but a raw L2 skips
// the row in getID and goes on to the stick test.
constexpr std::array<VxGamepadMapping::Row, 17> ROWS{{
    {ID::A, PS4ID::X},
    {ID::B, PS4ID::CIRCLE},
    {ID::X, PS4ID::SQUARE},
    {ID::Y, PS4ID::TRIANGLE},
    {ID::LEFT_SHOULDER, PS4ID::L1},
    {ID::RIGHT_SHOULDER, PS4ID::R1},
    {ID::BACK, PS4ID::SHARE},
    {ID::START, PS4ID::OPTIONS},
    {ID::LEFT_STICK_CLICK, PS4ID::LEFT_STICK_CLICK},
    {ID::RIGHT_STICK_CLICK, PS4ID::RIGHT_STICK_CLICK},
    {ID::GUIDE, PS4ID::PS},
    {ID::DPAD_UP, PS4ID::DPAD_UP},
    {ID::DPAD_DOWN, PS4ID::DPAD_DOWN},
    {ID::DPAD_LEFT, PS4ID::DPAD_LEFT},
    {ID::DPAD_RIGHT, PS4ID::DPAD_RIGHT},
    {ID::LEFT_TRIGGER, PS4ID::L2, false},
    {ID::RIGHT_TRIGGER, PS4ID::R2, false},
}};

constexpr std::array<VxGamepadMapping::Label, 11> LABELS{{
    {ID::A, "x"},
    {ID::B, "circle"},
    {ID::X, "square"},
    {ID::Y, "triangle"},
    {ID::LEFT_SHOULDER, "l1"},
    {ID::RIGHT_SHOULDER, "r1"},
    {ID::BACK, "share"},
    {ID::START, "options"},
    {ID::GUIDE, "ps"},
    {ID::LEFT_TRIGGER, "l2"},
    {ID::RIGHT_TRIGGER, "r2"},
}};

}  // namespace

void PS4Mapping::initValues() {
    supportsMotion = true;
    supportsPointer = true;
    leftStick = PS4ID::LEFT_ANALOG_STICK;
    rightStick = PS4ID::RIGHT_ANALOG_STICK;
}

Int PS4Mapping::getID(Int rawID) const {
    Int id = idOf(ROWS, rawID);
    return id != ID::NONE ? id : stickDirectionID(rawID);
}

Int PS4Mapping::getRawID(Int id) const {
    Int raw = rawOf(ROWS, id);
    return raw != -1 ? raw
                     : stickDirectionRaw(id, PS4ID::LEFT_ANALOG_STICK.get(), PS4ID::RIGHT_ANALOG_STICK.get());
}

// A hit in LABELS returns without asking getRawID; DPAD_UP is not listed, so the base finds its
// raw id and answers "up".
std::optional<String> PS4Mapping::getInputLabel(Int id) const {
    if (const char* l = labelOf(LABELS, id)) return String(l);
    return VxGamepadMapping::getInputLabel(id);
}

}  // namespace vexel
