/*
 * Checks how TextField lays out and formats text by comparing the widths, heights, line counts and
 * positions it reports with worked-out numbers. Small helpers build a field with a chosen font and
 * text, setters and setTextFormat then change it, and the getters report the layout that results.
 * Expected values come mainly from character counts times kMono, line counts times kMonoLine and a
 * gutter of 2 pixels on each side, so a change to font metrics or gutters shifts many of them at
 * once. Tests build their own fields and share no state.
 */
#include "platform/text/TextField.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <tuple>
#include <vector>

#include "platform/core/Error.h"
#include "platform/core/Num.h"

using namespace platform;

namespace {

// DejaVu Sans Mono at 16 pixels: every character advances the same.
constexpr Float kMono = 9.6328125;
// Both constants are exact binary fractions, so products such as 13 * kMono = 125.2265625 carry no
// rounding error and can be compared with EXPECT_DOUBLE_EQ.
constexpr Float kMonoLine = 18.625;

// The default format has to be set before the text, because set_text gives its characters the
// default format of that moment. In the other order the text would keep the field's initial font
// and size.
std::unique_ptr<TextField> field(const String& font, Float size, const String& text) {
    auto tf = std::make_unique<TextField>();
    tf->set_defaultTextFormat(TextFormat(font, size, 0xFFFFFF));
    tf->set_text(text);
    return tf;
}

// A line of n characters without extra spacing is n * kMono wide here, which lets the tests state
// widths as character counts.
std::unique_ptr<TextField> mono(const String& text) { return field("VCR OSD Mono", 16, text); }

// Only letterSpacing is set; attributes left unset do not touch the font, size or colour of the
// characters the format is applied to.
TextFormat spacing(Float px) {
    TextFormat f;
    f.letterSpacing = px;
    return f;
}

}  // namespace

// [SECTION] Metrics

TEST(TextFieldTest, KnownStringsMeasureTheSameEveryTime) {
    struct Case {
        const char* font;
        Float size;
        const char* text;
        Float textWidth;
        Float textHeight;
    };
    // Widths scale with the size: the 13 characters of "Score: 123456" in the default font take 4
    // pixels each at size 8 (52) and 8 each at size 16 (104). "Ag\nAg" is as wide as one of its
    // lines, 16, and twice as high as a single line, 2 * 23.168 = 46.336.
    const Case cases[] = {
        // The engine's default font.
        {"Terravox Seven", 8, "Score: 123456", 52, 11.584},
        {"Terravox Seven", 16, "Score: 123456", 104, 23.168},
        {"Terravox Seven", 24, "Misses: 0 | Accuracy: 100%", 312, 34.752},
        {"Terravox Seven", 16, "Ag\nAg", 16, 46.336},
        {"_sans", 16, "Score: 123456", 116.71875, 18.625},
        {"_sans", 24, "Hello, World!", 155.89453125, 27.9375},
        {"assets/fonts/vcr.ttf", 16, "Score: 123456", 125.2265625, kMonoLine},
    };
    for (const Case& c : cases) {
        auto tf = field(c.font, c.size, c.text);
        tf->set_autoSize(TextFieldAutoSize::LEFT);
        EXPECT_DOUBLE_EQ(tf->get_textWidth(), c.textWidth) << c.font << " " << c.size << " " << c.text;
        EXPECT_NEAR(tf->get_textHeight(), c.textHeight, 1e-9) << c.font << " " << c.size << " " << c.text;
        // Auto-size adds the gutters on both sides.
        EXPECT_DOUBLE_EQ(tf->get_width(), c.textWidth + 4) << c.text;
        EXPECT_NEAR(tf->get_height(), c.textHeight + 4, 1e-9) << c.text;
    }
}

