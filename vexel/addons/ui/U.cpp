// U: text, numbers, colour values, integer lists, key texts and members by name.
#include "vexel/addons/ui/U.h"

#include <cmath>
#include <cstdint>

#include "platform/core/Dynamic.h"
#include "platform/core/Regex.h"
#include "vexel/addons/ui/UText.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

using namespace utext;

namespace {

// Matches the whole text: the first match starts at 0 and spans the text.
bool matchesWhole(const platform::Regex& re, std::string_view text) {
    // The patterns carry no anchors, so a match may cover just part of the text. For "12a" the
    // integer pattern matches 0 to 2 while the size is 3, which gives false.
    std::optional<platform::RegexMatch> m = re.match(text);
    return m && m->start() == 0 && m->end() == text.size();
}

const platform::Regex& numberPattern() {
    // Each part is optional, so "5.", ".5" and "-1.5" all match in full, and so does an empty
    // text, which callers have to rule out themselves.
    static const platform::Regex re(R"(-?([0-9]+)?(\.)?([0-9]*)?)");
    return re;
}
const platform::Regex& intPattern() {
    static const platform::Regex re("[0-9]+");
    return re;
}
const platform::Regex& floatPattern() {
    // Digits are required on both sides of the point and no sign is allowed: "1.5" matches, "1."
    // and "-1.5" do not.
    static const platform::Regex re(R"([0-9]+\.[0-9]+)");
    return re;
}
const platform::Regex& percentPattern() {
    // The number pattern without its minus sign, so a negative percentage is refused.
    static const platform::Regex re(R"(([0-9]+)?(\.)?([0-9]*)?)");
    return re;
}

// Integer lists written with ranges never grow beyond this many values: a range such as
// 0-2000000000 in a layout is refused rather than exhausting memory.
constexpr int64_t kMaxListValues = 1 << 20;

// Both tables use this column order but are searched by opposite columns. The views point at
// string literals, so they stay valid for the whole run.
struct KeyPair {
    std::string_view shortText;
    std::string_view keyText;
};

// Short texts to key names.
constexpr KeyPair kShortToKey[] = {
    {"", " "},        {"0", "ZERO"},        {"1", "ONE"},         {"2", "TWO"},       {"3", "THREE"},
    {"4", "FOUR"},    {"5", "FIVE"},        {"6", "SIX"},         {"7", "SEVEN"},     {"8", "EIGHT"},
    {"9", "NINE"},    {"10", "TEN"},        {"N0", "NUM0"},       {"N1", "NUM1"},     {"N2", "NUM2"},
    {"N3", "NUM3"},   {"N4", "NUM4"},       {"N5", "NUM5"},       {"N6", "NUM6"},     {"N7", "NUM7"},
    {"N8", "NUM8"},   {"N9", "NUM9"},       {"N+", "NUMPLUS"},    {"N-", "NUMMINUS"}, {"N.", "NUMDEC"},
    {"N/", "NUMDIV"}, {"NM", "NUMLOCK"},    {"*", "NUMMULT"},     {"\"", "QUOTE"},    {"+", "PLUS"},
    {",", "COMMA"},   {"-", "MINUS"},       {".", "PERIOD"},      {"/", "SLASH"},     {";", "SEMICOLON"},
    {"=", "EQUALS"},  {"[", "LBRACKET"},    {"\\", "BACKSLASH"},  {"]", "RBRACKET"},  {"`", "ACCENT"},
    {"AT", "ALT"},    {"BK", "BACKSPACE"},  {"CP", "CAPSLOCK"},   {"CT", "CONTROL"},  {"DE", "DELETE"},
    {"DN", "DOWN"},   {"EC", "ESCAPE"},     {"ED", "END"},        {"EN", "ENTER"},    {"HM", "HOME"},
    {"IN", "INSERT"}, {"LT", "LEFT"},       {"PB", "PAUSEBREAK"}, {"PD", "PAGEDOWN"}, {"PU", "PAGEUP"},
    {"RT", "RIGHT"},  {"SC", "SCROLLLOCK"}, {"SH", "SHIFT"},      {"SP", "SPACE"},    {"TB", "TAB"},
    {"UP", "UP"},
};
// The array size is deduced from the rows, so this count stops the build when a row is lost or
// added by accident; change it together with the table.
static_assert(std::size(kShortToKey) == 61);

// Key names to short texts: the reverse, except that "NULL" (not " ") gives " ", NUMMULT
// gives "N*", and ESC is a second name of ESCAPE.
constexpr KeyPair kKeyToShort[] = {
    {" ", "NULL"},    {"0", "ZERO"},       {"1", "ONE"},         {"2", "TWO"},         {"3", "THREE"},
    {"4", "FOUR"},    {"5", "FIVE"},       {"6", "SIX"},         {"7", "SEVEN"},       {"8", "EIGHT"},
    {"9", "NINE"},    {"10", "TEN"},       {"N0", "NUM0"},       {"N1", "NUM1"},       {"N2", "NUM2"},
    {"N3", "NUM3"},   {"N4", "NUM4"},      {"N5", "NUM5"},       {"N6", "NUM6"},       {"N7", "NUM7"},
    {"N8", "NUM8"},   {"N9", "NUM9"},      {"N+", "NUMPLUS"},    {"N-", "NUMMINUS"},   {"N.", "NUMDEC"},
    {"N/", "NUMDIV"}, {"NM", "NUMLOCK"},   {"N*", "NUMMULT"},    {"\"", "QUOTE"},      {"+", "PLUS"},
    {",", "COMMA"},   {"-", "MINUS"},      {".", "PERIOD"},      {"/", "SLASH"},       {";", "SEMICOLON"},
    {"=", "EQUALS"},  {"[", "LBRACKET"},   {"\\", "BACKSLASH"},  {"]", "RBRACKET"},    {"`", "ACCENT"},
    {"AT", "ALT"},    {"BK", "BACKSPACE"}, {"CP", "CAPSLOCK"},   {"CT", "CONTROL"},    {"DE", "DELETE"},
    {"DN", "DOWN"},   {"EC", "ESCAPE"},    {"EC", "ESC"},        {"ED", "END"},        {"EN", "ENTER"},
    {"HM", "HOME"},   {"IN", "INSERT"},    {"LT", "LEFT"},       {"PB", "PAUSEBREAK"}, {"PD", "PAGEDOWN"},
    {"PU", "PAGEUP"}, {"RT", "RIGHT"},     {"SC", "SCROLLLOCK"}, {"SH", "SHIFT"},      {"SP", "SPACE"},
    {"TB", "TAB"},    {"UP", "UP"},
};
static_assert(std::size(kKeyToShort) == 62);

// Appends the values of one comma-separated piece of an integer list: a number, or a
// range "a-b" with 0 <= a <= b. `count` is the running total, capped.
template <class Out>
void appendListPiece(const String& piece, int64_t& count, Out&& out) {
    // A hyphen anywhere makes the piece a range, so a lone number with a minus sign is never read
    // as a negative value.
    if (piece.find('-') == String::npos) {
        if (count >= kMaxListValues) return;
        ++count;
        // A text that does not parse is passed on as an empty optional, still counted, and the
        // caller chooses what stands for it.
        out(num::parseInt(piece));
        return;
    }
    std::vector<String> ends = split(piece, "-");
    // A piece such as 1-2-3 splits into three ends and adds nothing.
    if (ends.size() != 2) return;
    int64_t start = num::parseInt(ends[0]).value_or(0);
    int64_t end = num::parseInt(ends[1]).value_or(0);
    if (start < 0 || start > end) return;
    // The sum is done in 64 bits because 0-2147483647 holds 2147483648 values, one more than a
    // 32-bit integer can express. The test comes before any output, so a range is added whole or
    // not at all: with an empty list 0-1048575 just fits and 0-1048576 does not.
    if (count + (end - start + 1) > kMaxListValues) {
        VX_TRACE("U", "intStr_to_arr", "range " + piece + " is too long; left out");
        return;
    }
    count += end - start + 1;
    // The counter is 64 bits wide so that a range ending at 2147483647 can step past its end and
    // stop.
    for (int64_t v = start; v <= end; ++v) out(std::optional<Int>(static_cast<Int>(v)));
}

}  // namespace

