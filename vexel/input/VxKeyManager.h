#pragma once

#include <array>
#include <functional>
#include <initializer_list>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/core/Event.h"
#include "vexel/input/IVxInputManager.h"
#include "vexel/input/VxInput.h"

namespace platform {
class Stage;
}

namespace vexel {

class VxKeyList;

// Turns the stage's key events into one input per key code and answers the game's key
// queries. It listens to the stage from construction until it goes away (destroy only
// drops the keys, so later events change nothing).
class VxKeyManager : public IVxInputManager {
    VX_CLASS_NAME(VxKeyManager, "vexel.input.VxKeyManager");
    VX_PROPERTIES_ROOT(VxKeyManager)

public:
    // Key inputs by code: direct slots for the codes below 512 (every key the platform
    // reports), a hash map for the rest, so a query is one load.
    class KeyMap {
    public:
        VxInput* get(Int code) const {
            if (static_cast<uint32_t>(code) < direct_.size()) return direct_[static_cast<size_t>(code)].get();
            auto it = others_.find(code);
            return it == others_.end() ? nullptr : it->second.get();
        }
        bool exists(Int code) const { return get(code) != nullptr; }
        void set(Int code, Ref<VxInput> input);
        void clear();

    private:
        std::array<Ref<VxInput>, 512> direct_{};
        std::unordered_map<Int, Ref<VxInput>> others_;
    };

    // VxKey::ANY and VxKey::NONE.
    static constexpr Int ANY_KEY = -2;
    static constexpr Int NO_KEY = -1;

    // Makes the status list of one state for this manager.
    using CreateKeyList = std::function<Ref<VxKeyList>(Int status, VxKeyManager* manager)>;

    // Listens to the stage's "keyDown" and "keyUp" (no stage: none).
    VxKeyManager(const CreateKeyList& createKeyList, platform::Stage* stage);
    ~VxKeyManager() override;
    VxKeyManager(const VxKeyManager&) = delete;
    VxKeyManager& operator=(const VxKeyManager&) = delete;

    // While false, key events change no key state.
    Bool enabled = true;
    // Events of these keys are stopped from propagating further on the stage.
    std::vector<Int> preventDefaultKeys;
    // The status lists; the manager owns them, they refer back to it.
    Ref<VxKeyList> pressed;
    Ref<VxKeyList> justPressed;
    Ref<VxKeyList> released;
    Ref<VxKeyList> justReleased;

protected:
    // Every key input in creation order (the order of every walk), and the same by code.
    std::vector<Ref<VxInput>> _keyListArray;

private:
    KeyMap _keyListMap;

public:
    // Every key input, in creation order.
    const std::vector<Ref<VxInput>>& get_keyList() const { return _keyListArray; }
    virtual void onKeyUp(platform::KeyboardEvent& event);
    virtual void onKeyDown(platform::KeyboardEvent& event);
    // The key code the event stands for: here its keyCode.
    virtual Int resolveKeyCode(const platform::KeyboardEvent& event);

    // ANY (-2) and NONE (-1) ask whether any (no) key is in the state; a state other than
    // the four answers false for them. Codes without an input answer false.
    Bool checkStatus(Int key, Int state) const;
    Bool checkStatusUnsafe(Int key, Int state) const {
        VxInput* input = _keyListMap.get(key);
        return input && input->hasState(state);
    }
    // True as soon as one entry is satisfied, in order; ANY and NONE as in checkStatus,
    // codes without an input skipped. An empty array answers false.
    Bool checkKeyArrayState(std::span<const Int> keys, Int state) const {
        for (Int code : keys) {
            if (VxInput* input = _keyListMap.get(code)) {
                if (input->hasState(state)) return true;
            } else if (code == ANY_KEY || code == NO_KEY) {
                if (anyKeyHas(state) == (code == ANY_KEY)) return true;
            }
        }
        return false;
    }
    Bool anyPressed(std::span<const Int> keys) const {
        return checkKeyArrayState(keys, VxInputState::PRESSED);
    }
    Bool anyPressed(std::initializer_list<Int> keys) const {
        return anyPressed(std::span(keys.begin(), keys.size()));
    }
    Bool anyJustPressed(std::span<const Int> keys) const {
        return checkKeyArrayState(keys, VxInputState::JUST_PRESSED);
    }
    Bool anyJustPressed(std::initializer_list<Int> keys) const {
        return anyJustPressed(std::span(keys.begin(), keys.size()));
    }
    Bool anyJustReleased(std::span<const Int> keys) const {
        return checkKeyArrayState(keys, VxInputState::JUST_RELEASED);
    }
    Bool anyJustReleased(std::initializer_list<Int> keys) const {
        return anyJustReleased(std::span(keys.begin(), keys.size()));
    }
    // The code of the first key (in _keyListArray order) in the state; -1 for none.
    Int firstPressed() const;
    Int firstJustPressed() const;
    Int firstJustReleased() const;
    // The inputs held down, in _keyListArray order.
    std::vector<Ref<VxInput>> getIsDown() const;
    // The input of a code; null when the code has none.
    VxInput* getKey(Int key) const { return _keyListMap.get(key); }
    // Whether the array holds the event's resolved code or ANY.
    Bool inKeyArray(std::span<const Int> keys, const platform::KeyboardEvent& event);
    // press() for a key-down, release() for a key-up, except that the release of a press
    // no step has seen yet (a tap shorter than a frame) waits: the next step sees the key
    // JUST_PRESSED and the one after JUST_RELEASED. A key-down before then is the same press.
    void updateKeyStates(Int key, Bool down);
    void handlePreventDefaultKeys(Int key, platform::KeyboardEvent& event);

    // Whether some key input has the state (the status lists' ANY).
    Bool anyKeyHas(Int state) const;

    // Advances every key, enabled or not.
    void update() override;
    // Releases every key, so held keys pass through JUST_RELEASED.
    void reset() override;
    void onFocus() override {}
    void onFocusLost() override { reset(); }
    // The key inputs go; the lists and the stage listeners stay.
    void destroy() override;

protected:
    void addKey(Int code);

private:
    Ref<platform::Stage> _stage;
    // Tapped keys whose release waits for the step after the one that sees the press.
    std::vector<Ref<VxInput>> _releaseDue;
    void onKeyEvent(platform::Event& event, Bool down);
};

}  // namespace vexel
