/*
 * Checks the translation of SDL key events into a key code, a character code and a key location.
 * Tables hold the expected result for each position, and the first test sweeps the whole scancode
 * range against them under several modifier sets. Letters have no table, because their codes are
 * computed from the scancode. The later tests cover layouts that move letters, and the rule that
 * letter and navigation keys do not carry digit characters.
 */
#include <SDL2/SDL_events.h>
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "platform/app/SdlInput.h"

using namespace platform;

namespace {

// One key whose key code is the same under each modifier set; only the character may change, and
// only with Shift.
struct Row {
    int scancode;
    uint32_t keyCode;
    uint32_t charCode;         // without Shift
    uint32_t shiftedCharCode;  // with Shift
    // 0 is a key with a single place, 1 the left and 2 the right one of a pair, and 3 the numpad.
    Int location;
};

// Every scancode that has a key code, with what it gives (letters and numpad digits
// separately below). Any scancode not here gives nothing.
const std::vector<Row> plainKeys = {
    {SDL_SCANCODE_1, 49, '1', '!', 0},
    {SDL_SCANCODE_2, 50, '2', '@', 0},
    {SDL_SCANCODE_3, 51, '3', '#', 0},
    {SDL_SCANCODE_4, 52, '4', '$', 0},
    {SDL_SCANCODE_5, 53, '5', '%', 0},
    {SDL_SCANCODE_6, 54, '6', '^', 0},
    {SDL_SCANCODE_7, 55, '7', '&', 0},
    {SDL_SCANCODE_8, 56, '8', '*', 0},
    {SDL_SCANCODE_9, 57, '9', '(', 0},
    {SDL_SCANCODE_0, 48, '0', ')', 0},
    {SDL_SCANCODE_RETURN, 13, 13, 13, 0},
    {SDL_SCANCODE_KP_ENTER, 13, 13, 13, 3},
    {SDL_SCANCODE_ESCAPE, 27, 27, 27, 0},
    {SDL_SCANCODE_BACKSPACE, 8, 8, 8, 0},
    {SDL_SCANCODE_TAB, 9, 9, 9, 0},
    {SDL_SCANCODE_SPACE, 32, 32, 32, 0},
    {SDL_SCANCODE_MINUS, 189, 0, 0, 0},
    {SDL_SCANCODE_EQUALS, 187, 0, 0, 0},
    {SDL_SCANCODE_LEFTBRACKET, 219, 0, 0, 0},
    {SDL_SCANCODE_RIGHTBRACKET, 221, 0, 0, 0},
    {SDL_SCANCODE_BACKSLASH, 220, 0, 0, 0},
    {SDL_SCANCODE_NONUSHASH, 220, 0, 0, 0},
    {SDL_SCANCODE_SEMICOLON, 186, 0, 0, 0},
    {SDL_SCANCODE_APOSTROPHE, 222, 0, 0, 0},
    {SDL_SCANCODE_GRAVE, 192, 0, 0, 0},
    {SDL_SCANCODE_COMMA, 188, 0, 0, 0},
    {SDL_SCANCODE_PERIOD, 190, 0, 0, 0},
    {SDL_SCANCODE_SLASH, 191, 0, 0, 0},
    {SDL_SCANCODE_KP_DIVIDE, 191, '/', '/', 3},
    {SDL_SCANCODE_CAPSLOCK, 20, 0, 0, 0},
    {SDL_SCANCODE_F1, 112, 0, 0, 0},
    {SDL_SCANCODE_F2, 113, 0, 0, 0},
    {SDL_SCANCODE_F3, 114, 0, 0, 0},
    {SDL_SCANCODE_F4, 115, 0, 0, 0},
    {SDL_SCANCODE_F5, 116, 0, 0, 0},
    {SDL_SCANCODE_F6, 117, 0, 0, 0},
    {SDL_SCANCODE_F7, 118, 0, 0, 0},
    {SDL_SCANCODE_F8, 119, 0, 0, 0},
    {SDL_SCANCODE_F9, 120, 0, 0, 0},
    {SDL_SCANCODE_F10, 121, 0, 0, 0},
    {SDL_SCANCODE_F11, 122, 0, 0, 0},
    {SDL_SCANCODE_F12, 123, 0, 0, 0},
    {SDL_SCANCODE_PRINTSCREEN, 301, 0, 0, 0},
    {SDL_SCANCODE_INSERT, 45, 0, 0, 0},
    {SDL_SCANCODE_HOME, 36, 0, 0, 0},
    {SDL_SCANCODE_PAGEUP, 33, 0, 0, 0},
    {SDL_SCANCODE_DELETE, 46, 0, 0, 0},
    {SDL_SCANCODE_END, 35, 0, 0, 0},
    {SDL_SCANCODE_PAGEDOWN, 34, 0, 0, 0},
    {SDL_SCANCODE_RIGHT, 39, 0, 0, 0},
    {SDL_SCANCODE_LEFT, 37, 0, 0, 0},
    {SDL_SCANCODE_DOWN, 40, 0, 0, 0},
    {SDL_SCANCODE_UP, 38, 0, 0, 0},
    {SDL_SCANCODE_KP_MULTIPLY, 106, '*', '*', 3},
    {SDL_SCANCODE_KP_MINUS, 109, '-', '-', 3},
    {SDL_SCANCODE_KP_PLUS, 107, '+', '+', 3},
    {SDL_SCANCODE_LCTRL, 17, 0, 0, 1},
    {SDL_SCANCODE_RCTRL, 17, 0, 0, 2},
    {SDL_SCANCODE_LSHIFT, 16, 0, 0, 1},
    {SDL_SCANCODE_RSHIFT, 16, 0, 0, 2},
    {SDL_SCANCODE_LALT, 18, 0, 0, 1},
    {SDL_SCANCODE_RALT, 18, 0, 0, 2},
    {SDL_SCANCODE_SCROLLLOCK, 145, 0, 0, 0},
    {SDL_SCANCODE_PAUSE, 19, 0, 0, 0},
    {SDL_SCANCODE_NUMLOCKCLEAR, 144, 0, 0, 3},
    {SDL_SCANCODE_LGUI, 15, 0, 0, 1},
    {SDL_SCANCODE_RGUI, 15, 0, 0, 2},
    {SDL_SCANCODE_APPLICATION, 93, 0, 0, 0},
    {SDL_SCANCODE_NONUSBACKSLASH, 226, 0, 0, 0},
};

// A numpad key whose key code itself depends on Num Lock. With the lock on it is a digit or the
// decimal point with a character; with it off it takes a navigation code and has no character.
struct NumpadRow {
    int scancode;
    uint32_t numLockOn;
    uint32_t charCode;
    uint32_t numLockOff;
};

// KP_7 gives 103 and '7' with Num Lock on, but 36, the same code as Home, with it off. KP_5 has no
// navigation meaning, so its code without the lock is 0.
const std::vector<NumpadRow> numpadDigits = {
    {SDL_SCANCODE_KP_0, 96, '0', 45},       {SDL_SCANCODE_KP_1, 97, '1', 35},
    {SDL_SCANCODE_KP_2, 98, '2', 40},       {SDL_SCANCODE_KP_3, 99, '3', 34},
    {SDL_SCANCODE_KP_4, 100, '4', 37},      {SDL_SCANCODE_KP_5, 101, '5', 0},
    {SDL_SCANCODE_KP_6, 102, '6', 39},      {SDL_SCANCODE_KP_7, 103, '7', 36},
    {SDL_SCANCODE_KP_8, 104, '8', 38},      {SDL_SCANCODE_KP_9, 105, '9', 33},
    {SDL_SCANCODE_KP_PERIOD, 110, '.', 46},
};

// Shift with Caps Lock is here because the two cancel out for letters. The last set shows that
// Ctrl and Alt do not remove the character.
const std::vector<uint16_t> modifierSets = {KMOD_NONE,
                                            KMOD_LSHIFT,
                                            KMOD_LCTRL,
                                            KMOD_NUM,
                                            KMOD_CAPS,
                                            KMOD_LSHIFT | KMOD_CAPS,
                                            KMOD_LCTRL | KMOD_LALT | KMOD_NUM};

}  // namespace

