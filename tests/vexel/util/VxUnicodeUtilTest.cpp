/*
 * Checks that VxUnicodeUtil counts, reads and cuts UTF-8 text by code point and not by byte, and
 * that UnicodeBuffer writes codes that read back the same. Malformed bytes and codes that cannot
 * be encoded both end up as U+FFFD.
 */
#include <gtest/gtest.h>

#include "vexel/util/UnicodeBuffer.h"
#include "vexel/util/VxUnicodeUtil.h"

using namespace vexel;
using U = VxUnicodeUtil;

namespace {
const std::string kEmoji = "\xF0\x9F\x98\x80";          // U+1F600
// Eight bytes but four code points, of 1, 2, 4 and 1 bytes. It is built from kEmoji, which must
// therefore stay defined above it.
const std::string kMixed = "a\xC3\xA9" + kEmoji + "z";  // a, é, U+1F600, z
}  // namespace

TEST(VxUnicodeUtil, LengthAndCodes) {
    EXPECT_EQ(U::uLength(kEmoji), 1);
    EXPECT_EQ(U::uCharCodeAt(kEmoji, 0), 0x1F600);
    EXPECT_EQ(U::uLength(kMixed), 4);
    EXPECT_EQ(U::uLength(""), 0);
    struct Case {
        Int index;
        std::optional<Int> code;
    } cases[] = {{0, 'a'}, {1, 0xE9}, {2, 0x1F600}, {3, 'z'}, {4, std::nullopt}, {-1, std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(U::uCharCodeAt(kMixed, c.index), c.code) << c.index;
}

TEST(VxUnicodeUtil, BrokenBytesCountAsOneReplacementEach) {
    // The first text is written as two literals because "a" is a hex digit and would otherwise
    // become part of the \xFF escape.
    struct Case {
        std::string text;
        Int length;
        std::optional<Int> first;
    } cases[] = {
        {"\xFF"
         "a",
         2, 0xFFFD},                      // not a lead byte
        {"\x80", 1, 0xFFFD},              // lone continuation
        {"\xC0\xAF", 2, 0xFFFD},          // overlong "/"
        {"\xED\xA0\x80", 3, 0xFFFD},      // encoded surrogate
        {"\xF4\x90\x80\x80", 4, 0xFFFD},  // past U+10FFFF
        {"\xF0\x9F\x98", 3, 0xFFFD},      // cut short by the end
        {"\xE2\x82\xAC", 1, 0x20AC},      // a well-formed euro sign
    };
    for (const Case& c : cases) {
        EXPECT_EQ(U::uLength(c.text), c.length);
        EXPECT_EQ(U::uCharCodeAt(c.text, 0), c.first);
    }
}

TEST(VxUnicodeUtil, Sub) {
    // A negative position counts from the end and stops at the start, so -10 acts as 0. The
    // negative lengths fit adding the length of the text: -1 becomes 5, cut short at the end to
    // "cdef", and -6 becomes 0.
    struct Case {
        std::string text;
        Int position, length;
        std::string result;
    } cases[] = {
        {"abcdef", -2, 5, "ef"}, {"abcdef", 1, 0, ""},     {"abcdef", 10, 2, ""},
        {"abcdef", 1, 3, "bcd"}, {"abcdef", -10, 2, "ab"}, {"abcdef", 2, -1, "cdef"},
        {"abcdef", 0, -6, ""},   {"abcdef", 4, 99, "ef"},  {kMixed, 1, 2, "\xC3\xA9" + kEmoji},
        {kMixed, -2, 1, kEmoji}, {"", 0, 3, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(U::uSub(c.text, c.position, c.length), c.result) << c.position << "," << c.length;
}

TEST(VxUnicodeUtil, Equality) {
    EXPECT_TRUE(U::uEquals(std::nullopt, std::nullopt));
    EXPECT_FALSE(U::uEquals(std::nullopt, ""));
    EXPECT_TRUE(U::uEquals(kMixed, std::string(kMixed)));
    EXPECT_FALSE(U::uEquals("e\xCC\x81", "\xC3\xA9"));  // same look, other units
}

TEST(UnicodeBuffer, AddChar) {
    UnicodeBuffer b("x");
    // The surrogate, the code past U+10FFFF and the negative one each add one U+FFFD, which makes
    // seven code points with the initial x.
    b.addChar('a').addChar(0xE9).addChar(0x1F600).addChar(0xD800).addChar(0x110000).addChar(-1);
    EXPECT_EQ(b.toString(), "xa\xC3\xA9" + kEmoji + "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(U::uLength(b.toString()), 7);
    EXPECT_EQ(UnicodeBuffer().toString(), "");
    // Every encodable code survives a round trip.
    for (Int code : {0, 0x7F, 0x80, 0x7FF, 0x800, 0xFFFF, 0x10000, 0x10FFFF}) {
        // The codes are the first and last of each encoded length, from one byte to four.
        UnicodeBuffer one;
        one.addChar(code);
        EXPECT_EQ(U::uCharCodeAt(one.toString(), 0), code) << code;
    }
}
