/*
 * Remembers which action set each input device uses and turns those choices into the active flags
 * of the sets. A choice is an index into the list of sets the caller passes in, with -1 for none;
 * it is checked against that list when used, not when stored. setActivate records choices,
 * markActiveSets rebuilds the flags from them, and update runs the sets. Gamepads and Steam
 * controllers have one choice for all devices and a list by device id, and the list counts only
 * while the common choice names no set.
 */
#include "vexel/input/actions/ActionSetRegister.h"

#include "vexel/input/gamepad/VxOrdinal.h"

#include "vexel/VxG.h"
#include "vexel/input/actions/VxSteamController.h"
#include "vexel/input/gamepad/VxGamepadManager.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

namespace {

using Sets = std::vector<Ref<VxActionSet>>;

// An index of -1, one past the end or one whose slot is null marks nothing, so choices may outlive
// a change in the list of sets.
void markIfNamed(const Sets& sets, Int q) {
    if (q >= 0 && static_cast<size_t>(q) < sets.size() && sets[static_cast<size_t>(q)])
        sets[static_cast<size_t>(q)]->active = true;
}

}  // namespace

ActionSetRegister::ActionSetRegister() { VxSteamController::init(); }

// Only the lists by device are emptied; the mouse, keyboard and common choices keep their values.
void ActionSetRegister::destroy() {
    gamepadSets.clear();
    steamControllerSets.clear();
}

// Stores one device's choice and is where the lists grow. A negative id is dropped silently; an id
// at or above MAX_DEVICES is traced and dropped, which bounds the memory a large id could claim.
void ActionSetRegister::write(std::vector<Int>& list, Int id, Int v, const char* which) {
    if (id < 0) return;
    if (id >= MAX_DEVICES) {
        VX_TRACE("ActionSetRegister", "setActivate",
                 String(which) + " id " + std::to_string(id) + " is not below " +
                     std::to_string(MAX_DEVICES) + "; the choice is ignored");
        return;
    }
    const size_t i = static_cast<size_t>(id);
    // Devices in the gap get -1, meaning no set: writing id 3 into an empty list leaves -1, -1,
    // -1, v.
    if (i >= list.size()) list.resize(i + 1, -1);
    list[i] = v;
}

void ActionSetRegister::setActivate(Int p, VxInputDevice device, Int id, Bool activate) {
    // Deactivating stores -1 whichever set was chosen before; p is then compared only where
    // clearSetFromArray is called.
    const Int v = activate ? p : -1;
    switch (device) {
        case VxInputDevice::MOUSE: mouseSet = v; break;
        case VxInputDevice::KEYBOARD: keyboardSet = v; break;
        case VxInputDevice::GAMEPAD:
            if (id == VxInputDeviceID::NONE) {
                // With the id NONE, p is taken out of every gamepad entry that holds it, whatever
                // activate says; the common choice is untouched.
                clearSetFromArray(p, gamepadSets);
            } else if (id == VxInputDeviceID::FIRST_ACTIVE) {
                Int first = VxG::gamepads ? VxG::gamepads->getFirstActiveGamepadID() : -1;
                // With no gamepad manager or no active gamepad there is no entry to write, and the
                // earlier choices stand.
                if (first != -1) write(gamepadSets, first, v, "gamepad");
            } else if (id == VxInputDeviceID::ALL) {
                // The single entries are cleared so that none of them comes back into force when
                // the common choice is later set to -1.
                for (Int& e : gamepadSets) e = -1;
                gamepadAllSet = v;
            } else {
                write(gamepadSets, id, v, "gamepad");
            }
            break;
        case VxInputDevice::STEAM_CONTROLLER:
            // Follows the same four cases as the gamepads, with the controller handle as the index
            // into the list.
            if (id == VxInputDeviceID::NONE) {
                clearSetFromArray(p, steamControllerSets);
            } else if (id == VxInputDeviceID::FIRST_ACTIVE) {
                Int first = VxSteamController::getFirstActiveHandle();
                if (first != -1) write(steamControllerSets, first, v, "Steam controller");
            } else if (id == VxInputDeviceID::ALL) {
                steamControllerAllSet = v;
                for (Int& e : steamControllerSets) e = -1;
            } else {
                write(steamControllerSets, id, v, "Steam controller");
            }
            break;
        // Reaches the mouse, keyboard and gamepads; Steam controller choices stay as they are. The
        // id matters only to the gamepad call.
        case VxInputDevice::ALL:
            setActivate(p, VxInputDevice::MOUSE, id, activate);
            setActivate(p, VxInputDevice::KEYBOARD, id, activate);
            setActivate(p, VxInputDevice::GAMEPAD, id, activate);
            break;
        // Choosing no device means deactivating on ALL, so the activate argument is ignored.
        case VxInputDevice::NONE: setActivate(p, VxInputDevice::ALL, id, false); break;
        default: break;
    }
}