TEST(SdlInput, EveryScancodeGivesTheKeyOfItsPosition) {
    std::map<int, Row> plain;
    // The rows are indexed by scancode so that the sweep can tell a listed key from one that must
    // give nothing.
    for (const Row& r : plainKeys) plain[r.scancode] = r;
    std::map<int, NumpadRow> numpad;
    for (const NumpadRow& r : numpadDigits) numpad[r.scancode] = r;

    for (uint16_t mod : modifierSets) {
        bool shift = (mod & KMOD_SHIFT) != 0;
        // Shift and Caps Lock undo each other, so exactly one of them gives capitals. This is for
        // letters alone: the plain keys below look at Shift only, so Caps Lock with the 1 key
        // still gives '1'.
        bool upper = shift != ((mod & KMOD_CAPS) != 0);
        bool numLock = (mod & KMOD_NUM) != 0;
        for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
            // No layout keycode: letters fall back to their position.
            SdlKey k = translateSdlKey(sc, SDLK_UNKNOWN, mod);
            SCOPED_TRACE(::testing::Message() << "scancode " << sc << " mod " << mod);
            if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) {
                // SDL numbers the letter scancodes consecutively from A to Z, so the distance from
                // A is the letter's place in the alphabet: D is 3 and gives key code 68.
                uint32_t letter = uint32_t(sc - SDL_SCANCODE_A);
                EXPECT_EQ(k.keyCode, 65 + letter);
                // The key code stays that of the capital letter; only the character follows the
                // case.
                EXPECT_EQ(k.charCode, (upper ? 'A' : 'a') + letter);
                EXPECT_EQ(k.location, 0);
            } else if (auto n = numpad.find(sc); n != numpad.end()) {
                EXPECT_EQ(k.keyCode, numLock ? n->second.numLockOn : n->second.numLockOff);
                EXPECT_EQ(k.charCode, numLock ? n->second.charCode : 0u);
                // The location remains the numpad even when Num Lock is off, which is how a
                // listener can tell this key from the real navigation key with the same code.
                EXPECT_EQ(k.location, 3);
            } else if (auto p = plain.find(sc); p != plain.end()) {
                EXPECT_EQ(k.keyCode, p->second.keyCode);
                EXPECT_EQ(k.charCode, shift ? p->second.shiftedCharCode : p->second.charCode);
                EXPECT_EQ(k.location, p->second.location);
            } else {
                EXPECT_EQ(k.keyCode, 0u);
                EXPECT_EQ(k.charCode, 0u);
            }
        }
    }
    // Scancodes just outside the range, on both sides, must give an empty key instead of reading
    // beyond a table.
    EXPECT_EQ(translateSdlKey(-1, 0, 0).keyCode, 0u);
    EXPECT_EQ(translateSdlKey(SDL_NUM_SCANCODES, 0, 0).keyCode, 0u);
}

