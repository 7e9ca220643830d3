/*
 * Turns the platform's controller list and its add and remove events into pads, and answers
 * queries over them. A device's index in the platform list becomes its pad id, its name picks the
 * model, and createByID files the pad both by id and in the first free slot. Removal leaves null
 * holes in both lists, so the remaining pads keep their ids and slots and every loop has to skip
 * nulls. Ids and slots are separate numberings: getByID takes a slot, createByID and removeByID
 * take an id. Once destroy has run, no further device is accepted.
 */
#include "vexel/input/gamepad/VxGamepadManager.h"

#include <algorithm>
#include <cctype>

#include "vexel/util/VxDestroyUtil.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

using platform::GameInput;
using platform::GameInputDevice;
using platform::GameInputEvent;

// Null until a manager is constructed or set_gameInput is called; each manager then keeps its own
// reference in listening_.
Ref<GameInput> VxGamepadManager::_gameInput;

VxGamepadManager::VxGamepadManager() {
    if (!_gameInput) _gameInput = GameInput::createDefault();
    // The manager's own reference makes unlisten work on the service it registered with, even
    // after set_gameInput has replaced the shared one.
    listening_ = _gameInput;
    // The last argument, this, is the key unlisten passes to remove the handler. The lambda
    // captures the raw this, so it must not stay registered after the manager is gone.
    listening_->addEventListener(
        GameInputEvent::DEVICE_ADDED, [this](platform::Event& e) { onDeviceAdded(e); }, 0, this);
    listening_->addEventListener(
        GameInputEvent::DEVICE_REMOVED, [this](platform::Event& e) { onDeviceRemoved(e); }, 0, this);
    for (Int i = 0; i < listening_->get_numDevices(); ++i) addGamepad(listening_->getDeviceAt(i));
}

VxGamepadManager::~VxGamepadManager() { unlisten(); }

void VxGamepadManager::unlisten() {
    // Clearing listening_ at the end makes a second call a no-op, as when the destructor runs
    // after destroy.
    if (!listening_) return;
    listening_->removeEventListener(GameInputEvent::DEVICE_ADDED, this);
    listening_->removeEventListener(GameInputEvent::DEVICE_REMOVED, this);
    listening_ = nullptr;
}

Int VxGamepadManager::get_numActiveGamepads() const {
    // Counts the non-null entries, since the list's size includes holes: a lone pad with id 3
    // gives size 4 but a count of 1.
    return static_cast<Int>(
        std::count_if(_gamepads.begin(), _gamepads.end(), [](const Ref<VxGamepad>& p) { return bool(p); }));
}

// [SECTION] Input manager

void VxGamepadManager::destroy() {
    // Set before the pads go, so that addGamepad refuses any device reported while they are being
    // destroyed.
    destroyed_ = true;
    VxDestroyUtil::destroyArray(_gamepads);
    firstActive = nullptr;
    lastActive = nullptr;
    unlisten();
}

void VxGamepadManager::reset() {
    // Goes by index and reads the size again on each pass, so the loop stays valid if the list
    // grows during a pad's call.
    for (size_t i = 0; i < _gamepads.size(); ++i)
        if (VxGamepad* pad = _gamepads[i].get()) pad->reset();
}

void VxGamepadManager::update() {
    for (size_t i = 0; i < _gamepads.size(); ++i)
        if (VxGamepad* pad = _gamepads[i].get()) pad->update();
}

// [SECTION] Devices

void VxGamepadManager::onDeviceAdded(platform::Event& event) {
    // An event of another type gives null from the cast and is ignored.
    if (auto* e = dynamic_cast<GameInputEvent*>(&event)) addGamepad(e->device.get());
}

void VxGamepadManager::onDeviceRemoved(platform::Event& event) {
    if (auto* e = dynamic_cast<GameInputEvent*>(&event)) removeGamepad(e->device.get());
}

void VxGamepadManager::addGamepad(GameInputDevice* device) {
    if (!device || destroyed_) return;
    device->enabled = true;
    // The index in the platform's list serves as the pad id; -1 means the service doesn't list the
    // device, and no pad is made.
    Int id = findGamepadIndex(device);
    if (id < 0) return;
    Ref<VxGamepad> pad = createByID(id, getModelFromDeviceName(device->name));
    if (!pad) return;
    // Attached before the dispatch, so listeners to deviceConnected already find the device on the
    // pad.
    pad->set_device(Ref<GameInputDevice>(device));
    deviceConnected.dispatch(pad.get());
}

