#pragma once

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "platform/app/GameInput.h"
#include "vexel/VxTypes.h"
#include "vexel/input/gamepad/VxGamepadAttachment.h"
#include "vexel/input/gamepad/VxGamepadButton.h"
#include "vexel/input/gamepad/VxGamepadDeadZoneMode.h"
#include "vexel/input/gamepad/VxGamepadInputID.h"
#include "vexel/input/gamepad/VxGamepadModel.h"
#include "vexel/input/gamepad/lists/VxGamepadAnalogList.h"
#include "vexel/input/gamepad/lists/VxGamepadButtonList.h"
#include "vexel/input/gamepad/lists/VxGamepadMotionValueList.h"
#include "vexel/input/gamepad/lists/VxGamepadPointerValueList.h"
#include "vexel/input/gamepad/mappings/VxGamepadMapping.h"
#include "vexel/math/VxPoint.h"
#include "vexel/util/IVxDestroyable.h"
#include "vexel/util/VxPropertyTarget.h"

namespace vexel {

class VxGamepadManager;

// One connected gamepad. Each step the manager calls update: the pad reads every control of
// its device into one button per control (indexed by the control's position, the raw id),
// pressed while the control's value is outside the dead zone, and turns each stick's axes
// into four digital direction buttons. Game code asks in input ids; the mapping of the pad's
// model turns them into raw ids.
//
// A destroyed pad (disconnected) answers every query with false, 0 or null.
class VxGamepad : public RefCounted, public IVxDestroyable {
public:
    VX_PROPERTIES_ROOT(VxGamepad)

    // Raw ids from here on get no button: the highest virtual id of any model is 35, and a
    // dense list as long as an arbitrary id (OUYA's guide is 16777234) would be huge.
    static constexpr Int MAX_BUTTON_RAW_ID = 63;
    static constexpr size_t AXIS_COUNT = 6;

    // A null model means XINPUT. The attachment, when given, is stored before the mapping is
    // made, so the model's set_attachment runs.
    VxGamepad(Int id, VxGamepadManager* manager, std::optional<VxGamepadModel> model = std::nullopt,
              std::optional<VxGamepadAttachment> attachment = std::nullopt);
    ~VxGamepad() override;
    VxGamepad(const VxGamepad&) = delete;
    VxGamepad& operator=(const VxGamepad&) = delete;

    Int id;
    // The model whose mapping is in use; detectedModel is the one given at construction.
    VxGamepadModel model = VxGamepadModel::XINPUT;
    VxGamepadModel detectedModel = VxGamepadModel::XINPUT;
    Ref<VxGamepadMapping> mapping;
    Bool connected = true;
    std::optional<VxGamepadAttachment> attachment;
    VxGamepadDeadZoneMode deadZoneMode = VxGamepadDeadZoneMode::INDEPENDENT_AXES;
    VxGamepadButtonList pressed;
    VxGamepadButtonList released;
    VxGamepadButtonList justPressed;
    VxGamepadButtonList justReleased;
    VxGamepadAnalogList analog;
    VxGamepadMotionValueList motion;
    VxGamepadPointerValueList pointer;
    // Six values that anyInput tests; reset zeroes them, nothing else writes them.
    std::vector<Float> axis;
    Bool axisActive = false;
    // The owning manager, read for its global dead zone.
    WeakRef<VxGamepadManager> manager;

private:
    Float _deadZone = 0.15;
    // The device read; set by the manager after construction.
    Ref<platform::GameInputDevice> _device;

public:
    // By raw id, with null holes; owned.
    std::vector<Ref<VxGamepadButton>> buttons;

    const Ref<platform::GameInputDevice>& get_device() const { return _device; }
    void set_device(Ref<platform::GameInputDevice> device) { _device = std::move(device); }

    // [SECTION] Properties

    // The device's name; none while the pad has no device.
    std::optional<String> get_name() const;
    VxGamepadModel set_model(VxGamepadModel value);
    // A null attachment is given to the mapping as NONE.
    std::optional<VxGamepadAttachment> set_attachment(std::optional<VxGamepadAttachment> value);
    Ref<VxGamepadMapping> createMappingForModel(VxGamepadModel value) const;
    // The manager's global dead zone while one is set, else the pad's own.
    Float get_deadZone() const;
    Float set_deadZone(Float value) { return _deadZone = value; }
    std::optional<String> getInputLabel(Int inputID) const;
    String toString() const;

    // [SECTION] Lifecycle (called by the manager)

    void update();
    // Releases every button at once (no just-released step) and zeroes axis.
    void reset();
    void destroy() override;

    // [SECTION] Buttons

