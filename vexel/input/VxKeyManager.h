#pragma once

#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/core/Event.h"
#include "vexel/input/IVxInputManager.h"
#include "vexel/input/VxInput.h"

namespace platform {
class Stage;
}

namespace vexel {

// Turns the stage's key events into one input per key code and answers the game's key
// queries. Listens to the stage given (VxG.stage) from construction on.
class VxKeyManager : public IVxInputManager {
public:
    explicit VxKeyManager(platform::Stage* stage);
    ~VxKeyManager() override;

    // While false, key events change no key state.
    Bool enabled = true;
    // Events of these keys are stopped from propagating further on the stage.
    std::vector<Int> preventDefaultKeys;
    // Every key input in creation order, and the same by code.
    std::vector<Ref<VxInput>> _keyListArray;
    std::unordered_map<Int, Ref<VxInput>> _keyListMap;

    virtual void onKeyUp(platform::KeyboardEvent& event);
    virtual void onKeyDown(platform::KeyboardEvent& event);
    virtual Int resolveKeyCode(const platform::KeyboardEvent& event);

    // ANY (-2) and NONE (-1) ask whether any (no) key is in the state.
    Bool checkStatus(Int key, Int state) const;
    Bool checkStatusUnsafe(Int key, Int state) const;
    // True as soon as one entry is satisfied; codes without an input are skipped.
    Bool checkKeyArrayState(const std::vector<Int>& keys, Int state) const;
    Bool anyPressed(const std::vector<Int>& keys) const {
        return checkKeyArrayState(keys, VxInputState::PRESSED);
    }
    Bool anyJustPressed(const std::vector<Int>& keys) const {
        return checkKeyArrayState(keys, VxInputState::JUST_PRESSED);
    }
    Bool anyJustReleased(const std::vector<Int>& keys) const {
        return checkKeyArrayState(keys, VxInputState::JUST_RELEASED);
    }
    Int firstPressed() const;
    Int firstJustPressed() const;
    Int firstJustReleased() const;
    std::vector<Ref<VxInput>> getIsDown() const;
    VxInput* getKey(Int key) const;
    Bool inKeyArray(const std::vector<Int>& keys, const platform::KeyboardEvent& event);
    void updateKeyStates(Int key, Bool down);
    void handlePreventDefaultKeys(Int key, platform::KeyboardEvent& event);

    // Advances every key, enabled or not.
    void update() override;
    // Releases every key, so held keys pass through JUST_RELEASED.
    void reset() override;
    void onFocus() override {}
    void onFocusLost() override { reset(); }
    // The key inputs go; events that still arrive change nothing.
    void destroy() override;

protected:
    void addKey(Int code);
    // Whether any key (anyKey) or no key is in the state.
    Bool listAny(Int state) const;

private:
    Ref<platform::Stage> _stage;
};

}  // namespace vexel