TEST(SdlInput, LettersFollowTheLayoutAndOthersThePosition) {
    struct Case {
        int scancode;
        // The keycode that the active layout assigns to this position.
        int32_t layoutKey;
        uint32_t keyCode;
        uint32_t charCode;
    };
    // An AZERTY layout: A and Q swap places, the M position gives a comma and the digit
    // row gives symbols, yet the digit row still gives the digit keys.
    const Case cases[] = {
        {SDL_SCANCODE_A, SDLK_q, 81, 'q'},         {SDL_SCANCODE_Q, SDLK_a, 65, 'a'},
        {SDL_SCANCODE_M, SDLK_COMMA, 77, 'm'},     {SDL_SCANCODE_SEMICOLON, SDLK_m, 186, 0},
        {SDL_SCANCODE_1, SDLK_AMPERSAND, 49, '1'}, {SDL_SCANCODE_2, 0xE9 /* é */, 50, '2'},
    };
    // The Q position with layout key 'a' gives 65. The M position reports a comma, which is not a
    // letter, so it falls back to its position and gives 77. The semicolon position keeps 186 even
    // though the layout puts M there.
    for (const Case& c : cases) {
        SdlKey k = translateSdlKey(c.scancode, c.layoutKey, KMOD_NONE);
        EXPECT_EQ(k.keyCode, c.keyCode) << c.scancode;
        EXPECT_EQ(k.charCode, c.charCode) << c.scancode;
    }
}

TEST(SdlInput, NoLetterOrNavigationKeyCarriesADigitOrLosesItsLetter) {
    // This takes key codes, not characters: 40 is Down and 45 is Insert here, while the same
    // numbers as characters are '(' and '-'.
    auto isNavigation = [](uint32_t code) { return (code >= 33 && code <= 40) || code == 45 || code == 46; };
    for (uint16_t mod : modifierSets) {
        for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
            SdlKey k = translateSdlKey(sc, SDLK_UNKNOWN, mod);
            // Numpad digits make this check matter. With Num Lock off their key codes become
            // navigation codes, and the digit character has to vanish along with the digit code.
            bool digitChar = k.charCode >= '0' && k.charCode <= '9';
            if (k.keyCode >= 65 && k.keyCode <= 90) {
                EXPECT_NE(k.charCode, 0u) << sc;
                EXPECT_FALSE(digitChar) << sc;
            }
            if (isNavigation(k.keyCode)) {
                EXPECT_FALSE(digitChar) << sc;
            }
        }
    }
}
