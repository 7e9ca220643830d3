/*
 * Owns an ordered list of action sets and a register that says which set each input device uses.
 * Sets are named by their position in the list, and changes to the list or the register end in
 * onChange, which has the register mark the active sets again; update then runs the register over
 * the list. The constructor hooks the manager to gamepad, Steam and state-switch events, and
 * destroy or the destructor unhooks it. destroy also clears register_, and a null register_ turns
 * the activation and event methods into no-ops.
 */
#include "vexel/input/actions/VxActionManager.h"

#include <algorithm>
#include <cctype>

#include "platform/core/Dynamic.h"
#include "vexel/VxG.h"
#include "vexel/input/actions/VxSteamController.h"
#include "vexel/input/gamepad/VxGamepadManager.h"
#include "vexel/input/gamepad/VxOrdinal.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"
#include "vexel/util/VxDestroyUtil.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

namespace {

// The manager whose handlers the Steam layer holds.
VxActionManager* steamHookOwner = nullptr;

VxInputDevice deviceOf(Int v) {
    // NONE + 1 serves as the number of devices, which holds only while NONE is the last
    // enumerator.
    return vxOrdinal<VxInputDevice>(v, static_cast<Int>(VxInputDevice::NONE) + 1, "device");
}

String lowerModelName(const VxGamepad& pad) {
    String n = vxGamepadModelName(pad.model);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char can hold.
    for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return n;
}

}  // namespace

VxActionManager::VxActionManager() : register_(makeRef<ActionSetRegister>()) {
    // The manager object is kept so that unhook removes the handlers from the same object they
    // were added to, even if VxG::gamepads has changed by then.
    gamepads_ = VxG::gamepads;
    if (gamepads_) {
        gamepads_->deviceConnected.add(this, &VxActionManager::onDeviceConnected);
        gamepads_->deviceDisconnected.add(this, &VxActionManager::onDeviceDisconnected);
    }
    // These are single slots, not lists: a manager built later replaces the handlers of an earlier
    // one. The lambdas hold a bare this, so they have to be cleared before the manager goes away.
    VxSteamController::onControllerConnect = [this] { updateSteamControllers(); };
    VxSteamController::onOriginUpdate = [this] { updateSteamOrigins(); };
    steamHookOwner = this;
    steamHooked_ = true;
    signals_ = VxG::signals;
    if (signals_) signals_->preStateSwitch.add(this, &VxActionManager::onStateSwitched);
}

VxActionManager::~VxActionManager() { unhook(); }

// Can run twice, as it does when destroy is followed by the destructor: each part clears its
// pointer or flag, and the second run finds nothing to undo.
void VxActionManager::unhook() {
    if (gamepads_) {
        gamepads_->deviceConnected.remove(this, &VxActionManager::onDeviceConnected);
        gamepads_->deviceDisconnected.remove(this, &VxActionManager::onDeviceDisconnected);
        gamepads_ = nullptr;
    }
    if (signals_) {
        signals_->preStateSwitch.remove(this, &VxActionManager::onStateSwitched);
        signals_ = nullptr;
    }
    // Only the current owner clears the slots. If A is built and then B, the owner is B, and
    // destroying A leaves B's handlers in place.
    if (steamHooked_ && steamHookOwner == this) {
        VxSteamController::onControllerConnect = nullptr;
        VxSteamController::onOriginUpdate = nullptr;
        steamHookOwner = nullptr;
    }
    steamHooked_ = false;
}

// [SECTION] Sets

void VxActionManager::activateSet(Int p, VxInputDevice device, Int deviceID) {
    if (!register_) return;
    register_->activate(p, device, deviceID);
    onChange();
}

// A failed action does not stop the rest; the result is false if at least one was not added.
Bool VxActionManager::addActions(const std::vector<Ref<VxAction>>& actions, Int p) {
    Bool all = true;
    for (const Ref<VxAction>& a : actions)
        if (!addAction(a, p)) all = false;
    return all;
}

// Adds to the set at position p, first making a default set if there are none. The position is
// checked after that, so on an empty manager p = 0 lands in the new set, while p = 2 still creates
// the set but returns false.
Bool VxActionManager::addAction(const Ref<VxAction>& action, Int p) {
    if (sets.empty() && register_) {
        defaultSet = makeRef<VxActionSet>("default");
        Int position = addSet(defaultSet);
        // Activated for all devices and ids, so actions added without any set-up do not need a
        // call to activateSet.
        register_->activate(position, VxInputDevice::ALL, VxInputDeviceID::ALL);
        onChange();
    }
    Bool added = false;
    if (p >= 0 && p < get_numSets()) added = sets[static_cast<size_t>(p)]->add(action);
    onChange();
    return added;
}

