#pragma once

#include <cmath>
#include <string_view>

#include "platform/core/Num.h"
#include "vexel/VxTypes.h"

// The lexical forms of layout size values, matched by hand on views so that reading a
// number, a percentage or a point value allocates nothing. Each accepts exactly what its
// pattern does: numbers "-?([0-9]+)?(\.)?([0-9]*)?", percentage bodies
// "([0-9]+)?(\.)?([0-9]*)?" before a final "%", references "[\w]+\.[\w]+" anywhere (ASCII
// word characters).
namespace vexel::uigrammar {

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }
inline bool isWord(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// Digits, an optional point, digits, and nothing else, from position i.
inline bool restIsDecimal(std::string_view t, size_t i) {
    while (i < t.size() && isDigit(t[i])) ++i;
    if (i < t.size() && t[i] == '.') ++i;
    while (i < t.size() && isDigit(t[i])) ++i;
    return i == t.size();
}

// A non-empty text that is a number as a whole (the pattern also admits "-" and ".").
inline bool isNumberText(std::string_view t) {
    if (t.empty()) return false;
    return restIsDecimal(t, t[0] == '-' ? 1 : 0);
}

// The fraction of "<digits>%" (50% gives 0.5); NaN for anything else, "%" alone included.
inline Float percentValue(std::string_view t) {
    const size_t percent = t.rfind('%');
    if (percent == std::string_view::npos || percent + 1 != t.size()) return std::nan("");
    const std::string_view number = t.substr(0, percent);
    if (!restIsDecimal(number, 0)) return std::nan("");
    return platform::num::parseFloat(number) / 100;
}

// A word, a point and a word somewhere in the text ("btn.right", "a.x+4").
inline bool hasPropertyReference(std::string_view t) {
    for (size_t i = 1; i + 1 < t.size(); ++i)
        if (t[i] == '.' && isWord(t[i - 1]) && isWord(t[i + 1])) return true;
    return false;
}

// The first "pt" is the last two characters.
inline bool endsInPoints(std::string_view t) {
    const size_t at = t.find("pt");
    return at != std::string_view::npos && at + 2 == t.size();
}

// The text lower-cased into buffer, which keeps its capacity from one call to the next.
inline std::string_view lowerInto(String& buffer, std::string_view text) {
    buffer.assign(text);
    for (char& c : buffer)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return buffer;
}

inline bool isWidthTarget(std::string_view t) { return t == "w" || t == "width"; }
inline bool isHeightTarget(std::string_view t) { return t == "h" || t == "height"; }

}  // namespace vexel::uigrammar
