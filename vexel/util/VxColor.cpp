/*
 * Converts a colour between its packed channel bytes and the RGB, CMYK, HSB and HSL models, parses
 * and prints it as text, and derives gradients, harmonies and blends from it. Writes funnel
 * downwards: the HSB and HSL setters work out a chroma and a smallest channel, setHSChromaMatch
 * turns these into fractional channels, setRGBFloat rounds them, and setRGB stores the bytes. Only
 * the bytes are kept, so a setter for one component reads the others back from them and rebuilds
 * the whole colour, rounding included. The builders, harmonies and arithmetic return new colours,
 * while the set methods change the object itself.
 */
#include "vexel/util/VxColor.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <ostream>

#include "platform/core/Regex.h"
#include "vexel/math/VxMath.h"

namespace vexel {

namespace {

// round(v × 255) clamped to 0..255; NaN gives 0. Clamping before the conversion keeps
// huge values from wrapping through the Int conversion.
Int channelFromFloat(Float v) {
    Float x = v * 255;
    // Written as a negated test because every comparison with NaN is false, so NaN takes this
    // branch as well.
    if (!(x > 0)) return 0;
    if (x >= 255) return 255;
    return num::roundInt(x);
}

// Accepts the space and the control codes 9 to 13, from tab to carriage return.
bool isTrimmed(char c) { return c == ' ' || (c >= 9 && c <= 13); }

// Folds ASCII letters only and does not depend on the locale; other bytes pass through unchanged.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Writes the high four bits first and always two digits, so 10 becomes "0A". Bits above the low
// eight are masked off.
void appendHexPair(String& out, Int byte) {
    static constexpr char digits[] = "0123456789ABCDEF";
    out += digits[(byte >> 4) & 0xF];
    out += digits[byte & 0xF];
}

// Compiled on the first call and reused afterwards. fromString relies on group 2 of the pattern
// being the bare hex digits.
const platform::Regex& colorRegex() {
    static const platform::Regex re(VxColor::COLOR_REGEX, platform::Regex::IGNORE_CASE);
    return re;
}

}  // namespace

// Built once on the first call, so the returned reference stays valid. fromString scans it in
// order and returns the first match.
const std::vector<std::pair<String, VxColor>>& VxColor::colorLookup() {
    static const std::vector<std::pair<String, VxColor>> lookup = {
        {"TRANSPARENT", TRANSPARENT},
        {"WHITE", WHITE},
        {"GRAY", GRAY},
        {"BLACK", BLACK},
        {"GREEN", GREEN},
        {"LIME", LIME},
        {"YELLOW", YELLOW},
        {"ORANGE", ORANGE},
        {"RED", RED},
        {"PURPLE", PURPLE},
        {"BLUE", BLUE},
        {"BROWN", BROWN},
        {"PINK", PINK},
        {"MAGENTA", MAGENTA},
        {"CYAN", CYAN},
    };
    return lookup;
}

// [SECTION] Construction and conversion

VxColor VxColor::fromRGB(Int red, Int green, Int blue, Int alpha) {
    VxColor c;
    return c.setRGB(red, green, blue, alpha);
}

VxColor VxColor::fromRGBFloat(Float red, Float green, Float blue, Float alpha) {
    VxColor c;
    return c.setRGBFloat(red, green, blue, alpha);
}

VxColor VxColor::fromCMYK(Float cyan, Float magenta, Float yellow, Float black, Float alpha) {
    VxColor c;
    return c.setCMYK(cyan, magenta, yellow, black, alpha);
}

// A hue that is NaN or infinite leaves the default-constructed colour as the result, because
// setHSChromaMatch then writes nothing. The same holds for fromHSL.
VxColor VxColor::fromHSB(Float hue, Float saturation, Float brightness, Float alpha) {
    VxColor c;
    return c.setHSB(hue, saturation, brightness, alpha);
}

VxColor VxColor::fromHSL(Float hue, Float saturation, Float lightness, Float alpha) {
    VxColor c;
    return c.setHSL(hue, saturation, lightness, alpha);
}

// Tries the hex form first and the colour names second; the result is empty when neither matches.
// Trimming only moves the ends of the view, so no text is copied.
std::optional<VxColor> VxColor::fromString(std::string_view text) {
    while (!text.empty() && isTrimmed(text.front())) text.remove_prefix(1);
    while (!text.empty() && isTrimmed(text.back())) text.remove_suffix(1);

    if (auto m = colorRegex().match(text)) {
        std::string_view digits = m->group(2);
        uint32_t v = 0;
        std::from_chars(digits.data(), digits.data() + digits.size(), v, 16);
        VxColor c(v);
        // Six digits leave the top byte at 0, which would be fully transparent, so "FF0000" is
        // raised from 0x00FF0000 to 0xFFFF0000. With eight digits the alpha is taken from the
        // text.
        if (digits.size() == 6) c.set_alpha(255);
        return c;
    }
    for (const auto& [name, color] : colorLookup()) {
        // Equal lengths keep the index valid in both strings and stop a name from matching a
        // longer text that merely starts with it.
        if (name.size() != text.size()) continue;
        bool same = true;
        for (size_t i = 0; i < name.size() && same; ++i) same = upper(name[i]) == upper(text[i]);
        if (same) return color;
    }
    return std::nullopt;
}

// Holds one fully saturated, fully bright colour per whole degree, so the index in the list is the
// hue.
std::vector<VxColor> VxColor::getHSBColorWheel(Int alpha) {
    std::vector<VxColor> wheel;
    wheel.reserve(360);
    for (Int hue = 0; hue < 360; ++hue) {
        VxColor c = fromHSB(hue, 1, 1);
        c.set_alpha(alpha);
        wheel.push_back(c);
    }
    return wheel;
}

std::vector<VxColor> VxColor::gradient(VxColor color1, VxColor color2, Int steps,
                                       const std::function<Float(Float)>& ease) {
    std::vector<VxColor> out;
    if (steps <= 0) return out;
    // A single step has no second end to move towards (0 / 0 as a factor).
    if (steps == 1) return {color1};
    out.reserve(static_cast<size_t>(steps));
    for (Int i = 0; i < steps; ++i) {
        // Dividing by steps − 1 puts both end colours in the list: 5 steps give 0, 0.25, 0.5, 0.75
        // and 1. The cast prevents an integer division. An ease function reshapes these factors,
        // so the ends are exact only if it maps 0 to 0 and 1 to 1.
        Float t = static_cast<Float>(i) / (steps - 1);
        out.push_back(interpolate(color1, color2, ease ? ease(t) : t));
    }
    return out;
}

// Mixes each channel, alpha included, on its own. The factor is not clamped here: from 0 to 200, a
// factor of 0.25 gives 50, and 1.5 goes past the end to 300.
VxColor VxColor::interpolate(VxColor color1, VxColor color2, Float factor) {
    auto mix = [factor](Int c1, Int c2) { return num::toInt((c2 - c1) * factor + c1); };
    return fromRGB(mix(color1.get_red(), color2.get_red()), mix(color1.get_green(), color2.get_green()),
                   mix(color1.get_blue(), color2.get_blue()), mix(color1.get_alpha(), color2.get_alpha()));
}

// [SECTION] Channels

Int VxColor::set_red(Int v) {
    // The first argument of setByte is the channel's bit position: 24 for alpha, 16 for red, 8 for
    // green, 0 for blue. The setter returns the value it was given, not the one stored.
    setByte(16, v);
    return v;
}
Int VxColor::set_green(Int v) {
    setByte(8, v);
    return v;
}
Int VxColor::set_blue(Int v) {
    setByte(0, v);
    return v;
}
Int VxColor::set_alpha(Int v) {
    setByte(24, v);
    return v;
}

// The stored byte is clamped and rounded but the return value is not: passing 2 stores 255 and
// returns 2.
Float VxColor::set_redFloat(Float v) {
    setByte(16, channelFromFloat(v));
    return v;
}
Float VxColor::set_greenFloat(Float v) {
    setByte(8, channelFromFloat(v));
    return v;
}
Float VxColor::set_blueFloat(Float v) {
    setByte(0, channelFromFloat(v));
    return v;
}
Float VxColor::set_alphaFloat(Float v) {
    setByte(24, channelFromFloat(v));
    return v;
}

// Black has no defined cyan, magenta, yellow or saturation (0 / 0); it reports 0.
Float VxColor::get_cyan() const {
    // Solves setCMYK's red = (1 − cyan) × (1 − black) for cyan, with the brightness standing for 1
    // − black. Red 0.25 with brightness and black both 0.5 gives (1 − 0.25 − 0.5) / 0.5 = 0.5.
    Float b = get_brightness();
    return b == 0 ? 0 : (1 - get_redFloat() - get_black()) / b;
}
Float VxColor::get_magenta() const {
    Float b = get_brightness();
    return b == 0 ? 0 : (1 - get_greenFloat() - get_black()) / b;
}
Float VxColor::get_yellow() const {
    Float b = get_brightness();
    return b == 0 ? 0 : (1 - get_blueFloat() - get_black()) / b;
}
Float VxColor::get_saturation() const {
    Float b = get_brightness();
    // The spread between the largest and smallest channel is the chroma, so this undoes the
    // brightness × saturation of setHSB.
    return b == 0 ? 0 : (maxColor() - minColor()) / b;
}

Float VxColor::set_cyan(Float v) {
    // The getters run as arguments, before setCMYK overwrites the bytes they read.
    setCMYK(v, get_magenta(), get_yellow(), get_black(), get_alphaFloat());
    return v;
}
Float VxColor::set_magenta(Float v) {
    setCMYK(get_cyan(), v, get_yellow(), get_black(), get_alphaFloat());
    return v;
}
Float VxColor::set_yellow(Float v) {
    setCMYK(get_cyan(), get_magenta(), v, get_black(), get_alphaFloat());
    return v;
}
// Pure black reports 0 for the other three inks, so lowering black from there gives greys up to
// white, not an earlier tint.
Float VxColor::set_black(Float v) {
    setCMYK(get_cyan(), get_magenta(), get_yellow(), v, get_alphaFloat());
    return v;
}

Float VxColor::get_hue() const {
    Float r = get_redFloat(), g = get_greenFloat(), b = get_blueFloat();
    // Treats the channels as directions 120 degrees apart and takes the angle of their sum: pure
    // green gives atan2(√3, −1), which is 120 degrees. Pure blue gives −120, which the last line
    // turns into 240. Greys give atan2(0, 0), hence 0. Between multiples of 30 degrees the angle
    // can differ slightly from the hue that setHSChromaMatch takes: (1, 0.25, 0) reads as about
    // 13.9 but is built from 15.
    Float h = std::atan2(std::sqrt(3.0) * (g - b), 2 * r - g - b);
    if (h == 0) return 0;
    Float hue = h * 180 / std::numbers::pi;
    return hue < 0 ? hue + 360 : hue;
}

// Has no visible effect on a grey: its saturation is 0, so the chroma is 0 and the three channels
// stay equal.
Float VxColor::set_hue(Float v) {
    setHSB(v, get_saturation(), get_brightness(), get_alphaFloat());
    return v;
}
// A grey has hue 0, so giving it saturation turns it towards red.
Float VxColor::set_saturation(Float v) {
    setHSB(get_hue(), v, get_brightness(), get_alphaFloat());
    return v;
}
Float VxColor::set_brightness(Float v) {
    setHSB(get_hue(), get_saturation(), v, get_alphaFloat());
    return v;
}
Float VxColor::set_lightness(Float v) {
    setHSL(get_hue(), get_saturation(), v, get_alphaFloat());
    return v;
}

// [SECTION] Operations

Float VxColor::maxColor() const { return std::max({get_redFloat(), get_greenFloat(), get_blueFloat()}); }
Float VxColor::minColor() const { return std::min({get_redFloat(), get_greenFloat(), get_blueFloat()}); }

VxColor& VxColor::setRGB(Int red, Int green, Int blue, Int alpha) {
    setByte(16, red);
    setByte(8, green);
    setByte(0, blue);
    setByte(24, alpha);
    return *this;
}

VxColor& VxColor::setRGBFloat(Float red, Float green, Float blue, Float alpha) {
    return setRGB(channelFromFloat(red), channelFromFloat(green), channelFromFloat(blue),
                  channelFromFloat(alpha));
}

VxColor& VxColor::setCMYK(Float cyan, Float magenta, Float yellow, Float black, Float alpha) {
    return setRGBFloat((1 - cyan) * (1 - black), (1 - magenta) * (1 - black), (1 - yellow) * (1 - black),
                       alpha);
}

VxColor& VxColor::setHSB(Float hue, Float saturation, Float brightness, Float alpha) {
    // The channels run from match up to chroma + match, which is the brightness. Brightness 0.8
    // with saturation 0.5 gives chroma 0.4 and match 0.4, so they lie between 0.4 and 0.8.
    Float chroma = brightness * saturation;
    Float match = brightness - chroma;
    return setHSChromaMatch(hue, saturation, chroma, match, alpha);
}

VxColor& VxColor::setHSL(Float hue, Float saturation, Float lightness, Float alpha) {
    // Chroma can be widest at lightness 0.5 and shrinks to 0 at black and white. Lightness is the
    // midpoint of the largest and smallest channel: 0.75 at saturation 1 gives chroma 0.5 and
    // match 0.5, so a range of 0.5 to 1.
    Float chroma = (1 - std::abs(2 * lightness - 1)) * saturation;
    Float match = lightness - chroma / 2;
    return setHSChromaMatch(hue, saturation, chroma, match, alpha);
}

// The saturation parameter is unnamed because the callers have already worked it into chroma.
VxColor& VxColor::setHSChromaMatch(Float hue, Float, Float chroma, Float match, Float alpha) {
    // Nothing is written in this case, not even the alpha.
    if (!std::isfinite(hue)) return *this;
    // Negative hues are wrapped like positive ones; the plain remainder would keep the
    // sign and put them in no sector.
    Float h = std::fmod(hue, 360);
    if (h < 0) h += 360;
    if (h >= 360) h = 0;  // a tiny negative remainder plus 360 rounds to 360
    Float hueD = h / 60;
    // The middle channel rises and falls in turn across the 60-degree sectors. Hue 90 gives hueD
    // 1.5, so mid is half the chroma plus match, and sector 1 puts it in red: (0.5, 1, 0) at full
    // saturation and brightness.
    Float mid = chroma * (1 - std::abs(std::fmod(hueD, 2) - 1)) + match;
    Float top = chroma + match;
    switch (num::toInt(hueD)) {
        case 0: return setRGBFloat(top, mid, match, alpha);
        case 1: return setRGBFloat(mid, top, match, alpha);
        case 2: return setRGBFloat(match, top, mid, alpha);
        case 3: return setRGBFloat(match, mid, top, alpha);
        case 4: return setRGBFloat(mid, match, top, alpha);
        case 5: return setRGBFloat(top, match, mid, alpha);
        // Not reached, since h is below 360 and the sector is therefore 0 to 5.
        default: return *this;
    }
}

String VxColor::toHexString(Bool alpha, Bool prefix) const {
    String out;
    // Ten characters hold the longest form, the prefix plus four pairs, such as "0xFFFF8000" for
    // alpha 255, red 255, green 128, blue 0.
    out.reserve(10);
    if (prefix) out += "0x";
    if (alpha) appendHexPair(out, get_alpha());
    appendHexPair(out, get_red());
    appendHexPair(out, get_green());
    appendHexPair(out, get_blue());
    return out;
}

String VxColor::toWebString() const { return "#" + toHexString(false, false); }

String VxColor::getColorInfo() const {
    auto two = [](Float v) { return num::toString(VxMath::roundDecimal(v, 2)); };
    return toHexString(true, true) + "\nAlpha: " + num::toString(get_alpha()) +
           " Red: " + num::toString(get_red()) + " Green: " + num::toString(get_green()) +
           " Blue: " + num::toString(get_blue()) + "\nHue: " + two(get_hue()) +
           " Saturation: " + two(get_saturation()) + " Brightness: " + two(get_brightness()) +
           " Lightness: " + two(get_lightness());
}

VxColor VxColor::getInverted() const {
    return fromRGB(255 - get_red(), 255 - get_green(), 255 - get_blue(), get_alpha());
}

VxColor VxColor::getDarkened(Float factor) const {
    factor = VxMath::bound(factor, 0, 1);
    VxColor c = *this;
    // Scales the lightness towards 0, so 0.6 with factor 0.25 becomes 0.45. The work is done on a
    // copy.
    c.set_lightness(get_lightness() * (1 - factor));
    return c;
}

VxColor VxColor::getLightened(Float factor) const {
    factor = VxMath::bound(factor, 0, 1);
    VxColor c = *this;
    Float l = get_lightness();
    // Covers the given share of the distance to white: 0.6 with factor 0.25 becomes 0.7.
    c.set_lightness(l + (1 - l) * factor);
    return c;
}

VxColor VxColor::getComplementHarmony() const {
    Int h = num::toInt(get_hue());
    return fromHSB(VxMath::wrap(h + 180, 0, 350), get_saturation(), get_brightness(), get_alphaFloat());
}

HarmonyColors VxColor::getAnalogousHarmony(Int threshold) const {
    Int h = num::toInt(get_hue());
    Float s = get_saturation(), b = get_brightness(), a = get_alphaFloat();
    // The order is this colour unchanged, then the hue lowered by threshold, then the hue raised
    // by it.
    return {*this, fromHSB(VxMath::wrap(num::sub(h, threshold), 0, 350), s, b, a),
            fromHSB(VxMath::wrap(num::add(h, threshold), 0, 350), s, b, a)};
}

HarmonyColors VxColor::getSplitComplementHarmony(Int threshold) const {
    Int h = num::toInt(get_hue());
    Float s = get_saturation(), b = get_brightness(), a = get_alphaFloat();
    // The two companions are spread around the opposite hue, not around this colour's own.
    Int opposite = VxMath::wrap(h + 180, 0, 350);
    return {*this, fromHSB(VxMath::wrap(num::sub(opposite, threshold), 0, 350), s, b, a),
            fromHSB(VxMath::wrap(num::add(opposite, threshold), 0, 350), s, b, a)};
}

TriadicColors VxColor::getTriadicHarmony() const {
    Int h = num::toInt(get_hue());
    Float s = get_saturation(), b = get_brightness(), a = get_alphaFloat();
    VxColor color2 = fromHSB(VxMath::wrap(h + 120, 0, 359), s, b, a);
    // The third hue is measured from the second colour as stored, so the byte rounding of color2
    // carries over into it.
    Int h2 = num::toInt(color2.get_hue());
    return {*this, color2, fromHSB(VxMath::wrap(h2 + 120, 0, 359), s, b, a)};
}

// Channels saturate instead of wrapping: 200 + 100 gives 255. No alpha is passed on, so the result
// takes fromRGB's default and ignores both operands' alphas; subtract works the same way.
VxColor VxColor::add(VxColor other) const {
    return fromRGB(std::min(get_red() + other.get_red(), 255), std::min(get_green() + other.get_green(), 255),
                   std::min(get_blue() + other.get_blue(), 255));
}

// Stops at 0, so 50 − 80 gives 0.
VxColor VxColor::subtract(VxColor other) const {
    return fromRGB(std::max(get_red() - other.get_red(), 0), std::max(get_green() - other.get_green(), 0),
                   std::max(get_blue() - other.get_blue(), 0));
}

// Multiplies channels as fractions of 255, so white leaves the other colour's RGB unchanged and
// 128 by 128 gives about 64. The alpha is fromRGBFloat's default.
VxColor VxColor::multiply(VxColor other) const {
    return fromRGBFloat(get_redFloat() * other.get_redFloat(), get_greenFloat() * other.get_greenFloat(),
                        get_blueFloat() * other.get_blueFloat());
}

// The digits are written as text, so number flags such as std::hex do not affect them.
std::ostream& operator<<(std::ostream& out, VxColor c) { return out << c.toHexString(); }

}  // namespace vexel
