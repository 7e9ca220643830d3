/*
 * Checks how a container turns attributes and text flags into finished values, first one loader at
 * a time and then through whole text elements. A flag goes to the tongue if one is set, otherwise
 * to the fallback function, and comes back as written if there is neither. Sizes, colours and
 * borders share rules for rounding, missing attributes and unreadable values. The last test needs
 * no container, since merging a node with its definition is a static function.
 */
#include <gtest/gtest.h>

#include "LayoutTestSupport.h"
#include "support/ErrorOf.h"
#include "vexel/addons/ui/VxUIText.h"

namespace vexel::test {
namespace {

class VxUITextLookupTest : public LayoutTest {
protected:
    // The fixture outlives the containers local to each test, so the pointer they are given stays
    // valid for as long as they exist.
    RecordingReceiver receiver;
};

TEST_F(VxUITextLookupTest, ProviderThenFallbackThenTheFlagAsWritten) {
    Ref<VxUI> ui = VxUI::create(XmlNode::parse("<data/>"), &receiver);
    // With neither a tongue nor a fallback the letter-case code u is not applied either.
    EXPECT_EQ(ui->getText("two words", "ui", true, "u"), "two words");
    // The context is put in front of the flag, which shows that the code works on the whole answer
    // and not just on the flag.
    ui->getTextFallback = [](const String& flag, const String& context, Bool) {
        return context + " " + flag;
    };
    struct Case {
        const char* code;
        const char* expected;
    } cases[] = {{"fu", "ui two words"}, {"fu_", "Ui Two Words"}, {"u", "UI TWO WORDS"},
                 {"l", "ui two words"},  {"FU", "ui two words"},  {"", "ui two words"}};
    // This sets the value that fu is checked against: it raises the first letter of the text only,
    // where fu_ raises that of each word. Codes are case-sensitive, so FU changes nothing.
    cases[0].expected = "Ui two words";
    for (const Case& c : cases) EXPECT_EQ(ui->getText("two words", "ui", true, c.code), c.expected) << c.code;
    ui->set_tongue(std::make_shared<TestTongue>());
    // The fallback is still set, but the tongue goes before it. The code u again covers the whole
    // answer, context included.
    EXPECT_EQ(ui->getText("flag", "menu", true, "u"), "[MENU:FLAG]");
    EXPECT_EQ(ui->loadString(XmlNode::parse(R"(<e title="t" code="L"/>)"), "title"), "[ui:t]");
}

TEST_F(VxUITextLookupTest, ColoursBordersFontsAndLabelStyles) {
    Ref<VxUI> ui =
        VxUI::create(XmlNode::parse(R"(<data><definition name="lbl" font="vera" size="50%" align="center"
        color="0x00ff00" border="shadow" border_size="2.7"/></data>)"),
                     &receiver);
    // Six hex digits give an opaque colour: the alpha FF is added.
    EXPECT_EQ(ui->loadColor(XmlNode::parse(R"(<color value="#112233"/>)")).value, 0xFF112233u);
    // The value attribute counts on an element called color; on tint it is passed over, and the
    // result is opaque white.
    EXPECT_EQ(ui->loadColor(XmlNode::parse(R"(<tint value="#112233"/>)")).value, 0xFFFFFFFFu);
    EXPECT_EQ(ui->loadColor(XmlNode::parse(R"(<e color="RED"/>)")).value, 0xFFFF0000u);
    EXPECT_EQ(errorOf([&] { ui->loadColor(XmlNode::parse(R"(<e color="0x12"/>)")); }),
              "U.parseHex() unable to parse hex String 0x12");

    // The size is 1 if none is given. A fraction is cut off, 2.7 to 2, unless round asks for ceil,
    // which takes 2.2 up to 3.
    EXPECT_EQ(ui->loadBorder(XmlNode::parse(R"(<e border="outline"/>)"))->size, 1);
    EXPECT_EQ(ui->loadBorder(XmlNode::parse(R"(<e border="outline" border_size="2.7"/>)"))->size, 2);
    EXPECT_EQ(ui->loadBorder(XmlNode::parse(R"(<e border_size="2.2" round="ceil"/>)"))->size, 3);
    // The word Outline with a capital is not recognized, and since a border attribute is there,
    // the shadow attribute does not step in.
    EXPECT_EQ(ui->loadBorder(XmlNode::parse(R"(<e border="Outline" shadow="red"/>)"))->style,
              VxTextBorderStyle::NONE);

    EXPECT_FALSE(ui->loadFontFace(XmlNode::parse("<e/>")));
    // The style adds a letter to the file name, b for bold and z for bold italic, and nothing for
    // regular. The folder is added only if it is not already there.
    EXPECT_EQ(VxUI::fontStr("vera", "Bold"), "assets/fonts/verab");
    EXPECT_EQ(VxUI::fontStr("assets/fonts/vera", "italic-bold"), "assets/fonts/veraz");
    EXPECT_EQ(VxUI::fontStr("vera", "regular"), "assets/fonts/vera");

    EXPECT_EQ(ui->getLabelStyleFromDefinition("nothing"), nullptr);
    Ref<ButtonLabelStyle> style = ui->getLabelStyleFromDefinition("lbl");
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->align, "center");
    EXPECT_EQ(style->color->value, 0xFF00FF00u);
    EXPECT_EQ(style->border->style, VxTextBorderStyle::SHADOW);
    EXPECT_EQ(style->border->size, 2);
    // A percentage is worked out against 720 here: 50% gives 360.
    EXPECT_EQ(style->font->get_size(), 360);
    // A missing align stays unset and is not filled with a default.
    EXPECT_FALSE(ui->getLabelStyleFromData(XmlNode::parse("<e/>"))->align);
}

TEST_F(VxUITextLookupTest, TextElements) {
    auto tongue = std::make_shared<TestTongue>();
    // The tongue is handed over on creation because the texts are built, and their flags looked
    // up, during that call.
    Ref<VxUI> ui = VxUI::create(XmlNode::parse(R"(<data>
        <text name="plain" text="Hello"/>
        <text name="styled" text="hi" context="Menu" code="u" width="0" size="9.7" align="Center"
              color="0x336699" border="outline" border_color="red" border_size="2"><param type="int" value="3"/></text>
        <text name="ceil" text="x" size="9.2" round="ceil" align="center" shadow="blue"/>
        <text name="tall" text="x" height="40"/>
    </data>)"),
                                &receiver, nullptr, tongue);
    Ref<VxUIText> plain = refCast<VxUIText>(ui->getAsset("plain"));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->text, "[ui:Hello]");
    EXPECT_EQ(plain->get_size(), 8);
    EXPECT_EQ(plain->get_fieldWidth(), 100);
    Ref<VxUIText> styled = refCast<VxUIText>(ui->getAsset("styled"));
    EXPECT_EQ(styled->text, "[MENU:HI]");
    // 9.7 is cut to 9, while the element with round="ceil" goes from 9.2 up to 10.
    EXPECT_EQ(styled->get_size(), 9);
    // Center with a capital is not recognized and leaves the text at the left; the lower-case word
    // below works.
    EXPECT_EQ(styled->get_alignment(), "left");
    EXPECT_EQ(styled->color.value & 0xFFFFFFu, 0x336699u);
    EXPECT_EQ(styled->borderStyle, VxTextBorderStyle::OUTLINE);
    EXPECT_EQ(styled->borderColor.value, 0xFFFF0000u);
    EXPECT_EQ(styled->borderSize, 2);
    ASSERT_TRUE(styled->get_params());
    EXPECT_EQ((*styled->get_params())[0].as<Float>(), 3);
    Ref<VxUIText> ceil = refCast<VxUIText>(ui->getAsset("ceil"));
    EXPECT_EQ(ceil->get_size(), 10);
    EXPECT_EQ(ceil->get_alignment(), "center");
    // A shadow attribute alone is enough to choose the style when there is no border attribute.
    EXPECT_EQ(ceil->borderStyle, VxTextBorderStyle::SHADOW);
    Ref<VxUIText> tall = refCast<VxUIText>(ui->getAsset("tall"));
    // No size is given, yet the height of 40 makes the text larger than the default of 8.
    EXPECT_GT(tall->get_size(), 8);

    EXPECT_EQ(
        errorOf([&] { VxUI::create(XmlNode::parse(R"(<data><text input="true"/></data>)"), &receiver); }),
        "VxUI._loadText(): <text> with input has been deprecated. Use <input_text> instead.");
    EXPECT_EQ(
        errorOf([&] { VxUI::create(XmlNode::parse(R"(<data><text color="nope"/></data>)"), &receiver); }),
        "U.parseHex() unable to parse hex String nope");
}

TEST(VxUIConsolidateTest, DataChildrenGoFirstInReverseOrder) {
    XmlNode data = XmlNode::parse(R"(<button Name="OK" w="1"><a/><b/><text x="1"/></button>)");
    XmlNode definition = XmlNode::parse(R"(<def name="d" w="0" h="2"><c/><text x="0" y="5"/></def>)");
    // The data's attributes win and the definition fills the gaps: w stays 1 although the
    // definition says 0, and h comes from the definition.
    XmlNode merged = VxUI::consolidateData(data, definition, true);
    EXPECT_EQ(merged.name(), "button");
    EXPECT_EQ(*merged.attribute("w"), "1");
    EXPECT_EQ(*merged.attribute("h"), "2");
    std::vector<String> names;
    for (const XmlNode& child : merged.elements()) names.emplace_back(child.name());
    EXPECT_EQ(names, (std::vector<String>{"b", "a", "c", "text"}));
    // The two text children are merged into one by the same rule: x from the data, y from the
    // definition.
    EXPECT_EQ(*merged.elements("text")[0].attribute("x"), "1");
    EXPECT_EQ(*merged.elements("text")[0].attribute("y"), "5");
    // The definition's own name, d, is not handed on; an element without a name gets an empty one.
    EXPECT_EQ(*VxUI::consolidateData(XmlNode::parse("<e/>"), definition).attribute("name"), "");
}

}  // namespace
}  // namespace vexel::test
