/*
 * Translates Wii remote input for three layouts: the bare remote, the nunchuk and the classic
 * controller. The attachment field selects the table for each lookup, and set_attachment changes
 * it together with the sticks, so the two must not be set apart. Nunchuk and classic raw lookups
 * also cover stick directions. Labels are chosen by attachment first, with the base labels as the
 * fallback.
 */
#include "vexel/input/gamepad/mappings/WiiRemoteMapping.h"

#include <array>

#include "vexel/input/gamepad/id/WiiRemoteID.h"

namespace vexel {

using ID = VxGamepadInputID;
using W = WiiRemoteID;

namespace {

// The tilt rows give a raw axis to getRawID but are skipped by getID, so an axis number is not
// taken for a button. No row exists for RIGHT_SHOULDER or RIGHT_TRIGGER, which answer -1.
constexpr std::array<VxGamepadMapping::Row, 15> NUNCHUK{{
    {ID::A, W::NUNCHUK_A},
    {ID::B, W::NUNCHUK_B},
    {ID::X, W::NUNCHUK_ONE},
    {ID::Y, W::NUNCHUK_TWO},
    {ID::LEFT_SHOULDER, W::NUNCHUK_C},
    {ID::BACK, W::NUNCHUK_MINUS},
    {ID::START, W::NUNCHUK_PLUS},
    {ID::GUIDE, W::NUNCHUK_HOME},
    {ID::DPAD_UP, W::NUNCHUK_DPAD_UP},
    {ID::DPAD_DOWN, W::NUNCHUK_DPAD_DOWN},
    {ID::DPAD_LEFT, W::NUNCHUK_DPAD_LEFT},
    {ID::DPAD_RIGHT, W::NUNCHUK_DPAD_RIGHT},
    {ID::LEFT_TRIGGER, W::NUNCHUK_Z},
    {ID::TILT_PITCH, W::NUNCHUK_TILT_PITCH, false},
    {ID::TILT_ROLL, W::NUNCHUK_TILT_ROLL, false},
}};

// The face buttons are crossed, so ID::A is the raw CLASSIC_B. ZL and ZR serve as shoulders and L
// and R as triggers; LABELS_CLASSIC follows the same pairing and must change with it.
constexpr std::array<VxGamepadMapping::Row, 17> CLASSIC{{
    {ID::A, W::CLASSIC_B},
    {ID::B, W::CLASSIC_A},
    {ID::X, W::CLASSIC_Y},
    {ID::Y, W::CLASSIC_X},
    {ID::LEFT_SHOULDER, W::CLASSIC_ZL},
    {ID::RIGHT_SHOULDER, W::CLASSIC_ZR},
    {ID::BACK, W::CLASSIC_SELECT},
    {ID::START, W::CLASSIC_START},
    {ID::GUIDE, W::CLASSIC_HOME},
    {ID::DPAD_UP, W::CLASSIC_DPAD_UP},
    {ID::DPAD_DOWN, W::CLASSIC_DPAD_DOWN},
    {ID::DPAD_LEFT, W::CLASSIC_DPAD_LEFT},
    {ID::DPAD_RIGHT, W::CLASSIC_DPAD_RIGHT},
    {ID::LEFT_TRIGGER, W::CLASSIC_L},
    {ID::RIGHT_TRIGGER, W::CLASSIC_R},
    {ID::EXTRA_0, W::CLASSIC_ONE},
    {ID::EXTRA_1, W::CLASSIC_TWO},
}};

constexpr std::array<VxGamepadMapping::Row, 13> REMOTE{{
    {ID::A, W::REMOTE_A},
    {ID::B, W::REMOTE_B},
    {ID::X, W::REMOTE_ONE},
    {ID::Y, W::REMOTE_TWO},
    {ID::BACK, W::REMOTE_MINUS},
    {ID::START, W::REMOTE_PLUS},
    {ID::GUIDE, W::REMOTE_HOME},
    {ID::DPAD_UP, W::REMOTE_DPAD_UP},
    {ID::DPAD_DOWN, W::REMOTE_DPAD_DOWN},
    {ID::DPAD_LEFT, W::REMOTE_DPAD_LEFT},
    {ID::DPAD_RIGHT, W::REMOTE_DPAD_RIGHT},
    {ID::TILT_PITCH, W::REMOTE_TILT_PITCH, false},
    {ID::TILT_ROLL, W::REMOTE_TILT_ROLL, false},
}};

// getWiiInputLabel answers BACK, START and GUIDE before it gets here; their entries matter to
// direct callers of getLabelDefault.
constexpr std::array<VxGamepadMapping::Label, 5> LABELS_DEFAULT{{
    {ID::X, "1"},
    {ID::Y, "2"},
    {ID::BACK, "minus"},
    {ID::START, "plus"},
    {ID::GUIDE, "home"},
}};

// A and B are absent and fall through to the base labels "a" and "b".
constexpr std::array<VxGamepadMapping::Label, 4> LABELS_NUNCHUK{{
    {ID::X, "1"},
    {ID::Y, "2"},
    {ID::LEFT_SHOULDER, "c"},
    {ID::LEFT_TRIGGER, "z"},
}};

constexpr std::array<VxGamepadMapping::Label, 10> LABELS_CLASSIC{{
    {ID::A, "b"},
    {ID::B, "a"},
    {ID::X, "y"},
    {ID::Y, "x"},
    {ID::LEFT_SHOULDER, "zl"},
    {ID::RIGHT_SHOULDER, "zr"},
    {ID::LEFT_TRIGGER, "l"},
    {ID::RIGHT_TRIGGER, "r"},
    {ID::EXTRA_0, "1"},
    {ID::EXTRA_1, "2"},
}};

// Turns labelOf's null into an empty optional, since a String must not be built from a null
// pointer.
std::optional<String> label(const char* l) { return l ? std::optional<String>(l) : std::nullopt; }

}  // namespace

// Sticks are not set here: they depend on the attachment, and as this runs after set_attachment it
// would overwrite that choice.
void WiiRemoteMapping::initValues() { supportsMotion = true; }

VxGamepadAttachment WiiRemoteMapping::set_attachment(VxGamepadAttachment value) {
    switch (value) {
        case VxGamepadAttachment::WII_NUNCHUCK:
            leftStick = W::LEFT_ANALOG_STICK;
            // Clears the right stick that an earlier classic controller may have left; otherwise
            // getAnalogStick would go on returning it.
            rightStick = nullptr;
            break;
        case VxGamepadAttachment::WII_CLASSIC_CONTROLLER:
            leftStick = W::LEFT_ANALOG_STICK;
            rightStick = W::RIGHT_ANALOG_STICK;
            break;
        case VxGamepadAttachment::NONE:
            // With nothing attached the directional pad takes the place of the left stick.
            leftStick = W::REMOTE_DPAD;
            rightStick = nullptr;
            break;
    }
    // The base call stores the value, which getID, getRawID and the labels then switch on.
    return VxGamepadMapping::set_attachment(value);
}

Int WiiRemoteMapping::getID(Int rawID) const {
    switch (attachment) {
        case VxGamepadAttachment::WII_NUNCHUCK: return getIDNunchuk(rawID);
        case VxGamepadAttachment::WII_CLASSIC_CONTROLLER: return getIDClassicController(rawID);
        case VxGamepadAttachment::NONE: break;
    }
    // NONE ends up here, as would a value outside the three cases.
    return getIDDefault(rawID);
}

Int WiiRemoteMapping::getRawID(Int id) const {
    switch (attachment) {
        case VxGamepadAttachment::WII_NUNCHUCK: return getRawNunchuk(id);
        case VxGamepadAttachment::WII_CLASSIC_CONTROLLER: return getRawClassicController(id);
        case VxGamepadAttachment::NONE: break;
    }
    return getRawDefault(id);
}

Int WiiRemoteMapping::getIDNunchuk(Int rawID) const { return idOf(NUNCHUK, rawID); }

// The fallback reads leftStick and rightStick, so stick directions are found only once
// set_attachment has chosen the classic sticks.
Int WiiRemoteMapping::getIDClassicController(Int rawID) const {
    Int id = idOf(CLASSIC, rawID);
    return id != ID::NONE ? id : stickDirectionID(rawID);
}

// The pad's buttons come back as DPAD_UP and its siblings, not as left-stick directions, even
// though leftStick is REMOTE_DPAD in this layout.
Int WiiRemoteMapping::getIDDefault(Int rawID) const { return idOf(REMOTE, rawID); }

// The right stick is passed as null, so RIGHT_STICK_DIGITAL_UP and the other right-stick
// directions give -1.
Int WiiRemoteMapping::getRawNunchuk(Int id) const {
    Int raw = rawOf(NUNCHUK, id);
    return raw != -1 ? raw : stickDirectionRaw(id, W::LEFT_ANALOG_STICK.get(), nullptr);
}

Int WiiRemoteMapping::getRawClassicController(Int id) const {
    Int raw = rawOf(CLASSIC, id);
    return raw != -1 ? raw : stickDirectionRaw(id, W::LEFT_ANALOG_STICK.get(), W::RIGHT_ANALOG_STICK.get());
}

Int WiiRemoteMapping::getRawDefault(Int id) const { return rawOf(REMOTE, id); }

// The answer is the same for each attachment.
Bool WiiRemoteMapping::isAxisFlipped(Int axisID) const { return axisID == W::REMOTE_NULL_AXIS; }

// Only the tilt axes of the current layout count. The classic controller has none, although
// supportsMotion stays true for the mapping as a whole.
Bool WiiRemoteMapping::isAxisForMotion(Int axisID) const {
    switch (attachment) {
        case VxGamepadAttachment::NONE:
            return axisID == W::REMOTE_TILT_PITCH || axisID == W::REMOTE_TILT_ROLL;
        case VxGamepadAttachment::WII_NUNCHUCK:
            return axisID == W::NUNCHUK_TILT_ROLL || axisID == W::NUNCHUK_TILT_PITCH;
        case VxGamepadAttachment::WII_CLASSIC_CONTROLLER: return false;
    }
    return false;
}

// The first lookup does not test whether the layout has the input; the base one does. For ID::A on
// the bare remote the first is empty, then the base finds REMOTE_A and returns "a".
std::optional<String> WiiRemoteMapping::getInputLabel(Int id) const {
    if (std::optional<String> l = getWiiInputLabel(id, attachment)) return l;
    return VxGamepadMapping::getInputLabel(id);
}

std::optional<String> WiiRemoteMapping::getLabelDefault(Int id) { return label(labelOf(LABELS_DEFAULT, id)); }

std::optional<String> WiiRemoteMapping::getLabelNunchuk(Int id) { return label(labelOf(LABELS_NUNCHUK, id)); }

std::optional<String> WiiRemoteMapping::getLabelClassicController(Int id) {
    return label(labelOf(LABELS_CLASSIC, id));
}

// Being static and given the attachment, this works without a mapping object. LEFT_SHOULDER gives
// "c" for the nunchuk, "zl" for the classic controller and nothing for the bare remote.
std::optional<String> WiiRemoteMapping::getWiiInputLabel(Int id, VxGamepadAttachment attachment) {
    // These three read the same in each layout and are settled first, because the nunchuk and
    // classic lists lack them. Otherwise START on a nunchuk would fall back to the base label
    // "start".
    switch (id) {
        case ID::BACK: return String("minus");
        case ID::START: return String("plus");
        case ID::GUIDE: return String("home");
        default: break;
    }
    switch (attachment) {
        case VxGamepadAttachment::WII_NUNCHUCK: return getLabelNunchuk(id);
        case VxGamepadAttachment::WII_CLASSIC_CONTROLLER: return getLabelClassicController(id);
        case VxGamepadAttachment::NONE: break;
    }
    return getLabelDefault(id);
}

}  // namespace vexel
