/*
 * Runs a formatter that turns colour tags in a text object into colour ranges and strips them from
 * the string. Each formatted text is then checked twice, for the string left to show and for its
 * ranges, whose positions count characters of the stripped string.
 */
#include "source/shell/TextFormat.h"

#include <gtest/gtest.h>

#include <tuple>

#include "vexel/VxG.h"
#include "vexel/text/VxText.h"

using game::TextFormat;

namespace {

// (start, end, colour) of each format range, in the text's order.
using Spans = std::vector<std::tuple<int, int, uint32_t>>;
// A range without a colour reads as 0xDEAD, so it cannot pass for the transparent case, whose
// expected colour is 0.
Spans spansOf(const vexel::VxText& t) {
    Spans out;
    for (const auto& r : t.get_formatRanges())
        out.emplace_back(r->range.start, r->range.end, r->format->format.color.value_or(0xDEAD));
    return out;
}

class TextFormatTest : public ::testing::Test {
protected:
    void SetUp() override { vexel::VxG::initStatics(); }
    void TearDown() override { vexel::VxG::destroyStatics(); }
};

// Ends are exclusive: "world" covers 6 to 11. Repeating a tag closes its span, so the B of the
// second case stays uncoloured.
TEST_F(TextFormatTest, TagsColourTheirSpansAndAreStripped) {
    struct Case {
        const char* input;
        const char* shown;
        Spans spans;
    } cases[] = {
        {"Hello <red>world<red>!", "Hello world!", {{6, 11, 0xFFFF0000}}},
        {"<red>A<red>B<blue>C", "ABC", {{0, 1, 0xFFFF0000}, {2, 3, 0xFF0000FF}}},
        // A span left open runs to the end of the string.
        {"a<lime>bcd", "abcd", {{1, 4, 0xFF00FF00}}},
        {"<Red>x<Red>", "<Red>x<Red>", {}},
        {"</red>x", "</red>x", {}},
        {"plain", "plain", {}},
        // Tags are scanned one by one, in the table's order.
        {"<blue>a<red>b<blue>c<red>", "abc", {{0, 2, 0xFF0000FF}, {1, 3, 0xFFFF0000}}},
        {"<grey>g<grey><gray>y<gray><none>n<none><transparent>t<transparent>",
         "gynt",
         {{0, 1, 0xFF808080}, {1, 2, 0xFF808080}, {2, 3, 0xFFFFFFFF}, {3, 4, 0x00000000}}},
    };
    for (const Case& c : cases) {
        auto t = platform::makeRef<vexel::VxText>(0, 0, 0, platform::String(c.input));
        TextFormat::formatText(t.get());
        EXPECT_EQ(t->text, c.shown) << c.input;
        EXPECT_EQ(spansOf(*t), c.spans) << c.input;
    }
}

// One object is formatted twice, so the ranges of the first string must not survive into the
// second.
TEST_F(TextFormatTest, ANewStringKeepsOnlyItsOwnMarkup) {
    auto t = platform::makeRef<vexel::VxText>(0, 0, 0, platform::String("<red>old<red> text"));
    TextFormat::formatText(t.get());
    t->set_text("no tags now");
    TextFormat::formatText(t.get());
    EXPECT_EQ(t->text, "no tags now");
    EXPECT_TRUE(spansOf(*t).empty());
    TextFormat::formatText(nullptr);
}

TEST_F(TextFormatTest, SeventeenTagsInTheirOrder) {
    const auto& tags = TextFormat::tags();
    // Stops on a wrong size, since the indexes below could read past a shorter table.
    ASSERT_EQ(tags.size(), 17u);
    EXPECT_STREQ(tags.front().first, "<red>");
    EXPECT_STREQ(tags[9].first, "<pink>");
    EXPECT_EQ(tags[10].second, 0xFF8B4513u);
    EXPECT_STREQ(tags.back().first, "<transparent>");
}

}  // namespace
