/*
 * Checks the font, border and button-label definitions as plain values, then applied to live text
 * objects. A FontDef ties a format's bold and italic flags to a style letter at the end of its
 * file name, and carries a BorderDef. It can be filled from XML, from a string or from an existing
 * VxText. A ButtonLabelStyle lays a font, an alignment, a colour and a border over one text. Tests
 * that make a VxText call VxG::initStatics() first and drop the text before VxG::destroyStatics().
 */
#include <gtest/gtest.h>

#include "UITestSupport.h"
#include "vexel/addons/ui/ButtonLabelStyle.h"
#include "vexel/addons/ui/FontDef.h"
#include "vexel/addons/ui/FontFixer.h"
#include "vexel/addons/ui/U.h"
#include "vexel/system/VxAssets.h"
#include "vexel/text/VxText.h"

namespace vexel::test {
namespace {

using platform::TextFormatAlign;

// Passing null for the extension and the file must end in the same values as leaving them out:
// ".ttf" and an empty string. The size reads 0 here although the format holds none, while the XML
// path below gives 8.
TEST(FontDefTest, ANameAloneGivesAnEmptyFormatAndAPlainBorder) {
    auto f = makeRef<FontDef>("vera");
    EXPECT_EQ(f->extension, ".ttf");
    EXPECT_EQ(f->file, "");
    EXPECT_EQ(*f->format, platform::TextFormat());
    EXPECT_EQ(f->border->style, VxTextBorderStyle::NONE);
    EXPECT_EQ(f->border->color, VxColor(0u));
    EXPECT_EQ(f->border->size, 1);
    EXPECT_EQ(f->border->quality, 1);
    EXPECT_EQ(f->get_size(), 0);
    auto n = makeRef<FontDef>("n", std::nullopt, std::nullopt);
    EXPECT_EQ(n->extension, ".ttf");
    EXPECT_EQ(n->file, "");
}

// Only a last letter of b, i or z before the extension counts, so "arial" has no style. A capital
// letter can match and comes back in lower case (veraZ.otf gives "z"), yet the all-capitals
// VERAI.OTF gives nothing.
TEST(FontDefTest, StyleLettersAndExtensions) {
    const std::pair<std::optional<String>, const char*> styles[] = {
        {String("verab.ttf"), "b"}, {String("VERAI.OTF"), ""}, {String("arial"), ""},
        {String("veraZ.otf"), "z"}, {String(".ttf"), ""},      {String(""), ""},
        {std::nullopt, ""},
    };
    for (const auto& [text, letter] : styles)
        EXPECT_EQ(FontDef::getFontStyle(text), letter) << text.value_or("null");
    EXPECT_EQ(FontDef::getFontExtension(String("font.otf")), ".otf");
    // With two extensions in the name, .ttf is reported even though .otf stands last.
    EXPECT_EQ(FontDef::getFontExtension(String("font.ttf.otf")), ".ttf");
    EXPECT_EQ(FontDef::getFontExtension(String("font")), "");
    EXPECT_EQ(FontDef::getFontExtension(std::nullopt), "");
    // Stripping repeats until no extension is left, whatever their order; null stays null instead
    // of becoming an empty string.
    EXPECT_EQ(FontDef::stripFontExtensions(String("a.ttf.otf.ttf")), "a");
    EXPECT_EQ(FontDef::stripFontExtensions(std::nullopt), std::nullopt);
}

// Words match without regard to case, but the spelling matters: "Bold-Italic" sets both flags,
// while "italic-bold" is unknown and sets neither, just like "heavy".
TEST(FontDefTest, StyleWordsSetBoldAndItalicAndTheFileFollows) {
    struct Case {
        const char* word;
        bool bold, italic;
    } cases[] = {
        {"b", true, false},          {"Bold", true, false},
        {"Bold-Italic", true, true}, {"BOLDITALIC", true, true},
        {"all", true, true},         {"both", true, true},
        {"ib", true, true},          {"italicbold", true, true},
        {"z", true, true},           {"italic-bold", false, false},
        {"I", false, true},          {"italic", false, true},
        {"", false, false},          {"heavy", false, false},
    };
    for (const Case& c : cases) {
        // A new definition for each word, so that flags and a file name left by the previous case
        // cannot hide a failure.
        auto f = makeRef<FontDef>("vera", String(".ttf"), String("assets/fonts/vera.ttf"));
        f->setFontStyle(String(c.word));
        EXPECT_EQ(f->format->bold, c.bold) << c.word;
        EXPECT_EQ(f->format->italic, c.italic) << c.word;
        // One letter stands for both flags together: z for bold italic, not "bi". For "all" the
        // expected file is therefore assets/fonts/veraz.ttf, and for "heavy" it stays vera.ttf.
        const char* letter = c.bold && c.italic ? "z" : c.bold ? "b" : c.italic ? "i" : "";
        EXPECT_EQ(f->file, "assets/fonts/vera" + String(letter) + ".ttf") << c.word;
    }
    auto f = makeRef<FontDef>("x");
    f->setFontStyle(std::nullopt);
    EXPECT_EQ(f->format->bold, false);
}

TEST(FontDefTest, FixFontNameRebuildsTheFile) {
    auto f = makeRef<FontDef>("vera", String(".ttf"), String("assets/fonts/vera.ttf"));
    f->format->bold = true;
    f->format->italic = true;
    f->fixFontName();
    EXPECT_EQ(f->file, "assets/fonts/veraz.ttf");
    // Clearing both flags must take the z off again; otherwise repeated calls would pile up
    // letters.
    f->format->bold = false;
    f->format->italic = false;
    f->fixFontName();
    EXPECT_EQ(f->file, "assets/fonts/vera.ttf");
    f->file = "glib.ttf";  // a base name that merely ends in a style letter
    // Both flags are off, so the trailing b is taken for a style letter and dropped: glib becomes
    // gli.
    f->fixFontName();
    EXPECT_EQ(f->file, "gli.ttf");
    f->file = "";
    f->format->bold = true;
    f->fixFontName();
    // The extension is taken from the old file name, not from the definition's own extension
    // field: an empty file yields the bare letter, without .ttf.
    EXPECT_EQ(f->file, "b");
}

TEST(FontDefTest, CloneIsIndependent) {
    auto f = makeRef<FontDef>("vera", String(".otf"), String("x.otf"));
    f->set_size(14);
    f->format->color = 0xFF112233u;
    f->format->align = TextFormatAlign::RIGHT;
    f->format->kerning = true;  // not one of the copied attributes
    f->border->color = VxColor(5);
    Ref<FontDef> c = f->clone();
    EXPECT_EQ(c->name, "vera");
    EXPECT_EQ(c->extension, ".otf");
    EXPECT_EQ(c->file, "x.otf");
    EXPECT_EQ(c->get_size(), 14);
    EXPECT_EQ(c->format->color, 0xFF112233u);
    EXPECT_EQ(c->format->align, TextFormatAlign::RIGHT);
    EXPECT_FALSE(c->format->kerning);
    // Writes to the copy's format and border must not reach the original, which would happen if
    // the clone shared those two objects.
    c->format->color = 0u;
    c->border->color = VxColor(6);
    EXPECT_EQ(f->format->color, 0xFF112233u);
    EXPECT_EQ(f->border->color, VxColor(5));
    // A search limited to position 0 that returns 0 is a prefix test, so the format's own text
    // after the brace is left open.
    EXPECT_EQ(f->toString().rfind("{name:vera,size:14,file:x.otf,extension:.otf,format:{", 0), 0u);
}

class FontDefAssetsTest : public UITest {
protected:
    void SetUp() override {
        addInstalledFonts();
        // The name-to-file table is static and outlives a test; emptying it keeps names registered
        // by one test from being found in the next.
        FontFixer::name2File.reset();
    }
};

// The XML defaults differ from the constructor's: size 8 instead of 0, and border quality 0
// instead of 1.
TEST_F(FontDefAssetsTest, FromXmlWithoutAttributesGivesTheDefaults) {
    Ref<FontDef> f = FontDef::fromXML(parseXml("<text/>"));
    EXPECT_EQ(f->get_size(), 8);
    EXPECT_EQ(f->format->color, 0xFFFFFFFFu);
    EXPECT_EQ(f->format->align, TextFormatAlign::LEFT);
    EXPECT_EQ(f->file, "");
    EXPECT_EQ(f->border->style, VxTextBorderStyle::NONE);
    EXPECT_EQ(f->border->color, VxColor(0u));
    EXPECT_EQ(f->border->size, 1);
    EXPECT_EQ(f->border->quality, 0);
}

TEST_F(FontDefAssetsTest, FromXmlFindsTheInstalledStyleFiles) {
    // The outline attribute alone supplies both the border's style and its colour. Colours are
    // accepted with # or 0x, and the alignment word in mixed case.
    Ref<FontDef> f = FontDef::fromXML(parseXml(
        R"(<text font="vera" style="bold" size="14" color="#FF336699" align="Center" outline="0xFF000000"/>)"));
    EXPECT_EQ(f->name, "vera");
    EXPECT_EQ(f->file, "assets/fonts/verab.ttf");
    EXPECT_EQ(f->format->bold, true);
    EXPECT_EQ(f->format->italic, false);
    EXPECT_EQ(f->get_size(), 14);
    EXPECT_EQ(f->format->color, 0xFF336699u);
    EXPECT_EQ(f->format->align, TextFormatAlign::CENTER);
    EXPECT_EQ(f->border->style, VxTextBorderStyle::OUTLINE);
    EXPECT_EQ(f->border->color, VxColor(0xFF000000u));

    Ref<FontDef> z = FontDef::fromXML(parseXml(R"(<text font="vera" style="bi"/>)"));
    EXPECT_EQ(z->file, "assets/fonts/veraz.ttf");
    // An unreadable text colour raises an error, whereas BorderDef turns an unreadable border
    // colour into 0.
    EXPECT_EQ(errorOf([] { FontDef::fromXML(parseXml(R"(<text color="bogus"/>)")); }),
              "U.parseHex() unable to parse hex String bogus");
}

TEST_F(FontDefAssetsTest, FromStrReadsFileNamesAndFontNames) {
    auto f = makeRef<FontDef>("");
    // A full file name becomes both name and file, and its style letter sets the flag: verab.ttf
    // turns bold on.
    f->fromStr(String("assets/fonts/verab.ttf"));
    EXPECT_EQ(f->name, "assets/fonts/verab.ttf");
    EXPECT_EQ(f->file, "assets/fonts/verab.ttf");
    EXPECT_EQ(f->format->bold, true);

    auto g = makeRef<FontDef>("");
    // Without an extension the name stays as given, and the file is completed to the installed
    // vera.ttf.
    g->fromStr(String("assets/fonts/vera"));
    EXPECT_EQ(g->name, "assets/fonts/vera");
    EXPECT_EQ(g->file, "assets/fonts/vera.ttf");
    EXPECT_EQ(g->format->bold, false);

    // A registered font name leads back to its file.
    FontFixer::add("assets/fonts/vcr.ttf");
    auto h = makeRef<FontDef>("");
    h->fromStr(String("VCR OSD Mono"));
    EXPECT_EQ(h->file, "assets/fonts/vcr.ttf");

    // Unknown names change nothing but the style letter's flags; null clears them.
    auto u = makeRef<FontDef>("keep", String(".ttf"), String("kept.ttf"));
    u->fromStr(String("nowhere/fontb"));
    EXPECT_EQ(u->name, "keep");
    EXPECT_EQ(u->format->bold, true);
    u->fromStr(std::nullopt);
    EXPECT_EQ(u->format->bold, false);
    EXPECT_EQ(u->name, "keep");
}

TEST_F(FontDefAssetsTest, AppliedToATextAndCapturedBack) {
    VxG::initStatics();
    Ref<FontDef> f = FontDef::fromXML(parseXml(
        R"(<text font="vera" style="italic" size="20" color="0xFF00FF00" align="right" shadow="0xFF0000FF" border_size="3"/>)"));
    auto text = makeRef<VxText>(0, 0, 200, String("Hello"), 8);
    f->applyVx(*text);
    EXPECT_EQ(text->get_size(), 20);
    // The text reports the family name of the loaded font, not the definition's name "vera".
    EXPECT_EQ(text->get_font(), "Bitstream Vera Sans");
    EXPECT_TRUE(text->get_italic());
    // The text's format holds colour without alpha, so 0xFF00FF00 reads back as 0x00FF00.
    EXPECT_EQ(text->get_defaultFormat()->color, 0x00FF00u);
    EXPECT_EQ(text->get_alignment(), "right");
    EXPECT_EQ(text->borderStyle, VxTextBorderStyle::SHADOW);
    EXPECT_EQ(text->borderColor, VxColor(0xFF0000FFu));
    EXPECT_EQ(text->borderSize, 1) << "size and quality come with BorderDef.apply only";
    f->border->apply(*text);
    EXPECT_EQ(text->borderSize, 3);

    Ref<FontDef> back = FontDef::copyFromVxText(*text);
    EXPECT_EQ(back->get_size(), 20);
    EXPECT_EQ(back->format->italic, true);
    EXPECT_EQ(back->format->align, TextFormatAlign::RIGHT);
    EXPECT_EQ(back->border->style, VxTextBorderStyle::SHADOW);
    // The 3 is read from the text, so it depends on the separate border apply above; applyVx alone
    // left the size at 1.
    EXPECT_EQ(back->border->size, 3);

    // A plain definition draws in the engine's default font.
    auto plain = makeRef<FontDef>("");
    plain->set_size(12);
    plain->applyVx(*text);
    EXPECT_EQ(text->get_font(), VxAssets::FONT_DEFAULT);
    EXPECT_EQ(text->get_size(), 12);
    // No colour was set on this definition, yet the earlier green does not survive: an unset
    // colour is applied as white.
    EXPECT_EQ(text->get_defaultFormat()->color, 0xFFFFFFu);
    // The last reference to the text must go before the engine statics it was made under are
    // destroyed.
    text = nullptr;
    VxG::destroyStatics();
}

// A border attribute decides the style over the shorthand attributes: border="none" with
// outline="red" stays NONE. Its value is case-sensitive, so "OUTLINE" gives NONE but still keeps
// border_color. Without it, a shorthand such as shadow sets style and colour together, and
// shadow="none" lets outline take over.
TEST(BorderDefTest, FromXml) {
    struct Case {
        const char* xml;
        VxTextBorderStyle style;
        // The expected colour includes alpha: the six-digit #00FF00 is filled up to 0xFF00FF00.
        // Text that is no colour leaves 0 while the style still applies.
        uint32_t color;
    } cases[] = {
        {"<t/>", VxTextBorderStyle::NONE, 0},
        {R"(<t border="outline" border_color="0xFF000000"/>)", VxTextBorderStyle::OUTLINE, 0xFF000000},
        {R"(<t border="OUTLINE" border_color="0xFF000000"/>)", VxTextBorderStyle::NONE, 0xFF000000},
        {R"(<t border="outline_fast"/>)", VxTextBorderStyle::OUTLINE_FAST, 0},
        {R"(<t border="shadow" shadow="red"/>)", VxTextBorderStyle::SHADOW, 0},
        {R"(<t border="none" outline="red"/>)", VxTextBorderStyle::NONE, 0},
        {R"(<t shadow="0xFF112233" border_color="red"/>)", VxTextBorderStyle::SHADOW, 0xFF112233},
        {R"(<t shadow="none" outline="#00FF00"/>)", VxTextBorderStyle::OUTLINE, 0xFF00FF00},
        {R"(<t shadow="FALSE" outline_fast="FALSE"/>)", VxTextBorderStyle::OUTLINE_FAST, 0},
        {R"(<t outline="not a colour"/>)", VxTextBorderStyle::OUTLINE, 0},
    };
    for (const Case& c : cases) {
        Ref<BorderDef> b = BorderDef::fromXML(parseXml(c.xml));
        EXPECT_EQ(b->style, c.style) << c.xml;
        EXPECT_EQ(b->color, VxColor(c.color)) << c.xml;
    }
    Ref<BorderDef> sized = BorderDef::fromXML(parseXml(R"(<t border_size="2.5" border_quality="0.25"/>)"));
    EXPECT_EQ(sized->size, 2.5);
    EXPECT_EQ(sized->quality, 0.25);
    Ref<BorderDef> plain = BorderDef::fromXML(parseXml("<t/>"));
    EXPECT_EQ(plain->size, 1);
    EXPECT_EQ(plain->quality, 0);
}

TEST(BorderDefTest, CloneIsIndependent) {
    auto b = makeRef<BorderDef>(VxTextBorderStyle::OUTLINE, VxColor(1), 2, 0.5);
    Ref<BorderDef> c = b->clone();
    c->color = VxColor(9);
    EXPECT_EQ(b->color, VxColor(1));
    EXPECT_EQ(c->style, VxTextBorderStyle::OUTLINE);
    EXPECT_EQ(c->size, 2);
    EXPECT_EQ(c->quality, 0.5);
    // The colour is printed in decimal, and whole sizes without a fraction.
    EXPECT_EQ(b->toString(), "{style:OUTLINE,color:1,size:2,quality:0.5}");
}

TEST(ButtonLabelStyleTest, PartsApplyInOrderAndNullPartsLeaveTheText) {
    VxG::initStatics();
    auto text = makeRef<VxText>(0, 0, 100, String("label"), 10);
    // Colour and alignment are set to distinct values first, so that an empty style resetting them
    // would show.
    text->set_color(VxColor(0xFF123456u));
    text->set_alignment("center");
    makeRef<ButtonLabelStyle>()->apply(*text);
    EXPECT_EQ(text->get_size(), 10);
    EXPECT_EQ(text->color, VxColor(0xFF123456u));
    EXPECT_EQ(text->get_alignment(), "center");
    EXPECT_EQ(text->borderStyle, VxTextBorderStyle::NONE);

    auto font = makeRef<FontDef>("");
    font->set_size(16);
    font->format->color = 0xFFFF0000u;
    // The font gets its own red colour and green shadow, so the checks below can tell which part
    // was applied last: the style's blue and its outline must replace them.
    font->border = makeRef<BorderDef>(VxTextBorderStyle::SHADOW, VxColor(0xFF00FF00u));
    auto style =
        makeRef<ButtonLabelStyle>(font, String("right"), VxColor(0xFF0000FFu),
                                  makeRef<BorderDef>(VxTextBorderStyle::OUTLINE, VxColor(0xFF111111u), 2));
    style->apply(*text);
    EXPECT_EQ(text->get_size(), 16);
    EXPECT_EQ(text->color, VxColor(0xFF0000FFu)) << "the style's colour wins over the font's";
    EXPECT_EQ(text->borderStyle, VxTextBorderStyle::OUTLINE) << "the border record wins over the font's";
    EXPECT_EQ(text->borderColor, VxColor(0xFF111111u));
    EXPECT_EQ(text->borderSize, 2);
    EXPECT_EQ(text->get_alignment(), "right");
    text = nullptr;
    VxG::destroyStatics();
}

}  // namespace
}  // namespace vexel::test