TEST(TextFieldTest, AnEmptyTextHasNoHeightButOneLine) {
    auto empty = mono("");
    EXPECT_EQ(empty->get_textWidth(), 0);
    EXPECT_EQ(empty->get_textHeight(), 0);
    EXPECT_EQ(empty->get_numLines(), 1);
    auto space = mono(" ");
    EXPECT_DOUBLE_EQ(space->get_textWidth(), kMono);
    EXPECT_DOUBLE_EQ(space->get_textHeight(), kMonoLine);
    // The height was measured just before, so this also proves that emptying the text discards the
    // earlier layout.
    space->set_text("");
    EXPECT_EQ(space->get_textHeight(), 0);
}

TEST(TextFieldTest, LineBreaksEndLinesAndATrailingBreakAddsAnEmptyLine) {
    struct Case {
        const char* text;
        Int lines;
        Float widest;  // in characters
    };
    // "\r\n" counts as one break, so "\r\n\r\n" gives the same 3 lines as "\n\n". Empty lines have
    // the full line height but no width, hence a widest line of 0 there.
    const Case cases[] = {
        {"ab\ncde", 2, 3}, {"ab\r\ncde", 2, 3}, {"ab\rcde", 2, 3},
        {"ab\n", 2, 2},    {"\n\n", 3, 0},      {"\r\n\r\n", 3, 0},
    };
    for (const Case& c : cases) {
        auto tf = mono(c.text);
        EXPECT_EQ(tf->get_numLines(), c.lines) << c.text;
        EXPECT_DOUBLE_EQ(tf->get_textHeight(), c.lines * kMonoLine) << c.text;
        EXPECT_DOUBLE_EQ(tf->get_textWidth(), c.widest * kMono) << c.text;
    }
}

TEST(TextFieldTest, LeadingAndLetterSpacingWidenTheText) {
    auto tf = mono("abc\nd");
    TextFormat f = spacing(2);
    f.leading = 5;
    tf->setTextFormat(f);
    // Spacing is added after every character, the last of the line included: "abc" gets 3 * 2
    // pixels, not 2 * 2, and measures 34.8984375.
    EXPECT_DOUBLE_EQ(tf->get_textWidth(), 3 * kMono + 3 * 2);
    // The leading of the last line is not part of the text's height.
    EXPECT_DOUBLE_EQ(tf->get_textHeight(), 2 * kMonoLine + 5);
    TextLineMetrics m = tf->getLineMetrics(0);
    // A line's own metrics do include its leading, unlike the text height above. Ascent and
    // descent leave it out.
    EXPECT_DOUBLE_EQ(m.height, kMonoLine + 5);
    EXPECT_DOUBLE_EQ(m.leading, 5);
    EXPECT_DOUBLE_EQ(m.ascent + m.descent, kMonoLine);
}