// Returns the new set's position, or -1 for null or a set already in the list. The set is only
// listed, not activated, and once one is present addAction no longer makes a default set.
Int VxActionManager::addSet(const Ref<VxActionSet>& set) {
    if (!set || std::find(sets.begin(), sets.end(), set) != sets.end()) return -1;
    sets.push_back(set);
    onChange();
    return get_numSets() - 1;
}

void VxActionManager::deactivateSet(Int p, Int deviceID) {
    if (!register_) return;
    // Deactivation is an activation with the device NONE, so the register handles both in one
    // place.
    register_->activate(p, VxInputDevice::NONE, deviceID);
    onChange();
}

// Afterwards the register is gone, so late events and activations return at once.
void VxActionManager::destroy() {
    VxDestroyUtil::destroyArray(sets);
    register_ = VxDestroyUtil::destroy(register_);
    unhook();
}

// Gives the first match. addSet compares objects and not names, so of two sets with the same name
// only the earlier is found.
Int VxActionManager::getSetIndex(const String& name) const {
    for (size_t i = 0; i < sets.size(); ++i)
        if (sets[i] && sets[i]->name == name) return static_cast<Int>(i);
    return -1;
}

String VxActionManager::getSetName(Int p) const {
    const VxActionSet* set = getSet(p);
    return set ? set->name : String();
}

// The pointer is borrowed from the list. A position out of range, including the -1 that stands for
// no set, gives null, which getSetActivatedForDevice relies on.
VxActionSet* VxActionManager::getSet(Int p) const {
    return p >= 0 && p < get_numSets() ? sets[static_cast<size_t>(p)].get() : nullptr;
}

// Looks up the position the register holds for a device and turns it into a set; q stays -1, and
// the result null, when nothing applies.
VxActionSet* VxActionManager::getSetActivatedForDevice(VxInputDevice device, Int id) const {
    const ActionSetRegister* r = register_.get();
    if (!r) return nullptr;
    // The per-device lists may be shorter than the id asked for, so an id beyond the end reads as
    // no set.
    auto entry = [](const std::vector<Int>& list, Int i) {
        return i >= 0 && static_cast<size_t>(i) < list.size() ? list[static_cast<size_t>(i)] : -1;
    };
    Int q = -1;
    switch (device) {
        case VxInputDevice::MOUSE: q = r->mouseSet; break;
        case VxInputDevice::KEYBOARD: q = r->keyboardSet; break;
        // For a given pad the all-pads set comes first: with gamepadAllSet 2 and gamepadSets {0,
        // 1}, id 1 gives 2, and with gamepadAllSet -1 it gives 1. FIRST_ACTIVE reads the per-pad
        // list only.
        case VxInputDevice::GAMEPAD:
            if (id == VxInputDeviceID::FIRST_ACTIVE)
                q = entry(r->gamepadSets, VxG::gamepads ? VxG::gamepads->getFirstActiveGamepadID() : -1);
            else if (id == VxInputDeviceID::ALL)
                q = r->gamepadAllSet;
            else if (id >= 0)
                q = r->gamepadAllSet != -1 ? r->gamepadAllSet : entry(r->gamepadSets, id);
            break;
        // As with a given pad, a set for all controllers hides the entry of a single one.
        case VxInputDevice::STEAM_CONTROLLER:
            if (id == VxInputDeviceID::NONE) break;
            if (id == VxInputDeviceID::ALL || r->steamControllerAllSet != -1)
                q = r->steamControllerAllSet;
            else if (id >= 0)
                q = entry(r->steamControllerSets, id);
            break;
        case VxInputDevice::ALL:
            if (id == VxInputDeviceID::ALL) q = r->gamepadAllSet;
            break;
        default: break;
    }
    return getSet(q);
}

// [SECTION] JSON

Int VxActionManager::initFromJson(const Dynamic& data, VxActionDigital::Callback digitalCallback,
                                  VxActionAnalog::Callback analogCallback) {
    // Null data and an absent or null "actionSets" are a quiet 0; a value of the wrong type is
    // traced as well. The sets read are added to those already there and still have to be
    // activated.
    if (data.is_null()) return 0;
    if (!data.is_object()) {
        VX_TRACE("VxActionManager", "initFromJson",
                 "the action-set data must be a JSON object, not " + platform::dynamicToString(data));
        return 0;
    }
    auto it = data.find("actionSets");
    if (it == data.end() || it->is_null()) return 0;
    if (!it->is_array()) {
        VX_TRACE("VxActionManager", "initFromJson", "\"actionSets\" must be an array; no set is read");
        return 0;
    }
    Int count = 0;
    for (const Dynamic& element : *it) {
        // An element that cannot be read is traced and skipped, so the later ones still load;
        // count covers only the sets that were added.
        Ref<VxActionSet> set = VxActionSet::fromJson(element, digitalCallback, analogCallback);
        if (!set) {
            VX_TRACE("VxActionManager", "initFromJson",
                     "skipped an element that is not an action set with a name: " +
                         platform::dynamicToString(element));
            continue;
        }
        if (addSet(set) != -1) ++count;
    }
    onChange();
    return count;
}

