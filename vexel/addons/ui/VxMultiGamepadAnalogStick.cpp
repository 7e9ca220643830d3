/*
 * Treats one direction of an analog stick axis as a button. stick() resolves the wanted stick
 * through the pad's mapping, axisRawID picks the raw id of its x or y axis, and the just-pressed
 * and just-released checks look that id up as a button. checkPressed goes by the axis value
 * against the dead zone instead. getStickInput builds the stick, axis and direction from a name.
 */
#include "vexel/addons/ui/VxMultiGamepadAnalogStick.h"

#include <cctype>

#include "vexel/input/gamepad/VxGamepad.h"
#include "vexel/input/gamepad/VxGamepadAnalogStick.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

// The base is initialized before sInput, so stick_->id is read before stick_ is moved from. A null
// stick passes NONE to the base.
VxMultiGamepadAnalogStick::VxMultiGamepadAnalogStick(Ref<VxGamepad> pad, Ref<StickInput> stick_,
                                                     Codes combos_, Codes forbiddens_)
    : VxMultiGamepad(std::move(pad), stick_ ? stick_->id : VxGamepadInputID::NONE, std::move(combos_),
                     std::move(forbiddens_)),
      sInput(std::move(stick_)) {}

VxMultiGamepadAnalogStick::~VxMultiGamepadAnalogStick() = default;

void VxMultiGamepadAnalogStick::destroy() {
    VxMultiGamepad::destroy();
    sInput = nullptr;
}

const VxGamepadAnalogStick* VxMultiGamepadAnalogStick::stick() const {
    if (!gamepad || !sInput || !gamepad->mapping) return nullptr;
    if (sInput->id != VxGamepadInputID::LEFT_ANALOG_STICK &&
        sInput->id != VxGamepadInputID::RIGHT_ANALOG_STICK)
        return nullptr;
    return gamepad->mapping->getAnalogStick(sInput->id);
}

Int VxMultiGamepadAnalogStick::axisRawID(const VxGamepadAnalogStick& s) const {
    return sInput->axis == XY::X ? s.x : s.y;
}

// The bound is strict and the sign counts: with a dead zone of 0.2, a value of 0.2 fires neither
// direction, 0.5 only the positive one and -0.5 only the negative one. Callers must have checked
// gamepad and sInput.
Bool VxMultiGamepadAnalogStick::beyondDeadZone(const VxGamepadAnalogStick* s) const {
    const Float d = gamepad->get_deadZone();
    const Float v = sInput->axis == XY::X ? gamepad->getAnalogXAxisValue(s) : gamepad->getAnalogYAxisValue(s);
    return sInput->positive ? v > d : v < -d;
}

Bool VxMultiGamepadAnalogStick::checkPressed() {
    if (!gamepad || !sInput) return false;
    if (sInput->id != VxGamepadInputID::LEFT_ANALOG_STICK &&
        sInput->id != VxGamepadInputID::RIGHT_ANALOG_STICK)
        return false;
    // A model without this stick reads 0, which is never beyond the dead zone.
    return beyondDeadZone(stick());
}

Bool VxMultiGamepadAnalogStick::checkJustPressed() {
    const VxGamepadAnalogStick* s = stick();
    if (!s) return false;
    const VxGamepadButton* axis = gamepad->findButton(axisRawID(*s));
    // The status belongs to the whole axis, so the value is tested too: a move to the minus side
    // leaves a plus input false.
    return axis && axis->hasState(gamepad->analog.justMoved.status) && beyondDeadZone(s);
}

Bool VxMultiGamepadAnalogStick::checkJustReleased() {
    const VxGamepadAnalogStick* s = stick();
    if (!s) return false;
    const VxGamepadButton* axis = gamepad->findButton(axisRawID(*s));
    // No direction test here: the plus and minus inputs of one axis get the same answer.
    return axis && axis->hasState(gamepad->analog.justReleased.status);
}

Ref<StickInput> VxMultiGamepadAnalogStick::getStickInput(std::string_view name) {
    String lower(name);
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    struct Row {
        const char* name;
        Int id;
        XY axis;
        Bool positive;
    };
    constexpr Int L = VxGamepadInputID::LEFT_ANALOG_STICK, R = VxGamepadInputID::RIGHT_ANALOG_STICK;
    static constexpr Row rows[] = {
        {"left_analog_stick_x_minus", L, XY::X, false},  {"left_analog_stick_x_plus", L, XY::X, true},
        {"left_analog_stick_y_minus", L, XY::Y, false},  {"left_analog_stick_y_plus", L, XY::Y, true},
        {"right_analog_stick_x_minus", R, XY::X, false}, {"right_analog_stick_x_plus", R, XY::X, true},
        {"right_analog_stick_y_minus", R, XY::Y, false}, {"right_analog_stick_y_plus", R, XY::Y, true},
    };
    // The whole name must match: "LEFT_ANALOG_STICK_X_PLUS" is lowered to the second row and gives
    // L, X and true. Each match makes a new object; an unknown name gives null.
    for (const Row& row : rows)
        if (lower == row.name) return makeRef<StickInput>(row.id, row.axis, row.positive);
    return nullptr;
}

const VxPropertyRegistry& VxMultiGamepadAnalogStick::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.addons.ui.VxMultiGamepadAnalogStick",
                               &VxMultiGamepad::staticProperties(),
                               &vxToParent<VxMultiGamepadAnalogStick, VxMultiGamepad>);
        VxPropertyRegistry::Builder<VxMultiGamepadAnalogStick>(reg)
            .object<StickInput>(
                "sInput", [](VxMultiGamepadAnalogStick& m) { return m.sInput.get(); },
                [](VxMultiGamepadAnalogStick& m, StickInput* s) { m.sInput = Ref<StickInput>(s); })
            .staticMethod("getStickInput", [](std::optional<String> name) {
                return name ? getStickInput(*name) : Ref<StickInput>();
            });
        return reg;
    }();
    return r;
}

}  // namespace vexel