// [SECTION] Text

String U::FU(std::string_view text) {
    String out(text);
    if (!out.empty()) out[0] = upper(out[0]);
    return out;
}

String U::FUL(std::string_view text) {
    String out = toLower(text);
    if (!out.empty()) out[0] = upper(out[0]);
    return out;
}

String U::FU_(std::string_view text) {
    String out;
    bool first = true;
    // The space is put before each piece except the first, so the result gains none at its end.
    for (const String& piece : split(text, " ")) {
        if (!first) out += ' ';
        first = false;
        out += FU(piece);
    }
    return out;
}

String U::strCase(std::string_view text, std::string_view mode) {
    if (mode == "fu") return FU(text);
    if (mode == "fu_") return FU_(text);
    if (mode == "l") return toLower(text);
    if (mode == "u") return toUpper(text);
    // Modes are matched exactly, case included; any other mode returns the text unchanged.
    return String(text);
}

// [SECTION] Numbers

String U::padDigits(Int number, Int digits, std::string_view pad) {
    Int count = 0;
    if (number == 0) {
        // The dividing loop would count no digits for zero, though it prints as one. With the
        // default pad, 0 in three digits gives 000 and 42 gives 042.
        count = 1;
    } else {
        for (int64_t copy = number; copy >= 1; copy /= 10) ++count;
    }
    String out;
    // The whole pad text is added once per lacking digit, so a pad longer than one character makes
    // the result longer than the requested width.
    for (Int i = count; i < digits; ++i) out += pad;
    out += num::toString(number);
    return out;
}

