/*
 * Maps a Wii remote whose controls are numbered differently for each attachment. set_attachment()
 * picks the sticks, and the attachment then selects one of three tables, used for both
 * raw-to-common and common-to-raw lookups. Tables and sticks must therefore change together.
 * Labels are shared with WiiRemoteMapping.
 */
#include "vexel/input/gamepad/mappings/MayflashWiiRemoteMapping.h"

#include <array>

#include "vexel/input/gamepad/id/MayflashWiiRemoteID.h"
#include "vexel/input/gamepad/mappings/WiiRemoteMapping.h"

namespace vexel {

using ID = VxGamepadInputID;
using M = MayflashWiiRemoteID;

namespace {

// The nunchuk's two buttons stand in for the left side only: C is the shoulder and Z the trigger,
// with no rows for the right.
constexpr std::array<VxGamepadMapping::Row, 15> NUNCHUK{{
    {ID::A, M::NUNCHUK_A},
    {ID::B, M::NUNCHUK_B},
    {ID::X, M::NUNCHUK_ONE},
    {ID::Y, M::NUNCHUK_TWO},
    {ID::LEFT_SHOULDER, M::NUNCHUK_C},
    {ID::BACK, M::NUNCHUK_MINUS},
    {ID::START, M::NUNCHUK_PLUS},
    {ID::GUIDE, M::NUNCHUK_HOME},
    {ID::DPAD_UP, M::NUNCHUK_DPAD_UP},
    {ID::DPAD_DOWN, M::NUNCHUK_DPAD_DOWN},
    {ID::DPAD_LEFT, M::NUNCHUK_DPAD_LEFT},
    {ID::DPAD_RIGHT, M::NUNCHUK_DPAD_RIGHT},
    {ID::LEFT_TRIGGER, M::NUNCHUK_Z},
    {ID::POINTER_X, M::NUNCHUK_POINTER_X, false},
    {ID::POINTER_Y, M::NUNCHUK_POINTER_Y, false},
}};

// A and B are crossed, as are X and Y: ID::A finds CLASSIC_B. ZL and ZR serve as shoulders, L and
// R as triggers.
constexpr std::array<VxGamepadMapping::Row, 15> CLASSIC{{
    {ID::A, M::CLASSIC_B},
    {ID::B, M::CLASSIC_A},
    {ID::X, M::CLASSIC_Y},
    {ID::Y, M::CLASSIC_X},
    {ID::LEFT_SHOULDER, M::CLASSIC_ZL},
    {ID::RIGHT_SHOULDER, M::CLASSIC_ZR},
    {ID::BACK, M::CLASSIC_SELECT},
    {ID::START, M::CLASSIC_START},
    {ID::GUIDE, M::CLASSIC_HOME},
    {ID::DPAD_UP, M::CLASSIC_DPAD_UP},
    {ID::DPAD_DOWN, M::CLASSIC_DPAD_DOWN},
    {ID::DPAD_LEFT, M::CLASSIC_DPAD_LEFT},
    {ID::DPAD_RIGHT, M::CLASSIC_DPAD_RIGHT},
    {ID::LEFT_TRIGGER, M::CLASSIC_L},
    {ID::RIGHT_TRIGGER, M::CLASSIC_R},
}};

// The bare remote has no rows for shoulders, triggers or stick clicks, so a lookup of those gives
// -1.
constexpr std::array<VxGamepadMapping::Row, 11> REMOTE{{
    {ID::A, M::REMOTE_A},
    {ID::B, M::REMOTE_B},
    {ID::X, M::REMOTE_ONE},
    {ID::Y, M::REMOTE_TWO},
    {ID::BACK, M::REMOTE_MINUS},
    {ID::START, M::REMOTE_PLUS},
    {ID::GUIDE, M::REMOTE_HOME},
    {ID::DPAD_UP, M::REMOTE_DPAD_UP},
    {ID::DPAD_DOWN, M::REMOTE_DPAD_DOWN},
    {ID::DPAD_LEFT, M::REMOTE_DPAD_LEFT},
    {ID::DPAD_RIGHT, M::REMOTE_DPAD_RIGHT},
}};

}  // namespace

// Sticks are not set here, because they depend on the attachment and are chosen in
// set_attachment().
void MayflashWiiRemoteMapping::initValues() { supportsPointer = true; }

// Swaps the sticks before passing the value to the base class. Each case sets both sticks, so that
// a right stick from a classic controller does not remain after it is unplugged.
VxGamepadAttachment MayflashWiiRemoteMapping::set_attachment(VxGamepadAttachment value) {
    switch (value) {
        case VxGamepadAttachment::WII_NUNCHUCK:
            leftStick = M::LEFT_ANALOG_STICK;
            rightStick = nullptr;
            break;
        case VxGamepadAttachment::WII_CLASSIC_CONTROLLER:
            leftStick = M::LEFT_ANALOG_STICK;
            rightStick = M::RIGHT_ANALOG_STICK;
            break;
        case VxGamepadAttachment::NONE:
            // Without an attachment the d-pad takes the place of the left stick.
            leftStick = M::REMOTE_DPAD;
            rightStick = nullptr;
            break;
    }
    return VxGamepadMapping::set_attachment(value);
}

// A raw number means nothing without the attachment. The bare remote is handled after the switch,
// where a value without a case would also end up.
Int MayflashWiiRemoteMapping::getID(Int rawID) const {
    switch (attachment) {
        case VxGamepadAttachment::WII_NUNCHUCK: return getIDNunchuk(rawID);
        case VxGamepadAttachment::WII_CLASSIC_CONTROLLER: return getIDClassicController(rawID);
        case VxGamepadAttachment::NONE: break;
    }
    return getIDDefault(rawID);
}

Int MayflashWiiRemoteMapping::getRawID(Int id) const {
    switch (attachment) {
        case VxGamepadAttachment::WII_NUNCHUCK: return getRawNunchuk(id);
        case VxGamepadAttachment::WII_CLASSIC_CONTROLLER: return getRawClassicController(id);
        case VxGamepadAttachment::NONE: break;
    }
    return getRawDefault(id);
}

// Only the table is asked, with no second try at stick directions; a raw id without a row gives
// NONE.
Int MayflashWiiRemoteMapping::getIDNunchuk(Int rawID) const { return idOf(NUNCHUK, rawID); }

Int MayflashWiiRemoteMapping::getIDClassicController(Int rawID) const {
    Int id = idOf(CLASSIC, rawID);
    return id != ID::NONE ? id : stickDirectionID(rawID);
}

Int MayflashWiiRemoteMapping::getIDDefault(Int rawID) const { return idOf(REMOTE, rawID); }

Int MayflashWiiRemoteMapping::getRawNunchuk(Int id) const {
    Int raw = rawOf(NUNCHUK, id);
    // The nunchuk has one stick, hence null for the right.
    return raw != -1 ? raw : stickDirectionRaw(id, M::LEFT_ANALOG_STICK.get(), nullptr);
}

// Unlike the nunchuk, this attachment has two sticks, so directions of either can be found.
Int MayflashWiiRemoteMapping::getRawClassicController(Int id) const {
    Int raw = rawOf(CLASSIC, id);
    return raw != -1 ? raw : stickDirectionRaw(id, M::LEFT_ANALOG_STICK.get(), M::RIGHT_ANALOG_STICK.get());
}

// No stick directions are tried: the d-pad's directions have rows of their own.
Int MayflashWiiRemoteMapping::getRawDefault(Int id) const { return rawOf(REMOTE, id); }

std::optional<String> MayflashWiiRemoteMapping::getInputLabel(Int id) const {
    // The label depends on the attachment too, since the same id lies on different controls; ids
    // without a Wii label fall back to the base class.
    if (std::optional<String> l = WiiRemoteMapping::getWiiInputLabel(id, attachment)) return l;
    return VxGamepadMapping::getInputLabel(id);
}

}  // namespace vexel