TEST(TextFieldTest, WordWrapBreaksAfterSpacesAndInsideWordsTooLongForALine) {
    auto tf = mono("aaaa bbbb cccc abcdefghijklmnop");
    tf->set_wordWrap(true);
    // The 4 is for the two gutters, and the half pixel of slack keeps ten characters from
    // depending on an exact fit.
    tf->set_width(4 + 10 * kMono + 0.5);     // room for ten characters
    // The space a line wraps at stays on that line but is not counted in its width: "aaaa bbbb "
    // measures 9 characters, not 10. The long word starts on a fresh line instead of filling up
    // the one with "cccc ", and only then is it cut after ten characters.
    const Float expected[] = {9, 4, 10, 6};  // "aaaa bbbb ", "cccc ", "abcdefghij", "klmnop"
    ASSERT_EQ(tf->get_numLines(), 4);
    for (Int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(tf->getLineMetrics(i).width, expected[i] * kMono) << i;
    EXPECT_DOUBLE_EQ(tf->get_textWidth(), 10 * kMono);

    // Without word wrap the same text stays on one line, overflowing the field.
    tf->set_wordWrap(false);
    EXPECT_EQ(tf->get_numLines(), 1);
    // Lines never get narrower than one character.
    tf->set_wordWrap(true);
    tf->set_width(1);
    // The field is narrower than its gutters, yet layout still has to advance by a character per
    // line or it would never end. The letters make 4 + 4 + 4 + 16 = 28 lines; the three spaces
    // stay with the letter before them and add none.
    EXPECT_EQ(tf->get_numLines(), 28);
}

TEST(TextFieldTest, WrappedProseStaysInsideTheField) {
    auto tf = field("_sans", 14,
                    "Notes scroll towards a strum line in time with the music, and you hit each "
                    "lane's key as its note arrives; 日本語の文章は空白がなくても折り返されます。");
    tf->set_wordWrap(true);
    tf->set_width(160);
    // Asserted first, since the width check below would prove little if the text had hardly
    // wrapped. The limit of 156 is the width of 160 less both gutters, and the Japanese part,
    // which has no spaces, must keep to it too.
    ASSERT_GT(tf->get_numLines(), 4);
    for (Int i = 0; i < tf->get_numLines(); ++i) EXPECT_LE(tf->getLineMetrics(i).width, 156) << i;
}

TEST(TextFieldTest, LineMetricsPlaceEachAlignment) {
    struct Case {
        TextFormatAlign align;
        Float x;  // of a line 5 characters wide in a field 200 wide
    };
    // With 5 * kMono = 48.1640625, CENTER gives x = 75.91796875 and RIGHT gives 149.8359375.
    // JUSTIFY has nothing to stretch on a single line and starts at the left gutter.
    const Case cases[] = {
        {TextFormatAlign::LEFT, 2},
        {TextFormatAlign::START, 2},
        {TextFormatAlign::CENTER, (200 - 5 * kMono) / 2},
        {TextFormatAlign::RIGHT, 198 - 5 * kMono},
        {TextFormatAlign::END, 198 - 5 * kMono},
        {TextFormatAlign::JUSTIFY, 2},
    };
    for (const Case& c : cases) {
        auto tf = mono("Score");
        tf->set_width(200);
        TextFormat f;
        f.align = c.align;
        tf->setTextFormat(f);
        EXPECT_DOUBLE_EQ(tf->getLineMetrics(0).x, c.x) << static_cast<int>(c.align);
    }
    // Lines wider than the field start at its left edge whatever the alignment.
    for (TextFormatAlign align : {TextFormatAlign::CENTER, TextFormatAlign::RIGHT}) {
        // The 26 characters take about 250 pixels in a field 100 wide, so plain centring would put
        // x near -75 and hide the beginning of the text.
        auto wide = mono("abcdefghijklmnopqrstuvwxyz");
        TextFormat f;
        f.align = align;
        wide->setTextFormat(f);
        EXPECT_DOUBLE_EQ(wide->getLineMetrics(0).x, 2) << static_cast<int>(align);
    }
    auto margins = mono("Score");
    TextFormat f;
    f.leftMargin = 10;
    f.indent = 5;
    margins->setTextFormat(f);
    // Gutter, left margin and indent add up: 2 + 10 + 5.
    EXPECT_DOUBLE_EQ(margins->getLineMetrics(0).x, 17);
    // The only valid index for a text of one line is 0; anything outside the lines throws instead
    // of returning empty metrics.
    EXPECT_THROW(margins->getLineMetrics(1), Error);
    EXPECT_THROW(margins->getLineMetrics(-1), Error);
}

TEST(TextFieldTest, AutoSizeFitsTheTextAndKeepsItsAnchor) {
    struct Case {
        TextFieldAutoSize mode;
        Float x;  // after fitting a field at x 100, 100 wide, to 5 characters
    };
    const Float w = 5 * kMono + 4;
    // With w = 52.1640625, CENTER keeps the middle of the old box at 150 and moves x to
    // 123.91796875, while RIGHT keeps the right edge at 200 and moves x to 147.8359375.
    const Case cases[] = {
        {TextFieldAutoSize::NONE, 100},
        {TextFieldAutoSize::LEFT, 100},
        {TextFieldAutoSize::CENTER, 100 + (100 - w) / 2},
        {TextFieldAutoSize::RIGHT, 200 - w},
    };
    for (const Case& c : cases) {
        auto tf = mono("Score");
        // The width is still the default 100, so the box to be fitted spans 100 to 200.
        tf->set_x(100);
        tf->set_autoSize(c.mode);
        bool none = c.mode == TextFieldAutoSize::NONE;
        EXPECT_DOUBLE_EQ(tf->get_width(), none ? 100 : w);
        EXPECT_DOUBLE_EQ(tf->get_height(), none ? 100 : kMonoLine + 4);
        EXPECT_DOUBLE_EQ(tf->get_x(), c.x);
    }
    // With word wrap only the height follows the text.
    auto wrapped = mono("aaaa bbbb");
    wrapped->set_wordWrap(true);
    // Exactly five characters fit, so "bbbb" goes to a second line and the fitted height is 2 *
    // 18.625 + 4 = 41.25.
    wrapped->set_width(4 + 5 * kMono);
    wrapped->set_autoSize(TextFieldAutoSize::LEFT);
    EXPECT_DOUBLE_EQ(wrapped->get_width(), 4 + 5 * kMono);
    EXPECT_DOUBLE_EQ(wrapped->get_height(), 2 * kMonoLine + 4);
}

// [SECTION] Formats

// Letter spacing of 10 on a range widens the text by 10 per formatted character.
TEST(TextFieldTest, SetTextFormatFollowsTheIndexRules) {
    struct Case {
        Int begin;
        Int end;
        Int formatted;
    };
    // An end of -1 means different things depending on begin: with begin -1 it covers the whole
    // text, with any other begin just the one character there. Ends are exclusive, so {2, 5}
    // formats 3 characters and widens 57.796875 to 87.796875.
    const Case cases[] = {
        {-1, -1, 6},                                    // the whole text
        {-1, 4, 4},                                     // from the start
        {2, -1, 1},                                     // one character
        {2, 5, 3},   {0, 6, 6}, {3, 3, 0}, {6, -1, 0},  // one character at the very end: nothing
        {6, 6, 0},
    };
    for (const Case& c : cases) {
        auto tf = mono("abcdef");
        tf->setTextFormat(spacing(10), c.begin, c.end);
        EXPECT_DOUBLE_EQ(tf->get_textWidth(), 6 * kMono + 10 * c.formatted) << c.begin << "," << c.end;
    }
}

TEST(TextFieldTest, SetTextFormatRejectsRangesOutsideTheText) {
    // The text has 6 characters, so 6 is the last index accepted and 7 is out on either side. Of
    // the negative values only -1 has a meaning; -2 and -3 are rejected, as is an end before
    // begin.
    const std::pair<Int, Int> cases[] = {{-2, 3}, {4, 2},  {0, 7},   {7, -1},
                                         {7, 9},  {-1, 7}, {-1, -2}, {2, -3}};
    for (auto [begin, end] : cases) {
        auto tf = mono("abcdef");
        try {
            tf->setTextFormat(spacing(10), begin, end);
            ADD_FAILURE() << begin << "," << end << " was accepted";
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), "The supplied index is out of bounds.");
        }
        // The range is checked before anything is applied: {0, 7} must not leave the six existing
        // characters spaced.
        EXPECT_DOUBLE_EQ(tf->get_textWidth(), 6 * kMono) << begin << "," << end;
    }
}

