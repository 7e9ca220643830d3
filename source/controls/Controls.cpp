/*
 * Maps logical controls to keyboard keys and gamepad buttons. The constructor creates the actions,
 * registers them with the action set and loads the saved binds. boundOf is the table the rest
 * relies on: a direction stands for three actions (held, pressed, released) and any other control
 * for one, so binding a key to a direction feeds all three. Bindings live as inputs inside the
 * actions, and removal finds them by device and code. gamepadsAdded_ and keyboardScheme_ record
 * what was bound, for loadKeyBinds and copyFrom.
 */
#include "source/controls/Controls.h"

#include <algorithm>

#include "platform/core/Error.h"
#include "source/controls/KeyBinds.h"
#include "vexel/VxG.h"
#include "vexel/input/VxInputState.h"
#include "vexel/input/actions/VxActionInput.h"
#include "vexel/input/actions/VxActionManager.h"
#include "vexel/input/gamepad/VxGamepadInputID.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/system/frontEnds/InputFrontEnd.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

using vexel::VxActionInput;
using vexel::VxInputDevice;
using vexel::VxInputState;
using ID = vexel::VxGamepadInputID;

namespace {

Bool contains(const std::vector<Int>& list, Int v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

// Removes one occurrence at most; a value that is not in the list is no error.
void eraseFirst(std::vector<Int>& list, Int v) {
    auto it = std::find(list.begin(), list.end(), v);
    if (it != list.end()) list.erase(it);
}

// Walks the inputs from the last to the first, so removals keep the positions still to be
// visited, and takes out (without destroying) those the predicate picks.
template <class P>
void removeInputs(Controls::Action& action, P&& pick) {
    for (size_t i = action.inputs.size(); i-- > 0;) {
        // Covers a removal that shortened the list by more than one entry, which would leave this
        // index past the end.
        if (i >= action.inputs.size()) continue;
        // A counted reference of its own keeps the input alive while the action drops it.
        const Ref<VxActionInput> input = action.inputs[i];
        if (input && pick(*input)) action.remove(input);
    }
}

}  // namespace

// [SECTION] Construction

Controls::Controls(const String& name, KeyboardScheme) : VxActionSet(name) {
    auto make = [](const char* n) { return platform::makeRef<Action>(n); };
    _up = make("up");
    _left = make("left");
    _right = make("right");
    _down = make("down");
    _upP = make("up-press");
    _leftP = make("left-press");
    _rightP = make("right-press");
    _downP = make("down-press");
    _upR = make("up-release");
    _leftR = make("left-release");
    _rightR = make("right-release");
    _downR = make("down-release");
    _accept = make("accept");
    _back = make("back");
    _pause = make("pause");
    _reset = make("reset");
    _cheat = make("cheat");
    for (const Ref<Action>* a : {&_up, &_left, &_right, &_down, &_upP, &_leftP, &_rightP, &_downP, &_upR,
                                 &_leftR, &_rightR, &_downR, &_accept, &_back, &_pause, &_reset, &_cheat})
        add(*a);
    // Filled once the actions have been added to the set; checkByName and copyFrom find actions by
    // these lower-case names, such as "up-press".
    for (const Ref<Action>& a : digitalActions) byName_.emplace_back(a->name, a);
    // Has to come last, because binding goes through boundOf, which needs the actions to exist.
    loadKeyBinds();
}

// [SECTION] Binding table

Controls::Bound Controls::boundOf(Control control) const {
    // The three actions share the same keys and differ only in the trigger: a key bound to UP
    // drives "up" while down, "up-press" when it goes down and "up-release" when it comes up. The
    // pointers are borrowed; the members own the actions.
    auto direction = [](const Ref<Action>& held, const Ref<Action>& pressed, const Ref<Action>& released) {
        return Bound{
            {Binding{held.get(), VxInputState::PRESSED}, Binding{pressed.get(), VxInputState::JUST_PRESSED},
             Binding{released.get(), VxInputState::JUST_RELEASED}},
            3};
    };
    auto single = [](const Ref<Action>& a) {
        return Bound{{Binding{a.get(), VxInputState::JUST_PRESSED}}, 1};
    };
    switch (control) {
        case Control::UP: return direction(_up, _upP, _upR);
        case Control::LEFT: return direction(_left, _leftP, _leftR);
        case Control::RIGHT: return direction(_right, _rightP, _rightR);
        case Control::DOWN: return direction(_down, _downP, _downR);
        case Control::RESET: return single(_reset);
        case Control::ACCEPT: return single(_accept);
        case Control::BACK: return single(_back);
        case Control::PAUSE: return single(_pause);
        case Control::CHEAT: return single(_cheat);
    }
    // Reached only by a value outside the enum; its count of 0 makes getActionFromControl return
    // null.
    return Bound{};
}

Controls::Action* Controls::getActionFromControl(Control control) const {
    const Bound bound = boundOf(control);
    // The first item of a direction is its held action, so UP gives "up", not "up-press".
    return bound.count > 0 ? bound.items[0].action : nullptr;
}

// A name that no action has reads as not triggered.
Bool Controls::checkByName(const String& name) const {
    for (const auto& [n, action] : byName_)
        if (n == name) return action->check();
    return false;
}

// [SECTION] Keys and buttons

void Controls::bindKeys(Control control, const std::vector<Int>& keys) {
    // The trigger comes with each bound action, so one call with a key for LEFT sets up holding,
    // pressing and releasing.
    forEachBound(control, [&keys](Action& action, Int trigger) { addKeys(action, keys, trigger); });
}

void Controls::unbindKeys(Control control, const std::vector<Int>& keys) {
    // The trigger is ignored here: a key leaves an action whatever state it was bound to.
    forEachBound(control, [&keys](Action& action, Int) { removeKeys(action, keys); });
}

void Controls::bindButtons(Control control, Int gamepadID, const std::vector<Int>& buttons) {
    forEachBound(control,
                 [&](Action& action, Int trigger) { addButtons(action, buttons, trigger, gamepadID); });
}

void Controls::unbindButtons(Control control, Int gamepadID, const std::vector<Int>& buttons) {
    forEachBound(control, [&](Action& action, Int) { removeButtons(action, gamepadID, buttons); });
}

void Controls::replaceBinding(Control control, Device device, std::optional<Int> toAdd,
                              std::optional<Int> toRemove) {
    // Equal codes, or two empty ones, mean there is nothing to change. Past this point either side
    // may still be empty, which makes the call a plain add or a plain remove.
    if (toAdd == toRemove) return;
    if (device.kind == Device::Kind::Keys) {
        if (toRemove) unbindKeys(control, {*toRemove});
        if (toAdd) bindKeys(control, {*toAdd});
    } else {
        if (toRemove) unbindButtons(control, device.id, {*toRemove});
        if (toAdd) bindButtons(control, device.id, {*toAdd});
    }
}

// NONE entries are dropped, so a saved name without a key code simply binds nothing.
void Controls::addKeys(Action& action, const std::vector<Int>& keys, Int trigger) {
    for (Int key : keys)
        if (key != vexel::VxKey::NONE) action.addKey(key, trigger);
}

// The device is compared as well as the code, because a gamepad button may have the same number as
// a key.
void Controls::removeKeys(Action& action, const std::vector<Int>& keys) {
    removeInputs(action, [&keys](const VxActionInput& input) {
        return input.device == VxInputDevice::KEYBOARD && contains(keys, input.inputID);
    });
}

void Controls::addButtons(Action& action, const std::vector<Int>& buttons, Int trigger, Int gamepadID) {
    for (Int button : buttons)
        if (button != ID::NONE) action.addGamepad(button, trigger, gamepadID);
}

void Controls::removeButtons(Action& action, Int gamepadID, const std::vector<Int>& buttons) {
    // A gamepadID of -1 takes the buttons off every gamepad, through isGamepad.
    removeInputs(action, [&](const VxActionInput& input) {
        return isGamepad(input, gamepadID) && contains(buttons, input.inputID);
    });
}

// The device's id matters only for gamepads; all keyboard inputs count as one device.
Bool Controls::isDevice(const VxActionInput& input, Device device) {
    if (device.kind == Device::Kind::Keys) return input.device == VxInputDevice::KEYBOARD;
    return isGamepad(input, device.id);
}

// The -1 wildcard works one way: asking for -1 matches each gamepad input, but asking for 0 does
// not match an input whose own deviceID is -1.
Bool Controls::isGamepad(const VxActionInput& input, Int gamepadID) {
    return input.device == VxInputDevice::GAMEPAD && (gamepadID == -1 || gamepadID == input.deviceID);
}

// [SECTION] Gamepads and devices

void Controls::bindMap(Int gamepadID, const GamepadMap& map) {
    for (const auto& [control, buttons] : map) bindButtons(control, gamepadID, buttons);
}

void Controls::addGamepad(Int gamepadID, const GamepadMap& map) {
    // Erasing before appending keeps an id that was listed once from being listed twice; it moves
    // to the end. Buttons bound earlier for this gamepad stay, so a caller that wants to replace
    // them calls removeGamepad first.
    eraseFirst(gamepadsAdded_, gamepadID);
    gamepadsAdded_.push_back(gamepadID);
    bindMap(gamepadID, map);
}

void Controls::addGamepadLiteral(Int gamepadID, const GamepadMap& map) {
    gamepadsAdded_.push_back(gamepadID);
    bindMap(gamepadID, map);
}

// A fuller set than loadKeyBinds gives gamepad 0: directions also take the left stick and RESET
// gets a button. CHEAT gets none.
void Controls::addDefaultGamepad(Int gamepadID) {
    addGamepadLiteral(gamepadID, {{Control::ACCEPT, {ID::A}},
                                  {Control::BACK, {ID::B}},
                                  {Control::UP, {ID::DPAD_UP, ID::LEFT_STICK_DIGITAL_UP}},
                                  {Control::DOWN, {ID::DPAD_DOWN, ID::LEFT_STICK_DIGITAL_DOWN}},
                                  {Control::LEFT, {ID::DPAD_LEFT, ID::LEFT_STICK_DIGITAL_LEFT}},
                                  {Control::RIGHT, {ID::DPAD_RIGHT, ID::LEFT_STICK_DIGITAL_RIGHT}},
                                  {Control::PAUSE, {ID::START}},
                                  {Control::RESET, {ID::Y}}});
}

// Strips the gamepad's inputs from all digital actions directly rather than control by control, so
// it needs no list of the buttons that were bound.
void Controls::removeGamepad(Int gamepadID) {
    for (const Ref<Action>& action : digitalActions)
        if (action)
            removeInputs(*action,
                         [gamepadID](const VxActionInput& input) { return isGamepad(input, gamepadID); });
    eraseFirst(gamepadsAdded_, gamepadID);
}

// Takes out all keys whatever they were bound to, and leaves gamepad inputs in place.
void Controls::removeKeyboard() {
    for (const Ref<Action>& action : digitalActions)
        if (action)
            removeInputs(*action,
                         [](const VxActionInput& input) { return input.device == VxInputDevice::KEYBOARD; });
}

void Controls::removeDevice(Device device) {
    if (device.kind == Device::Kind::Keys)
        setKeyboardScheme(KeyboardScheme::None());
    else
        removeGamepad(device.id);
}

// [SECTION] Copies and schemes

void Controls::copyFrom(const Controls& other, std::optional<Device> device) {
    // Actions are paired by name, not by position. Inputs are added to those this set already has;
    // nothing is removed first.
    for (const auto& [name, source] : other.byName_) {
        Action* target = nullptr;
        for (const auto& [n, a] : byName_)
            if (n == name) target = a.get();
        // An action that exists only in the other set is skipped.
        if (!target) continue;
        for (const Ref<VxActionInput>& input : source->inputs)
            if (input && (!device || isDevice(*input, *device))) target->addGenericInput(input);
    }
    // Without a device everything is copied, so both records are merged: gamepad ids not yet
    // listed, then the keyboard scheme. With the keyboard as device only the scheme is merged.
    if (!device) {
        for (Int id : other.gamepadsAdded_)
            if (!contains(gamepadsAdded_, id)) gamepadsAdded_.push_back(id);
        mergeKeyboardScheme(other.keyboardScheme_);
    } else if (device->kind == Device::Kind::Keys) {
        mergeKeyboardScheme(other.keyboardScheme_);
    } else {
        gamepadsAdded_.push_back(device->id);
    }
}

void Controls::copyTo(Controls& other, std::optional<Device> device) const { other.copyFrom(*this, device); }

// An incoming None changes nothing, and a current None takes the incoming scheme. Any other pair
// becomes Custom, even two equal schemes, since the keys of both are then bound together.
void Controls::mergeKeyboardScheme(KeyboardScheme scheme) {
    if (scheme.kind == KeyboardScheme::Kind::None) return;
    keyboardScheme_ = keyboardScheme_.kind == KeyboardScheme::Kind::None ? scheme : KeyboardScheme::Custom();
}

void Controls::setKeyboardScheme(KeyboardScheme, Bool) { loadKeyBinds(); }

// Rebuilds the bindings from the saved names. The old inputs go first; otherwise each reload would
// stack another copy of every key on the actions.
void Controls::loadKeyBinds() {
    removeKeyboard();
    // The -1 matches every gamepad, so buttons of gamepads other than 0 go too, and this method
    // does not bind them again.
    if (!gamepadsAdded_.empty()) removeGamepad(-1);
    // Runs before any saved name is read below.
    KeyBinds::keyCheck();
    // The saved gamepad names always bind gamepad 0, connected or not.
    addGamepad(0, {{Control::UP, {KeyBinds::gamepadCode("gpupBind")}},
                   {Control::LEFT, {KeyBinds::gamepadCode("gpleftBind")}},
                   {Control::DOWN, {KeyBinds::gamepadCode("gpdownBind")}},
                   {Control::RIGHT, {KeyBinds::gamepadCode("gprightBind")}},
                   {Control::ACCEPT, {ID::A}},
                   {Control::BACK, {ID::B}},
                   {Control::PAUSE, {ID::START}}});
    using K = vexel::VxKey;
    // Each direction gets its saved key and its arrow, so the arrows work whatever the player has
    // chosen.
    bindKeys(Control::UP, {KeyBinds::keyCode("upBind"), K::UP});
    bindKeys(Control::DOWN, {KeyBinds::keyCode("downBind"), K::DOWN});
    bindKeys(Control::LEFT, {KeyBinds::keyCode("leftBind"), K::LEFT});
    bindKeys(Control::RIGHT, {KeyBinds::keyCode("rightBind"), K::RIGHT});
    bindKeys(Control::ACCEPT, {K::Z, K::ENTER});
    bindKeys(Control::BACK, {K::BACKSPACE, K::ESCAPE});
    // ENTER is also bound to ACCEPT and ESCAPE to BACK, so one press triggers both controls; the
    // screen reading them decides which one counts.
    bindKeys(Control::PAUSE, {K::P, K::ENTER, K::ESCAPE});
    // RESET has only its saved key here, with no fixed second key and no gamepad button. CHEAT is
    // left unbound.
    bindKeys(Control::RESET, {KeyBinds::keyCode("killBind")});
}

// [SECTION] Lists and labels

std::vector<Int> Controls::getInputsFor(Control control, Device device, std::vector<Int> list) const {
    // For a direction this is the held action alone. Its pressed and released partners get the
    // same codes from bindKeys and bindButtons, so reading them too would list each code three
    // times.
    const Action* action = getActionFromControl(control);
    // The list arrives by value and is extended, so a caller can chain calls to gather several
    // devices; with no action it comes back unchanged.
    if (!action) return list;
    for (const Ref<VxActionInput>& input : action->inputs) {
        if (!input) continue;
        if (device.kind == Device::Kind::Keys) {
            if (input->device == VxInputDevice::KEYBOARD) list.push_back(input->inputID);
        } else if (input->deviceID == device.id) {
            list.push_back(input->inputID);
        }
    }
    return list;
}

// Labels an action by its first input only: a key in square brackets, a gamepad button in round
// ones, "null" inside them when the code has no name. An action with no input gives an empty
// string, and any other device throws.
String Controls::getDialogueName(const Action& action) {
    if (action.inputs.empty() || !action.inputs.front()) return String();
    const VxActionInput& input = *action.inputs.front();
    switch (input.device) {
        case VxInputDevice::KEYBOARD: {
            const String name = vexel::VxKey::toString(input.inputID);
            return "[" + (name.empty() ? String("null") : name) + "]";
        }
        case VxInputDevice::GAMEPAD: return "(" + ID::toString(input.inputID).value_or("null") + ")";
        default: throw platform::Error(String("unhandled device: ") + vexel::vxInputDeviceName(input.device));
    }
}

String Controls::getDialogueNameFromToken(const String& token) const {
    String upper = token;
    // Only ASCII letters are raised, which is enough for the control names: "accept" becomes
    // "ACCEPT" and finds Control::ACCEPT. The error below still shows the token as it was written.
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const std::optional<Control> control = controlFromName(upper);
    if (!control) throw platform::Error("no such control: " + token);
    // The pointer is not null here, because boundOf has a case for every control that
    // controlFromName can return.
    return getDialogueName(*getActionFromControl(*control));
}

// [SECTION] Statics

vexel::VxActionManager* Controls::actionManager() {
    // Searches the engine's input list on each call instead of caching the manager, so no stale
    // pointer can remain; the first manager found wins.
    const vexel::InputFrontEnd* inputs = vexel::VxG::inputs.get();
    if (!inputs) return nullptr;
    for (const Ref<vexel::IVxInputManager>& m : inputs->list)
        if (auto* manager = dynamic_cast<vexel::VxActionManager*>(m.get())) return manager;
    return nullptr;
}

vexel::VxActionManager* Controls::init() {
    // An existing manager is reused, so repeated calls do not add a second one. Without an input
    // front end the result is null.
    if (vexel::VxActionManager* manager = actionManager()) return manager;
    if (!vexel::VxG::inputs) return nullptr;
    return vexel::VxG::inputs->add(platform::makeRef<vexel::VxActionManager>()).get();
}

// [SECTION] Members by name

const vexel::VxPropertyRegistry& Controls::staticProperties() {
    // Built once, on first use. The control states are registered read-only, so scripts can query
    // them by name but not assign them.
    static const vexel::VxPropertyRegistry r = [] {
        vexel::VxPropertyRegistry reg("Controls", &VxActionSet::staticProperties(),
                                      &vexel::vxToParent<Controls, VxActionSet>);
        vexel::VxPropertyRegistry::Builder<Controls>(reg)
            .readOnly("UP", &Controls::get_UP)
            .readOnly("LEFT", &Controls::get_LEFT)
            .readOnly("RIGHT", &Controls::get_RIGHT)
            .readOnly("DOWN", &Controls::get_DOWN)
            .readOnly("UP_P", &Controls::get_UP_P)
            .readOnly("LEFT_P", &Controls::get_LEFT_P)
            .readOnly("RIGHT_P", &Controls::get_RIGHT_P)
            .readOnly("DOWN_P", &Controls::get_DOWN_P)
            .readOnly("UP_R", &Controls::get_UP_R)
            .readOnly("LEFT_R", &Controls::get_LEFT_R)
            .readOnly("RIGHT_R", &Controls::get_RIGHT_R)
            .readOnly("DOWN_R", &Controls::get_DOWN_R)
            .readOnly("ACCEPT", &Controls::get_ACCEPT)
            .readOnly("BACK", &Controls::get_BACK)
            .readOnly("PAUSE", &Controls::get_PAUSE)
            .readOnly("RESET", &Controls::get_RESET)
            .readOnly("CHEAT", &Controls::get_CHEAT);
        return reg;
    }();
    return r;
}

}  // namespace game