// Writes the name of each set and of its actions, analog and digital apart. The bindings of the
// actions and the register's activations are not written.
String VxActionManager::exportToJson() const {
    Dynamic list = Dynamic::array();
    for (const Ref<VxActionSet>& s : sets) {
        if (!s) continue;
        Dynamic set = Dynamic::object();
        set["name"] = s->name;
        set["analogActions"] = Dynamic::array();
        for (const Ref<VxActionAnalog>& a : s->analogActions)
            if (a) set["analogActions"].push_back(a->name);
        set["digitalActions"] = Dynamic::array();
        for (const Ref<VxActionDigital>& a : s->digitalActions)
            if (a) set["digitalActions"].push_back(a->name);
        list.push_back(std::move(set));
    }
    Dynamic data = Dynamic::object();
    data["actionSets"] = std::move(list);
    return data.dump(1, '\t');
}

// Takes a set out of the list and, if asked, destroys it; with destroy false the caller can go on
// using it. The sets behind it move down one position: after removing A from A, B, C, B is at 0.
Bool VxActionManager::removeSet(const Ref<VxActionSet>& given, Bool destroy) {
    // A copy: the argument may be an element of the list it is taken out of.
    Ref<VxActionSet> set = given;
    auto it = std::find(sets.begin(), sets.end(), set);
    if (!set || it == sets.end()) return false;
    sets.erase(it);
    if (destroy) set->destroy();
    onChange();
    return true;
}

// A position without a set gives false.
Bool VxActionManager::removeAction(const Ref<VxAction>& action, Int p) {
    Bool removed = false;
    if (VxActionSet* set = getSet(p)) removed = set->remove(action, true);
    onChange();
    return removed;
}

// The register's marks depend on both the list and the activations, so this has to follow a change
// to either. Without a register it does nothing.
void VxActionManager::onChange() {
    if (register_) register_->markActiveSets(sets);
}

void VxActionManager::update() {
    if (register_) register_->update(sets);
}

// [SECTION] Devices and state switches

void VxActionManager::onDeviceConnected(VxGamepad* gamepad) {
    if (!gamepad || !register_) return;
    // A connection is passed on whether or not a set is active for the pad, unlike a
    // disconnection.
    deviceConnected.dispatch(VxInputDevice::GAMEPAD, gamepad->id, lowerModelName(*gamepad));
}

void VxActionManager::onDeviceDisconnected(VxGamepad* gamepad) {
    if (!gamepad || !register_) return;
    // Listeners hear of a lost pad only if the set chosen for it is active.
    const VxActionSet* set = getSetActivatedForDevice(VxInputDevice::GAMEPAD, gamepad->id);
    if (set && set->active)
        deviceDisconnected.dispatch(VxInputDevice::GAMEPAD, gamepad->id, lowerModelName(*gamepad));
}

// Applies the reset policy before a state switch. Sets go out through removeSet, so each is
// destroyed and the marks are renewed.
void VxActionManager::onStateSwitched() {
    if (!register_) return;
    switch (resetOnStateSwitch) {
        case ResetPolicy::ALL_SETS:
            while (!sets.empty()) removeSet(sets.front(), true);
            // Dropped along with the list, so that the next addAction builds a new default set.
            defaultSet = nullptr;
            break;
        case ResetPolicy::DEFAULT_SET_ONLY:
            // removeSet leaves defaultSet as it is, so the default set may already be out of the
            // list; then only the reference is dropped and the set is not destroyed here.
            if (defaultSet && std::find(sets.begin(), sets.end(), defaultSet) != sets.end())
                removeSet(defaultSet, true);
            defaultSet = nullptr;
            break;
        case ResetPolicy::NONE: break;
    }
}