void VxGamepadManager::removeGamepad(GameInputDevice* device) {
    // The starting size keeps out pads appended by deviceDisconnected listeners during the loop,
    // and the second bound covers a list that got shorter meanwhile.
    const size_t n = _gamepads.size();
    for (size_t i = 0; i < n && i < _gamepads.size(); ++i) {
        const VxGamepad* pad = _gamepads[i].get();
        if (pad && pad->get_device().get() == device) removeByID(static_cast<Int>(i));
    }
}

Ref<VxGamepad> VxGamepadManager::createByID(Int id, VxGamepadModel model) {
    if (id < 0 || id >= MAX_GAMEPADS) {
        VX_TRACE("VxGamepadManager", "createByID",
                 "pad id " + std::to_string(id) + " is outside 0.." + std::to_string(MAX_GAMEPADS - 1) +
                     "; no pad is made");
        return nullptr;
    }
    const size_t i = static_cast<size_t>(id);
    // An id beyond the current size counts as missing. When the pad already exists it is returned
    // as it is, and the model argument is not used.
    Ref<VxGamepad> pad = i < _gamepads.size() ? _gamepads[i] : nullptr;
    if (!pad) {
        pad = makeRef<VxGamepad>(id, this, model);
        // Grows just enough to index by id, filling the gap with nulls. With both lists empty, id
        // 3 gives four entries with 0..2 null, while the pad takes slot 0, so getByID(0) finds it
        // and getByID(3) returns null.
        if (i >= _gamepads.size()) _gamepads.resize(i + 1);
        _gamepads[i] = pad;
        // Reusing the first hole keeps slot numbers low: if slots 0 and 1 are taken and the pad in
        // 0 leaves, the next new pad gets slot 0.
        auto hole = std::find(_activeGamepads.begin(), _activeGamepads.end(), nullptr);
        if (hole != _activeGamepads.end())
            *hole = pad;
        else
            _activeGamepads.push_back(pad);
    }
    // Updated for an existing pad too, whereas firstActive is filled only while it is null.
    lastActive = pad;
    if (!firstActive) firstActive = pad;
    return pad;
}

void VxGamepadManager::removeByID(Int id) {
    if (id < 0 || static_cast<size_t>(id) >= _gamepads.size()) return;
    // This local reference keeps the pad alive through the dispatch and destroy below, after both
    // lists have let go of it.
    Ref<VxGamepad> pad = _gamepads[static_cast<size_t>(id)];
    if (pad) {
        // Both list entries are emptied before the dispatch, so listeners querying the manager no
        // longer find the pad there; firstActive and lastActive may still hold it until the end.
        _gamepads[static_cast<size_t>(id)] = nullptr;
        auto slot = std::find(_activeGamepads.begin(), _activeGamepads.end(), pad);
        if (slot != _activeGamepads.end()) {
            *slot = nullptr;
            deviceDisconnected.dispatch(pad.get());
        }
        // Comes after the dispatch, so listeners get the pad before it is torn down.
        pad->destroy();
    }
    if (lastActive == pad) lastActive = nullptr;
    if (firstActive == pad) firstActive = nullptr;
}

Int VxGamepadManager::findGamepadIndex(const GameInputDevice* device) const {
    if (!device || !listening_) return -1;
    // Compares device pointers, not names, so two identical controllers get different indices.
    for (Int i = 0; i < listening_->get_numDevices(); ++i)
        if (listening_->getDeviceAt(i) == device) return i;
    return -1;
}

