#pragma once

#include <optional>
#include <span>

#include "vexel/VxTypes.h"
#include "vexel/input/gamepad/VxGamepadAnalogStick.h"
#include "vexel/input/gamepad/VxGamepadAttachment.h"
#include "vexel/input/gamepad/VxGamepadInputID.h"
#include "vexel/util/VxPropertyTarget.h"

namespace vexel {

enum class Manufacturer { GooglePepper, AdobeWindows, Unknown };

// The translation between common input ids and the raw ids of one gamepad model. The base is
// a model without known controls: every query answers that there is no such control.
//
// Construction is two-phase (the constructor cannot reach a model's overrides): create<M>()
// makes the mapping, runs set_attachment when an attachment is given, then initValues.
class VxGamepadMapping : public RefCounted {
public:
    VX_PROPERTIES_ROOT(VxGamepadMapping)

    // One row of a model's button table. Rows with inverse false are found by getRawID but
    // not by getID (the raw number means nothing else to the pad's button lists).
    struct Row {
        Int id;
        Int raw;
        bool inverse = true;
    };
    struct Label {
        Int id;
        const char* label;
    };

    VxGamepadMapping() = default;
    VxGamepadMapping(const VxGamepadMapping&) = delete;
    VxGamepadMapping& operator=(const VxGamepadMapping&) = delete;

    template <class M>
    static Ref<M> create(std::optional<VxGamepadAttachment> attachment = std::nullopt) {
        Ref<M> m = makeRef<M>();
        m->init(attachment);
        return m;
    }

    Bool supportsMotion = false;
    Bool supportsPointer = false;
    // The model's shared stick definitions; not owned.
    Ref<VxGamepadAnalogStick> leftStick;
    Ref<VxGamepadAnalogStick> rightStick;
    VxGamepadAttachment attachment = VxGamepadAttachment::NONE;
    std::optional<Manufacturer> manufacturer;

    virtual void initValues() {}
    // The common id of a raw button; NONE when there is none (also for raw id -1).
    virtual Int getID(Int rawID) const;
    // The raw id of a common id on this model; -1 when the model lacks it.
    virtual Int getRawID(Int id) const;
    // Whether the raw axis's value must be negated before use.
    virtual Bool isAxisFlipped(Int axisID) const;
    virtual Bool isAxisForMotion(Int axisID) const;
    virtual VxGamepadAttachment set_attachment(VxGamepadAttachment value);
    // A short lower-case label for prompts; none when the model lacks the input.
    virtual std::optional<String> getInputLabel(Int id) const;

    // leftStick for LEFT_ANALOG_STICK, rightStick for RIGHT_ANALOG_STICK, else null.
    VxGamepadAnalogStick* getAnalogStick(Int id) const;

protected:
    void init(std::optional<VxGamepadAttachment> attachment);

    static Int rawOf(std::span<const Row> rows, Int id);
    static Int idOf(std::span<const Row> rows, Int raw);
    static const char* labelOf(std::span<const Label> labels, Int id);
    // The direction buttons of the model's static stick definitions (null sticks have none).
    static Int stickDirectionRaw(Int id, const VxGamepadAnalogStick* left, const VxGamepadAnalogStick* right);
    // The direction id of a raw id by this mapping's own sticks, left then right, each in the
    // order up, down, left, right; NONE when none matches.
    Int stickDirectionID(Int raw, bool withRight = true) const;
    // The base label of an id, without the model test.
    static std::optional<String> baseLabel(Int id);
};

}  // namespace vexel
