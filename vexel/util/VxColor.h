#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "vexel/VxTypes.h"

namespace vexel {

struct HarmonyColors;
struct TriadicColors;

// A 32-bit colour 0xAARRGGBB, passed and stored by value. Every operation is a function
// of the integer; the setters replace bits of the colour they are called on and return
// the value they were given. Channels written through the operations are clamped to
// 0..255; a Float form of a channel is the byte / 255.
class VxColor {
public:
    static const VxColor TRANSPARENT;
    static const VxColor WHITE;
    static const VxColor GRAY;
    static const VxColor BLACK;
    static const VxColor GREEN;
    static const VxColor LIME;
    static const VxColor YELLOW;
    static const VxColor ORANGE;
    static const VxColor RED;
    static const VxColor PURPLE;
    static const VxColor BLUE;
    static const VxColor BROWN;
    static const VxColor PINK;
    static const VxColor MAGENTA;
    static const VxColor CYAN;

    // The named colours above, keyed by name as written, in that order.
    static const std::vector<std::pair<String, VxColor>>& colorLookup();
    static constexpr const char* COLOR_REGEX = "^(0x|#)(([A-F0-9]{2}){3,4})$";  // case-insensitive

    uint32_t value = 0;

    constexpr VxColor() = default;
    constexpr VxColor(uint32_t v) : value(v) {}
    constexpr VxColor(Int v) : value(static_cast<uint32_t>(v)) {}

    constexpr Int toInt() const { return static_cast<Int>(value); }
    constexpr bool operator==(const VxColor&) const = default;

    // [SECTION] Construction and conversion

    static constexpr VxColor fromInt(Int v) { return VxColor(v); }
    static VxColor fromRGB(Int red, Int green, Int blue, Int alpha = 255);
    static VxColor fromRGBFloat(Float red, Float green, Float blue, Float alpha = 1);
    static VxColor fromCMYK(Float cyan, Float magenta, Float yellow, Float black, Float alpha = 1);
    static VxColor fromHSB(Float hue, Float saturation, Float brightness, Float alpha = 1);
    static VxColor fromHSL(Float hue, Float saturation, Float lightness, Float alpha = 1);
    // "0xRRGGBB", "#RRGGBB" (opaque), "0xAARRGGBB", "#AARRGGBB" in any letter case, or a
    // colour name; white space around is ignored. None for anything else.
    static std::optional<VxColor> fromString(std::string_view text);
    static std::vector<VxColor> getHSBColorWheel(Int alpha = 255);
    // `steps` colours from color1 to color2 (eased when ease is given); one step gives color1.
    static std::vector<VxColor> gradient(VxColor color1, VxColor color2, Int steps,
                                         const std::function<Float(Float)>& ease = nullptr);
    static VxColor interpolate(VxColor color1, VxColor color2, Float factor = 0.5);

    // [SECTION] Channels

    constexpr Int get_red() const { return static_cast<Int>((value >> 16) & 0xFF); }
    constexpr Int get_green() const { return static_cast<Int>((value >> 8) & 0xFF); }
    constexpr Int get_blue() const { return static_cast<Int>(value & 0xFF); }
    constexpr Int get_alpha() const { return static_cast<Int>(value >> 24); }
    Int set_red(Int v);
    Int set_green(Int v);
    Int set_blue(Int v);
    Int set_alpha(Int v);

    Float get_redFloat() const { return get_red() / 255.0; }
    Float get_greenFloat() const { return get_green() / 255.0; }
    Float get_blueFloat() const { return get_blue() / 255.0; }
    Float get_alphaFloat() const { return get_alpha() / 255.0; }
    Float set_redFloat(Float v);
    Float set_greenFloat(Float v);
    Float set_blueFloat(Float v);
    Float set_alphaFloat(Float v);

    // Colours with brightness 0 (black) report 0 for cyan, magenta, yellow and saturation.
    Float get_cyan() const;
    Float get_magenta() const;
    Float get_yellow() const;
    Float get_black() const { return 1 - get_brightness(); }
    Float set_cyan(Float v);
    Float set_magenta(Float v);
    Float set_yellow(Float v);
    Float set_black(Float v);