VxGamepadModel VxGamepadManager::getModelFromDeviceName(const std::optional<String>& name) {
    if (!name) return VxGamepadModel::UNKNOWN;
    String n;
    n.reserve(name->size());
    for (char c : *name) {
        // Hyphens and underscores are dropped but spaces stay, so the search strings below must be
        // lower case without either: "Joy-Con (R)" becomes "joycon (r)" and matches
        // SWITCH_JOYCON_RIGHT.
        if (c == '-' || c == '_') continue;
        // The cast to unsigned char is required because tolower is undefined for negative values
        // other than EOF, which bytes above 127 can give where char is signed.
        n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    auto has = [&n](const char* s) { return n.find(s) != String::npos; };
    // The first match wins, so the order of these tests matters: a name holding both "logitech"
    // and "xinput" gives LOGITECH. No test yields PSVITA.
    if (has("ouya")) return VxGamepadModel::OUYA;
    if (has("wireless controller") || has("ps4")) return VxGamepadModel::PS4;
    if (has("logitech")) return VxGamepadModel::LOGITECH;
    if ((has("xbox") && has("360")) || has("xinput")) return VxGamepadModel::XINPUT;
    if (has("nintendo rvlcnt01tr") || has("nintendo rvlcnt01")) return VxGamepadModel::WII_REMOTE;
    if (has("mayflash wiimote pc adapter")) return VxGamepadModel::MAYFLASH_WII_REMOTE;
    if (has("pro controller") || has("joycon l+r")) return VxGamepadModel::SWITCH_PRO;
    if (has("joycon (l)")) return VxGamepadModel::SWITCH_JOYCON_LEFT;
    if (has("joycon (r)")) return VxGamepadModel::SWITCH_JOYCON_RIGHT;
    if (has("mfi")) return VxGamepadModel::MFI;
    return VxGamepadModel::UNKNOWN;
}

// [SECTION] Queries

VxGamepad* VxGamepadManager::getByID(Int id) const {
    if (id < 0 || static_cast<size_t>(id) >= _activeGamepads.size()) return nullptr;
    return _activeGamepads[static_cast<size_t>(id)].get();
}

VxGamepad* VxGamepadManager::getFirstActiveGamepad() const {
    // "Active" here means having input now, unlike in _activeGamepads, which also holds idle pads.
    for (const Ref<VxGamepad>& pad : _gamepads)
        if (pad && pad->anyInput()) return pad.get();
    return nullptr;
}

Int VxGamepadManager::getFirstActiveGamepadID() const {
    const VxGamepad* pad = getFirstActiveGamepad();
    return pad ? pad->id : -1;
}

std::vector<Ref<VxGamepad>>& VxGamepadManager::getActiveGamepads(std::vector<Ref<VxGamepad>>& output) const {
    for (const Ref<VxGamepad>& pad : _gamepads)
        if (pad && pad->anyInput()) output.push_back(pad);
    return output;
}

std::vector<Ref<VxGamepad>> VxGamepadManager::getActiveGamepads() const {
    std::vector<Ref<VxGamepad>> output;
    // The inner call returns a reference to output, so without the move the vector would be
    // copied.
    return std::move(getActiveGamepads(output));
}

std::vector<Int>& VxGamepadManager::getActiveGamepadIDs(std::vector<Int>& output) const {
    for (const Ref<VxGamepad>& pad : _gamepads)
        if (pad && pad->anyInput()) output.push_back(pad->id);
    return output;
}

std::vector<Int> VxGamepadManager::getActiveGamepadIDs() const {
    std::vector<Int> output;
    return std::move(getActiveGamepadIDs(output));
}

Bool VxGamepadManager::anyButton(Int state) const {
    for (const Ref<VxGamepad>& pad : _gamepads)
        if (pad && pad->anyButton(state)) return true;
    return false;
}

Bool VxGamepadManager::anyInput() const {
    for (const Ref<VxGamepad>& pad : _gamepads)
        if (pad && pad->anyInput()) return true;
    return false;
}

Bool VxGamepadManager::anyHasState(Int id, Int state) const {
    for (const Ref<VxGamepad>& pad : _gamepads) {
        if (!pad) continue;
        // ANY and NONE are handled before the mapping, since they stand for no single control.
        // With one idle pad and one with a pressed button, both ANY and NONE are true for PRESSED;
        // with no pads, every id gives false.
        if (id == VxGamepadInputID::ANY) {
            if (pad->anyButton(state)) return true;
        } else if (id == VxGamepadInputID::NONE) {
            if (!pad->anyButton(state)) return true;
        } else if (pad->checkStatusRaw(pad->mapping->getRawID(id), state)) {
            return true;
        }
    }
    return false;
}

Float VxGamepadManager::anyMovedXAxis(const VxGamepadAnalogStick* stick) const {
    for (const Ref<VxGamepad>& pad : _gamepads) {
        if (!pad) continue;
        // The first non-zero value wins, not the largest: 0.2 on pad 0 hides -0.9 on pad 1.
        if (Float v = pad->getAnalogXAxisValue(stick); v != 0) return v;
    }
    return 0;
}

Float VxGamepadManager::anyMovedYAxis(const VxGamepadAnalogStick* stick) const {
    for (const Ref<VxGamepad>& pad : _gamepads) {
        if (!pad) continue;
        if (Float v = pad->getAnalogYAxisValue(stick); v != 0) return v;
    }
    return 0;
}

// [SECTION] Members by name

const VxPropertyRegistry& VxGamepadManager::staticProperties() {
    // Built on the first call and shared afterwards; initialisation of a local static is
    // thread-safe.
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.input.gamepad.VxGamepadManager");
        // Lambdas stand in where a plain member pointer won't do: for overloaded names such as
        // getActiveGamepads, and for optional arguments.
        VxPropertyRegistry::Builder<VxGamepadManager>(reg)
            .object<VxGamepad>(
                "firstActive", [](VxGamepadManager& m) { return m.firstActive.get(); },
                [](VxGamepadManager& m, VxGamepad* p) { m.firstActive = Ref<VxGamepad>(p); })
            .object<VxGamepad>(
                "lastActive", [](VxGamepadManager& m) { return m.lastActive.get(); },
                [](VxGamepadManager& m, VxGamepad* p) { m.lastActive = Ref<VxGamepad>(p); })
            .readOnly("numActiveGamepads", &VxGamepadManager::get_numActiveGamepads)
            .field("globalDeadZone", &VxGamepadManager::globalDeadZone)
            // Both lists are the manager's index of its pads and stay read-only.
            .readOnlyList(
                "_gamepads", [](VxGamepadManager & m) -> const auto& { return m._gamepads; })
            .readOnlyList(
                "_activeGamepads", [](VxGamepadManager & m) -> const auto& { return m._activeGamepads; })
            .method("get_numActiveGamepads", &VxGamepadManager::get_numActiveGamepads)
            .method("destroy", &VxGamepadManager::destroy)
            .method("reset", &VxGamepadManager::reset)
            .method("update", &VxGamepadManager::update)
            .method("onFocus", &VxGamepadManager::onFocus)
            .method("onFocusLost", &VxGamepadManager::onFocusLost)
            .method("removeByID", &VxGamepadManager::removeByID)
            .method("getModelFromDeviceName",
                    [](VxGamepadManager&, std::optional<String> name) {
                        // Callers by name receive the ordinal, so reordering VxGamepadModel
                        // changes what they get.
                        return static_cast<Int>(getModelFromDeviceName(name));
                    })
            .method("getByID", &VxGamepadManager::getByID)
            .method("getFirstActiveGamepad", &VxGamepadManager::getFirstActiveGamepad)
            .method("getFirstActiveGamepadID", &VxGamepadManager::getFirstActiveGamepadID)
            .method("getActiveGamepads", [](VxGamepadManager& m) { return m.getActiveGamepads(); })
            .method("getActiveGamepadIDs", [](VxGamepadManager& m) { return m.getActiveGamepadIDs(); })
            .method("anyButton",
                    [](VxGamepadManager& m, std::optional<Int> state) {
                        // A member pointer doesn't carry default arguments, so the PRESSED default
                        // from the declaration is repeated here.
                        return m.anyButton(state.value_or(VxInputState::PRESSED));
                    })
            .method("anyInput", &VxGamepadManager::anyInput)
            .method("anyHasState", &VxGamepadManager::anyHasState)
            .method("anyPressed", &VxGamepadManager::anyPressed)
            .method("anyJustPressed", &VxGamepadManager::anyJustPressed)
            .method("anyJustReleased", &VxGamepadManager::anyJustReleased)
            .method("anyMovedXAxis",
                    [](VxGamepadManager& m, VxGamepadAnalogStick* stick) { return m.anyMovedXAxis(stick); })
            .method("anyMovedYAxis",
                    [](VxGamepadManager& m, VxGamepadAnalogStick* stick) { return m.anyMovedYAxis(stick); });
        return reg;
    }();
    return r;
}

}  // namespace vexel
