#pragma once

namespace platform {

// The system's mouse cursor over the window.
class Mouse {
public:
    static void show();
    static void hide();
    // Whether the cursor is meant to be shown (true until hidden).
    static bool get_visible();
    // Applies the state to the window system; the application calls it once its window
    // is open, so a state set before that is kept.
    static void apply();
};

}  // namespace platform
