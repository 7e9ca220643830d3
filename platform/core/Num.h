#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Types.h"

namespace platform {

// The number rules of the whole system: conversions between Float and Int, 32-bit
// wrapping Int arithmetic, and numbers written as and read from text.
namespace num {

// Float to Int: truncation towards zero, keeping the low 32 bits of the 64-bit
// truncation. NaN, infinities and values outside the 64-bit range give 0 (what the
// hardware's out-of-range result 0x8000000000000000 leaves in its low 32 bits).
inline Int toInt(Float v) {
    if (!(v > -9223372036854775808.0 && v < 9223372036854775808.0)) return 0;
    return static_cast<Int>(static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(v))));
}
// Float to Int for layout arithmetic: truncation towards zero, saturating. NaN gives 0,
// infinities and values beyond the 32-bit range clamp to its limits.
inline Int toInt32(Float v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return static_cast<Int>(v);
}
inline Int floorInt(Float v) { return toInt(std::floor(v)); }
inline Int ceilInt(Float v) { return toInt(std::ceil(v)); }
// round(v) is floor(v + 0.5).
inline Float round(Float v) { return std::floor(v + 0.5); }
inline Int roundInt(Float v) { return toInt(std::floor(v + 0.5)); }

// 32-bit wrapping arithmetic (no signed-overflow undefined behaviour).
inline Int wrap(int64_t v) { return static_cast<Int>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }
inline Int add(Int a, Int b) { return static_cast<Int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
inline Int sub(Int a, Int b) { return static_cast<Int>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
inline Int mul(Int a, Int b) { return static_cast<Int>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }
inline Int neg(Int a) { return static_cast<Int>(0u - static_cast<uint32_t>(a)); }
inline Int shl(Int a, int n) { return static_cast<Int>(static_cast<uint32_t>(a) << (n & 31)); }
// Integer division and remainder that do not trap: by zero gives 0, INT_MIN / -1 wraps.
Int div(Int a, Int b);
Int mod(Int a, Int b);

// Float equality with the system's tolerance.
constexpr Float EPSILON = 0.0000001;

// Text of numbers: Int in decimal; Float with at most 15 significant digits, no trailing
// zeros and no point when whole; "NaN", "Infinity", "-Infinity"; Bool as "true"/"false".
String toString(Int v);
String toString(Float v);
String toString(bool v);
inline String toString(int64_t v) { return std::to_string(v); }
// Appends without a temporary string (for hot text paths).
void appendFloat(String& out, Float v);

// Text to Int: white space skipped, optional sign, "0x"/"0X" selects hexadecimal, stops
// at the first non-digit; no digit gives no value. Values beyond 32 bits wrap.
std::optional<Int> parseInt(std::string_view text);
// Text to Float: the longest numeric prefix after white space; none gives NaN. Beyond the
// range of Float it gives an infinity or a zero, decided by the decimal exponent of the
// number, not by its form ("0.000…01" underflows without exponent). The
// "Infinity" that toString writes reads back as NaN: records that must keep infinities
// (saves) use their own encoding.
Float parseFloat(std::string_view text);

}  // namespace num
}  // namespace platform
