/*
 * Turns the raw control values of one input device into button states and stick values. Each
 * update reads the controls, lets stick axes drive their direction buttons, sets the button at
 * each control's index and then advances the button states. Button queries translate an input ID
 * to a raw ID through the mapping and look in that shared list, while axis queries read the device
 * directly. The mapping depends on the model and attachment and must exist before queries by input
 * ID. Once destroy has cleared the connected flag, the list is no longer filled.
 */
#include "vexel/input/gamepad/VxGamepad.h"

#include <cmath>

#include "vexel/input/gamepad/VxGamepadManager.h"
#include "vexel/input/gamepad/VxOrdinal.h"
#include "vexel/input/gamepad/mappings/LogitechMapping.h"
#include "vexel/input/gamepad/mappings/MFiMapping.h"
#include "vexel/input/gamepad/mappings/MayflashWiiRemoteMapping.h"
#include "vexel/input/gamepad/mappings/OUYAMapping.h"
#include "vexel/input/gamepad/mappings/PS4Mapping.h"
#include "vexel/input/gamepad/mappings/PSVitaMapping.h"
#include "vexel/input/gamepad/mappings/SwitchJoyconLeftMapping.h"
#include "vexel/input/gamepad/mappings/SwitchJoyconRightMapping.h"
#include "vexel/input/gamepad/mappings/SwitchProMapping.h"
#include "vexel/input/gamepad/mappings/WiiRemoteMapping.h"
#include "vexel/input/gamepad/mappings/XInputMapping.h"
#include "vexel/util/LabelValuePair.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxStringUtil.h"
#include "vexel/util/VxValueProperties.h"