Bool U::isStrNum(const std::optional<String>& text) {
    // The empty text has to be refused here, since the pattern would accept it.
    if (!text || text->empty()) return false;
    return matchesWhole(numberPattern(), *text);
}

Bool U::isStrInt(std::string_view text) { return matchesWhole(intPattern(), text); }

Bool U::isStrFloat(std::string_view text) { return matchesWhole(floatPattern(), text); }

Float U::perc_to_float(std::string_view text) {
    size_t percent = text.rfind('%');
    // The percent sign must be the last character: "50%" gives 0.5, while "50" and "50% " give
    // NaN. Callers need a NaN test, as comparing with NaN by equality always fails.
    if (percent == std::string_view::npos || percent + 1 != text.size()) return std::nan("");
    std::string_view number = text.substr(0, percent);
    if (!matchesWhole(percentPattern(), number)) return std::nan("");
    return num::parseFloat(number) / 100;
}

Ref<VxPoint> U::pointify(const std::optional<String>& text) {
    if (!text) return nullptr;
    String s;
    for (char c : *text)
        if (c != '(' && c != ')' && c != ' ' && c != '=' && c != ':') s += c;
    // The letter x acts as the separator only when there is no comma: "16x9" becomes "16,9", and
    // "(3, 4)" has already become "3,4". More or fewer than two parts give null.
    if (s.find(',') == String::npos && s.find('x') != String::npos)
        for (char& c : s)
            if (c == 'x') c = ',';
    std::vector<String> parts = split(s, ",");
    if (parts.size() != 2) return nullptr;
    return makeRef<VxPoint>(num::parseFloat(parts[0]), num::parseFloat(parts[1]));
}

// [SECTION] Hexadecimal and colour values

Int U::hexChar2dec(std::string_view text) {
    // The two-character text "10" is accepted beside the single digits and gives ten; hex2dec
    // passes one character at a time and so never reaches that case.
    if (text == "10" || (text.size() == 1 && text[0] >= '0' && text[0] <= '9'))
        return num::parseInt(text).value_or(0);
    if (text.size() == 1) {
        char c = lower(text[0]);
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    }
    throw Error("U.hexChar2dec() illegal char(" + String(text) + ")");
}

Int U::hex2dec(std::string_view text) {
    Int sum = 0;
    Int place = 1;
    // Runs from the last digit to the first, with the place value growing by 16: "1F" gives 15 * 1
    // + 1 * 16 = 31. An empty text gives 0, and a "0x" prefix throws at the x.
    for (size_t i = text.size(); i-- > 0;) {
        sum = num::add(sum, num::mul(hexChar2dec(text.substr(i, 1)), place));
        place = num::mul(place, 16);
    }
    return sum;
}

