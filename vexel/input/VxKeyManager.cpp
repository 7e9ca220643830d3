/*
 * Turns keyboard events of a stage into per-step key states. An event goes through onKeyEvent to
 * onKeyDown or onKeyUp, which resolve its code, may stop its propagation and, while enabled, pass
 * it to updateKeyStates. That presses or releases the key's input, or parks the release in
 * _releaseDue when no step has seen the press yet. update, called once per step, first settles
 * parked releases and then advances the inputs. _keyListArray serves walks over the keys,
 * _keyListMap the lookup by code.
 */
#include "vexel/input/VxKeyManager.h"

#include <algorithm>

#include "platform/display/Stage.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/input/keyboard/VxKeyList.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

namespace {
// Relies on the four states being consecutive, from -1 to 2.
Bool isState(Int s) { return s >= VxInputState::JUST_RELEASED && s <= VxInputState::JUST_PRESSED; }
}  // namespace

// The cast sends negative codes to others_: -1 becomes 4294967295, which is beyond direct_. A null
// input empties the slot or erases the entry.
void VxKeyManager::KeyMap::set(Int code, Ref<VxInput> input) {
    if (static_cast<uint32_t>(code) < direct_.size())
        direct_[static_cast<size_t>(code)] = std::move(input);
    else if (input)
        others_[code] = std::move(input);
    else
        others_.erase(code);
}

void VxKeyManager::KeyMap::clear() {
    // The slots are emptied, not removed, because set compares codes with the size of direct_.
    for (auto& slot : direct_) slot = nullptr;
    others_.clear();
}

// Without a stage no listeners are added, and key states change only through direct calls. Passing
// this as the last argument lets the destructor remove exactly these listeners.
VxKeyManager::VxKeyManager(const CreateKeyList& createKeyList, platform::Stage* stage) : _stage(stage) {
    if (_stage) {
        _stage->addEventListener(
            platform::KeyboardEvent::KEY_DOWN, [this](platform::Event& e) { onKeyEvent(e, true); }, 0, this);
        _stage->addEventListener(
            platform::KeyboardEvent::KEY_UP, [this](platform::Event& e) { onKeyEvent(e, false); }, 0, this);
    }
    _releaseDue.reserve(16);
    if (createKeyList) {
        // The factory gets a manager still under construction, so it should do no more than keep
        // the pointer.
        pressed = createKeyList(VxInputState::PRESSED, this);
        released = createKeyList(VxInputState::RELEASED, this);
        justPressed = createKeyList(VxInputState::JUST_PRESSED, this);
        justReleased = createKeyList(VxInputState::JUST_RELEASED, this);
    }
}

VxKeyManager::~VxKeyManager() {
    // The stage may outlive the manager: its listeners must not call into freed memory.
    if (_stage) {
        _stage->removeEventListener(platform::KeyboardEvent::KEY_DOWN, this);
        _stage->removeEventListener(platform::KeyboardEvent::KEY_UP, this);
    }
}

void VxKeyManager::onKeyEvent(platform::Event& event, Bool down) {
    auto* key = dynamic_cast<platform::KeyboardEvent*>(&event);
    if (!key) return;
    if (down)
        onKeyDown(*key);
    else
        onKeyUp(*key);
}

// List and map share one input object. Add a code only once: a second call would leave the earlier
// input in the list while the map holds the new one.
void VxKeyManager::addKey(Int code) {
    auto input = makeRef<VxInput>(code);
    _keyListArray.push_back(input);
    _keyListMap.set(code, input);
}

Int VxKeyManager::resolveKeyCode(const platform::KeyboardEvent& event) {
    return static_cast<Int>(event.keyCode);
}

void VxKeyManager::onKeyDown(platform::KeyboardEvent& event) {
    Int code = resolveKeyCode(event);
    // Done before the test of enabled, so a disabled manager still stops the propagation of the
    // keys in preventDefaultKeys.
    handlePreventDefaultKeys(code, event);
    if (enabled) updateKeyStates(code, true);
}

