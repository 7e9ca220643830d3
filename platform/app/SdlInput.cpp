/*
 * Turns SDL key events into the key code, character code and location the stage uses. A table
 * indexed by scancode is built once, on the first lookup, and is read-only afterwards.
 * translateSdlKey picks the key's entry and lets its kind decide how the layout key and the
 * modifiers change the result.
 */
#include "platform/app/SdlInput.h"

#include <SDL2/SDL.h>

#include <array>

namespace platform {

namespace {

// Chooses the branch in translateSdlKey: letters follow the layout, numpad digits follow NumLock,
// and the rest depend on Shift alone.
enum class Kind : uint8_t { OTHER, LETTER, NUMPAD_DIGIT };

struct Entry {
    uint16_t keyCode = 0;
    uint8_t location = 0;
    Kind kind = Kind::OTHER;
    char normal = 0;       // character without Shift
    char shifted = 0;      // character with Shift
    uint16_t navCode = 0;  // numpad digits with NumLock off
};

// [SECTION] The table, by scancode
using Table = std::array<Entry, SDL_NUM_SCANCODES>;

Table buildTable() {
    Table t{};
    // Leaves the kind at OTHER, so it suits only keys that need neither the layout nor NumLock.
    // Without a shifted character the normal one serves for both, so Shift+Space still gives a
    // space. Keys set without characters, such as minus, report charCode 0.
    auto set = [&](SDL_Scancode sc, uint16_t code, char normal = 0, char shifted = 0, uint8_t location = 0) {
        Entry& e = t[sc];
        e.keyCode = code;
        e.normal = normal;
        e.shifted = shifted ? shifted : normal;
        e.location = location;
    };
    // Letters get codes 65 to 90 and no characters here, because translateSdlKey computes the
    // character from the layout, Shift and CapsLock.
    for (int i = 0; i < 26; ++i) {
        Entry& e = t[SDL_SCANCODE_A + i];
        e.keyCode = static_cast<uint16_t>(65 + i);
        e.kind = Kind::LETTER;
    }
    // The digit row: 1 to 9, then 0, with the US symbols above them.
    const char* shiftedDigits = "!@#$%^&*(";
    // For i = 0 this sets code 49 with '1' and '!', for i = 8 code 57 with '9' and '('. Zero is
    // set apart because SDL places its scancode after 9.
    for (int i = 0; i < 9; ++i)
        set(static_cast<SDL_Scancode>(SDL_SCANCODE_1 + i), static_cast<uint16_t>(49 + i),
            static_cast<char>('1' + i), shiftedDigits[i]);
    set(SDL_SCANCODE_0, 48, '0', ')');

    set(SDL_SCANCODE_RETURN, 13, '\r');
    set(SDL_SCANCODE_ESCAPE, 27, '\x1b');
    set(SDL_SCANCODE_BACKSPACE, 8, '\b');
    set(SDL_SCANCODE_TAB, 9, '\t');
    set(SDL_SCANCODE_SPACE, 32, ' ');
    set(SDL_SCANCODE_MINUS, 189);
    set(SDL_SCANCODE_EQUALS, 187);
    set(SDL_SCANCODE_LEFTBRACKET, 219);
    set(SDL_SCANCODE_RIGHTBRACKET, 221);
    set(SDL_SCANCODE_BACKSLASH, 220);
    set(SDL_SCANCODE_NONUSHASH, 220);
    set(SDL_SCANCODE_SEMICOLON, 186);
    set(SDL_SCANCODE_APOSTROPHE, 222);
    set(SDL_SCANCODE_GRAVE, 192);
    set(SDL_SCANCODE_COMMA, 188);
    set(SDL_SCANCODE_PERIOD, 190);
    set(SDL_SCANCODE_SLASH, 191);
    set(SDL_SCANCODE_CAPSLOCK, 20);
    for (int i = 0; i < 12; ++i)
        set(static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + i), static_cast<uint16_t>(112 + i));
    set(SDL_SCANCODE_PRINTSCREEN, 301);
    set(SDL_SCANCODE_SCROLLLOCK, 145);
    set(SDL_SCANCODE_PAUSE, 19);
    set(SDL_SCANCODE_INSERT, 45);
    set(SDL_SCANCODE_HOME, 36);
    set(SDL_SCANCODE_PAGEUP, 33);
    set(SDL_SCANCODE_DELETE, 46);
    set(SDL_SCANCODE_END, 35);
    set(SDL_SCANCODE_PAGEDOWN, 34);
    set(SDL_SCANCODE_RIGHT, 39);
    set(SDL_SCANCODE_LEFT, 37);
    set(SDL_SCANCODE_DOWN, 40);
    set(SDL_SCANCODE_UP, 38);
    set(SDL_SCANCODE_NUMLOCKCLEAR, 144, 0, 0, 3);
    set(SDL_SCANCODE_KP_DIVIDE, 191, '/', 0, 3);
    set(SDL_SCANCODE_KP_MULTIPLY, 106, '*', 0, 3);
    set(SDL_SCANCODE_KP_MINUS, 109, '-', 0, 3);
    set(SDL_SCANCODE_KP_PLUS, 107, '+', 0, 3);
    set(SDL_SCANCODE_KP_ENTER, 13, '\r', 0, 3);
    // Numpad 1 to 9, 0 and the period: with NumLock off they are the navigation keys
    // printed on them (5 is none).
    const uint16_t nav[11] = {35, 40, 34, 37, 0, 39, 36, 38, 33, 45, 46};
    // SDL numbers these scancodes in a row as 1 to 9, 0, period, so index 9 is the zero and index
    // 10 the period. The order of nav must match: index 6 is numpad 7, with code 103 when NumLock
    // is on and 36 (Home) when it is off.
    for (int i = 0; i < 11; ++i) {
        Entry& e = t[SDL_SCANCODE_KP_1 + i];
        e.kind = Kind::NUMPAD_DIGIT;
        e.location = 3;
        e.navCode = nav[i];
        if (i < 9) {
            e.keyCode = static_cast<uint16_t>(97 + i);
            e.normal = e.shifted = static_cast<char>('1' + i);
        } else if (i == 9) {
            e.keyCode = 96;
            e.normal = e.shifted = '0';
        } else {
            e.keyCode = 110;
            e.normal = e.shifted = '.';
        }
    }
    set(SDL_SCANCODE_NONUSBACKSLASH, 226);
    set(SDL_SCANCODE_APPLICATION, 93);
    set(SDL_SCANCODE_LCTRL, 17, 0, 0, 1);
    set(SDL_SCANCODE_LSHIFT, 16, 0, 0, 1);
    set(SDL_SCANCODE_LALT, 18, 0, 0, 1);
    set(SDL_SCANCODE_LGUI, 15, 0, 0, 1);
    set(SDL_SCANCODE_RCTRL, 17, 0, 0, 2);
    set(SDL_SCANCODE_RSHIFT, 16, 0, 0, 2);
    set(SDL_SCANCODE_RALT, 18, 0, 0, 2);
    set(SDL_SCANCODE_RGUI, 15, 0, 0, 2);
    return t;
}

const Table& table() {
    static const Table t = buildTable();
    return t;
}

}  // namespace

