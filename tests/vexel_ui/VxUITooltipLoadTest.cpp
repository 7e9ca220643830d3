/*
 * Turns tooltip markup from layout documents into tooltip data and checks what comes out.
 * LayoutTooltips starts an engine on a VxUIState, whose root container does the parsing. Tests
 * then go one of two ways: load() reads a whole document, after which dataOf() finds the entry the
 * manager holds for a widget id, while read() parses a lone tooltip node and returns its data
 * directly. The last two tests call loadTooltip() on a widget themselves, to see which object gets
 * registered and what happens without a UI state.
 */
#include <gtest/gtest.h>

#include "TooltipTestSupport.h"
#include "WidgetTestSupport.h"
#include "support/ErrorOf.h"
#include "vexel/addons/ui/VxUICheckBox.h"
#include "vexel/addons/ui/VxUIState.h"
#include "vexel/addons/ui/VxUITooltipManager.h"

namespace vexel::test {
namespace {

// A UI state whose root container loads the documents of the tests.
struct LayoutTooltips : VxTestEngine {
    TempDir dir;
    Ref<platform::AssetLibrary> library;

    // The assets are registered before the engine starts, so they are available to whatever the
    // state builds as it comes up. One frame has run before a test touches the state.
    LayoutTooltips() {
        library = registerWidgetAssets(dir);
        start(vxStateClass<VxUIState>());
        frame(20);
    }
    // The asset library is reached through static calls and outlives the fixture, so it is reset
    // here to keep one test's assets out of the next.
    ~LayoutTooltips() { platform::Assets::reset(); }