TEST(TextFieldTest, ClampedRangesNeverLeaveTheText) {
    struct Case {
        Int begin, end;
        bool any;
        Int clampedBegin, clampedEnd;
    };
    // Unlike setTextFormat, the clamp accepts any pair: {-5, 3} becomes 0 to 3 and {4, 100}
    // becomes 4 to 6. 0x7FFFFFFF is the largest signed 32-bit value, so taking one character from
    // there, begin + 1, would overflow such an integer; the result has to be no range at all.
    const Case cases[] = {
        {-1, -1, true, 0, 6}, {-1, 3, true, 0, 3},           {2, -1, true, 2, 3}, {6, -1, false, 6, 6},
        {-5, 3, true, 0, 3},  {4, 100, true, 4, 6},          {5, 2, false, 5, 2}, {10, 20, false, 6, 6},
        {2, -7, false, 2, 0}, {0x7FFFFFFF, -1, false, 6, 0},
    };
    for (const Case& c : cases) {
        Int b = c.begin, e = c.end;
        // Both indices are changed in place, which is why copies are passed. The return value
        // tells whether any character is left to format.
        EXPECT_EQ(TextField::clampFormatRange(b, e, 6), c.any) << c.begin << "," << c.end;
        EXPECT_EQ(b, c.clampedBegin) << c.begin << "," << c.end;
        EXPECT_EQ(e, c.clampedEnd) << c.begin << "," << c.end;
        // What comes out is always safe to format.
        auto tf = mono("abcdef");
        // When the result is false the indices may still be reversed, as in 5 to 2, and
        // setTextFormat would throw on them. Callers have to test the result first.
        if (c.any) {
            EXPECT_NO_THROW(tf->setTextFormat(spacing(1), b, e));
        }
    }
}