void VxKeyManager::onKeyUp(platform::KeyboardEvent& event) {
    Int code = resolveKeyCode(event);
    handlePreventDefaultKeys(code, event);
    if (enabled) updateKeyStates(code, false);
}

void VxKeyManager::updateKeyStates(Int key, Bool down) {
    VxInput* input = getKey(key);
    if (!input) return;
    auto due = std::find_if(_releaseDue.begin(), _releaseDue.end(),
                            [input](const Ref<VxInput>& k) { return k.get() == input; });
    // True between a press and the next update, since update sets last to JUST_PRESSED as well.
    // Only then has no step seen the press.
    const Bool unseen =
        input->current == VxInputState::JUST_PRESSED && input->last != VxInputState::JUST_PRESSED;
    if (down) {
        if (due == _releaseDue.end()) {
            input->press();
            return;
        }
        _releaseDue.erase(due);
        // Struck again before any step saw the tap, it is still that one press; after a
        // step saw it, the new press is what the next step sees.
        if (!unseen) {
            // The release in between is needed: press on a key that is still down would give
            // PRESSED, but after JUST_RELEASED it gives JUST_PRESSED again.
            input->release();
            input->press();
        }
        return;
    }
    // Releasing an unseen press at once would hide the tap from the game. Instead the first update
    // shows JUST_PRESSED, the second JUST_RELEASED and the third RELEASED. A key is queued only
    // once.
    if (!unseen) {
        input->release();
    } else if (due == _releaseDue.end()) {
        _releaseDue.emplace_back(input);
    }
}

void VxKeyManager::handlePreventDefaultKeys(Int key, platform::KeyboardEvent& event) {
    // Only keys with an input can be held back; a listed code without one is ignored.
    VxInput* input = getKey(key);
    if (!input) return;
    if (std::find(preventDefaultKeys.begin(), preventDefaultKeys.end(), input->ID) ==
        preventDefaultKeys.end())
        return;
    event.stopImmediatePropagation();
    event.stopPropagation();
}

Bool VxKeyManager::anyKeyHas(Int state) const {
    for (const auto& k : _keyListArray)
        if (k && k->hasState(state)) return true;
    return false;
}

Bool VxKeyManager::checkStatus(Int key, Int state) const {
    // ANY and NONE stand for all keys and have no input of their own. Without the range test, NONE
    // would be true for a state such as 5, which no key can match.
    if (key == VxKey::ANY) return isState(state) && anyKeyHas(state);
    if (key == VxKey::NONE) return isState(state) && !anyKeyHas(state);
    return checkStatusUnsafe(key, state);
}

// First in the order the keys were added, not in time. A key at JUST_PRESSED counts as pressed; -1
// means none.
Int VxKeyManager::firstPressed() const {
    for (const auto& k : _keyListArray)
        if (k && k->hasState(VxInputState::PRESSED)) return k->ID;
    return -1;
}

Int VxKeyManager::firstJustPressed() const {
    for (const auto& k : _keyListArray)
        if (k && k->current == VxInputState::JUST_PRESSED) return k->ID;
    return -1;
}

Int VxKeyManager::firstJustReleased() const {
    for (const auto& k : _keyListArray)
        if (k && k->current == VxInputState::JUST_RELEASED) return k->ID;
    return -1;
}

// The vector is a snapshot, but its inputs are the manager's own, so their states go on changing.
std::vector<Ref<VxInput>> VxKeyManager::getIsDown() const {
    std::vector<Ref<VxInput>> down;
    for (const auto& k : _keyListArray)
        if (k && k->hasState(VxInputState::PRESSED)) down.push_back(k);
    return down;
}

Bool VxKeyManager::inKeyArray(std::span<const Int> keys, const platform::KeyboardEvent& event) {
    Int code = resolveKeyCode(event);
    // ANY in the list matches whatever key the event carries; an empty list matches none.
    for (Int k : keys)
        if (k == code || k == VxKey::ANY) return true;
    return false;
}

