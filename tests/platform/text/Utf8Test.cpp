/*
 * Checks that UTF-8 decoding, counting and encoding agree with each other, with malformed input
 * turned into U+FFFD instead of causing a failure.
 */
#include "platform/text/Utf8.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

TEST(Utf8Test, DecodesEveryByteIntoCodePoints) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<char32_t> expected;
    };
    // Malformed sequences give one U+FFFD per byte, not one per sequence: the surrogate's three
    // bytes yield three. Literals such as "a\x80" "b" are split because a hex escape would
    // otherwise swallow the following "b" as another digit.
    const Case cases[] = {
        {"ascii", "Ab", {'A', 'b'}},
        {"two to four bytes", "\xC3\xA9\xE6\x97\xA5\xF0\x9F\x8E\xB5", {0xE9, 0x65E5, 0x1F3B5}},
        {"stray continuation byte",
         "a\x80"
         "b",
         {'a', 0xFFFD, 'b'}},
        {"truncated at the end", "a\xE6\x97", {'a', 0xFFFD, 0xFFFD}},
        {"cut short by another lead byte",
         "\xE6"
         "A",
         {0xFFFD, 'A'}},
        {"overlong form", "\xC0\xAF", {0xFFFD, 0xFFFD}},
        {"surrogate", "\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
        {"invalid lead byte", "\xFF", {0xFFFD}},
    };
    for (const Case& c : cases) {
        std::vector<char32_t> out;
        utf8::decode(c.bytes, out);
        EXPECT_EQ(out, c.expected) << c.name;
        // length has to count replacements exactly as decode produces them.
        EXPECT_EQ(utf8::length(c.bytes), c.expected.size()) << c.name;
    }
}

TEST(Utf8Test, EncodesWhatItDecodes) {
    std::string text;
    for (char32_t cp : {char32_t('x'), char32_t(0x7FF), char32_t(0xFFFD), char32_t(0x10FFFF)})
        utf8::append(text, cp);
    std::vector<char32_t> out;
    utf8::decode(text, out);
    EXPECT_EQ(out, (std::vector<char32_t>{'x', 0x7FF, 0xFFFD, 0x10FFFF}));
    std::string bad;
    // A surrogate has no valid UTF-8 form, so the three bytes of U+FFFD are written instead.
    utf8::append(bad, 0xD800);
    EXPECT_EQ(bad, "\xEF\xBF\xBD");
}