SdlKey translateSdlKey(int32_t scancode, int32_t layoutKey, uint16_t mod) {
    SdlKey out;
    // Scancodes outside the array give an empty key. Those inside it that the table never sets
    // also end up with code 0 and character 0.
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return out;
    const Entry& e = table()[static_cast<size_t>(scancode)];
    out.location = e.location;
    bool shift = (mod & KMOD_SHIFT) != 0;
    switch (e.kind) {
        case Kind::LETTER: {
            // On a French layout the key at the US Q position reports SDLK_a, so letter is 0 and
            // the code 65. If the layout gives a non-Latin letter there, the entry's own code 81
            // gives letter 16, which is Q again.
            uint32_t letter = layoutKey >= SDLK_a && layoutKey <= SDLK_z
                                  ? static_cast<uint32_t>(layoutKey - SDLK_a)
                                  : e.keyCode - 65u;
            // Shift and CapsLock cancel each other: either one alone gives upper case, both
            // together lower case. The key code is the same in both cases.
            bool upper = shift != ((mod & KMOD_CAPS) != 0);
            out.keyCode = 65 + letter;
            out.charCode = (upper ? 'A' : 'a') + letter;
            break;
        }
        case Kind::NUMPAD_DIGIT:
            // With NumLock off only the navigation code is set and charCode stays 0; numpad 5 then
            // has neither.
            if (mod & KMOD_NUM) {
                out.keyCode = e.keyCode;
                out.charCode = static_cast<unsigned char>(e.normal);
            } else {
                out.keyCode = e.navCode;
            }
            break;
        case Kind::OTHER:
            out.keyCode = e.keyCode;
            out.charCode = static_cast<uint32_t>(static_cast<unsigned char>(shift ? e.shifted : e.normal));
            break;
    }
    return out;
}

}  // namespace platform