void VxKeyManager::update() {
    // A waiting release happens once a step has seen the press (and is dropped when
    // something else moved the key meanwhile).
    std::erase_if(_releaseDue, [](const Ref<VxInput>& k) {
        if (k->current != VxInputState::JUST_PRESSED) return true;
        if (k->last != VxInputState::JUST_PRESSED) return false;
        // Runs before the inputs advance, so this step already sees JUST_RELEASED. Done after the
        // loop below, it would end a fresh tap before the game saw it.
        k->release();
        return true;
    });
    // Key inputs are plain inputs (addKey makes them): the call needs no dispatch.
    for (const auto& k : _keyListArray)
        if (k) k->VxInput::update();
}

// Uses release, not the input's own reset, so a held key passes through JUST_RELEASED. Parked
// releases are dropped first, as each key is released here anyway.
void VxKeyManager::reset() {
    _releaseDue.clear();
    for (const auto& k : _keyListArray)
        if (k) k->release();
}

// Drops the inputs only; the stage listeners stay until the destructor takes them off.
void VxKeyManager::destroy() {
    _releaseDue.clear();
    _keyListArray.clear();
    _keyListMap.clear();
}

const VxPropertyRegistry& VxKeyManager::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg(vxClassName);
        VxPropertyRegistry::Builder<VxKeyManager>(reg)
            .field("enabled", &VxKeyManager::enabled)
            .list("preventDefaultKeys", &VxKeyManager::preventDefaultKeys)
            // Game code reads the lists without a test: they may be replaced, not nulled.
            .object<VxKeyList>(
                "pressed", [](VxKeyManager& m) { return m.pressed.get(); },
                [](VxKeyManager& m, VxKeyList* l) { m.pressed = Ref<VxKeyList>(l); }, false)
            .object<VxKeyList>(
                "justPressed", [](VxKeyManager& m) { return m.justPressed.get(); },
                [](VxKeyManager& m, VxKeyList* l) { m.justPressed = Ref<VxKeyList>(l); }, false)
            .object<VxKeyList>(
                "released", [](VxKeyManager& m) { return m.released.get(); },
                [](VxKeyManager& m, VxKeyList* l) { m.released = Ref<VxKeyList>(l); }, false)
            .object<VxKeyList>(
                "justReleased", [](VxKeyManager& m) { return m.justReleased.get(); },
                [](VxKeyManager& m, VxKeyList* l) { m.justReleased = Ref<VxKeyList>(l); }, false)
            .list("_keyListArray", &VxKeyManager::_keyListArray)
            .method("reset", &VxKeyManager::reset)
            .method("update", &VxKeyManager::update)
            .method("getKey", &VxKeyManager::getKey)
            .method("destroy", &VxKeyManager::destroy)
            .method("onFocus", &VxKeyManager::onFocus)
            .method("onFocusLost", &VxKeyManager::onFocusLost)
            .method("getIsDown", &VxKeyManager::getIsDown)
            .method("anyPressed", [](VxKeyManager& m,
                                     const std::vector<Int>& keys) { return m.anyPressed(std::span(keys)); })
            .method("anyJustPressed",
                    [](VxKeyManager& m, const std::vector<Int>& keys) {
                        // The method takes a span, while callers by name pass a vector; the view
                        // is used only during the call.
                        return m.anyJustPressed(std::span(keys));
                    })
            .method("anyJustReleased",
                    [](VxKeyManager& m, const std::vector<Int>& keys) {
                        return m.anyJustReleased(std::span(keys));
                    })
            .method("checkKeyArrayState",
                    [](VxKeyManager& m, const std::vector<Int>& keys, Int state) {
                        return m.checkKeyArrayState(std::span(keys), state);
                    })
            .method("checkStatus", &VxKeyManager::checkStatus)
            .method("checkStatusUnsafe", &VxKeyManager::checkStatusUnsafe)
            .method("firstPressed", &VxKeyManager::firstPressed)
            .method("firstJustPressed", &VxKeyManager::firstJustPressed)
            .method("firstJustReleased", &VxKeyManager::firstJustReleased)
            .method("updateKeyStates", &VxKeyManager::updateKeyStates);
        return reg;
    }();
    return r;
}

}  // namespace vexel
