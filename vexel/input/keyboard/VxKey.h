#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "vexel/VxTypes.h"
#include "vexel/util/VxPropertyTarget.h"

namespace vexel {

// The engine's key codes: the codes the platform's key events carry (after the keyboard's
// correction), and two special values.
struct VxKey {
    static constexpr Int ANY = -2;
    static constexpr Int NONE = -1;
    static constexpr Int A = 65;
    static constexpr Int B = 66;
    static constexpr Int C = 67;
    static constexpr Int D = 68;
    static constexpr Int E = 69;
    static constexpr Int F = 70;
    static constexpr Int G = 71;
    static constexpr Int H = 72;
    static constexpr Int I = 73;
    static constexpr Int J = 74;
    static constexpr Int K = 75;
    static constexpr Int L = 76;
    static constexpr Int M = 77;
    static constexpr Int N = 78;
    static constexpr Int O = 79;
    static constexpr Int P = 80;
    static constexpr Int Q = 81;
    static constexpr Int R = 82;
    static constexpr Int S = 83;
    static constexpr Int T = 84;
    static constexpr Int U = 85;
    static constexpr Int V = 86;
    static constexpr Int W = 87;
    static constexpr Int X = 88;
    static constexpr Int Y = 89;
    static constexpr Int Z = 90;
    static constexpr Int ZERO = 48;
    static constexpr Int ONE = 49;
    static constexpr Int TWO = 50;
    static constexpr Int THREE = 51;
    static constexpr Int FOUR = 52;
    static constexpr Int FIVE = 53;
    static constexpr Int SIX = 54;
    static constexpr Int SEVEN = 55;
    static constexpr Int EIGHT = 56;
    static constexpr Int NINE = 57;
    static constexpr Int PAGEUP = 33;
    static constexpr Int PAGEDOWN = 34;
    static constexpr Int HOME = 36;
    static constexpr Int END = 35;
    static constexpr Int INSERT = 45;
    static constexpr Int ESCAPE = 27;
    static constexpr Int MINUS = 189;
    static constexpr Int PLUS = 187;
    static constexpr Int DELETE = 46;
    static constexpr Int BACKSPACE = 8;
    static constexpr Int LBRACKET = 219;
    static constexpr Int RBRACKET = 221;
    static constexpr Int BACKSLASH = 220;
    static constexpr Int CAPSLOCK = 20;
    static constexpr Int SEMICOLON = 186;
    static constexpr Int QUOTE = 222;
    static constexpr Int ENTER = 13;
    static constexpr Int SHIFT = 16;
    static constexpr Int COMMA = 188;
    static constexpr Int PERIOD = 190;
    static constexpr Int SLASH = 191;
    static constexpr Int GRAVEACCENT = 192;
    static constexpr Int CONTROL = 17;
    static constexpr Int ALT = 18;
    static constexpr Int SPACE = 32;
    static constexpr Int UP = 38;
    static constexpr Int DOWN = 40;
    static constexpr Int LEFT = 37;
    static constexpr Int RIGHT = 39;
    static constexpr Int TAB = 9;
    static constexpr Int PRINTSCREEN = 301;
    static constexpr Int F1 = 112;
    static constexpr Int F2 = 113;
    static constexpr Int F3 = 114;
    static constexpr Int F4 = 115;
    static constexpr Int F5 = 116;
    static constexpr Int F6 = 117;
    static constexpr Int F7 = 118;
    static constexpr Int F8 = 119;
    static constexpr Int F9 = 120;
    static constexpr Int F10 = 121;
    static constexpr Int F11 = 122;
    static constexpr Int F12 = 123;
    static constexpr Int NUMPADZERO = 96;
    static constexpr Int NUMPADONE = 97;
    static constexpr Int NUMPADTWO = 98;
    static constexpr Int NUMPADTHREE = 99;
    static constexpr Int NUMPADFOUR = 100;
    static constexpr Int NUMPADFIVE = 101;
    static constexpr Int NUMPADSIX = 102;
    static constexpr Int NUMPADSEVEN = 103;
    static constexpr Int NUMPADEIGHT = 104;
    static constexpr Int NUMPADNINE = 105;
    static constexpr Int NUMPADMINUS = 109;
    static constexpr Int NUMPADPLUS = 107;
    static constexpr Int NUMPADPERIOD = 110;
    static constexpr Int NUMPADMULTIPLY = 106;

    // Every name with its code, "ANY" first, in the order of the key table.
    static const std::vector<std::pair<String, Int>>& get_fromStringMap();
    // The code of a name in any letter case; NONE for a name that is not a key.
    static Int fromString(std::string_view name);
    // The name of a code; empty for a code that is not a key (NONE included).
    static String toString(Int code);
    // fromString and toString by name (the registry takes a null object); toString answers
    // null for a code that is not a key.
    static const VxPropertyRegistry& classStatics();
};

}  // namespace vexel
