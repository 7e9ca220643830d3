#pragma once

#include <initializer_list>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/DynamicFwd.h"
#include "platform/display/BitmapData.h"
#include "vexel/VxTypes.h"
#include "vexel/util/LabelValuePair.h"
#include "vexel/util/VxClass.h"
#include "vexel/util/VxColor.h"

namespace vexel {

// Text helpers of the engine: debug strings, time, money and byte formatting, class names,
// comma-separated number lists, URL hosts and domains, font markup. Positions in texts are
// byte offsets into the UTF-8 text.
class VxStringUtil {
public:
    // Decimals that debug strings round numbers to (the debugger's precision).
    static inline Int debugPrecision = 3;

    // [SECTION] Time and numbers

    // |end - start| / 1000 followed by "s".
    static String formatTicks(Int startTicks, Int endTicks);
    // "m:ss", or "m:ss.hh" with hundredths; minutes are not wrapped into hours.
    static String formatTime(Float seconds, Bool showMS = false);
    // Thousands grouped by "," (English) or "."; decimals after "." (English) or ",".
    static String formatMoney(Float amount, Bool showDecimals = true, Bool englishStyle = true);
    // The value in the largest unit up to PB that leaves it below 1024, then the unit.
    static String formatBytes(Float bytes, Int precision = 2);

    // [SECTION] Lists and maps

    // Elements joined by ", "; the empty text for null, a non-array or an empty array.
    static String formatArray(const Dynamic& array);
    template <class T>
    static String formatArray(const std::vector<T>& array) {
        String out;
        for (size_t i = 0; i < array.size(); ++i) {
            if (i > 0) out += ", ";
            out += textOf(array[i]);
        }
        return out;
    }
    // The keys joined by ", ", in the map's order (a record's keys, or any map's).
    static String formatStringMap(const Dynamic& map);
    template <class Map>
    requires requires(const Map& m) { m.begin()->first; }
    static String formatStringMap(const Map& map) {
        String out;
        for (const auto& entry : map) {
            out += entry.first;
            out += ", ";
        }
        return dropLast(out, 2);
    }
    // "(label: value | label: value)", numbers rounded to debugPrecision decimals. Every pair
    // goes back to its pool. No pairs give ")".
    static String getDebugString(std::initializer_list<Ref<LabelValuePair>> pairs);
    static String getDebugString(const std::vector<Ref<LabelValuePair>>& pairs);

    // [SECTION] Small operations

    static String insert(const String& text, Int position, const String& inserted);
    static String remove(const String& text, const String& removed);
    static String filterDigits(const String& text);
    static String htmlFormat(const String& text, Int size = 12,
                             std::optional<String> color = String("FFFFFF"), Bool bold = false,
                             Bool italics = false, Bool underlined = false);
    static Bool contains(const String& text, const String& searched) {
        return text.find(searched) != String::npos;
    }
    static Bool isNullOrEmpty(const String& text) { return text.empty(); }
    static Bool isNullOrEmpty(const String* text) { return !text || text->empty(); }
    // Stable, by lower-case forms; returns the same array.
    static std::vector<String>& sortAlphabetically(std::vector<String>& list);

    // [SECTION] Names of classes

    // "::" becomes "."; with simple, only what follows the last ".". Null stays null.
    static std::optional<String> formatPackage(const std::optional<String>& name, Bool simple);

    // The registered name of a class, or of an object's run-time class (a Ref, a pointer or
    // the object itself); the empty text for a null object.
    static String getClassName(const VxClass& cls, Bool simple = false) {
        return *formatPackage(cls.name(), simple);
    }
    template <class T>
    static String getClassName(const T& objectOrHandle, Bool simple = false) {
        if constexpr (std::is_pointer_v<T> || requires { objectOrHandle.operator->(); }) {
            if (!objectOrHandle) return "";
            return getClassName(VxClass::of(*objectOrHandle), simple);
        } else {
            return getClassName(VxClass::of(objectOrHandle), simple);
        }
    }
    // The name of an enum type, given a value of it or the type itself.
    template <class E>
    requires std::is_enum_v<E>
    static String getEnumName(E, Bool simple = false) { return getEnumName<E>(simple); }
    template <class E>
    requires std::is_enum_v<E>
    static String getEnumName(Bool simple = false) { return getClassName(VxClass::get<E>(), simple); }
    // Whether both have the same class name (short names by default); two null objects do.
    template <class A, class B>
    static Bool sameClassName(const A& first, const B& second, Bool simple = true) {
        return getClassName(first, simple) == getClassName(second, simple);
    }

    // [SECTION] URLs

    // The host of a URL, percent-decoded and lower-cased; the empty text when there is none.
    static String getHost(std::string_view url);
    // The last two labels of the host; the empty text for "localhost", IP addresses and
    // hosts of one label.
    static String getDomain(std::string_view url);

    // [SECTION] Parsing

    // Null for the empty text; a part without digits gives 0.
    static std::optional<std::vector<Int>> toIntArray(std::string_view text);
    // Null for the empty text; a part without a number gives NaN.
    static std::optional<std::vector<Float>> toFloatArray(std::string_view text);

    // [SECTION] CSV

    // Whole rows of width values, "\n" between rows and ", " between values; invert swaps
    // 0 and 1.
    static String arrayToCSV(const std::vector<Int>& data, Int width, Bool invert = false);
    // One value per pixel, row by row, each pixel repeated into a scale × scale block (scale
    // below 2 keeps the size). With a colour map (whose entries are cut to their RGB part in
    // place) the value is the index of the pixel's RGB in it, −1 when absent; without, 1 for
    // black and 0 otherwise (swapped by invert). Separators as arrayToCSV; a null bitmap gives
    // the empty text. Throws Error when the enlarged size is larger than a bitmap can be.
    static String bitmapToCSV(const Ref<platform::BitmapData>& bitmap, Bool invert = false, Int scale = 1,
                              std::vector<VxColor>* colorMap = nullptr);
    // bitmapToCSV of the image asset with that id (read past the asset cache), or of a new
    // instance of an image class. The empty text when no loaded library lists the id or the
    // class makes no bitmap.
    static String imageToCSV(const String& imageId, Bool invert = false, Int scale = 1,
                             std::vector<VxColor>* colorMap = nullptr);
    static String imageToCSV(const VxClass& imageClass, Bool invert = false, Int scale = 1,
                             std::vector<VxColor>* colorMap = nullptr);

private:
    static String dropLast(const String& s, size_t n) {
        return s.size() >= n ? s.substr(0, s.size() - n) : String();
    }

    template <class T>
    static String textOf(const T& v) {
        if constexpr (std::is_same_v<T, bool>)
            return num::toString(v);
        else if constexpr (std::is_integral_v<T>)
            return num::toString(static_cast<int64_t>(v));
        else if constexpr (std::is_floating_point_v<T>)
            return num::toString(static_cast<Float>(v));
        else if constexpr (std::is_convertible_v<const T&, std::string_view>)
            return String(std::string_view(v));
        else if constexpr (std::is_same_v<T, Dynamic>)
            return platform::dynamicToString(v);
        else if constexpr (std::is_pointer_v<T> || requires { v.operator->(); })
            return v ? String(v->toString()) : String("null");
        else
            return v.toString();
    }
};

}  // namespace vexel