TEST(TextFieldTest, FormatsChangeOnlyTheAttributesTheySet) {
    auto tf = std::make_unique<TextField>();
    tf->set_defaultTextFormat(TextFormat("VCR OSD Mono", 16, 0xFF0000));
    TextFormat sizeOnly;
    sizeOnly.size = 32;
    // The second default is merged into the first, so only the size changes. At size 32 each
    // character is 2 * kMono wide, which makes "ab" 4 * kMono.
    tf->set_defaultTextFormat(sizeOnly);
    EXPECT_EQ(*tf->get_defaultTextFormat().font, "VCR OSD Mono");
    EXPECT_EQ(*tf->get_defaultTextFormat().color, 0xFF0000u);
    tf->set_text("ab");
    EXPECT_DOUBLE_EQ(tf->get_textWidth(), 4 * kMono);

    // Overlapping ranges: sizes stay where they were set while spacing is added over them.
    tf->setTextFormat(TextFormat(std::nullopt, 16), 1, 2);
    tf->setTextFormat(spacing(3), 0, 2);
    // "a" is still at size 32 and takes 2 * kMono, "b" is back at 16 and takes kMono, and the
    // spacing adds 3 pixels to each.
    EXPECT_DOUBLE_EQ(tf->get_textWidth(), 2 * kMono + kMono + 6);
    EXPECT_EQ(tf->get_textColor(), 0xFF0000u);
}

TEST(TextFieldTest, FormatsChangedBetweenMeasuresGiveTheLayoutOfTheLastOnes) {
    // Each list of changes runs without a measure in between; the layout must follow the
    // formats as they stand at the end, whether or not they came back to the last laid out.
    TextFormat bold, plain, red, white;
    const TextFormat s0 = spacing(0), s1 = spacing(1), s2 = spacing(2), s5 = spacing(5);
    bold.bold = true;
    plain.bold = false;
    red.color = 0xFF0000;
    white.color = 0xFFFFFF;
    struct Case {
        const char* name;
        std::vector<std::tuple<const TextFormat*, Int, Int>> changes;
        Float width;
    };
    // In the third case the colour range ends at 2 and the spacing range at 3, so making
    // everything white must not lose the 3 * 2 pixels of spacing. In the last, four characters
    // keep 5 and two get 1: 4 * 5 + 2 * 1 = 22.
    const Case cases[] = {
        {"styled and back", {{&bold, 0, 3}, {&plain, -1, -1}}, 6 * kMono},
        {"coloured and back", {{&red, -1, -1}, {&white, -1, -1}}, 6 * kMono},
        {"other colours, spacing kept", {{&red, 0, 2}, {&s2, 0, 3}, {&white, -1, -1}}, 6 * kMono + 6},
        {"spaced and back", {{&s5, -1, -1}, {&s0, -1, -1}}, 6 * kMono},
        {"spaced twice", {{&s5, -1, -1}, {&s1, 2, 4}}, 6 * kMono + 22},
    };
    for (const Case& c : cases) {
        auto tf = mono("abcdef");
        // This measure creates the layout that the later changes are compared with; without it
        // there would be no earlier layout to reuse wrongly.
        EXPECT_DOUBLE_EQ(tf->get_textWidth(), 6 * kMono);
        for (const auto& [format, begin, end] : c.changes) tf->setTextFormat(*format, begin, end);
        EXPECT_DOUBLE_EQ(tf->get_textWidth(), c.width) << c.name;
        EXPECT_EQ(tf->get_textColor(), 0xFFFFFFu) << c.name;
    }
}