// The flags must be cleared first, because syncDevice only ever sets them. A set ends up active if
// at least one device names it: with mouse and keyboard on 0, the gamepads' common choice on 2 and
// no other choices, sets 0 and 2 are active and set 1 is not.
void ActionSetRegister::markActiveSets(const Sets& sets) {
    for (const Ref<VxActionSet>& s : sets)
        if (s) s->active = false;
    syncDevice(VxInputDevice::MOUSE, sets);
    syncDevice(VxInputDevice::KEYBOARD, sets);
    syncDevice(VxInputDevice::GAMEPAD, sets);
    syncDevice(VxInputDevice::STEAM_CONTROLLER, sets);
}

void ActionSetRegister::syncDevice(VxInputDevice device, const Sets& sets) {
    // Tests the range only, so a common choice that points at a null slot still keeps the list by
    // device from being used.
    auto names = [&sets](Int q) { return q >= 0 && static_cast<size_t>(q) < sets.size(); };
    switch (device) {
        case VxInputDevice::MOUSE: markIfNamed(sets, mouseSet); break;
        case VxInputDevice::KEYBOARD: markIfNamed(sets, keyboardSet); break;
        case VxInputDevice::GAMEPAD:
            if (names(gamepadAllSet))
                markIfNamed(sets, gamepadAllSet);
            else
                for (Int q : gamepadSets) markIfNamed(sets, q);
            break;
        case VxInputDevice::STEAM_CONTROLLER:
            if (names(steamControllerAllSet))
                markIfNamed(sets, steamControllerAllSet);
            else
                for (Int q : steamControllerSets) markIfNamed(sets, q);
            break;
        default: break;
    }
}

void ActionSetRegister::update(const Sets& sets) {
    // A set's update may change the list: re-read its length, hold each set while it runs.
    for (size_t i = 0; i < sets.size(); ++i) {
        Ref<VxActionSet> s = sets[i];
        if (s) s->update();
    }
}

// Two running sums make the result depend on order as well as content: {1, 2} gives sums 3 and 4,
// so 4 * 256 + 3 = 1027, while {2, 1} gives 3 and 5, so 1283. Different lists can share a value,
// for example {} and {0}, both 0, so equal checksums do not prove equal lists.
Int ActionSetRegister::cheapChecksum(const std::vector<Int>& list) {
    int64_t s1 = 0;
    int64_t s2 = 0;
    for (Int e : list) {
        s1 = (s1 + e) % 255;
        s2 = (s2 + s1) % 255;
    }
    return static_cast<Int>(s2 * 256) | static_cast<Int>(s1);
}

