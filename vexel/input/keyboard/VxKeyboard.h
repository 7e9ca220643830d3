#pragma once

#include <optional>
#include <unordered_map>
#include <vector>

#include "vexel/input/VxKeyManager.h"
#include "vexel/system/replay/CodeValuePair.h"

namespace vexel {

// The keyboard (VxG.keys): one input per named key, and a correction of the key codes
// that the platform reports for some keys.
class VxKeyboard : public VxKeyManager {
public:
    // Listens to VxG.stage.
    VxKeyboard();
    explicit VxKeyboard(platform::Stage* stage);

    // Corrections keyed by "charCode_keyCode".
    std::unordered_map<String, Int> _nativeCorrection;

    void onKeyUp(platform::KeyboardEvent& event) override { VxKeyManager::onKeyUp(event); }
    void onKeyDown(platform::KeyboardEvent& event) override { VxKeyManager::onKeyDown(event); }
    Int resolveKeyCode(const platform::KeyboardEvent& event) override;

    // One pair per key that is held (pressed or just pressed); empty when none is.
    std::optional<std::vector<CodeValuePair>> record() const;
    // Writes each pair's state into its key (last left as it was).
    void playback(const std::vector<CodeValuePair>* record);
};

}  // namespace vexel
