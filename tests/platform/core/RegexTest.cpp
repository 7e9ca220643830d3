/*
 * Checks Regex matching, group access, splitting, pattern errors and the bound on backtracking.
 * Subjects are UTF-8 byte strings: offsets count bytes, while a dot or an empty match steps over
 * whole characters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Error.h"
#include "platform/core/Regex.h"
#include "platform/core/Trace.h"

using namespace platform;

TEST(Regex, GroupsAndCaseInsensitiveMatch) {
    Regex re("^(0x|#)(([A-F0-9]{2}){3,4})$", Regex::IGNORE_CASE);
    auto m = re.match("#ff00Aa");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->group(0), "#ff00Aa");
    EXPECT_EQ(m->group(1), "#");
    EXPECT_EQ(m->group(2), "ff00Aa");
    EXPECT_EQ(m->start(2), 1u);
    EXPECT_FALSE(re.test("#fff"));
    EXPECT_FALSE(Regex("^[A-F]+$").test("abc"));  // case matters without the flag
}

TEST(Regex, GroupThatDidNotTakePart) {
    Regex re("^(a)?(b)(c)?");
    auto m = re.match("bx");
    ASSERT_TRUE(m);
    // has() is what tells a group that took no part from one that matched empty text, since
    // group() gives "" for both. The count of 4 includes group 0, the whole match.
    EXPECT_FALSE(m->has(1));
    EXPECT_TRUE(m->has(2));
    EXPECT_FALSE(m->has(3));
    EXPECT_EQ(m->group(1), "");
    EXPECT_EQ(m->groupCount(), 4u);
}

TEST(Regex, Utf8SubjectsAndInvalidBytes) {
    Regex word("^(.)(.)$");
    auto m = word.match("\xC3\xA9\xF0\x9F\x98\x80");  // é and an emoji: two characters
    ASSERT_TRUE(m);
    EXPECT_EQ(m->group(2), "\xF0\x9F\x98\x80");
    EXPECT_TRUE(Regex("ok$").test("\xFF\xFEok"));  // broken UTF-8 does not fail the search
    EXPECT_TRUE(Regex("\xC3\x89", Regex::IGNORE_CASE).test("caf\xC3\xA9"));  // caseless beyond ASCII
}

// Captured separators are not added to the parts, an empty subject gives one empty part, and empty
// matches split between characters without adding empty parts.
TEST(Regex, Split) {
    struct Case {
        const char* pattern;
        std::string subject;
        std::vector<String> parts;
    } cases[] = {
        {"[ \t]*((\r\n)|\r|\n)[ \t]*", "1,2 \r\n 3,4\n5\r6", {"1,2", "3,4", "5", "6"}},
        {",", "a,,b,", {"a", "", "b", ""}},
        {",", "", {""}},
        {"", "ab\xC3\xA9", {"a", "b", "\xC3\xA9"}},
        {"x*", "axxb", {"a", "b"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Regex(c.pattern).split(c.subject), c.parts) << c.pattern;
}

TEST(Regex, BadPatternThrows) {
    // The message has to name the pattern, so the test catches the error and looks inside it.
    try {
        Regex re("(unclosed");
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("(unclosed"), std::string::npos) << e.what();
    }
}

TEST(Regex, MatchLimitBoundsBacktracking) {
    std::vector<TraceLine> lines;
    TraceSink old = setTraceSink([&](const TraceLine& l) { lines.push_back(l); });
    Regex re("^(a+)+$");
    std::string subject(40, 'a');
    subject += 'b';  // catastrophic backtracking without a limit: 2^40 paths
    // The limit, not the clock, ends the match: it says so.
    EXPECT_FALSE(re.test(subject));
    // The sink refers to the local `lines`, so the old one goes back before the ASSERT below,
    // which may leave the function.
    setTraceSink(old);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].message.find("gave up"), std::string::npos) << lines[0].message;
}
