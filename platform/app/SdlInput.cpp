#include "platform/app/SdlInput.h"

#include <SDL2/SDL.h>

namespace platform {

uint32_t keyCodeFromSdl(int32_t k, uint16_t) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<uint32_t>(k - SDLK_a + 65);
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<uint32_t>(k - SDLK_0 + 48);
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<uint32_t>(k - SDLK_F1 + 112);
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return static_cast<uint32_t>(k - SDLK_KP_1 + 97);
    switch (k) {
        case SDLK_KP_0: return 96;
        case SDLK_KP_MULTIPLY: return 106;
        case SDLK_KP_PLUS: return 107;
        case SDLK_KP_ENTER: return 13;
        case SDLK_KP_MINUS: return 109;
        case SDLK_KP_PERIOD: return 110;
        case SDLK_KP_DIVIDE: return 111;
        case SDLK_BACKSPACE: return 8;
        case SDLK_TAB: return 9;
        case SDLK_RETURN: return 13;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return 16;
        case SDLK_LCTRL:
        case SDLK_RCTRL: return 17;
        case SDLK_LALT:
        case SDLK_RALT: return 18;
        case SDLK_PAUSE: return 19;
        case SDLK_CAPSLOCK: return 20;
        case SDLK_ESCAPE: return 27;
        case SDLK_SPACE: return 32;
        case SDLK_PAGEUP: return 33;
        case SDLK_PAGEDOWN: return 34;
        case SDLK_END: return 35;
        case SDLK_HOME: return 36;
        case SDLK_LEFT: return 37;
        case SDLK_UP: return 38;
        case SDLK_RIGHT: return 39;
        case SDLK_DOWN: return 40;
        case SDLK_PRINTSCREEN: return 301;
        case SDLK_INSERT: return 45;
        case SDLK_DELETE: return 46;
        case SDLK_LGUI:
        case SDLK_RGUI: return 15;
        case SDLK_MENU: return 302;
        case SDLK_NUMLOCKCLEAR: return 144;
        case SDLK_SCROLLLOCK: return 145;
        case SDLK_SEMICOLON: return 186;
        case SDLK_EQUALS: return 187;
        case SDLK_COMMA: return 188;
        case SDLK_MINUS: return 189;
        case SDLK_PERIOD: return 190;
        case SDLK_SLASH: return 191;
        case SDLK_BACKQUOTE: return 192;
        case SDLK_LEFTBRACKET: return 219;
        case SDLK_BACKSLASH: return 220;
        case SDLK_RIGHTBRACKET: return 221;
        case SDLK_QUOTE: return 222;
        default: return 0;
    }
}

int32_t keyLocationFromSdl(int32_t k) {
    switch (k) {
        case SDLK_LSHIFT:
        case SDLK_LCTRL:
        case SDLK_LALT:
        case SDLK_LGUI: return 1;
        case SDLK_RSHIFT:
        case SDLK_RCTRL:
        case SDLK_RALT:
        case SDLK_RGUI: return 2;
        default: break;
    }
    if ((k >= SDLK_KP_1 && k <= SDLK_KP_0) || k == SDLK_KP_PERIOD || k == SDLK_KP_DIVIDE ||
        k == SDLK_KP_MULTIPLY || k == SDLK_KP_MINUS || k == SDLK_KP_PLUS || k == SDLK_KP_ENTER)
        return 3;
    return 0;
}

uint32_t charCodeFromSdl(int32_t k, bool shift) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<uint32_t>(shift ? k - 32 : k);
    if (k >= 32 && k < 127) return static_cast<uint32_t>(k);
    if (k == SDLK_RETURN || k == SDLK_KP_ENTER) return 13;
    if (k == SDLK_BACKSPACE) return 8;
    if (k == SDLK_TAB) return 9;
    if (k == SDLK_ESCAPE) return 27;
    return 0;
}

}  // namespace platform
