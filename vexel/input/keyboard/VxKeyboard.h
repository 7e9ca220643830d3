#pragma once

#include <optional>
#include <unordered_map>
#include <vector>

#include "vexel/input/VxKeyManager.h"
#include "vexel/input/keyboard/VxKeyList.h"
#include "vexel/system/replay/CodeValuePair.h"

namespace vexel {

// The keyboard (VxG.keys): one input per named key, and a correction of the key codes
// that the platform reports for some keys.
class VxKeyboard : public VxKeyManager {
    VX_CLASS_NAME(VxKeyboard, "vexel.input.keyboard.VxKeyboard");
    VX_PROPERTIES(VxKeyboard)
public:
    // Listens to VxG.stage.
    VxKeyboard();
    explicit VxKeyboard(platform::Stage* stage);

private:
    // Corrected key codes, keyed by "charCode_keyCode"; -1 stands for no key.
    std::unordered_map<String, Int> _nativeCorrection;

public:
    void onKeyUp(platform::KeyboardEvent& event) override { VxKeyManager::onKeyUp(event); }
    void onKeyDown(platform::KeyboardEvent& event) override { VxKeyManager::onKeyDown(event); }
    Int resolveKeyCode(const platform::KeyboardEvent& event) override;

    // One pair per held key (pressed or just pressed); none (not an empty list) when no
    // key is held.
    std::optional<std::vector<CodeValuePair>> record() const;
    // Writes each pair's state into its key, leaving last as it was; pairs of codes
    // without a key are skipped.
    void playback(const std::vector<CodeValuePair>* record);
};

}  // namespace vexel
