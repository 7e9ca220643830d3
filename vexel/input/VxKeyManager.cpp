#include "vexel/input/VxKeyManager.h"

#include <algorithm>

#include "platform/display/Stage.h"

namespace vexel {

namespace {
Bool isState(Int s) { return s >= VxInputState::JUST_RELEASED && s <= VxInputState::JUST_PRESSED; }
}  // namespace

VxKeyManager::VxKeyManager(platform::Stage* stage) : _stage(stage) {
    if (!_stage) return;
    _stage->addEventListener(
        platform::KeyboardEvent::KEY_DOWN,
        [this](platform::Event& e) { onKeyDown(static_cast<platform::KeyboardEvent&>(e)); }, 0, this);
    _stage->addEventListener(
        platform::KeyboardEvent::KEY_UP,
        [this](platform::Event& e) { onKeyUp(static_cast<platform::KeyboardEvent&>(e)); }, 0, this);
}

VxKeyManager::~VxKeyManager() {
    if (_stage) {
        _stage->removeEventListener(platform::KeyboardEvent::KEY_DOWN, this);
        _stage->removeEventListener(platform::KeyboardEvent::KEY_UP, this);
    }
}

void VxKeyManager::addKey(Int code) {
    auto input = makeRef<VxInput>(code);
    _keyListArray.push_back(input);
    _keyListMap[code] = input;
}

Int VxKeyManager::resolveKeyCode(const platform::KeyboardEvent& event) {
    return static_cast<Int>(event.keyCode);
}

void VxKeyManager::onKeyDown(platform::KeyboardEvent& event) {
    Int code = resolveKeyCode(event);
    handlePreventDefaultKeys(code, event);
    if (enabled) updateKeyStates(code, true);
}

void VxKeyManager::onKeyUp(platform::KeyboardEvent& event) {
    Int code = resolveKeyCode(event);
    handlePreventDefaultKeys(code, event);
    if (enabled) updateKeyStates(code, false);
}

VxInput* VxKeyManager::getKey(Int key) const {
    auto it = _keyListMap.find(key);
    return it == _keyListMap.end() ? nullptr : it->second.get();
}

void VxKeyManager::updateKeyStates(Int key, Bool down) {
    if (VxInput* input = getKey(key)) down ? input->press() : input->release();
}

void VxKeyManager::handlePreventDefaultKeys(Int key, platform::KeyboardEvent& event) {
    VxInput* input = getKey(key);
    if (!input) return;
    if (std::find(preventDefaultKeys.begin(), preventDefaultKeys.end(), input->ID) !=
        preventDefaultKeys.end())
        event.stopImmediatePropagation();
}

Bool VxKeyManager::listAny(Int state) const {
    for (const auto& k : _keyListArray)
        if (k->hasState(state)) return true;
    return false;
}

Bool VxKeyManager::checkStatus(Int key, Int state) const {
    if (key == -2) return isState(state) && listAny(state);
    if (key == -1) return isState(state) && !listAny(state);
    return getKey(key) ? checkStatusUnsafe(key, state) : false;
}

Bool VxKeyManager::checkStatusUnsafe(Int key, Int state) const {
    VxInput* input = getKey(key);
    return input && input->hasState(state);
}

Bool VxKeyManager::checkKeyArrayState(const std::vector<Int>& keys, Int state) const {
    for (Int code : keys) {
        if (code == -2) {
            if (listAny(state)) return true;
        } else if (code == -1) {
            if (!listAny(state)) return true;
        } else if (VxInput* input = getKey(code)) {
            if (input->hasState(state)) return true;
        }
    }
    return false;
}

Int VxKeyManager::firstPressed() const {
    for (const auto& k : _keyListArray)
        if (k->hasState(VxInputState::PRESSED)) return k->ID;
    return -1;
}

Int VxKeyManager::firstJustPressed() const {
    for (const auto& k : _keyListArray)
        if (k->current == VxInputState::JUST_PRESSED) return k->ID;
    return -1;
}

Int VxKeyManager::firstJustReleased() const {
    for (const auto& k : _keyListArray)
        if (k->current == VxInputState::JUST_RELEASED) return k->ID;
    return -1;
}

std::vector<Ref<VxInput>> VxKeyManager::getIsDown() const {
    std::vector<Ref<VxInput>> down;
    for (const auto& k : _keyListArray)
        if (k->hasState(VxInputState::PRESSED)) down.push_back(k);
    return down;
}

Bool VxKeyManager::inKeyArray(const std::vector<Int>& keys, const platform::KeyboardEvent& event) {
    Int code = resolveKeyCode(event);
    for (Int k : keys)
        if (k == code || k == -2) return true;
    return false;
}

void VxKeyManager::update() {
    for (const auto& k : _keyListArray) k->update();
}

void VxKeyManager::reset() {
    for (const auto& k : _keyListArray) k->release();
}

void VxKeyManager::destroy() {
    _keyListArray.clear();
    _keyListMap.clear();
}

}  // namespace vexel
