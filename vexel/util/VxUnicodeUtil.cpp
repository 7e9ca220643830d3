/*
 * Walks UTF-8 text one character at a time. Counting, cutting and looking up characters all step
 * through decode from the start of the text, so they agree on where characters begin, and their
 * cost grows with the distance walked. Malformed input moves decode on by one byte, so these loops
 * end on any bytes.
 */
#include "vexel/util/VxUnicodeUtil.h"

#include "platform/text/Utf8.h"

namespace vexel {

namespace {
constexpr Int REPLACEMENT = 0xFFFD;
}

// The caller must ensure that at is below text.size(), since the first byte is read unchecked.
Int VxUnicodeUtil::decode(std::string_view text, size_t& at) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char b0 = byte(at);
    if (b0 < 0x80) {
        ++at;
        return b0;
    }
    size_t extra;
    Int code, min;
    // C0 and C1 are left out because they could only begin overlong forms; stray continuation
    // bytes and F5 upwards also reach the last branch.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        extra = 1, code = b0 & 0x1F, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        extra = 2, code = b0 & 0x0F, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        extra = 3, code = b0 & 0x07, min = 0x10000;
    } else {
        ++at;
        return REPLACEMENT;
    }
    if (at + extra >= text.size()) {  // cut short by the end of the text
        ++at;
        return REPLACEMENT;
    }
    for (size_t k = 1; k <= extra; ++k) {
        unsigned char b = byte(at + k);
        if ((b & 0xC0) != 0x80) {
            ++at;
            return REPLACEMENT;
        }
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        code = (code << 6) | (b & 0x3F);
    }
    // Overlong forms, encoded surrogates and codes past U+10FFFF are not characters.
    if (code < min || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
        ++at;
        return REPLACEMENT;
    }
    at += extra + 1;
    return code;
}

void VxUnicodeUtil::append(String& out, Int code) {
    platform::utf8::append(out, code < 0 ? char32_t(REPLACEMENT) : char32_t(code));
}

Int VxUnicodeUtil::uLength(std::string_view text) {
    Int n = 0;
    for (size_t at = 0; at < text.size(); ++n) decode(text, at);
    return n;
}

String VxUnicodeUtil::uSub(std::string_view text, Int position, Int length) {
    if (position < 0 || length < 0) {
        // The total is counted only when a negative argument needs it. For "abcde", position -2
        // becomes 3 and length -1 becomes 4; the copy then stops at the end of the text and gives
        // "de".
        Int total = uLength(text);
        if (position < 0) position = position + total < 0 ? 0 : position + total;
        if (length < 0) length += total;
    }
    if (length <= 0) return "";
    size_t at = 0;
    for (Int i = 0; i < position && at < text.size(); ++i) decode(text, at);
    size_t from = at;
    for (Int i = 0; i < length && at < text.size(); ++i) decode(text, at);
    return String(text.substr(from, at - from));
}

std::optional<Int> VxUnicodeUtil::uCharCodeAt(std::string_view text, Int index) {
    if (index < 0) return std::nullopt;
    size_t at = 0;
    for (Int i = 0; at < text.size(); ++i) {
        Int code = decode(text, at);
        if (i == index) return code;
    }
    return std::nullopt;
}

}  // namespace vexel