TEST(TextFieldTest, TheVersionMovesWithEveryChangeThatAltersThePicture) {
    struct Case {
        const char* name;
        std::function<void(TextField&)> change;
        bool moves;
    };
    TextFormat red;
    red.color = 0xFF0000;
    // The unmoved cases repeat what the field already has: 100 is its default width and 0 its
    // letter spacing. A new default format matters only to text set later, and a new position
    // leaves the picture itself unchanged.
    const Case cases[] = {
        {"text", [](TextField& f) { f.set_text("other"); }, true},
        {"appended text", [](TextField& f) { f.appendText("!"); }, true},
        {"colour of a range", [&](TextField& f) { f.setTextFormat(red, 1, 2); }, true},
        {"spacing", [](TextField& f) { f.setTextFormat(spacing(2)); }, true},
        {"text colour", [](TextField& f) { f.set_textColor(0x00FF00); }, true},
        {"width", [](TextField& f) { f.set_width(50); }, true},
        {"height", [](TextField& f) { f.set_height(50); }, true},
        {"word wrap", [](TextField& f) { f.set_wordWrap(true); }, true},
        {"auto-size", [](TextField& f) { f.set_autoSize(TextFieldAutoSize::LEFT); }, true},
        {"password", [](TextField& f) { f.set_displayAsPassword(true); }, true},
        {"the same width", [](TextField& f) { f.set_width(100); }, false},
        {"the same text", [](TextField& f) { f.set_text("abcdef"); }, false},
        {"the same format", [](TextField& f) { f.setTextFormat(spacing(0)); }, false},
        {"the default format", [&](TextField& f) { f.set_defaultTextFormat(red); }, false},
        {"measuring", [](TextField& f) { f.get_textWidth(), f.get_numLines(); }, false},
        {"moving", [](TextField& f) { f.set_x(30); }, false},
    };
    for (const Case& c : cases) {
        auto tf = mono("abcdef");
        // Measuring before each reading of the version lets work put off until a measure finish
        // first, so the comparison sees only the effect of the change.
        tf->get_textWidth();
        const uint64_t before = tf->get_version();
        c.change(*tf);
        tf->get_textWidth();
        EXPECT_EQ(tf->get_version() != before, c.moves) << c.name;
        EXPECT_EQ(tf->contentVersion(), tf->get_version()) << c.name;
    }
}

TEST(TextFieldTest, NewTextTakesTheDefaultFormat) {
    auto tf = mono("abc");
    tf->setTextFormat(spacing(10));
    tf->appendText("de");
    // The three old characters keep their spacing of 10, while the appended two take the default
    // and add none.
    EXPECT_DOUBLE_EQ(tf->get_textWidth(), 5 * kMono + 30);
    EXPECT_EQ(tf->get_length(), 5);
    EXPECT_EQ(tf->get_text(), "abcde");
    tf->set_text("abc");
    EXPECT_DOUBLE_EQ(tf->get_textWidth(), 3 * kMono);
    // A character split across two appends is joined again.
    tf->set_text("x\xE6\x97");
    tf->appendText("\xA5");
    EXPECT_EQ(tf->get_length(), 2);
}

