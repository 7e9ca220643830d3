#pragma once

#include <cstdint>

#include "platform/core/Types.h"

namespace platform {

// What one SDL key event stands for on the stage.
struct SdlKey {
    uint32_t keyCode = 0;   // 0 when the key has no code
    uint32_t charCode = 0;  // the character the key gives without text input; 0 for none
    Int location = 0;       // 0 standard, 1 left, 2 right, 3 numpad
};

// Translates an SDL key: letters follow the keyboard layout (`layoutKey`, the SDL keycode
// the layout gives at that position; a non-letter there falls back to the position's
// letter), every other key is taken by its position (`scancode`). `mod` is SDL's modifier
// state: NumLock turns the numpad digits into digits or navigation keys, Shift and
// CapsLock choose the letter case, Shift the digit row's symbols.
//
// Letters always carry their character, also with Ctrl or Alt held, and no letter or
// navigation key carries a digit, so a key's "charCode_keyCode" pair never names another
// key.
SdlKey translateSdlKey(int32_t scancode, int32_t layoutKey, uint16_t mod);

}  // namespace platform
