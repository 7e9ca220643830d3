/*
 * Sets up a small white version label that ignores the mouse, near the window's top left corner.
 */
#include "source/characters/Watermark.h"

namespace game {

Watermark::Watermark() {
    set_x(10);
    set_y(3);
    selectable = false;
    mouseEnabled = false;
    // Set before the text, which takes this format when assigned.
    set_defaultTextFormat(platform::TextFormat(platform::String("Terravox Seven"), 24, 0xFFFFFFu));
    set_autoSize(platform::TextFieldAutoSize::LEFT);
    multiline = true;
    set_text("QE 1.0");
}

}  // namespace game