// [SECTION] Other content

TEST(TextFieldTest, PasswordsShowOneStarPerCharacter) {
    auto tf = field("_sans", 16, "secret");
    // The characters of _sans differ in width, so the expected value is measured from literal
    // stars instead of computed from kMono.
    auto stars = field("_sans", 16, "******");
    tf->set_displayAsPassword(true);
    EXPECT_DOUBLE_EQ(tf->get_textWidth(), stars->get_textWidth());
    EXPECT_EQ(tf->get_text(), "secret");
}

TEST(TextFieldTest, CharactersTheFontLacksTakeTheFallbackFontsWidth) {
    // DejaVu Sans has no ideographs; Unifont draws them a full em wide.
    EXPECT_DOUBLE_EQ(field("_sans", 16, "日本")->get_textWidth(), 32);
    // Malformed UTF-8 becomes replacement characters, never a failure.
    auto bad = field("_sans", 16,
                     "a\xFF\xC0"
                     "b");
    // Each malformed byte counts as one character: "a", two replacements and "b".
    EXPECT_EQ(bad->get_length(), 4);
    EXPECT_GT(bad->get_textWidth(), field("_sans", 16, "ab")->get_textWidth());
}

TEST(TextFieldTest, ScrollHStaysWithinTheText) {
    auto tf = mono("abcdefghijklmnopqrst");  // 20 characters in a field 100 wide
    Int max = tf->get_maxScrollH();
    // The limit is the part of the text that does not fit, rounded up: 192.65625 + 4 - 100 =
    // 96.65625 gives 97. Rounding down would leave the last pixel out of reach.
    EXPECT_EQ(max, num::ceilInt(20 * kMono + 4 - 100));
    EXPECT_EQ(tf->set_scrollH(500), max);
    EXPECT_EQ(tf->set_scrollH(-3), 0);
    tf->set_scrollH(max);
    // The shorter text fits the field, so its limit is 0 and the old scroll position has to be
    // pulled back without another call to set_scrollH.
    tf->set_text("abc");
    EXPECT_EQ(tf->get_scrollH(), 0);
}

TEST(TextFieldTest, NumbersOutOfRangeInFormatsStillGiveAUsableLayout) {
    const Float nan = std::nan(""), inf = std::numeric_limits<Float>::infinity();
    struct Case {
        const char* name;
        TextFormat format;
    };
    // Builds a format with only the attributes that the given function sets. It takes auto because
    // each lambda has its own type.
    auto with = [](auto set) {
        TextFormat f;
        set(f);
        return f;
    };
    const Case cases[] = {
        {"size NaN", with([&](TextFormat& f) { f.size = nan; })},
        {"size negative", with([&](TextFormat& f) { f.size = -12; })},
        {"size huge", with([&](TextFormat& f) { f.size = 1e9; })},
        {"spacing NaN", with([&](TextFormat& f) { f.letterSpacing = nan; })},
        {"leading infinite", with([&](TextFormat& f) { f.leading = inf; })},
        {"margins NaN", with([&](TextFormat& f) { f.leftMargin = f.indent = nan; })},
    };
    for (const Case& c : cases) {
        auto tf = mono("ab\ncd");
        tf->setTextFormat(c.format);
        // The test for a width above 0 would let infinity through, so finiteness is checked
        // separately.
        EXPECT_TRUE(std::isfinite(tf->get_textWidth())) << c.name;
        EXPECT_TRUE(std::isfinite(tf->get_textHeight())) << c.name;
        EXPECT_GT(tf->get_textWidth(), 0) << c.name;
        EXPECT_EQ(tf->get_numLines(), 2) << c.name;
    }
}
