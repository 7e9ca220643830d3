#pragma once

#include <vector>

namespace game {

// The story menu. Only the chapter unlocks exist in this build.
class StoryMenuState {
public:
    // One entry per chapter index; a chapter may be started when its entry is true.
    static inline std::vector<bool> weekUnlocked = {true, false, false};
};

}  // namespace game
