/*
 * Translates between key names and integer key codes, in both directions, from a single table of
 * pairs. Both lookups scan that table from the front: fromString normalises letter case and
 * compares names, while toString compares codes. The VxKeyboard constructor walks the same table
 * to create its inputs, so an entry here decides both whether a name can be parsed and whether the
 * keyboard adds a key for it. classStatics offers the two lookups by name and turns the empty
 * string that marks an unknown code into null. The table and the registry are built on first use
 * and then shared as constants.
 */
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

// A vector keeps the pairs in their written order, which is the order in which the keyboard adds
// its inputs. The codes repeat the constants of VxKey as plain numbers and nothing ties the two
// together at compile time, so a changed code must be changed in both places. A new key also needs
// an entry in VX_KEY_LIST_NAMES to get its getter. Names here must be upper case, because
// fromString upper-cases its argument before comparing: an entry spelled "Enter" could not be
// found.
const std::vector<std::pair<String, Int>>& VxKey::get_fromStringMap() {
    // A function-local static is initialised once, on the first call, even when several threads
    // race to it. ANY is in the table, so its name converts like that of a key; NONE is left out
    // and serves as the answer to a failed lookup.
    static const std::vector<std::pair<String, Int>> map = {{"ANY", -2},
                                                            {"A", 65},
                                                            {"B", 66},
                                                            {"C", 67},
                                                            {"D", 68},
                                                            {"E", 69},
                                                            {"F", 70},
                                                            {"G", 71},
                                                            {"H", 72},
                                                            {"I", 73},
                                                            {"J", 74},
                                                            {"K", 75},
                                                            {"L", 76},
                                                            {"M", 77},
                                                            {"N", 78},
                                                            {"O", 79},
                                                            {"P", 80},
                                                            {"Q", 81},
                                                            {"R", 82},
                                                            {"S", 83},
                                                            {"T", 84},
                                                            {"U", 85},
                                                            {"V", 86},
                                                            {"W", 87},
                                                            {"X", 88},
                                                            {"Y", 89},
                                                            {"Z", 90},
                                                            {"ZERO", 48},
                                                            {"ONE", 49},
                                                            {"TWO", 50},
                                                            {"THREE", 51},
                                                            {"FOUR", 52},
                                                            {"FIVE", 53},
                                                            {"SIX", 54},
                                                            {"SEVEN", 55},
                                                            {"EIGHT", 56},
                                                            {"NINE", 57},
                                                            {"PAGEUP", 33},
                                                            {"PAGEDOWN", 34},
                                                            {"HOME", 36},
                                                            {"END", 35},
                                                            {"INSERT", 45},
                                                            {"ESCAPE", 27},
                                                            {"MINUS", 189},
                                                            {"PLUS", 187},
                                                            {"DELETE", 46},
                                                            {"BACKSPACE", 8},
                                                            {"LBRACKET", 219},
                                                            {"RBRACKET", 221},
                                                            {"BACKSLASH", 220},
                                                            {"CAPSLOCK", 20},
                                                            {"SEMICOLON", 186},
                                                            {"QUOTE", 222},
                                                            {"ENTER", 13},
                                                            {"SHIFT", 16},
                                                            {"COMMA", 188},
                                                            {"PERIOD", 190},
                                                            {"SLASH", 191},
                                                            {"GRAVEACCENT", 192},
                                                            {"CONTROL", 17},
                                                            {"ALT", 18},
                                                            {"SPACE", 32},
                                                            {"UP", 38},
                                                            {"DOWN", 40},
                                                            {"LEFT", 37},
                                                            {"RIGHT", 39},
                                                            {"TAB", 9},
                                                            {"PRINTSCREEN", 301},
                                                            {"F1", 112},
                                                            {"F2", 113},
                                                            {"F3", 114},
                                                            {"F4", 115},
                                                            {"F5", 116},
                                                            {"F6", 117},
                                                            {"F7", 118},
                                                            {"F8", 119},
                                                            {"F9", 120},
                                                            {"F10", 121},
                                                            {"F11", 122},
                                                            {"F12", 123},
                                                            {"NUMPADZERO", 96},
                                                            {"NUMPADONE", 97},
                                                            {"NUMPADTWO", 98},
                                                            {"NUMPADTHREE", 99},
                                                            {"NUMPADFOUR", 100},
                                                            {"NUMPADFIVE", 101},
                                                            {"NUMPADSIX", 102},
                                                            {"NUMPADSEVEN", 103},
                                                            {"NUMPADEIGHT", 104},
                                                            {"NUMPADNINE", 105},
                                                            {"NUMPADMINUS", 109},
                                                            {"NUMPADPLUS", 107},
                                                            {"NUMPADPERIOD", 110},
                                                            {"NUMPADMULTIPLY", 106}};
    // The reference stays valid until static objects are destroyed at exit, so callers can loop
    // over the table without copying it.
    return map;
}

// Works on an upper-cased copy and returns the code of the first equal name: "enter" becomes
// "ENTER" and gives 13, "any" gives -2. The whole name must match and nothing is trimmed, so "1"
// gives NONE where "one" gives 49.
Int VxKey::fromString(std::string_view name) {
    String upper(name);
    // Shifts just the ASCII letters a to z, whatever the locale: 'e' is 101, and 101 - 97 + 65 is
    // 69, which is 'E'. Other characters pass unchanged, so the digits of "f10" survive.
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (const auto& [key, code] : get_fromStringMap())
        if (key == upper) return code;
    // No table entry carries -1, so a caller can tell a failed lookup from a real code and from
    // ANY.
    return NONE;
}

// Returns the first name that has the code. No code appears twice in the table, so a name found
// here turns back into the same code: 187 gives "PLUS", and fromString("PLUS") gives 187. If a
// second name were added for an existing code, it would parse, but this method would go on
// returning the earlier of the two.
String VxKey::toString(Int code) {
    for (const auto& [key, c] : get_fromStringMap())
        if (c == code) return key;
    // NONE ends here because it has no entry; ANY does not, and gives "ANY".
    return String();
}

const VxPropertyRegistry& VxKey::classStatics() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.input.keyboard.VxKey statics");
        // The wrappers adapt null on the way in and out. A null name is replaced by a string
        // before the call, since fromString takes plain text. The temporary that value_or makes
        // lives until the whole expression ends, so the view into it is valid during the lookup.
        VxPropertyRegistry::Builder<VxKey>(reg)
            .staticMethod("fromString",
                          [](std::optional<String> name) { return fromString(name.value_or("")); })
            .staticMethod("toString", [](Int code) -> std::optional<String> {
                // An unknown code changes here from an empty string to null: 32 gives "SPACE", -1
                // gives null.
                String name = toString(code);
                if (name.empty()) return std::nullopt;
                return name;
            });
        return reg;
    }();
    return r;
}

}  // namespace vexel
