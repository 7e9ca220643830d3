/*
 * Checks how tooltip styles are completed, copied and reached by name, without starting an engine.
 * VxUITooltip::styleFix fills the gaps of a style in place, first from a defaults style and then
 * from built-in values, and makes a new style when given none. Values taken from the defaults may
 * be the same objects, so cloneStyle is what gives a style its own fonts, borders and offsets. A
 * number counts as unset when it is absent or negative.
 */
#include <gtest/gtest.h>

#include "TooltipTestSupport.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel::test {
namespace {

using platform::TextFormat;

TEST(TooltipStyle, StyleFixOfNothingGivesEveryBuiltInValue) {
    Ref<TooltipStyle> s = VxUITooltip::styleFix(nullptr);
    ASSERT_TRUE(s);
    ASSERT_TRUE(s->titleFormat && s->bodyFormat && s->titleBorder && s->bodyBorder);
    // Title and body get separate objects of equal content, so changing the format, border or
    // offset of one leaves the other as it was.
    EXPECT_NE(s->titleFormat, s->bodyFormat);
    EXPECT_NE(s->titleBorder, s->bodyBorder);
    EXPECT_EQ(s->titleFormat->get_size(), 8);
    EXPECT_EQ(s->titleFormat->format->color, std::optional<uint32_t>(0xFF000000u));
    EXPECT_EQ(s->titleFormat->name, "");
    EXPECT_EQ(s->titleBorder->style, VxTextBorderStyle::NONE);
    EXPECT_EQ(s->titleBorder->size, 0);
    EXPECT_EQ(s->titleBorder->quality, 1);
    ASSERT_TRUE(s->titleOffset && s->bodyOffset);
    EXPECT_NE(s->titleOffset, s->bodyOffset);
    EXPECT_EQ(s->titleOffset->x, 0);
    EXPECT_EQ(s->titleWidth, 100);
    EXPECT_EQ(s->bodyWidth, 100);
    // The built-in background has an alpha byte of 0 while the border colour has 0xFF, so code
    // that reads these values cannot assume that both are opaque.
    EXPECT_EQ(s->background, static_cast<Int>(0x00FFFFCAu));
    EXPECT_EQ(s->borderSize, 1);
    EXPECT_EQ(s->borderColor, static_cast<Int>(0xFF000000u));
    ASSERT_TRUE(s->arrow.assetId());
    EXPECT_EQ(*s->arrow.assetId(), "vexel/vexel-ui/img/tooltip_arrow.png");
    EXPECT_EQ(s->autoSizeVertical, true);
    EXPECT_EQ(s->autoSizeHorizontal, true);
    for (const auto& pad : {s->leftPadding, s->rightPadding, s->topPadding, s->bottomPadding})
        EXPECT_EQ(pad, 0);
}

TEST(TooltipStyle, StyleFixTakesWhatTheStyleLacksFromTheDefaultsThenTheBuiltIns) {
    auto style = makeRef<TooltipStyle>();
    style->background = static_cast<Int>(0xFF112233u);
    auto defaults = makeRef<TooltipStyle>();
    defaults->borderSize = 3;
    defaults->bottomPadding = 4;
    // This point ends up in both styles, so moving the offset through one of them would move it in
    // the other as well.
    auto sharedOffset = VxPoint::get(2, 5);
    defaults->titleOffset = sharedOffset;
    // The result is ignored because the style passed in is itself completed.
    VxUITooltip::styleFix(style, defaults);
    EXPECT_EQ(style->background, static_cast<Int>(0xFF112233u));
    EXPECT_EQ(style->borderSize, 3);
    EXPECT_EQ(style->bottomPadding, 4);
    // Neither style sets this padding, so the third source, the built-in value, supplies it.
    EXPECT_EQ(style->topPadding, 0);
    EXPECT_EQ(style->titleWidth, 100);
    EXPECT_EQ(style->borderColor, static_cast<Int>(0xFF000000u));
    // Taken from the defaults as the same object.
    EXPECT_EQ(style->titleOffset, sharedOffset);
}

TEST(TooltipStyle, NegativeNumbersAreUnsetAndZeroIsKept) {
    struct Case {
        std::optional<Int> mine;
        std::optional<Int> defaults;
        Int expected;
    };
    // Traced in order: -1 gives way to the default 3; -1 with no default falls to the built-in 1;
    // 0 is a real value and stays; a missing value over -2 finds both unset and falls to 1; 5
    // beats the default.
    for (const Case& c : {Case{-1, 3, 3}, Case{-1, std::nullopt, 1}, Case{0, 3, 0}, Case{std::nullopt, -2, 1},
                          Case{5, 3, 5}}) {
        auto style = makeRef<TooltipStyle>();
        style->borderSize = c.mine;
        style->titleWidth = c.mine;
        auto defaults = makeRef<TooltipStyle>();
        defaults->borderSize = c.defaults;
        VxUITooltip::styleFix(style, defaults);
        EXPECT_EQ(style->borderSize, c.expected)
            << (c.mine ? *c.mine : 99) << " over " << (c.defaults ? *c.defaults : 99);
        // A title width of 0 is kept as well (only a value above 0 is applied later).
        if (c.mine == 0) {
            // The defaults have no title width here, so treating 0 as unset would have brought in
            // the built-in 100.
            EXPECT_EQ(style->titleWidth, 0);
        }
    }
}

TEST(TooltipStyle, AFontDefinitionIsCompletedFromTheDefaultOne) {
    auto style = makeRef<TooltipStyle>();
    style->titleFormat = makeRef<FontDef>(String(), String(".ttf"), String(), makeRef<TextFormat>());
    // For a font, a size of 0 means unset, unlike a border size or a title width, where 0 is kept.
    // The default's 12 therefore replaces it.
    style->titleFormat->set_size(0);
    auto defaults = makeRef<TooltipStyle>();
    defaults->titleFormat = makeRef<FontDef>(String("vera"), String(".ttf"), String("assets/fonts/vera.ttf"),
                                             makeRef<TextFormat>(std::nullopt, 12.0, 0x00FF00u));
    defaults->titleFormat->format->bold = true;
    VxUITooltip::styleFix(style, defaults);
    EXPECT_EQ(style->titleFormat->get_size(), 12);
    EXPECT_EQ(style->titleFormat->name, "vera");
    EXPECT_EQ(style->titleFormat->file, "assets/fonts/vera.ttf");
    // The colour is taken over as it stands, with no alpha byte added, whereas the built-in font
    // colour is 0xFF000000.
    EXPECT_EQ(style->titleFormat->format->color, std::optional<uint32_t>(0x00FF00u));
    EXPECT_EQ(style->titleFormat->format->bold, std::optional<bool>(true));
    // The body had none, so it takes the default's (which is absent) and then a new one.
    ASSERT_TRUE(style->bodyFormat);
    // The size is the built-in 8, not the 12 of the default title: a missing body font does not
    // borrow from the title.
    EXPECT_EQ(style->bodyFormat->get_size(), 8);
}

TEST(TooltipStyle, FillFormatNullsKeepsEverySetPropertyAndFillsTheRest) {
    TextFormat target;
    target.size = 20;
    target.align = platform::TextFormatAlign::RIGHT;
    // The source also has a size, 9, which must not replace the 20 already set on the target.
    TextFormat source(String("mono"), 9.0, 0x123456u, true, false, true);
    source.leading = 3;
    source.kerning = true;
    source.blockIndent = 7;
    VxUITooltip::fillFormatNulls(target, source);
    EXPECT_EQ(target.size, std::optional<Float>(20));
    EXPECT_EQ(target.align, std::optional<platform::TextFormatAlign>(platform::TextFormatAlign::RIGHT));
    EXPECT_EQ(target.font, std::optional<String>("mono"));
    EXPECT_EQ(target.color, std::optional<uint32_t>(0x123456u));
    EXPECT_EQ(target.bold, std::optional<bool>(true));
    // False is a set value and is copied like any other; what counts is whether a property is
    // present, not whether it is true.
    EXPECT_EQ(target.italic, std::optional<bool>(false));
    EXPECT_EQ(target.leading, std::optional<Float>(3));
    EXPECT_EQ(target.kerning, std::optional<bool>(true));
    EXPECT_EQ(target.blockIndent, std::optional<Float>(7));
}

TEST(TooltipStyle, CloneStyleSharesNoFontBorderOrPoint) {
    // Starts from a completed style so that every nested object exists and can be compared with
    // its copy by identity.
    Ref<TooltipStyle> source = VxUITooltip::styleFix(nullptr);
    source->titleOffset->set(3, 4);
    source->leftPadding = 6;
    auto bitmap = makeRef<BitmapData>(4, 1, true, 0xFFFFFFFFu);
    source->arrow = VxGraphicAsset(bitmap);
    Ref<TooltipStyle> copy = VxUITooltip::cloneStyle(source);
    EXPECT_NE(copy->titleFormat, source->titleFormat);
    EXPECT_NE(copy->bodyFormat, source->bodyFormat);
    EXPECT_NE(copy->titleBorder, source->titleBorder);
    EXPECT_NE(copy->bodyBorder, source->bodyBorder);
    EXPECT_NE(copy->titleOffset, source->titleOffset);
    // The copy goes one level deeper than the font definition: its text format is a separate
    // object too.
    EXPECT_NE(copy->titleFormat->format, source->titleFormat->format);
    EXPECT_EQ(copy->titleFormat->get_size(), 8);
    EXPECT_EQ(copy->titleOffset->x, 3);
    copy->titleOffset->set(9, 9);
    EXPECT_EQ(source->titleOffset->x, 3);
    EXPECT_EQ(copy->leftPadding, 6);
    // An arrow bitmap is shared, not copied.
    EXPECT_EQ(copy->arrow.bitmap(), bitmap);
    // Absent stays absent.
    Ref<TooltipStyle> bare = VxUITooltip::cloneStyle(makeRef<TooltipStyle>());
    // Cloning fills in no built-in values, so an unset field can still take its value from
    // defaults in a later styleFix call.
    EXPECT_FALSE(bare->titleOffset);
    EXPECT_FALSE(bare->titleBorder);
    EXPECT_FALSE(bare->borderSize);
}

TEST(TooltipStyle, FieldsAreReadAndWrittenByName) {
    Ref<TooltipStyle> s = VxUITooltip::styleFix(nullptr);
    const VxPropertyRegistry& r = s->propertyRegistry();
    EXPECT_EQ(r.get<Float>(s->propertySelf(), "borderSize"), 1);
    // Writing null by name clears the field, which puts it back to unset instead of setting it to
    // 0.
    r.set(s->propertySelf(), "borderSize", nullptr);
    EXPECT_FALSE(s->borderSize);
    // The arrow is an asset value, yet by name it reads as the id string of its image.
    EXPECT_EQ(r.get<String>(s->propertySelf(), "arrow"), "vexel/vexel-ui/img/tooltip_arrow.png");
    // Colour names are understood when a layout is read, not here: this field takes a number, and
    // a string is refused with an Error.
    EXPECT_THROW(r.set(s->propertySelf(), "background", "red"), Error);
}

}  // namespace
}  // namespace vexel::test
