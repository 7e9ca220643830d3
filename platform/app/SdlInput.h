#pragma once

#include <cstdint>

namespace platform {

// SDL keycode -> the platform's key code (see KeyboardEvent); 0 when it has none.
uint32_t keyCodeFromSdl(int32_t sdlKey, uint16_t scancode);
// The key's location: 0 standard, 1 left, 2 right, 3 numpad.
int32_t keyLocationFromSdl(int32_t sdlKey);
// The character code a key produces without text input (used for charCode).
uint32_t charCodeFromSdl(int32_t sdlKey, bool shift);

}  // namespace platform
