/*
 * Turns numbers, times, lists, maps, bitmaps and label and value pairs into text, and takes URLs
 * and comma separated numbers apart. The functions keep no state between calls apart from three
 * regular expressions, each compiled once. Shared work sits in local helpers: debugString serves
 * both getDebugString forms, splitNumbers both array parsers, and csvOf both CSV writers.
 * getDomain builds on getHost, and the imageToCSV forms fetch a bitmap and hand it to bitmapToCSV.
 * Some calls change what they are given: getDebugString releases its pairs, sortAlphabetically
 * sorts in place and bitmapToCSV rewrites the colour map.
 */
#include "vexel/util/VxStringUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/core/Dynamic.h"
#include "platform/core/Regex.h"
#include "vexel/math/VxMath.h"
#include "vexel/system/VxAssets.h"

namespace vexel {

namespace {

// Accepts the space and the codes 9 to 13: tab, line feed, vertical tab, form feed and carriage
// return.
bool isTrimmed(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Two digits at least: a "0" in front of values below 10.
void appendPadded(String& out, Float v) {
    if (v < 10) out += '0';
    num::appendFloat(out, v);
}

// Changes just A to Z, so the bytes of multi-byte characters pass through intact and the locale
// plays no part.
char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

template <class Pairs>
String debugString(const Pairs& pairs) {
    String out = "(";
    for (const Ref<LabelValuePair>& pair : pairs) {
        // A null pair is left out together with its separator.
        if (!pair) continue;
        out += pair->label ? *pair->label : String("null");
        out += ": ";
        // A pair that has a number shows it rounded; otherwise its text is shown.
        if (pair->number)
            num::appendFloat(out, VxMath::roundDecimal(*pair->number, VxStringUtil::debugPrecision));
        else
            out += pair->text;
        out += " | ";
        // Each pair goes back to its pool once its values have been copied into the text, so the
        // caller must not use the pairs afterwards.
        pair->put();
    }
    // The last separator goes, and with no pairs the "(" too.
    out.resize(out.size() >= 2 ? out.size() - 2 : 0);
    size_t begin = 0, end = out.size();
    while (begin < end && isTrimmed(out[begin])) ++begin;
    while (end > begin && isTrimmed(out[end - 1])) --end;
    // For two text pairs the string is "(a: b | c: d | " at first, loses its last two characters,
    // is trimmed and ends as "(a: b | c: d)".
    return out.substr(begin, end - begin) + ")";
}

template <class T, class Convert>
std::optional<std::vector<T>> splitNumbers(std::string_view text, Convert convert) {
    // Empty text gives no list at all, rather than a list holding one converted empty part.
    if (text.empty()) return std::nullopt;
    std::vector<T> values;
    size_t start = 0;
    while (true) {
        size_t comma = text.find(',', start);
        std::string_view part =
            text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        // Parts are converted as they stand, with no trimming, and empty ones count: "1,,3" gives
        // three values and "1," gives two. The result has one more value than the text has commas.
        values.push_back(convert(part));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return values;
}

void lowerInPlace(String& s) {
    for (char& c : s) c = lowerAscii(c);
}

// Returns -1 for a character that is not a hex digit, which urlDecode uses as its test.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "%XX" becomes its byte and "+" a space; a "%" without two hex digits stays as it is.
String urlDecode(std::string_view s) {
    String out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size() && hexDigit(s[i + 1]) >= 0 && hexDigit(s[i + 2]) >= 0) {
            // "%41" gives 4 * 16 + 1 = 65, the letter A. The result is not scanned again, so
            // "%2541" becomes "%41" and stays so.
            out += static_cast<char>(hexDigit(s[i + 1]) * 16 + hexDigit(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Compiled on first use and kept; every search runs under the wrapper's match limit.
const platform::Regex& hostPattern() {
    // Skips an optional scheme and an optional user part ending in "@", then captures the host as
    // group 1: three or more host characters, or an address in square brackets. The pattern is
    // anchored at the start alone, so whatever follows the host is ignored. Since every part is
    // optional, a match can succeed without a host.
    static const platform::Regex re(
        R"(^(?:[a-z][a-z0-9+\-.]*://)?(?:[a-z0-9\-._~%!$&'()*+,;=]+@)?([a-z0-9\-._~%]{3,}|\[[a-f0-9:.]+\])?(?::[0-9]+)?)",
        platform::Regex::IGNORE_CASE);
    return re;
}
// Recognises hosts that have no domain name: localhost, anything made of digits and dots, and
// bracketed addresses.
const platform::Regex& notDomainPattern() {
    static const platform::Regex re(R"(^(localhost|[0-9.]+|\[[a-f0-9:.]+\])$)", platform::Regex::IGNORE_CASE);
    return re;
}
// Captures the last two labels, so "a.b.c.d" gives "c.d". A host of one label does not match.
const platform::Regex& domainPattern() {
    static const platform::Regex re(R"(^(?:[a-z0-9\-]+\.)*([a-z0-9\-]+\.[a-z0-9\-]+)$)",
                                    platform::Regex::IGNORE_CASE);
    return re;
}

}  // namespace

// [SECTION] Time and numbers

String VxStringUtil::formatTicks(Int startTicks, Int endTicks) {
    // Widened before subtracting, because the distance between two far apart Int values may not
    // fit an Int. The order of the arguments does not matter: 1000 and 2500 give "1.5s" either
    // way.
    int64_t difference = std::llabs(static_cast<int64_t>(endTicks) - static_cast<int64_t>(startTicks));
    return num::toString(static_cast<Float>(difference) / 1000) + "s";
}

String VxStringUtil::formatTime(Float seconds, Bool showMS) {
    // Minutes are not split into hours: 125 seconds give "2:05" and 3725 give "62:05".
    String out = num::toString(num::toInt(seconds / 60)) + ":";
    Int s = num::mod(num::toInt(seconds), 60);
    if (s < 10) out += '0';
    out += num::toString(s);
    if (showMS) {
        out += '.';
        // Despite the flag's name the fraction is shown in hundredths: 125.5 becomes "2:05.50".
        Int hundredths = num::toInt((seconds - num::toInt(seconds)) * 100);
        if (hundredths < 10) out += '0';
        out += num::toString(hundredths);
    }
    return out;
}

String VxStringUtil::formatMoney(Float amount, Bool showDecimals, Bool englishStyle) {
    // Grouping an infinite amount would never end; NaN has no digits.
    if (!std::isfinite(amount)) return num::toString(amount);
    // The sign is set aside and put back at the end, so that rounding down and grouping work on a
    // positive amount.
    bool negative = amount < 0;
    amount = std::abs(amount);
    const char* separator = englishStyle ? "," : ".";
    String text;
    Float whole = std::floor(amount);
    while (whole > 0) {
        // Takes three digits at a time from the right: 1234567 yields 567, then 234, then 1, each
        // put in front of the text, which gives "1,234,567" in the English style.
        Float rest = std::floor(whole / 1000);
        Float group = whole - rest * 1000;
        String groupText;
        // A group with more digits to its left needs its leading zeros: 1005 splits into 1 and 5,
        // and has to read "1,005" and not "1,5".
        if (rest > 0) {
            if (group < 100) groupText += '0';
            if (group < 10) groupText += '0';
        }
        num::appendFloat(groupText, group);
        text = groupText + (text.empty() ? "" : separator) + text;
        whole = rest;
    }
    // Amounts below 1 never enter the loop and still need a digit before the decimals.
    if (text.empty()) text = "0";
    if (showDecimals) {
        text += englishStyle ? '.' : ',';
        // Further decimals are cut off, not rounded: 1234.567 gives 123456 - 123400 = 56.
        appendPadded(text, std::floor(amount * 100) - std::floor(amount) * 100);
    }
    if (negative) text = "-" + text;
    return text;
}

String VxStringUtil::formatBytes(Float bytes, Int precision) {
    static const char* const kUnits[] = {"Bytes", "kB", "MB", "GB", "TB", "PB"};
    constexpr size_t kLast = std::size(kUnits) - 1;
    size_t unit = 0;
    // Stops at the last unit, so very large sizes stay in PB with a number of 1024 or more. For
    // example, 1536 is divided once and becomes 1.5 with the unit kB. Negative sizes are not
    // scaled.
    while (bytes >= 1024 && unit < kLast) {
        bytes /= 1024;
        ++unit;
    }
    return num::toString(VxMath::roundDecimal(bytes, precision)) + kUnits[unit];
}

// [SECTION] Lists and maps

String VxStringUtil::formatArray(const Dynamic& array) {
    if (!array.is_array()) return "";
    String out;
    for (size_t i = 0; i < array.size(); ++i) {
        if (i > 0) out += ", ";
        out += platform::dynamicToString(array[i]);
    }
    return out;
}

String VxStringUtil::formatStringMap(const Dynamic& map) {
    if (!map.is_object()) return "";
    String out;
    for (auto it = map.begin(); it != map.end(); ++it) {
        // Lists just the keys; the values do not appear in the result.
        out += it.key();
        out += ", ";
    }
    return dropLast(out, 2);
}

String VxStringUtil::getDebugString(std::initializer_list<Ref<LabelValuePair>> pairs) {
    return debugString(pairs);
}

String VxStringUtil::getDebugString(const std::vector<Ref<LabelValuePair>>& pairs) {
    return debugString(pairs);
}

// [SECTION] Small operations

String VxStringUtil::insert(const String& text, Int position, const String& inserted) {
    // The sign is tested before the cast, which would turn a negative position into a huge one.
    // Positions outside the text go to the nearest end, and inside it they count bytes: inserting
    // "X" at 1 in "abc" gives "aXbc".
    size_t at = position <= 0 ? 0 : std::min(static_cast<size_t>(position), text.size());
    return text.substr(0, at) + inserted + text.substr(at);
}

String VxStringUtil::remove(const String& text, const String& removed) {
    // An empty search text is found at every position without moving start forward, so the loop
    // below would never end.
    if (removed.empty()) return text;
    String out;
    size_t start = 0;
    // Goes through the text once and does not search the joined result again: removing "ab" from
    // "aabb" leaves "ab".
    for (size_t found; (found = text.find(removed, start)) != String::npos; start = found + removed.size())
        out.append(text, start, found - start);
    out.append(text, start, String::npos);
    return out;
}

// Signs and decimal points go too, so "-1.5" becomes "15".
String VxStringUtil::filterDigits(const String& text) {
    String out;
    for (char c : text)
        if (c >= '0' && c <= '9') out += c;
    return out;
}

String VxStringUtil::htmlFormat(const String& text, Int size, std::optional<String> color, Bool bold,
                                Bool italics, Bool underlined) {
    // The colour is given without "#", which is added here. The font element is the innermost;
    // bold, italics and underline are wrapped around it in that order, each adding to both ends so
    // that the nesting stays correct.
    String prefix = "<font size='" + num::toString(size) + "' color='#" + color.value_or("FFFFFF") + "'>";
    String suffix = "</font>";
    if (bold) {
        prefix = "<b>" + prefix;
        suffix += "</b>";
    }
    if (italics) {
        prefix = "<i>" + prefix;
        suffix += "</i>";
    }
    if (underlined) {
        prefix = "<u>" + prefix;
        suffix += "</u>";
    }
    return prefix + text + suffix;
}

std::vector<String>& VxStringUtil::sortAlphabetically(std::vector<String>& list) {
    // Being stable, the sort keeps the given order of strings that differ just in case. Bytes are
    // compared as unsigned, which puts non-ASCII characters after the ASCII ones.
    std::stable_sort(list.begin(), list.end(), [](const String& a, const String& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return static_cast<unsigned char>(lowerAscii(x)) < static_cast<unsigned char>(lowerAscii(y));
        });
    });
    return list;
}

// [SECTION] Names of classes

std::optional<String> VxStringUtil::formatPackage(const std::optional<String>& name, Bool simple) {
    if (!name) return std::nullopt;
    String out;
    const String& s = *name;
    for (size_t i = 0; i < s.size(); ++i) {
        // Replaces each double colon with a dot and leaves a single colon alone: "a::b::C" becomes
        // "a.b.C", and then "C" when simple is set.
        if (s[i] == ':' && i + 1 < s.size() && s[i + 1] == ':') {
            out += '.';
            ++i;
        } else {
            out += s[i];
        }
    }
    if (simple) {
        size_t dot = out.rfind('.');
        if (dot != String::npos) out.erase(0, dot + 1);
    }
    return out;
}

// [SECTION] URLs

String VxStringUtil::getHost(std::string_view url) {
    std::optional<platform::RegexMatch> m = hostPattern().match(url);
    // The host group is optional in the pattern, so a successful match still has to be checked for
    // it.
    if (!m || !m->has(1)) return "";
    // Decoding comes after matching, so an escaped character cannot change where the host ends,
    // and before lowering, so that "%41" ends up as "a".
    String host = urlDecode(m->group(1));
    lowerInPlace(host);
    return host;
}

String VxStringUtil::getDomain(std::string_view url) {
    String host = getHost(url);
    // Must come before the domain pattern, which also accepts digits and would return the last two
    // numbers of a numeric address. An empty host passes this test but fails the next one.
    if (notDomainPattern().test(host)) return "";
    std::optional<platform::RegexMatch> m = domainPattern().match(host);
    if (!m) return "";
    String domain = m->str(1);
    lowerInPlace(domain);
    return domain;
}

// [SECTION] Parsing

std::optional<std::vector<Int>> VxStringUtil::toIntArray(std::string_view text) {
    // A part that does not parse counts as 0, which keeps the positions of the others: "1,x,3"
    // gives 1, 0, 3.
    return splitNumbers<Int>(text, [](std::string_view part) { return num::parseInt(part).value_or(0); });
}

std::optional<std::vector<Float>> VxStringUtil::toFloatArray(std::string_view text) {
    // No substitute is applied here; whatever parseFloat returns for a part goes into the list.
    return splitNumbers<Float>(text, [](std::string_view part) { return num::parseFloat(part); });
}

// [SECTION] CSV

namespace {

// rows × columns values of valueAt(row, column): ", " between the values of a row, "\n"
// between rows.
template <class ValueAt>
String csvOf(size_t rows, size_t columns, ValueAt&& valueAt) {
    String out;
    for (size_t row = 0; row < rows; ++row) {
        for (size_t column = 0; column < columns; ++column) {
            // Separators are written before a value, never after, so the text has no trailing
            // comma or newline.
            if (column > 0)
                out += ", ";
            else if (row > 0)
                out += '\n';
            out += num::toString(valueAt(row, column));
        }
    }
    return out;
}

}  // namespace

String VxStringUtil::arrayToCSV(const std::vector<Int>& data, Int width, Bool invert) {
    // Also guards the division by columns below.
    if (width <= 0) return "";
    const size_t columns = static_cast<size_t>(width);
    // The division drops an incomplete last row: 7 values at width 3 give two rows, and the
    // seventh value is left out.
    return csvOf(data.size() / columns, columns, [&](size_t row, size_t column) {
        Int value = data[row * columns + column];
        // Swaps 0 and 1 and leaves other values as they are, so a 5 stays 5.
        if (invert && (value == 0 || value == 1)) value = 1 - value;
        return value;
    });
}

String VxStringUtil::bitmapToCSV(const Ref<platform::BitmapData>& bitmap, Bool invert, Int scale,
                                 std::vector<VxColor>* colorMap) {
    if (!bitmap) return "";
    // Reading the source pixel of each scaled position gives the enlarged image's values
    // without building it.
    if (scale < 2) scale = 1;
    // Pixels are compared as 24-bit values below, so alpha is removed from the map's colours
    // first. This changes the caller's vector.
    if (colorMap)
        for (VxColor& c : *colorMap) c = c.to24Bit();
    // Multiplied as size_t, so that a large scale does not overflow Int before the size check.
    const size_t width = size_t(bitmap->get_width()) * size_t(scale);
    const size_t height = size_t(bitmap->get_height()) * size_t(scale);
    // The enlarged image has to be a size a bitmap can have.
    constexpr size_t maxSize = platform::BitmapData::MAX_SIZE;
    if (width > maxSize || height > maxSize)
        throw Error("Invalid BitmapData size " + std::to_string(width) + " x " + std::to_string(height));
    return csvOf(height, width, [&](size_t y, size_t x) -> Int {
        // Integer division repeats each source pixel: with scale 2, columns 0 and 1 read pixel 0,
        // and columns 2 and 3 read pixel 1.
        const uint32_t rgb = bitmap->getPixel(Int(x) / scale, Int(y) / scale);
        // Without a map, black gives 1 and any other colour 0, or the reverse with invert. With a
        // map, invert has no effect.
        if (!colorMap) return (rgb == 0) != invert ? 1 : 0;
        auto it =
            std::find_if(colorMap->begin(), colorMap->end(), [rgb](VxColor c) { return c.value == rgb; });
        // The value is the index of the first equal colour, so a duplicate further on is never
        // reported. A colour not in the map gives -1.
        return it == colorMap->end() ? -1 : static_cast<Int>(it - colorMap->begin());
    });
}

String VxStringUtil::imageToCSV(const String& imageId, Bool invert, Int scale,
                                std::vector<VxColor>* colorMap) {
    // Only identifiers that a loaded manifest lists reach a file.
    Ref<platform::BitmapData> bitmap = VxAssets::getBitmapData(imageId);
    // An image that cannot be found gives an empty string, not an error.
    return bitmap ? bitmapToCSV(bitmap, invert, scale, colorMap) : String();
}

String VxStringUtil::imageToCSV(const VxClass& imageClass, Bool invert, Int scale,
                                std::vector<VxColor>* colorMap) {
    // Differs from the form above just in where the bitmap comes from.
    Ref<platform::BitmapData> bitmap = VxAssets::getBitmapFromClass(imageClass);
    return bitmap ? bitmapToCSV(bitmap, invert, scale, colorMap) : String();
}

}  // namespace vexel
