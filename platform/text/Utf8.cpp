/*
 * Converts between UTF-8 bytes and code points. decode and length both step through the text with
 * one helper that reports how many bytes it used, so they agree on malformed input too. append
 * goes the other way, one code point at a time.
 */
#include "platform/text/Utf8.h"

namespace platform::utf8 {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes the sequence at text[i]; sets len to the bytes consumed (at least 1).
char32_t next(std::string_view text, size_t i, size_t& len) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char b0 = byte(i);
    // Stays 1 on each error return, so reading resumes at the very next byte: E2 82 41 gives
    // U+FFFD, U+FFFD and then 'A'.
    len = 1;
    if (b0 < 0x80) return b0;
    size_t need;
    char32_t cp;
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) {
        need = 1, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        need = 2, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        need = 3, cp = b0 & 0x07, min = 0x10000;
    } else {
        return kReplacement;
    }
    for (size_t k = 1; k <= need; ++k) {
        if (i + k >= text.size()) return kReplacement;
        unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) return kReplacement;
        cp = (cp << 6) | (b & 0x3F);
    }
    // min rejects overlong forms: C0 80 gives 0, which is below the 0x80 that two bytes must
    // reach.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
    len = need + 1;
    return cp;
}

}  // namespace

void decode(std::string_view text, std::vector<char32_t>& out) {
    out.clear();
    size_t len;
    for (size_t i = 0; i < text.size(); i += len) out.push_back(next(text, i, len));
}

size_t length(std::string_view text) {
    size_t n = 0, len;
    for (size_t i = 0; i < text.size(); i += len, ++n) next(text, i, len);
    return n;
}

void append(String& out, char32_t cp) {
    // Replaced before the length is chosen, so a surrogate takes the three-byte branch and comes
    // out as EF BF BD.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace platform::utf8