    // The button of a raw id, created (the list grown with null holes) when missing; null for
    // negative ids and ids above MAX_BUTTON_RAW_ID.
    VxGamepadButton* getButton(Int rawID);
    // The existing button of a raw id, or null; never creates.
    VxGamepadButton* findButton(Int rawID) const {
        return rawID >= 0 && static_cast<size_t>(rawID) < buttons.size()
                   ? buttons[static_cast<size_t>(rawID)].get()
                   : nullptr;
    }
    // ANY: some button has the state; NONE: no button has it; else the mapped button has it.
    Bool checkStatus(Int inputID, Int state) const;
    Bool checkStatusRaw(Int rawID, Int state) const;
    Bool anyButton(Int state = VxInputState::PRESSED) const;
    // Some button pressed, or some axis entry not 0.
    Bool anyInput() const;
    Bool checkButtonArrayState(const std::vector<Int>& ids, Int state) const;
    Bool checkButtonArrayStateRaw(const std::vector<Int>& rawIDs, Int state) const;
    Bool anyPressed(const std::vector<Int>& ids) const {
        return checkButtonArrayState(ids, VxInputState::PRESSED);
    }
    Bool anyJustPressed(const std::vector<Int>& ids) const {
        return checkButtonArrayState(ids, VxInputState::JUST_PRESSED);
    }
    Bool anyJustReleased(const std::vector<Int>& ids) const {
        return checkButtonArrayState(ids, VxInputState::JUST_RELEASED);
    }
    Bool anyPressedRaw(const std::vector<Int>& rawIDs) const {
        return checkButtonArrayStateRaw(rawIDs, VxInputState::PRESSED);
    }
    Bool anyJustPressedRaw(const std::vector<Int>& rawIDs) const {
        return checkButtonArrayStateRaw(rawIDs, VxInputState::JUST_PRESSED);
    }
    Bool anyJustReleasedRaw(const std::vector<Int>& rawIDs) const {
        return checkButtonArrayStateRaw(rawIDs, VxInputState::JUST_RELEASED);
    }
    // The raw id of the first button, in raw-id order, in the state; -1 when none.
    Int firstJustPressedRawID() const;
    Int firstJustReleasedRawID() const;
    Int firstPressedRawID() const;
    // The same as input ids (NONE when none).
    Int firstJustPressedID() const { return mapping->getID(firstJustPressedRawID()); }
    Int firstJustReleasedID() const { return mapping->getID(firstJustReleasedRawID()); }
    Int firstPressedID() const { return mapping->getID(firstPressedRawID()); }

    // [SECTION] Axes and sticks

    // The control's value, negated on a flipped stick axis; no dead zone. 0 without an enabled
    // device, for an id outside its controls and once the pad is destroyed.
    Float getAxisValue(Int axisID) const;
    Float getAnalogAxisValueIndependent(Int axisID) const;
    Float getAnalogAxisValueCircular(const VxGamepadAnalogStick* stick, Int axisID) const;
    Float getAxisRaw(Int axisID) const { return getAnalogAxisValueIndependent(axisID); }
    // Triggers, tilt and pointer axes by input id, each cut by the dead zone on its own.
    Float getAxis(Int inputID) const { return getAnalogAxisValueIndependent(mapping->getRawID(inputID)); }
    Float getAnalogXAxisValue(const VxGamepadAnalogStick* stick) const;
    Float getAnalogYAxisValue(const VxGamepadAnalogStick* stick) const;
    Float getXAxisRaw(const VxGamepadAnalogStick* stick) const { return getAnalogXAxisValue(stick); }
    Float getYAxisRaw(const VxGamepadAnalogStick* stick) const { return getAnalogYAxisValue(stick); }
    Float getXAxis(Int stickID) const { return getAnalogXAxisValue(mapping->getAnalogStick(stickID)); }
    Float getYAxis(Int stickID) const { return getAnalogYAxisValue(mapping->getAnalogStick(stickID)); }
    // A pooled point the caller owns and puts back.
    Ref<VxPoint> getAnalogAxes(Int stickID) const;
    Bool isAxisForAnalogStick(Int axisID) const;
    VxGamepadAnalogStick* getAnalogStickByAxis(Int axisID) const;
    Float applyAxisFlip(Float value, Int axisID) const {
        return mapping->isAxisFlipped(axisID) ? -value : value;
    }
    // The analog-to-digital step of a stick axis.
    void handleAxisMove(Int axisID, Float newValue, Float oldValue);
    void handleAxisMoveSub(const VxGamepadAnalogStick& stick, Int axisID, Float value, Float oldValue,
                           Float sign = 1.0);

private:
    Int firstRawIDWhere(Int state) const;
};

}  // namespace vexel