// Masking after the shift drops the alpha byte and any copied sign bits, so 0xFFFF8000 gives 255,
// 128, 0 even though it is negative as a signed value.
std::vector<Int> U::hex2rgb(Int color) { return {(color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF}; }

// Channels must lie in 0 to 255. Nothing masks them, so a blue of 256 would set the lowest bit of
// green.
Int U::rgb2hex(Int red, Int green, Int blue) { return num::shl(red, 16) | num::shl(green, 8) | blue; }

Int U::interpolate(Int colorA, Int colorB, Float t) {
    if (t < 0) t = 0;
    if (t > 1) t = 1;
    // Each channel is blended apart, so no carry crosses into its neighbour: 0 and 200 at t = 0.25
    // give 50. Alpha is not blended, and the top byte of the result is 0.
    auto channel = [t](Int a, Int b, int shift) {
        return num::toInt(((a >> shift) & 0xFF) * (1 - t) + ((b >> shift) & 0xFF) * t);
    };
    return num::shl(channel(colorA, colorB, 16), 16) | num::shl(channel(colorA, colorB, 8), 8) |
           channel(colorA, colorB, 0);
}

Int U::parseHex(std::string_view text, Bool, Bool safe, Int defaultValue) {
    if (std::optional<VxColor> c = VxColor::fromString(text)) return c->toInt();
    // The default counts only in safe mode; otherwise a text that is no colour throws.
    if (safe) return defaultValue;
    throw Error("U.parseHex() unable to parse hex String " + String(text));
}

// [SECTION] Integer lists and key texts

std::vector<Int> U::intStr_to_arr(std::string_view text) {
    std::vector<Int> out;
    // One total serves all pieces, so the cap holds for the whole text and not per range. "3,7-9"
    // gives 3, 7, 8, 9, and a number that does not parse becomes 0.
    int64_t count = 0;
    for (const String& piece : split(text, ","))
        appendListPiece(piece, count, [&out](std::optional<Int> v) { out.push_back(v.value_or(0)); });
    return out;
}

std::vector<String> U::intStr_to_arrStr(std::string_view text) {
    std::vector<String> out;
    int64_t count = 0;
    for (const String& piece : split(text, ","))
        appendListPiece(piece, count, [&out](std::optional<Int> v) {
            // Unlike the integer form, this keeps an unparsed number apart from a real 0, as the
            // text "null".
            out.push_back(v ? num::toString(*v) : String("null"));
        });
    return out;
}

String U::getVxKeyTextFromShortText(std::string_view text) {
    // Upper-casing first makes the lookup ignore case. A text without an entry comes back
    // upper-cased, so "a" gives "A" and "sh" gives "SHIFT".
    String key = toUpper(text);
    for (const KeyPair& p : kShortToKey)
        if (p.shortText == key) return String(p.keyText);
    return key;
}

String U::getShortTextFromVxKeyText(std::string_view text) {
    String key = toUpper(text);
    // A linear scan in which the first match wins, so key texts must stay unique in the table,
    // while a short text may repeat, as it does for ESCAPE and ESC.
    for (const KeyPair& p : kKeyToShort)
        if (p.keyText == key) return String(p.shortText);
    return key;
}

// [SECTION] Members by name

VxValue U::field(const VxPropertyTarget& object, std::string_view name) {
    return field(object, name, VxValue());
}

VxValue U::field(const VxPropertyTarget& object, std::string_view name, const VxValue& defaultValue) {
    if (!object) return VxValue();
    // The lookup returns its own self pointer with the property, and the getters below must be
    // given that one rather than the pointer in the object.
    VxPropertyRegistry::Found found = object.registry->find(object.self, name);
    if (!found.property) return defaultValue;
    const VxProperty& p = *found.property;
    VxValue value;
    // Objects and lists have getters of their own, so the type decides which to call. A property
    // lacking the needed getter leaves the value null and ends at the default.
    if (p.type == VxPropertyType::OBJECT) {
        if (p.getObject) value = VxValue(p.getObject(found.self));
    } else if (p.type == VxPropertyType::LIST) {
        if (p.getList) value = VxValue::list(p.getList(found.self));
    } else if (p.read) {
        value = VxValue(p.get(found.self));
    }
    return value.isNull() ? defaultValue : value;
}

}  // namespace vexel