// Applies the right set to a newly connected controller before listeners are told. With a set for
// all controllers, that one is activated again for all; otherwise the controller's own set is,
// provided it is active.
void VxActionManager::onSteamConnected(Int handle) {
    if (!register_) return;
    if (register_->steamControllerAllSet == -1) {
        const VxActionSet* set = getSetActivatedForDevice(VxInputDevice::STEAM_CONTROLLER, handle);
        if (set && set->active) {
            register_->activate(getSetIndex(set->name), VxInputDevice::STEAM_CONTROLLER, handle);
            onChange();
        }
    } else {
        register_->activate(register_->steamControllerAllSet, VxInputDevice::STEAM_CONTROLLER,
                            VxInputDeviceID::ALL);
        onChange();
    }
    // No model name is given for Steam controllers, so the last argument is empty.
    deviceConnected.dispatch(VxInputDevice::STEAM_CONTROLLER, handle, "");
}

void VxActionManager::onSteamDisconnected(Int handle) {
    // A negative handle is one of the special ids or invalid, not a single controller, and is
    // ignored.
    if (handle < 0 || !register_) return;
    const VxActionSet* set = getSetActivatedForDevice(VxInputDevice::STEAM_CONTROLLER, handle);
    if (set && set->active) deviceDisconnected.dispatch(VxInputDevice::STEAM_CONTROLLER, handle, "");
}

// Makes the manager's properties and methods reachable by name. The lambdas adapt what cannot be
// bound directly: they turn integers into enums and fill in omitted arguments, such as position 0
// for addAction.
const VxPropertyRegistry& VxActionManager::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.input.actions.VxActionManager");
        VxPropertyRegistry::Builder<VxActionManager>(reg)
            .object<ActionSetRegister>("register", [](VxActionManager& m) { return m.register_.get(); })
            .object<VxActionSet>(
                "defaultSet", [](VxActionManager& m) { return m.defaultSet.get(); },
                [](VxActionManager& m, VxActionSet* s) { m.defaultSet = Ref<VxActionSet>(s); })
            .readOnly("numSets", &VxActionManager::get_numSets)
            .prop(
                "resetOnStateSwitch",
                [](VxActionManager& m) { return static_cast<Int>(m.resetOnStateSwitch); },
                [](VxActionManager& m, Int v) {
                    // 3 is the number of reset policies and has to grow with the enum.
                    m.resetOnStateSwitch = vxOrdinal<ResetPolicy>(v, 3, "resetOnStateSwitch");
                })
            .list("sets", &VxActionManager::sets)
            .method("activateSet", [](VxActionManager& m, Int p, Int device,
                                      Int deviceID) { m.activateSet(p, deviceOf(device), deviceID); })
            .method("addActions", &VxActionManager::addActions)
            .method("addAction", [](VxActionManager& m, Ref<VxAction> action,
                                    std::optional<Int> p) { return m.addAction(action, p.value_or(0)); })
            .method("addSet", &VxActionManager::addSet)
            .method("deactivateSet",
                    [](VxActionManager& m, Int p, std::optional<Int> deviceID) {
                        // Without an id the deactivation is for all device ids.
                        m.deactivateSet(p, deviceID.value_or(VxInputDeviceID::ALL));
                    })
            .method("destroy", &VxActionManager::destroy)
            .method("getSetIndex", &VxActionManager::getSetIndex)
            .method("getSetName", &VxActionManager::getSetName)
            .method("getSet", &VxActionManager::getSet)
            .method("getSetActivatedForDevice",
                    [](VxActionManager& m, Int device, std::optional<Int> deviceID) {
                        return m.getSetActivatedForDevice(deviceOf(device),
                                                          deviceID.value_or(VxInputDeviceID::ALL));
                    })
            .method("initFromJson",
                    [](VxActionManager& m, const Dynamic& data) { return m.initFromJson(data); })
            .method("exportToJson", &VxActionManager::exportToJson)
            .method("removeSet",
                    [](VxActionManager& m, Ref<VxActionSet> set, std::optional<Bool> destroy) {
                        // Destroys the set unless the caller says otherwise.
                        return m.removeSet(set, destroy.value_or(true));
                    })
            .method("removeAction", &VxActionManager::removeAction)
            .method("reset", &VxActionManager::reset)
            .method("get_numSets", &VxActionManager::get_numSets)
            .method("onChange", &VxActionManager::onChange)
            .method("onFocus", &VxActionManager::onFocus)
            .method("onFocusLost", &VxActionManager::onFocusLost)
            .method("onStateSwitched", &VxActionManager::onStateSwitched)
            .method("onSteamConnected", &VxActionManager::onSteamConnected)
            .method("onSteamDisconnected", &VxActionManager::onSteamDisconnected)
            .method("updateSteamControllers", &VxActionManager::updateSteamControllers)
            .method("updateSteamOrigins", &VxActionManager::updateSteamOrigins)
            .method("update", &VxActionManager::update);
        return reg;
    }();
    return r;
}

}  // namespace vexel