namespace vexel {

using ID = VxGamepadInputID;

VxGamepad::VxGamepad(Int id_, VxGamepadManager* manager_, std::optional<VxGamepadModel> model_,
                     std::optional<VxGamepadAttachment> attachment_)
    : id(id_),
      pressed(VxInputState::PRESSED, this),
      released(VxInputState::RELEASED, this),
      justPressed(VxInputState::JUST_PRESSED, this),
      justReleased(VxInputState::JUST_RELEASED, this),
      analog(this),
      motion(this),
      pointer(this),
      axis(AXIS_COUNT, 0.0),
      manager(manager_) {
    // Has to be stored before set_model, which hands the attachment to the mapping it creates.
    attachment = attachment_;
    // Without a model the pad counts as XINPUT, in both model and detectedModel.
    VxGamepadModel m = model_.value_or(VxGamepadModel::XINPUT);
    set_model(m);
    // Keeps the starting model, so a later set_model changes the mapping without losing what was
    // first found.
    detectedModel = m;
}

VxGamepad::~VxGamepad() = default;

// [SECTION] Properties

std::optional<String> VxGamepad::get_name() const {
    if (!_device) return std::nullopt;
    return _device->name;
}

// Replaces the whole mapping, so stick pointers taken from the old one must not be kept across
// this call. Existing buttons stay, since they are filed by raw ID and not by model.
VxGamepadModel VxGamepad::set_model(VxGamepadModel value) {
    model = value;
    mapping = createMappingForModel(value);
    return value;
}

// The value is kept twice: as an optional on the pad, for mappings created later, and in the
// current mapping, where no attachment becomes NONE.
std::optional<VxGamepadAttachment> VxGamepad::set_attachment(std::optional<VxGamepadAttachment> value) {
    attachment = value;
    mapping->set_attachment(value.value_or(VxGamepadAttachment::NONE));
    return value;
}

Ref<VxGamepadMapping> VxGamepad::createMappingForModel(VxGamepadModel value) const {
    using M = VxGamepadMapping;
    switch (value) {
        case VxGamepadModel::LOGITECH: return M::create<LogitechMapping>(attachment);
        case VxGamepadModel::OUYA: return M::create<OUYAMapping>(attachment);
        case VxGamepadModel::PS4: return M::create<PS4Mapping>(attachment);
        case VxGamepadModel::PSVITA: return M::create<PSVitaMapping>(attachment);
        case VxGamepadModel::XINPUT: return M::create<XInputMapping>(attachment);
        case VxGamepadModel::MAYFLASH_WII_REMOTE: return M::create<MayflashWiiRemoteMapping>(attachment);
        case VxGamepadModel::WII_REMOTE: return M::create<WiiRemoteMapping>(attachment);
        case VxGamepadModel::MFI: return M::create<MFiMapping>(attachment);
        case VxGamepadModel::SWITCH_PRO: return M::create<SwitchProMapping>(attachment);
        case VxGamepadModel::SWITCH_JOYCON_LEFT: return M::create<SwitchJoyconLeftMapping>(attachment);
        case VxGamepadModel::SWITCH_JOYCON_RIGHT: return M::create<SwitchJoyconRightMapping>(attachment);
        case VxGamepadModel::UNKNOWN: break;
    }
    // UNKNOWN and values outside the enum end here, so the result is a usable mapping for them
    // too.
    return M::create<XInputMapping>(attachment);
}

// The test is whether a global dead zone is set, not whether it is above zero: a global 0 still
// overrides a pad value of 0.15. Without a manager, as after destroy, the pad's own value counts.
Float VxGamepad::get_deadZone() const {
    if (VxGamepadManager* m = manager.get(); m && m->globalDeadZone) return *m->globalDeadZone;
    return _deadZone;
}

std::optional<String> VxGamepad::getInputLabel(Int inputID) const { return mapping->getInputLabel(inputID); }

// Shows the dead zone in effect, which may be the manager's global one.
String VxGamepad::toString() const {
    return VxStringUtil::getDebugString({
        LabelValuePair::weak("id", id),
        LabelValuePair::weak("model", vxGamepadModelName(model)),
        LabelValuePair::weak("deadZone", get_deadZone()),
    });
}

// [SECTION] Lifecycle

void VxGamepad::update() {
    // Without a connected device the button states stay frozen as they were, since the advancing
    // loop below is skipped too.
    if (!_device || !connected) return;
    platform::GameInputDevice& device = *_device;
    const Int n = device.get_numControls();
    const Float d = get_deadZone();
    // Either stick may be null, depending on the mapping.
    const VxGamepadAnalogStick* left = mapping->leftStick.get();
    const VxGamepadAnalogStick* right = mapping->rightStick.get();
    for (Int i = 0; i < n; ++i) {
        const Float value = device.getControlAt(i)->value;
        // Creates the button when the control is first seen. Controls past MAX_BUTTON_RAW_ID get
        // none and are skipped.
        VxGamepadButton* button = getButton(i);
        if (!button) continue;
        // Must come before the value is stored: button->value still holds the previous reading,
        // which handleAxisMove needs to notice a threshold being crossed.
        if ((left && left->hasAxis(i)) || (right && right->hasAxis(i)))
            handleAxisMove(i, value, button->value);
        button->value = value;
        const Float a = std::fabs(value);
        // The sign is ignored, so an axis at -0.8 presses its button as 0.8 does. With a dead zone
        // of 0.15, a reading of 0.10 releases and 0.20 presses, while exactly 0.15 leaves the
        // button as it was.
        if (a < d)
            button->release();
        else if (a > d)
            button->press();
    }
    // Runs after the controls are read because an axis can press direction buttons at other
    // indices. Advancing in the first loop would treat those differently depending on their
    // position. The qualified call picks the VxInput version whatever the button class overrides.
    for (size_t i = 0; i < buttons.size(); ++i)
        if (VxGamepadButton* b = buttons[i].get()) b->VxInput::update();
}

void VxGamepad::reset() {
    // The buttons are reset in place, so pointers to them stay usable and the list keeps its
    // length.
    for (Ref<VxGamepadButton>& b : buttons)
        if (b) b->VxInput::reset();
    for (Float& a : axis) a = 0;
}

void VxGamepad::destroy() {
    // Cleared first so that getButton answers null from here on and cannot refill the list.
    connected = false;
    buttons.clear();
    buttons.shrink_to_fit();
    axis.clear();
    // Dropping the manager also ends the effect of its global dead zone on this pad.
    manager.reset();
}

// [SECTION] Buttons

VxGamepadButton* VxGamepad::getButton(Int rawID) {
    // The upper limit also bounds the growth of the list, which is resized to fit the requested
    // ID.
    if (rawID < 0 || rawID > MAX_BUTTON_RAW_ID || !connected) return nullptr;
    const size_t i = static_cast<size_t>(rawID);
    // Slots are indexed by raw ID and may stay null: asking for 5 on an empty list makes six slots
    // and fills just the last. Loops over the list therefore test each entry.
    if (i >= buttons.size()) buttons.resize(i + 1);
    if (!buttons[i]) buttons[i] = makeRef<VxGamepadButton>(rawID);
    return buttons[i].get();
}

Bool VxGamepad::checkStatus(Int inputID, Int state) const {
    if (!connected) return false;
    // ANY and NONE are not real buttons and must be handled before the mapping is asked. NONE with
    // a pressed state is true when no button is held.
    if (inputID == ID::ANY) return anyButton(state);
    if (inputID == ID::NONE) return !anyButton(state);
    return checkStatusRaw(mapping->getRawID(inputID), state);
}

// A button that has no object yet gives false for whichever state is asked, including the released
// one.
Bool VxGamepad::checkStatusRaw(Int rawID, Int state) const {
    const VxGamepadButton* b = findButton(rawID);
    return b && b->hasState(state);
}

// The list also holds the buttons that stand for axes and stick directions, so a stick pushed past
// the dead zone can count as a pressed button.
Bool VxGamepad::anyButton(Int state) const {
    for (const Ref<VxGamepadButton>& b : buttons)
        if (b && b->hasState(state)) return true;
    return false;
}

Bool VxGamepad::anyInput() const {
    if (anyButton(VxInputState::PRESSED)) return true;
    for (Float a : axis)
        if (a != 0) return true;
    return false;
}

// One match is enough, and an empty list gives false. A disconnected pad gives false even for
// NONE, so that answer does not prove a button is held.
Bool VxGamepad::checkButtonArrayState(const std::vector<Int>& ids, Int state) const {
    if (!connected) return false;
    for (Int inputID : ids) {
        if (inputID == ID::ANY) {
            if (anyButton(state)) return true;
        } else if (inputID == ID::NONE) {
            if (!anyButton(state)) return true;
        } else if (checkStatusRaw(mapping->getRawID(inputID), state)) {
            return true;
        }
    }
    return false;
}

// The IDs go to the list untranslated, so ANY and NONE have no special meaning here.
Bool VxGamepad::checkButtonArrayStateRaw(const std::vector<Int>& rawIDs, Int state) const {
    for (Int raw : rawIDs)
        if (checkStatusRaw(raw, state)) return true;
    return false;
}

// The list is ordered by raw ID, so the first match is the lowest one; -1 means there is none.
Int VxGamepad::firstRawIDWhere(Int state) const {
    for (const Ref<VxGamepadButton>& b : buttons)
        if (b && b->hasState(state)) return b->ID;
    return -1;
}

// Compares the current state directly instead of asking hasState, so no other state can count as a
// match.
Int VxGamepad::firstJustPressedRawID() const {
    for (const Ref<VxGamepadButton>& b : buttons)
        if (b && b->current == VxInputState::JUST_PRESSED) return b->ID;
    return -1;
}

// Like its just-pressed counterpart, this needs the exact state and gives the lowest raw ID or -1.
Int VxGamepad::firstJustReleasedRawID() const {
    for (const Ref<VxGamepadButton>& b : buttons)
        if (b && b->current == VxInputState::JUST_RELEASED) return b->ID;
    return -1;
}

// The first held button: the pressed test (a released test would name an idle button).
Int VxGamepad::firstPressedRawID() const { return firstRawIDWhere(VxInputState::PRESSED); }

// [SECTION] Axes and sticks

Float VxGamepad::getAxisValue(Int axisID) const {
    // An axis ID of -1 stands for an axis the mapping does not have and reads as 0.
    if (axisID == -1 || !connected) return 0;
    Float v = 0;
    // Reads the device at the moment of the call, not the value stored by update, so it can be
    // newer than the button states. A disabled device or a missing control reads as 0.
    if (_device && _device->enabled) {
        if (const platform::GameInputControl* c = _device->getControlAt(axisID)) v = c->value;
    }
    // The flip applies to stick axes alone: 0.6 on a flipped stick axis becomes -0.6, while an
    // axis outside both sticks keeps its sign.
    if (isAxisForAnalogStick(axisID) && mapping->isAxisFlipped(axisID)) v = -v;
    return v;
}

// Cuts off without rescaling. With a dead zone of 0.15, a reading of 0.15 gives 0 and 0.16 gives
// 0.16, so the output jumps at the edge instead of rising from zero.
Float VxGamepad::getAnalogAxisValueIndependent(Int axisID) const {
    Float v = getAxisValue(axisID);
    return std::fabs(v) > get_deadZone() ? v : 0;
}

Float VxGamepad::getAnalogAxisValueCircular(const VxGamepadAnalogStick* stick, Int axisID) const {
    if (!stick) return 0;
    // The stick's distance from the centre decides for both axes together. At x = 0.12 and y =
    // 0.12 the distance is about 0.17, so with a dead zone of 0.15 the axis value 0.12 passes,
    // where the independent test would give 0.
    const Float x = getAxisValue(stick->x);
    const Float y = getAxisValue(stick->y);
    return std::sqrt(x * x + y * y) > get_deadZone() ? getAxisValue(axisID) : 0;
}

// A null stick reads as 0, so callers may pass a stick the mapping lacks. Modes other than
// CIRCULAR use the independent test.
Float VxGamepad::getAnalogXAxisValue(const VxGamepadAnalogStick* stick) const {
    if (!stick) return 0;
    return deadZoneMode == VxGamepadDeadZoneMode::CIRCULAR ? getAnalogAxisValueCircular(stick, stick->x)
                                                           : getAnalogAxisValueIndependent(stick->x);
}

Float VxGamepad::getAnalogYAxisValue(const VxGamepadAnalogStick* stick) const {
    if (!stick) return 0;
    return deadZoneMode == VxGamepadDeadZoneMode::CIRCULAR ? getAnalogAxisValueCircular(stick, stick->y)
                                                           : getAnalogAxisValueIndependent(stick->y);
}

Ref<VxPoint> VxGamepad::getAnalogAxes(Int stickID) const {
    return VxPoint::get(getXAxis(stickID), getYAxis(stickID));
}

Bool VxGamepad::isAxisForAnalogStick(Int axisID) const {
    const VxGamepadAnalogStick* l = mapping->leftStick.get();
    const VxGamepadAnalogStick* r = mapping->rightStick.get();
    return (l && l->hasAxis(axisID)) || (r && r->hasAxis(axisID));
}

// The left stick wins if both claim the axis. The stick belongs to the mapping, so the pointer
// lasts no longer than that mapping.
VxGamepadAnalogStick* VxGamepad::getAnalogStickByAxis(Int axisID) const {
    if (VxGamepadAnalogStick* l = mapping->leftStick.get(); l && l->hasAxis(axisID)) return l;
    if (VxGamepadAnalogStick* r = mapping->rightStick.get(); r && r->hasAxis(axisID)) return r;
    return nullptr;
}

void VxGamepad::handleAxisMove(Int axisID, Float newValue, Float oldValue) {
    // Old and new value are flipped alike; flipping one alone would look like a jump across the
    // centre.
    if (mapping->isAxisFlipped(axisID)) newValue = -newValue;
    if (mapping->isAxisFlipped(axisID)) oldValue = -oldValue;
    const VxGamepadAnalogStick* stick = getAnalogStickByAxis(axisID);
    if (!stick) return;
    // In ONLY_ANALOG mode the direction buttons are neither pressed nor released from here.
    if (stick->mode != VxAnalogToDigitalMode::ONLY_DIGITAL && stick->mode != VxAnalogToDigitalMode::BOTH)
        return;
    // Both directions are checked, since one frame can leave one side and enter the other. Going
    // from 0.8 to -0.9 on x with a threshold of 0.5, the first call releases right and the second
    // presses left.
    handleAxisMoveSub(*stick, axisID, newValue, oldValue, 1.0);
    handleAxisMoveSub(*stick, axisID, newValue, oldValue, -1.0);
}

void VxGamepad::handleAxisMoveSub(const VxGamepadAnalogStick& stick, Int axisID, Float value, Float oldValue,
                                  Float sign) {
    // Stays -1 when the axis is neither x nor y of the stick; getButton then answers null and
    // nothing happens.
    Int digital = -1;
    // Negative x means left and negative y means up, after any flip.
    if (axisID == stick.x)
        digital = sign < 0 ? stick.rawLeft : stick.rawRight;
    else if (axisID == stick.y)
        digital = sign < 0 ? stick.rawUp : stick.rawDown;
    const Float t = stick.digitalThreshold;
    // Multiplying by the sign lets one comparison serve both directions: for left, -0.9 becomes
    // 0.9.
    const Float v = sign * value;
    const Float o = sign * oldValue;
    // Acts on a crossing, not on the position, so a stick held past the threshold does not press
    // again each frame. A value equal to the threshold counts as not past it.
    if (v > t && o <= t) {
        if (VxGamepadButton* b = getButton(digital)) b->press();
    } else if (v <= t && o > t) {
        if (VxGamepadButton* b = getButton(digital)) b->release();
    }
}

// [SECTION] Members by name

const VxPropertyRegistry& VxGamepad::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.input.gamepad.VxGamepad");
        // Relies on UNKNOWN being the last model; a model added after it would be left out of the
        // count.
        constexpr Int models = static_cast<Int>(VxGamepadModel::UNKNOWN) + 1;
        // Setting "model" by name goes through set_model and so rebuilds the mapping, and
        // "attachment" likewise updates the mapping as well as the pad.
        VxPropertyRegistry::Builder<VxGamepad>(reg)
            .field("id", &VxGamepad::id)
            .readOnly("name", &VxGamepad::get_name)
            .prop(
                "model", [](VxGamepad& p) { return static_cast<Int>(p.model); },
                [](VxGamepad& p, Int v) { p.set_model(vxOrdinal<VxGamepadModel>(v, models, "model")); })
            .prop(
                "detectedModel", [](VxGamepad& p) { return static_cast<Int>(p.detectedModel); },
                [](VxGamepad& p, Int v) {
                    // A plain store: changing the detected model leaves the mapping in use
                    // untouched.
                    p.detectedModel = vxOrdinal<VxGamepadModel>(v, models, "detectedModel");
                })
            .object<VxGamepadMapping>(
                "mapping", [](VxGamepad& p) { return p.mapping.get(); },
                [](VxGamepad& p, VxGamepadMapping* m) { p.mapping = Ref<VxGamepadMapping>(m); }, false)
            .field("connected", &VxGamepad::connected)
            .prop(
                "attachment",
                [](VxGamepad& p) -> std::optional<Int> {
                    if (!p.attachment) return std::nullopt;
                    return static_cast<Int>(*p.attachment);
                },
                [](VxGamepad& p, std::optional<Int> v) {
                    // A null value clears the attachment on the pad. The 3 is the number of values
                    // accepted and must follow the enum.
                    p.set_attachment(v ? std::optional(vxOrdinal<VxGamepadAttachment>(*v, 3, "attachment"))
                                       : std::nullopt);
                })
            .prop("deadZone", &VxGamepad::get_deadZone, &VxGamepad::set_deadZone)
            .prop(
                "deadZoneMode", [](VxGamepad& p) { return static_cast<Int>(p.deadZoneMode); },
                [](VxGamepad& p, Int v) {
                    p.deadZoneMode = vxOrdinal<VxGamepadDeadZoneMode>(v, 2, "deadZoneMode");
                })
            .object<VxGamepadButtonList>("pressed", [](VxGamepad& p) { return &p.pressed; })
            .object<VxGamepadButtonList>("released", [](VxGamepad& p) { return &p.released; })
            .object<VxGamepadButtonList>("justPressed", [](VxGamepad& p) { return &p.justPressed; })
            .object<VxGamepadButtonList>("justReleased", [](VxGamepad& p) { return &p.justReleased; })
            .object<VxGamepadAnalogList>("analog", [](VxGamepad& p) { return &p.analog; })
            .object<VxGamepadMotionValueList>("motion", [](VxGamepad& p) { return &p.motion; })
            .object<VxGamepadPointerValueList>("pointer", [](VxGamepad& p) { return &p.pointer; })
            .field("axisActive", &VxGamepad::axisActive)
            .object<VxGamepadManager>("manager", [](VxGamepad& p) { return p.manager.get(); })
            .field("_deadZone", &VxGamepad::_deadZone)
            // Queries never create buttons; the list itself is the pad's and stays read-only.
            .readOnlyList(
                "buttons", [](VxGamepad & p) -> const auto& { return p.buttons; })
            .list("axis", &VxGamepad::axis)
            .method("get_name", &VxGamepad::get_name)
            .method("get_deadZone", &VxGamepad::get_deadZone)
            .method("set_deadZone", &VxGamepad::set_deadZone)
            .method("getInputLabel", &VxGamepad::getInputLabel)
            .method("toString", &VxGamepad::toString)
            .method("update", &VxGamepad::update)
            .method("reset", &VxGamepad::reset)
            .method("destroy", &VxGamepad::destroy)
            .method("getButton", &VxGamepad::getButton)
            .method("checkStatus", &VxGamepad::checkStatus)
            .method("checkStatusRaw", &VxGamepad::checkStatusRaw)
            .method("anyButton",
                    [](VxGamepad& p, std::optional<Int> state) {
                        // The state may be left out by callers by name; PRESSED is then used.
                        return p.anyButton(state.value_or(VxInputState::PRESSED));
                    })
            .method("anyInput", &VxGamepad::anyInput)
            .method("checkButtonArrayState", &VxGamepad::checkButtonArrayState)
            .method("checkButtonArrayStateRaw", &VxGamepad::checkButtonArrayStateRaw)
            .method("anyPressed", &VxGamepad::anyPressed)
            .method("anyJustPressed", &VxGamepad::anyJustPressed)
            .method("anyJustReleased", &VxGamepad::anyJustReleased)
            .method("anyPressedRaw", &VxGamepad::anyPressedRaw)
            .method("anyJustPressedRaw", &VxGamepad::anyJustPressedRaw)
            .method("anyJustReleasedRaw", &VxGamepad::anyJustReleasedRaw)
            .method("firstJustPressedRawID", &VxGamepad::firstJustPressedRawID)
            .method("firstJustReleasedRawID", &VxGamepad::firstJustReleasedRawID)
            .method("firstPressedRawID", &VxGamepad::firstPressedRawID)
            .method("firstJustPressedID", &VxGamepad::firstJustPressedID)
            .method("firstJustReleasedID", &VxGamepad::firstJustReleasedID)
            .method("firstPressedID", &VxGamepad::firstPressedID)
            .method("getAxisValue", &VxGamepad::getAxisValue)
            .method("getAnalogAxisValueIndependent", &VxGamepad::getAnalogAxisValueIndependent)
            .method("getAnalogAxisValueCircular",
                    [](VxGamepad& p, VxGamepadAnalogStick* stick, Int axisID) {
                        return p.getAnalogAxisValueCircular(stick, axisID);
                    })
            .method("getAxisRaw", &VxGamepad::getAxisRaw)
            .method("getAxis", &VxGamepad::getAxis)
            .method("getAnalogXAxisValue",
                    [](VxGamepad& p, VxGamepadAnalogStick* stick) { return p.getAnalogXAxisValue(stick); })
            .method("getAnalogYAxisValue",
                    [](VxGamepad& p, VxGamepadAnalogStick* stick) { return p.getAnalogYAxisValue(stick); })
            .method("getXAxisRaw",
                    [](VxGamepad& p, VxGamepadAnalogStick* stick) { return p.getXAxisRaw(stick); })
            .method("getYAxisRaw",
                    [](VxGamepad& p, VxGamepadAnalogStick* stick) { return p.getYAxisRaw(stick); })
            .method("getXAxis", &VxGamepad::getXAxis)
            .method("getYAxis", &VxGamepad::getYAxis)
            .method("getAnalogAxes", &VxGamepad::getAnalogAxes)
            .method("isAxisForAnalogStick", &VxGamepad::isAxisForAnalogStick)
            .method("getAnalogStickByAxis", &VxGamepad::getAnalogStickByAxis)
            .method("applyAxisFlip", &VxGamepad::applyAxisFlip)
            .method("handleAxisMove", &VxGamepad::handleAxisMove)
            .method("handleAxisMoveSub", [](VxGamepad& p, VxGamepadAnalogStick& stick, Int axisID,
                                            Float value, Float oldValue, std::optional<Float> sign) {
                // Without a sign the call checks the positive direction, right or down.
                p.handleAxisMoveSub(stick, axisID, value, oldValue, sign.value_or(1.0));
            });
        return reg;
    }();
    return r;
}

}  // namespace vexel