void ActionSetRegister::changeSteamControllerActionSet(Int handle, Int p, const Sets& sets) {
    const Int current = VxSteamController::getCurrentActionSet(handle);
    // Leaves early when the controller is already on the set, so its set is not detached and
    // attached again.
    if (p == current) return;
    auto inList = [&sets](Int q) { return q >= 0 && static_cast<size_t>(q) < sets.size(); };
    // The old set lets go of the controller before the new one takes it. If p is outside the list,
    // such as -1, the controller is only detached.
    if (current != -1 && inList(current) && sets[static_cast<size_t>(current)])
        sets[static_cast<size_t>(current)]->attachSteamController(handle, false);
    if (inList(p) && sets[static_cast<size_t>(p)])
        sets[static_cast<size_t>(p)]->attachSteamController(handle, true);
}

// A p of -1 clears every entry, any other only its matches: clearing 2 from {2, 5, 2} leaves {-1,
// 5, -1}. The length stays, so device ids keep their positions.
void ActionSetRegister::clearSetFromArray(Int p, std::vector<Int>& list) {
    for (Int& e : list)
        if (p == -1 || e == p) e = -1;
}

namespace {
VxInputDevice deviceOf(Int v) {
    // The bound is one past NONE, so it has to move if an enumerator is ever added after NONE.
    return vxOrdinal<VxInputDevice>(v, static_cast<Int>(VxInputDevice::NONE) + 1, "device");
}
}  // namespace

// Built once, on the first call. Devices arrive as plain integers and pass through deviceOf before
// they reach the typed methods.
const VxPropertyRegistry& ActionSetRegister::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.input.actions._VxActionManager.ActionSetRegister");
        VxPropertyRegistry::Builder<ActionSetRegister>(reg)
            .field("mouseSet", &ActionSetRegister::mouseSet)
            .field("keyboardSet", &ActionSetRegister::keyboardSet)
            .field("gamepadAllSet", &ActionSetRegister::gamepadAllSet)
            .field("steamControllerAllSet", &ActionSetRegister::steamControllerAllSet)
            // The per-device lists are read-only: their writes go through setActivate, which
            // keeps them inside their bound.
            .readOnlyList(
                "gamepadSets", [](ActionSetRegister & r) -> const auto& { return r.gamepadSets; })
            .readOnlyList(
                "steamControllerSets",
                [](ActionSetRegister & r) -> const auto& { return r.steamControllerSets; })
            .method("destroy", &ActionSetRegister::destroy)
            .method("activate",
                    [](ActionSetRegister& r, Int p, Int device, std::optional<Int> deviceID) {
                        // A device id left out means the first active device, not all of them.
                        r.activate(p, deviceOf(device), deviceID.value_or(VxInputDeviceID::FIRST_ACTIVE));
                    })
            .method("setActivate",
                    [](ActionSetRegister& r, Int p, Int device, std::optional<Int> deviceID,
                       std::optional<Bool> activate) {
                        // Leaving out activate means true, so a call with just a set and a device
                        // switches the set on.
                        r.setActivate(p, deviceOf(device), deviceID.value_or(VxInputDeviceID::FIRST_ACTIVE),
                                      activate.value_or(true));
                    })
            .method("markActiveSets", &ActionSetRegister::markActiveSets)
            .method("update", &ActionSetRegister::update)
            .method("updateSteam", &ActionSetRegister::updateSteam)
            .method("updateSteamOrigins", &ActionSetRegister::updateSteamOrigins)
            .method("updateSteamInputs", &ActionSetRegister::updateSteamInputs)
            .method("syncDevice",
                    [](ActionSetRegister& r, Int device, const std::vector<Ref<VxActionSet>>& sets) {
                        r.syncDevice(deviceOf(device), sets);
                    })
            .method("changeSteamControllerActionSet", &ActionSetRegister::changeSteamControllerActionSet)
            .method("cheapChecksum", [](ActionSetRegister&, std::optional<std::vector<Int>> list) {
                // A list left out gives 0, the same as an empty one.
                return list ? ActionSetRegister::cheapChecksum(*list) : 0;
            });
        return reg;
    }();
    return r;
}

}  // namespace vexel
