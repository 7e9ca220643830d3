#pragma once

#include "platform/core/Types.h"

namespace game {

// The user-interface texts of the chosen language, one static text per key, and the font
// they are drawn in ("assets/fonts/" + fontUsed).
class Language {
public:
    static inline platform::String fontUsed;
    static inline platform::String difficultyPeaceful;
    static inline platform::String difficultyHard;
    static inline platform::String difficultyHardcore;
    static inline platform::String difficultyUltraHardcore;

    // Loads the texts of the save's "language" ("en-us" when its file is missing, written
    // back to the save) and picks the font.
    static void regenerateLang();
};

}  // namespace game