    // The circular hue: atan2 of the chroma plane, in degrees, 0 <= hue < 360.
    Float get_hue() const;
    Float get_saturation() const;
    Float get_brightness() const { return maxColor(); }
    Float get_lightness() const { return (maxColor() + minColor()) / 2; }
    Float set_hue(Float v);
    Float set_saturation(Float v);
    Float set_brightness(Float v);
    Float set_lightness(Float v);

    // [SECTION] Operations

    Float maxColor() const;
    Float minColor() const;
    static constexpr Int boundChannel(Int v) { return v > 255 ? 255 : (v < 0 ? 0 : v); }

    VxColor& setRGB(Int red, Int green, Int blue, Int alpha = 255);
    VxColor& setRGBFloat(Float red, Float green, Float blue, Float alpha = 1);
    VxColor& setCMYK(Float cyan, Float magenta, Float yellow, Float black, Float alpha = 1);
    VxColor& setHSB(Float hue, Float saturation, Float brightness, Float alpha);
    VxColor& setHSL(Float hue, Float saturation, Float lightness, Float alpha);
    // The core of the HSB and HSL conversions; saturation is not used. Hues are taken
    // modulo 360, negative ones wrapped into 0..360; a non-finite hue leaves the colour.
    VxColor& setHSChromaMatch(Float hue, Float saturation, Float chroma, Float match, Float alpha);

    constexpr VxColor to24Bit() const { return VxColor(value & 0xFFFFFFu); }
    String toHexString(Bool alpha = true, Bool prefix = true) const;
    String toWebString() const;
    String getColorInfo() const;
    VxColor getInverted() const;
    VxColor getDarkened(Float factor = 0.2) const;
    VxColor getLightened(Float factor = 0.2) const;

    VxColor getComplementHarmony() const;
    HarmonyColors getAnalogousHarmony(Int threshold = 30) const;
    HarmonyColors getSplitComplementHarmony(Int threshold = 30) const;
    TriadicColors getTriadicHarmony() const;

    VxColor add(VxColor other) const;
    VxColor subtract(VxColor other) const;
    VxColor multiply(VxColor other) const;

    constexpr VxColor getThis() const { return *this; }
    constexpr VxColor validate() const { return *this; }

private:
    constexpr void setByte(int shift, Int v) {
        value = (value & ~(0xFFu << shift)) | (static_cast<uint32_t>(boundChannel(v)) << shift);
    }
};

inline constexpr VxColor VxColor::TRANSPARENT{0x00000000u};
inline constexpr VxColor VxColor::WHITE{0xFFFFFFFFu};
inline constexpr VxColor VxColor::GRAY{0xFF808080u};
inline constexpr VxColor VxColor::BLACK{0xFF000000u};
inline constexpr VxColor VxColor::GREEN{0xFF008000u};
inline constexpr VxColor VxColor::LIME{0xFF00FF00u};
inline constexpr VxColor VxColor::YELLOW{0xFFFFFF00u};
inline constexpr VxColor VxColor::ORANGE{0xFFFFA500u};
inline constexpr VxColor VxColor::RED{0xFFFF0000u};
inline constexpr VxColor VxColor::PURPLE{0xFF800080u};
inline constexpr VxColor VxColor::BLUE{0xFF0000FFu};
inline constexpr VxColor VxColor::BROWN{0xFF8B4513u};
inline constexpr VxColor VxColor::PINK{0xFFFFC0CBu};
inline constexpr VxColor VxColor::MAGENTA{0xFFFF00FFu};
inline constexpr VxColor VxColor::CYAN{0xFF00FFFFu};

struct HarmonyColors {
    VxColor original;
    VxColor warmer;
    VxColor colder;
};

struct TriadicColors {
    VxColor color1;
    VxColor color2;
    VxColor color3;
};

// Written as its hex text, for test output.
std::ostream& operator<<(std::ostream& out, VxColor c);

}  // namespace vexel
