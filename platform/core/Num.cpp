/*
 * Does the integer division that must not trap, and converts numbers to and from text without
 * depending on the locale. Both parsers skip leading white space, take an optional sign, read the
 * longest prefix that fits and ignore the rest. The sign is set aside and applied at the end, so
 * the digits are handled as an unsigned magnitude. parseFloat leaves the conversion to
 * std::from_chars and turns to outOfRange only when that reports a range error.
 */
#include "platform/core/Num.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace platform::num {

namespace {
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

Int div(Int a, Int b) {
    if (b == 0) return 0;
    // INT_MIN / -1 does not fit in 32 bits and is undefined in C++; neg wraps it back to INT_MIN.
    if (b == -1) return neg(a);
    return a / b;
}

Int mod(Int a, Int b) {
    // INT_MIN % -1 is undefined too, while the remainder by -1 is 0 for any a. Otherwise the sign
    // follows a: mod(-7, 3) is -1.
    if (b == 0 || b == -1) return 0;
    return a % b;
}

String toString(Int v) { return std::to_string(v); }

String toString(bool v) { return v ? "true" : "false"; }

void appendFloat(String& out, Float v) {
    if (std::isnan(v)) {
        out += "NaN";
        return;
    }
    if (std::isinf(v)) {
        out += v > 0 ? "Infinity" : "-Infinity";
        return;
    }
    // to_chars would write negative zero as "-0".
    if (v == 0) {  // also -0
        out += '0';
        return;
    }
    char buf[40];
    // Fifteen digits hide binary rounding noise: 0.1 + 0.2 gives "0.3". The general format changes
    // to an exponent for large values, so 1e20 gives "1e+20". The longest result is well below 40
    // characters.
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    out.append(buf, res.ptr);
}

String toString(Float v) {
    String s;
    appendFloat(s, v);
    return s;
}

std::optional<Int> parseInt(std::string_view t) {
    size_t i = 0, n = t.size();
    while (i < n && isSpace(t[i])) ++i;
    bool negative = false;
    if (i < n && (t[i] == '+' || t[i] == '-')) {
        negative = t[i] == '-';
        ++i;
    }
    // Unsigned, so that overflow wraps by definition: "4294967295" gives -1.
    uint32_t value = 0;
    bool any = false;
    // "0x" with no hexadecimal digit after it gives 0, not an empty result.
    if (i + 1 < n && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
        any = true;  // the leading 0 is a digit
        i += 2;
        for (; i < n; ++i) {
            int h = hexValue(t[i]);
            if (h < 0) break;
            value = value * 16u + static_cast<uint32_t>(h);
        }
    } else {
        for (; i < n && isDigit(t[i]); ++i) {
            any = true;
            value = value * 10u + static_cast<uint32_t>(t[i] - '0');
        }
    }
    if (!any) return std::nullopt;
    if (negative) value = 0u - value;
    return static_cast<Int>(value);
}

namespace {

// The value of an unsigned decimal number outside the range of Float: a zero when its
// magnitude is below it, an infinity when above.
Float outOfRange(std::string_view t) {
    size_t e = t.find_first_of("eE");
    std::string_view mantissa = t.substr(0, e);
    // The exponent saturates far beyond any double's, so it never wraps.
    int64_t exponent = 0;
    if (e != std::string_view::npos) {
        size_t i = e + 1;
        bool down = i < t.size() && t[i] == '-';
        if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
        for (; i < t.size() && isDigit(t[i]); ++i)
            exponent = std::min<int64_t>(exponent * 10 + (t[i] - '0'), 1000000000);
        if (down) exponent = -exponent;
    }
    // The decimal power of the first digit that is not 0.
    size_t point = mantissa.find('.');
    size_t intLen = point == std::string_view::npos ? mantissa.size() : point;
    bool nonZero = false;
    int64_t power = 0;
    for (size_t i = 0; i < mantissa.size(); ++i) {
        if (mantissa[i] == '.' || mantissa[i] == '0') continue;
        // Units have power 0. In "123.4" the '1' has power 2; in "0.001" it is at index 4 with
        // intLen 1, so its power is -3.
        power = i < intLen ? int64_t(intLen - 1 - i) : -int64_t(i - intLen);
        nonZero = true;
        break;
    }
    // The value is already known to be out of range, so the sign of the total power decides:
    // "1e400" gives 400 and infinity, "0.001e-400" gives -403 and zero.
    return !nonZero || power + exponent < 0 ? 0.0 : HUGE_VAL;
}

}  // namespace

Float parseFloat(std::string_view t) {
    size_t i = 0, n = t.size();
    while (i < n && isSpace(t[i])) ++i;
    size_t start = i;
    if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
    size_t digits = 0;
    while (i < n && isDigit(t[i])) ++i, ++digits;
    if (i < n && t[i] == '.') {
        ++i;
        while (i < n && isDigit(t[i])) ++i, ++digits;
    }
    if (digits == 0) return std::nan("");
    size_t end = i;
    // An exponent counts only when a digit follows it: "2e" and "2e+" both read as 2.
    if (i < n && (t[i] == 'e' || t[i] == 'E')) {
        size_t j = i + 1;
        if (j < n && (t[j] == '+' || t[j] == '-')) ++j;
        if (j < n && isDigit(t[j])) {
            while (j < n && isDigit(t[j])) ++j;
            end = j;
        }
    }
    // from_chars accepts neither a leading '+' nor a bare trailing '.', so normalise.
    std::string_view num = t.substr(start, end - start);
    // The sign goes first so that the check for a leading point also sees "-.5".
    bool negative = false;
    if (!num.empty() && (num[0] == '+' || num[0] == '-')) {
        negative = num[0] == '-';
        num.remove_prefix(1);
    }
    char buf[512];
    std::string owned;
    const char* first = num.data();
    size_t len = num.size();
    if (!num.empty() && num[0] == '.') {
        // ".5" -> "0.5"
        if (len + 1 < sizeof buf) {
            buf[0] = '0';
            std::memcpy(buf + 1, num.data(), len);
            first = buf;
            ++len;
        } else {
            // owned is declared outside this block because first points into it until the
            // conversion is done.
            owned = "0" + std::string(num);
            first = owned.data();
            len = owned.size();
        }
    }
    double value = 0;
    auto res = std::from_chars(first, first + len, value, std::chars_format::general);
    // Overflow gives infinity, underflow zero, as the usual parsers do.
    if (res.ec == std::errc::result_out_of_range) value = outOfRange(std::string_view(first, len));
    // Negating last also covers the special results: "-1e400" gives negative infinity and "-0"
    // gives negative zero.
    return negative ? -value : value;
}

}  // namespace platform::num
