#pragma once

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "source/controls/Control.h"
#include "source/controls/Device.h"
#include "source/controls/KeyboardScheme.h"
#include "vexel/input/actions/VxActionDigital.h"
#include "vexel/input/actions/VxActionSet.h"
#include "vexel/util/VxPropertyTarget.h"

namespace vexel {
class VxActionManager;
}

namespace game {

using platform::Bool;
using platform::Int;
using platform::Ref;
using platform::String;

// One player's logical inputs: seventeen digital actions of the engine (held, pressed and
// released for each direction; pressed for accept, back, pause, reset and cheat). Screens
// poll the properties (UP, UP_P, ACCEPT, ...) instead of looking at keys or buttons. Each
// Control feeds one or three of the actions; binding a key or button to a control adds one
// input per action it feeds. The set owns its actions, which never change after
// construction; only their inputs do. The bindings the game uses come from the save
// (loadKeyBinds), which the constructor runs last.
class Controls : public vexel::VxActionSet {
public:
    VX_PROPERTIES(Controls)

    using Action = vexel::VxActionDigital;
    // Buttons per control, in the order given.
    using GamepadMap = std::vector<std::pair<Control, std::vector<Int>>>;

    // The scheme is not used: the bindings come from the save.
    Controls(const String& name, KeyboardScheme scheme);

    // [SECTION] Properties: each the check of one action, answered from the tick's cache
    // after the first call of a tick.
    Bool get_UP() { return _up->check(); }
    Bool get_LEFT() { return _left->check(); }
    Bool get_RIGHT() { return _right->check(); }
    Bool get_DOWN() { return _down->check(); }
    Bool get_UP_P() { return _upP->check(); }
    Bool get_LEFT_P() { return _leftP->check(); }
    Bool get_RIGHT_P() { return _rightP->check(); }
    Bool get_DOWN_P() { return _downP->check(); }
    Bool get_UP_R() { return _upR->check(); }
    Bool get_LEFT_R() { return _leftR->check(); }
    Bool get_RIGHT_R() { return _rightR->check(); }
    Bool get_DOWN_R() { return _downR->check(); }
    Bool get_ACCEPT() { return _accept->check(); }
    Bool get_BACK() { return _back->check(); }
    Bool get_PAUSE() { return _pause->check(); }
    Bool get_RESET() { return _reset->check(); }
    Bool get_CHEAT() { return _cheat->check(); }

    // Every action under its name, in the set's order.
    const std::vector<std::pair<String, Ref<Action>>>& get_byName() const { return byName_; }
    // The gamepads bound through the add operations, in the order added (repeats kept).
    const std::vector<Int>& get_gamepadsAdded() const { return gamepadsAdded_; }
    KeyboardScheme get_keyboardScheme() const { return keyboardScheme_; }

    // [SECTION] Bindings
    // The action a control is read by (the held one for a direction).
    Action* getActionFromControl(Control control) const;
    // Calls f(action, trigger state) for each action the control feeds, in table order.
    template <class F>
    void forEachBound(Control control, F&& f) const {
        const Bound bound = boundOf(control);
        for (size_t i = 0; i < bound.count; ++i) f(*bound.items[i].action, bound.items[i].trigger);
    }
    // The check of the action of that name; false for a name the set lacks.
    Bool checkByName(const String& name) const;

    void bindKeys(Control control, const std::vector<Int>& keys);
    void unbindKeys(Control control, const std::vector<Int>& keys);
    void bindButtons(Control control, Int gamepadID, const std::vector<Int>& buttons);
    // Gamepad id -1 unbinds the buttons on every gamepad.
    void unbindButtons(Control control, Int gamepadID, const std::vector<Int>& buttons);
    // Removes one code and adds the other on the device; nothing when they are equal.
    void replaceBinding(Control control, Device device, std::optional<Int> toAdd,
                        std::optional<Int> toRemove);

    // Records the gamepad (moving an earlier record of it to the end) and binds the map.
    void addGamepad(Int gamepadID, const GamepadMap& map);
    // The same, recording the gamepad again even when it is recorded already.
    void addGamepadLiteral(Int gamepadID, const GamepadMap& map);
    void addDefaultGamepad(Int gamepadID);
    // The inputs of one gamepad, or of all for -1, go; the record forgets the first entry
    // of that id (for -1 only an entry -1, so real ids stay recorded).
    void removeGamepad(Int gamepadID = -1);
    void removeKeyboard();
    // The keyboard is bound again from the save rather than left unbound.
    void removeDevice(Device device);

    // Shares the other set's inputs (of one device, or all) with the actions of the same
    // names here.
    void copyFrom(const Controls& other, std::optional<Device> device = std::nullopt);
    void copyTo(Controls& other, std::optional<Device> device = std::nullopt) const;
    void mergeKeyboardScheme(KeyboardScheme scheme);
    // Reloads the saved bindings; both arguments are ignored.
    void setKeyboardScheme(KeyboardScheme scheme, Bool reset = true);
    // Drops every keyboard and gamepad input, repairs the saved names and binds them again.
    void loadKeyBinds();

    // The codes bound to the control's action on the device, appended to the list.
    std::vector<Int> getInputsFor(Control control, Device device, std::vector<Int> list = {}) const;
    // "[W]" for a key, "(A)" for a gamepad button: the action's first input; empty for an
    // action without inputs. An input of another device is an Error.
    static String getDialogueName(const Action& action);
    // The label of the control named by the token in any case; an unknown name is an Error.
    String getDialogueNameFromToken(const String& token) const;

    // [SECTION] Statics
    // The engine action manager the player slots register their sets with: the one in
    // VxG.inputs, made and registered on the first call. Null without an engine.
    static vexel::VxActionManager* init();
    // The action manager registered in VxG.inputs; null when there is none.
    static vexel::VxActionManager* actionManager();
    // Key code -1 (no key) is skipped, so it never binds "true while no key is down".
    static void addKeys(Action& action, const std::vector<Int>& keys, Int trigger);
    static void removeKeys(Action& action, const std::vector<Int>& keys);
    // Button id -1 (no button) is skipped.
    static void addButtons(Action& action, const std::vector<Int>& buttons, Int trigger, Int gamepadID);
    static void removeButtons(Action& action, Int gamepadID, const std::vector<Int>& buttons);
    static Bool isDevice(const vexel::VxActionInput& input, Device device);
    static Bool isGamepad(const vexel::VxActionInput& input, Int gamepadID);

private:
    struct Binding {
        Action* action = nullptr;
        Int trigger = 0;
    };
    struct Bound {
        std::array<Binding, 3> items{};
        size_t count = 0;
    };
    Bound boundOf(Control control) const;
    void bindMap(Int gamepadID, const GamepadMap& map);

    Ref<Action> _up, _left, _right, _down;
    Ref<Action> _upP, _leftP, _rightP, _downP;
    Ref<Action> _upR, _leftR, _rightR, _downR;
    Ref<Action> _accept, _back, _pause, _reset, _cheat;
    std::vector<std::pair<String, Ref<Action>>> byName_;
    std::vector<Int> gamepadsAdded_;
    KeyboardScheme keyboardScheme_ = KeyboardScheme::None();
};

}  // namespace game
