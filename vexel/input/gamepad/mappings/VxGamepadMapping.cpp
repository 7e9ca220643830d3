/*
 * Supplies the defaults and the shared table searches from which the gamepad models build their
 * translations. A model passes its rows to idOf and rawOf and turns to the stick-direction helpers
 * when these find nothing. Labels follow a similar path, with the base list last and guarded by
 * the virtual getRawID. The property registry at the end exposes the same members by name,
 * carrying enums as integers.
 */
#include "vexel/input/gamepad/mappings/VxGamepadMapping.h"
#include "vexel/input/gamepad/VxOrdinal.h"
#include "vexel/util/VxPropertyRegistry.h"

#include <array>

namespace vexel {

using ID = VxGamepadInputID;

// Both calls are virtual and reach the model's overrides, as the object is complete by now. Since
// initValues runs second, a stick it assigns replaces one chosen by set_attachment.
void VxGamepadMapping::init(std::optional<VxGamepadAttachment> attachment_) {
    if (attachment_) set_attachment(*attachment_);
    initValues();
}

Int VxGamepadMapping::getID(Int) const { return ID::NONE; }

Int VxGamepadMapping::getRawID(Int) const { return -1; }

Bool VxGamepadMapping::isAxisFlipped(Int) const { return false; }

Bool VxGamepadMapping::isAxisForMotion(Int) const { return false; }

// An override that picks sticks by attachment must still call this, or the attachment field keeps
// its old value and later lookups use the wrong table.
VxGamepadAttachment VxGamepadMapping::set_attachment(VxGamepadAttachment value) { return attachment = value; }

// The model test goes through the virtual getRawID. On a left joy-con DPAD_UP has no row and is no
// stick direction, so the result is empty although the base list holds "up".
std::optional<String> VxGamepadMapping::getInputLabel(Int id) const {
    if (getRawID(id) == -1) return std::nullopt;
    return baseLabel(id);
}

// The pointer is borrowed from the mapping's reference. It is null for a stick the model has not
// set, so callers must test it.
VxGamepadAnalogStick* VxGamepadMapping::getAnalogStick(Int id) const {
    if (id == ID::LEFT_ANALOG_STICK) return leftStick.get();
    if (id == ID::RIGHT_ANALOG_STICK) return rightStick.get();
    return nullptr;
}

// The first row with the id wins, and the inverse flag is ignored here on purpose of the one-way
// rows.
Int VxGamepadMapping::rawOf(std::span<const Row> rows, Int id) {
    for (const Row& r : rows)
        if (r.id == id) return r.raw;
    return -1;
}

Int VxGamepadMapping::idOf(std::span<const Row> rows, Int raw) {
    // -1 is the answer for a missing control, so it must not be matched against a row as if it
    // were a real button.
    if (raw == -1) return ID::NONE;
    for (const Row& r : rows)
        if (r.inverse && r.raw == raw) return r.id;
    return ID::NONE;
}

// Null for no match lets callers test and fall back in one condition.
const char* VxGamepadMapping::labelOf(std::span<const Label> labels, Int id) {
    for (const Label& l : labels)
        if (l.id == id) return l.label;
    return nullptr;
}

// Takes the sticks as arguments instead of reading the members, so the answer does not depend on
// initValues having run. A model with one stick passes null for the other and gets -1 for its four
// directions.
Int VxGamepadMapping::stickDirectionRaw(Int id, const VxGamepadAnalogStick* left,
                                        const VxGamepadAnalogStick* right) {
    switch (id) {
        case ID::LEFT_STICK_DIGITAL_UP: return left ? left->rawUp : -1;
        case ID::LEFT_STICK_DIGITAL_RIGHT: return left ? left->rawRight : -1;
        case ID::LEFT_STICK_DIGITAL_DOWN: return left ? left->rawDown : -1;
        case ID::LEFT_STICK_DIGITAL_LEFT: return left ? left->rawLeft : -1;
        case ID::RIGHT_STICK_DIGITAL_UP: return right ? right->rawUp : -1;
        case ID::RIGHT_STICK_DIGITAL_RIGHT: return right ? right->rawRight : -1;
        case ID::RIGHT_STICK_DIGITAL_DOWN: return right ? right->rawDown : -1;
        case ID::RIGHT_STICK_DIGITAL_LEFT: return right ? right->rawLeft : -1;
        default: return -1;
    }
}

// Reads the members, so the result follows the sticks currently set, and an unset stick is
// skipped. If both sticks shared a raw number, the left one would win.
Int VxGamepadMapping::stickDirectionID(Int raw, bool withRight) const {
    // A direction field that holds -1 can therefore never match.
    if (raw == -1) return ID::NONE;
    if (const VxGamepadAnalogStick* s = leftStick.get()) {
        if (raw == s->rawUp) return ID::LEFT_STICK_DIGITAL_UP;
        if (raw == s->rawDown) return ID::LEFT_STICK_DIGITAL_DOWN;
        if (raw == s->rawLeft) return ID::LEFT_STICK_DIGITAL_LEFT;
        if (raw == s->rawRight) return ID::LEFT_STICK_DIGITAL_RIGHT;
    }
    if (const VxGamepadAnalogStick* s = withRight ? rightStick.get() : nullptr) {
        if (raw == s->rawUp) return ID::RIGHT_STICK_DIGITAL_UP;
        if (raw == s->rawDown) return ID::RIGHT_STICK_DIGITAL_DOWN;
        if (raw == s->rawLeft) return ID::RIGHT_STICK_DIGITAL_LEFT;
        if (raw == s->rawRight) return ID::RIGHT_STICK_DIGITAL_RIGHT;
    }
    return ID::NONE;
}

// The tilt and EXTRA ids have no entry, so a model that wants text for them must supply it in its
// own list.
std::optional<String> VxGamepadMapping::baseLabel(Int id) {
    static constexpr std::array<Label, 30> LABELS{{
        {ID::A, "a"},
        {ID::B, "b"},
        {ID::X, "x"},
        {ID::Y, "y"},
        {ID::LEFT_SHOULDER, "lb"},
        {ID::RIGHT_SHOULDER, "rb"},
        {ID::BACK, "back"},
        {ID::START, "start"},
        {ID::LEFT_STICK_CLICK, "ls-click"},
        {ID::RIGHT_STICK_CLICK, "rs-click"},
        {ID::GUIDE, "guide"},
        {ID::DPAD_UP, "up"},
        {ID::DPAD_DOWN, "down"},
        {ID::DPAD_LEFT, "left"},
        {ID::DPAD_RIGHT, "right"},
        {ID::LEFT_TRIGGER_BUTTON, "l2-click"},
        {ID::RIGHT_TRIGGER_BUTTON, "r2-click"},
        {ID::LEFT_TRIGGER, "lt"},
        {ID::RIGHT_TRIGGER, "rt"},
        {ID::LEFT_ANALOG_STICK, "ls"},
        {ID::RIGHT_ANALOG_STICK, "rs"},
        {ID::DPAD, "dpad"},
        {ID::LEFT_STICK_DIGITAL_UP, "ls-up"},
        {ID::LEFT_STICK_DIGITAL_RIGHT, "ls-right"},
        {ID::LEFT_STICK_DIGITAL_DOWN, "ls-down"},
        {ID::LEFT_STICK_DIGITAL_LEFT, "ls-left"},
        {ID::RIGHT_STICK_DIGITAL_UP, "rs-up"},
        {ID::RIGHT_STICK_DIGITAL_RIGHT, "rs-right"},
        {ID::RIGHT_STICK_DIGITAL_DOWN, "rs-down"},
        {ID::RIGHT_STICK_DIGITAL_LEFT, "rs-left"},
    }};
    if (const char* l = labelOf(LABELS, id)) return String(l);
    return std::nullopt;
}

// Built once, on the first call, and shared from then on; initialization of a local static is
// thread-safe.
const VxPropertyRegistry& VxGamepadMapping::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.input.gamepad.mappings.VxGamepadMapping");
        // Makes the getter and setter for one stick member. The member pointer is captured by
        // value because the closures outlive this call's parameter.
        auto stick = [](Ref<VxGamepadAnalogStick> VxGamepadMapping::*member) {
            return std::make_pair([member](VxGamepadMapping& m) { return (m.*member).get(); },
                                  [member](VxGamepadMapping& m, VxGamepadAnalogStick* s) {
                                      m.*member = Ref<VxGamepadAnalogStick>(s);
                                  });
        };
        auto [getLeft, setLeft] = stick(&VxGamepadMapping::leftStick);
        auto [getRight, setRight] = stick(&VxGamepadMapping::rightStick);
        // The query methods are registered as pointers to virtual members, so a call through the
        // registry still reaches the model's override.
        VxPropertyRegistry::Builder<VxGamepadMapping>(reg)
            .field("supportsMotion", &VxGamepadMapping::supportsMotion)
            .field("supportsPointer", &VxGamepadMapping::supportsPointer)
            .object<VxGamepadAnalogStick>("leftStick", getLeft, setLeft)
            .object<VxGamepadAnalogStick>("rightStick", getRight, setRight)
            .prop(
                "attachment", [](VxGamepadMapping& m) { return static_cast<Int>(m.attachment); },
                [](VxGamepadMapping& m, Int v) {
                    // Goes through set_attachment and not straight to the field, so that a model
                    // such as the Wii remote also switches its sticks.
                    m.set_attachment(vxOrdinal<VxGamepadAttachment>(v, 3, "attachment"));
                })
            .prop(
                "manufacturer",
                [](VxGamepadMapping& m) -> std::optional<Int> {
                    // Empty stays distinct from Manufacturer::Unknown, which reads as 2.
                    if (!m.manufacturer) return std::nullopt;
                    return static_cast<Int>(*m.manufacturer);
                },
                [](VxGamepadMapping& m, std::optional<Int> v) {
                    if (v)
                        m.manufacturer = vxOrdinal<Manufacturer>(*v, 3, "manufacturer");
                    else
                        m.manufacturer.reset();
                })
            .method("initValues", &VxGamepadMapping::initValues)
            .method("getID", &VxGamepadMapping::getID)
            .method("getRawID", &VxGamepadMapping::getRawID)
            .method("isAxisFlipped", &VxGamepadMapping::isAxisFlipped)
            .method("isAxisForMotion", &VxGamepadMapping::isAxisForMotion)
            .method("set_attachment",
                    [](VxGamepadMapping& m, Int v) {
                        // Needs a wrapper, unlike its neighbours, because the enum has to become
                        // an integer both on the way in and on the way out.
                        return static_cast<Int>(
                            m.set_attachment(vxOrdinal<VxGamepadAttachment>(v, 3, "attachment")));
                    })
            .method("getInputLabel", &VxGamepadMapping::getInputLabel)
            .method("getAnalogStick", &VxGamepadMapping::getAnalogStick);
        return reg;
    }();
    return r;
}

}  // namespace vexel