    // The cast yields null for a state of another class, so this holds only while the VxUIState
    // started by the constructor is current.
    VxUIState& state() { return *dynamic_cast<VxUIState*>(VxG::get_state()); }
    VxUITooltipManager& tips() { return *state().tooltips; }
    VxUI& ui() { return *state().get_ui(); }
    void load(const String& xml) { ui().load(XmlNode::parse(xml)); }
    // The data registered for the widget with the id.
    Ref<TooltipData> dataOf(const char* id) {
        // A widget without an entry gives a negative index, which becomes a null result; tests use
        // that to assert that nothing was registered.
        const Int i = tips().findThing(ui().getAsset(id).get());
        return i < 0 ? nullptr : tips().get_list()[size_t(i)]->data;
    }
    Ref<TooltipData> read(const String& tooltipXml) {
        XmlNode node = XmlNode::parse(tooltipXml);
        return ui().loadTooltipData(node);
    }
};

TEST(TooltipsFromLayouts, EveryWidgetWithATooltipChildIsRegisteredAndOthersAreNot) {
    LayoutTooltips t;
    t.load(R"(<data>
        <region id="plain" width="40" height="20"/>
        <region id="tipped" width="40" height="20" x="100"><tooltip text="Hello"/></region>
        <text id="label" text="Label"><tooltip><title text="T"/><body text="B"/></tooltip></text>
    </data>)");
    // Three widgets are loaded but only two have a tooltip child, one with a text attribute and
    // one with title and body children.
    EXPECT_EQ(t.tips().get_list().size(), 2u);
    EXPECT_FALSE(t.dataOf("plain"));
    Ref<TooltipData> hello = t.dataOf("tipped");
    ASSERT_TRUE(hello);
    EXPECT_EQ(hello->title, std::optional<String>("Hello"));
    // The text attribute becomes the title. The body is then an empty string, not an absent value.
    EXPECT_EQ(hello->body, std::optional<String>(""));
    ASSERT_TRUE(hello->style && hello->style->titleFormat);
    EXPECT_EQ(hello->style->titleFormat->format->color, std::optional<uint32_t>(0xFF000000u));
    EXPECT_FALSE(hello->anchor);
    Ref<TooltipData> both = t.dataOf("label");
    ASSERT_TRUE(both);
    EXPECT_EQ(both->title, std::optional<String>("T"));
    EXPECT_EQ(both->body, std::optional<String>("B"));
}

TEST(TooltipsFromLayouts, ATitleChildIsReadAfterTheTextAttribute) {
    LayoutTooltips t;
    Ref<TooltipData> later = t.read(
        R"(<tooltip text="attr" width="30"><title text="child" width="70" color="0xFF0000"/></tooltip>)");
    EXPECT_EQ(later->title, std::optional<String>("child"));
    EXPECT_EQ(later->style->titleWidth, 70);
    // The mask drops the alpha byte, so only the red, green and blue parts are compared.
    EXPECT_EQ(later->style->titleFormat->format->color.value() & 0xFFFFFFu, 0xFF0000u);
    // An empty child text keeps the attribute's text; its width, font and offset replace the attribute's.
    Ref<TooltipData> kept =
        t.read(R"(<tooltip text="attr" width="30"><title width="70" x="3" y="4"/></tooltip>)");
    EXPECT_EQ(kept->title, std::optional<String>("attr"));
    EXPECT_EQ(kept->style->titleWidth, 70);
    EXPECT_EQ(kept->style->titleOffset->x, 3);
    EXPECT_EQ(kept->style->titleOffset->y, 4);
    // Parts of other names change nothing.
    TooltipData untouched;
    t.ui().loadTooltipText(XmlNode::parse(R"(<caption text="x"/>)"), "text", untouched);
    // Not even an empty style object is created for a node whose name does not match.
    EXPECT_FALSE(untouched.title);
    EXPECT_FALSE(untouched.style);
}

TEST(TooltipsFromLayouts, TheBoxAttributesFillTheStyle) {
    LayoutTooltips t;
    struct Case {
        const char* xml;
        Int left, right, top, bottom;
    };
    // In the first case pad_all wins over pad_left, so the 9 is ignored and every side is 4. In
    // the others the sides that are not named come out as 0, not as absent.
    for (const Case& c : {Case{R"(<tooltip pad_all="4" pad_left="9"/>)", 4, 4, 4, 4},
                          Case{R"(<tooltip pad_top="5"/>)", 0, 0, 5, 0},
                          Case{R"(<tooltip pad_left="2" pad_right="3" pad_bottom="6"/>)", 2, 3, 0, 6}}) {
        Ref<TooltipStyle> s = t.read(c.xml)->style;
        EXPECT_EQ(s->leftPadding, c.left) << c.xml;
        EXPECT_EQ(s->rightPadding, c.right) << c.xml;
        EXPECT_EQ(s->topPadding, c.top) << c.xml;
        EXPECT_EQ(s->bottomPadding, c.bottom) << c.xml;
    }
    Ref<TooltipStyle> s =
        t.read(
             R"(<tooltip background="0x80112233" border="3" border_color="red" auto_size_horizontal="false" arrow="Tip-Arrow"/>)")
            ->style;
    // The alpha byte 0x80 given in the markup is kept. The cast brings the unsigned literal to the
    // Int type that the style stores.
    EXPECT_EQ(s->background, static_cast<Int>(0x80112233u));
    EXPECT_EQ(s->borderSize, 3);
    EXPECT_EQ(s->borderColor, static_cast<Int>(0xFFFF0000u));
    EXPECT_EQ(s->autoSizeHorizontal, false);
    // Only the horizontal attribute was given; the vertical one reads as true when left out.
    EXPECT_EQ(s->autoSizeVertical, true);
    ASSERT_TRUE(s->arrow.assetId());
    // The arrow name is lowercased before it is turned into an image id, so "Tip-Arrow" and
    // "tip-arrow" name the same asset.
    EXPECT_EQ(*s->arrow.assetId(), U::gfx(String("tip-arrow")));
    // An empty arrow is an empty image; an absent one is none.
    ASSERT_TRUE(t.read(R"(<tooltip arrow=""/>)")->style->arrow.assetId());
    EXPECT_EQ(*t.read(R"(<tooltip arrow=""/>)")->style->arrow.assetId(), "");
    EXPECT_TRUE(t.read(R"(<tooltip/>)")->style->arrow.isNull());
    Ref<TooltipStyle> bare = t.read(R"(<tooltip/>)")->style;
    EXPECT_FALSE(bare->background);
    // An absent border is stored as -1 while an absent background has no value.
    // VxUITooltip::styleFix treats both forms as unset.
    EXPECT_EQ(bare->borderSize, -1);
}

TEST(TooltipsFromLayouts, TheLayoutsDefaultTooltipFillsWhatATooltipLeavesOut) {
    LayoutTooltips t;
    t.load(R"(<data>
        <default name="tooltip" background="0xFF445566" border="2"/>
        <definition name="warm" border_color="0xFFAA0000"/>
        <region id="a" width="40" height="20"><tooltip text="A"/></region>
        <region id="b" width="40" height="20"><tooltip text="B" background="0xFF000000" use_def="warm"/></region>
    </data>)");
    // This tooltip gives only a text, so both its background and its border size come from the
    // layout's default.
    EXPECT_EQ(t.dataOf("a")->style->background, static_cast<Int>(0xFF445566u));
    EXPECT_EQ(t.dataOf("a")->style->borderSize, 2);
    // The attribute on the tooltip itself beats the layout's default background, and the border
    // colour it lacks comes from the definition named by use_def.
    EXPECT_EQ(t.dataOf("b")->style->background, static_cast<Int>(0xFF000000u));
    EXPECT_EQ(t.dataOf("b")->style->borderColor, static_cast<Int>(0xFFAA0000u));
    // The manager's default style comes from the definition once init runs.
    t.tips().init();
    EXPECT_EQ(t.tips().defaultStyle->background, static_cast<Int>(0xFF445566u));
    // This compares references: the box uses the manager's default style object itself, not an
    // equal copy.
    EXPECT_EQ(t.tips().get_tooltip()->style, t.tips().defaultStyle);
}

TEST(TooltipsFromLayouts, ABadColourStopsTheLoadWithTheColourReadersMessage) {
    LayoutTooltips t;
    // The bad colour is tried on the box background, on the border and in a nested body text,
    // since each has to let the same error through.
    for (const char* xml : {R"(<tooltip background="zz"/>)", R"(<tooltip border_color="zz"/>)",
                            R"(<tooltip><body text="b" color="zz"/></tooltip>)"})
        EXPECT_EQ(errorOf([&] { t.read(xml); }), "U.parseHex() unable to parse hex String zz") << xml;
}

TEST(TooltipsFromLayouts, ACheckBoxsTooltipGoesToItsButton) {
    LayoutTooltips t;
    auto check =
        makeRef<VxUICheckBox>(10, 10, VxUICheckBox::Picture{}, VxUICheckBox::Picture{}, String("Opt"));
    t.state().add(check);
    t.ui().loadTooltip(check.get(), XmlNode::parse(R"(<checkbox><tooltip text="Tick"/></checkbox>)"));
    ASSERT_EQ(t.tips().get_list().size(), 1u);
    // The entry is keyed to the check box's inner button. Its obj stays null because a real button
    // needs no overlay standing in for it.
    EXPECT_EQ(t.tips().get_list()[0]->get_btn(), check->button.get());
    EXPECT_FALSE(t.tips().get_list()[0]->obj);
}

TEST(TooltipsFromLayouts, UnderAStateThatIsNoUIStateTheTooltipIsSkipped) {
    VxTestEngine plain;
    // Started without a state class, the engine runs a state that is not a VxUIState, so there is
    // no tooltip manager to register with. Loading must skip the tooltip instead of failing.
    plain.start();
    plain.frame(20);
    Ref<VxUI> ui = VxUI::create();
    auto thing = makeRef<VxSprite>();
    EXPECT_NO_THROW(ui->loadTooltip(thing.get(), XmlNode::parse(R"(<region><tooltip text="x"/></region>)")));
}

}  // namespace
}  // namespace vexel::test
