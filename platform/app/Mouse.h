#pragma once

namespace platform {

// The shapes the system cursor can take over the window.
enum class MouseCursor { DEFAULT, POINTER, WAIT_ARROW };

// The system's mouse cursor over the window.
class Mouse {
public:
    static void show();
    static void hide();
    // Whether the cursor is meant to be shown (true until hidden).
    static bool get_visible();
    // The system cursor's shape; the last one set is kept, also before a window exists.
    static void setCursor(MouseCursor cursor);
    static MouseCursor get_cursor();
    // Applies the state to the window system; the application calls it once its window
    // is open, so a state set before that is kept.
    static void apply();
    // Frees the system cursors made for setCursor; the video subsystem calls it before it
    // shuts down. A later setCursor makes them again.
    static void releaseCursors();
};

}  // namespace platform
