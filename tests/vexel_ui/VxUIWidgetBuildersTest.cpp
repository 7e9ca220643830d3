/*
 * Builds widgets from short XML snippets through VxUI and checks the sizes, colours, asset keys,
 * cached graphics and error texts that come out. The fixture first puts engine images, widget
 * images and four single-colour PNGs into the library. A test then either loads a whole layout
 * with build and fetches its widgets by name, or hands one node straight to a loader. Both ways
 * share the fixture's ui and the global VxG::bitmap cache, so a key made by one load can be looked
 * up after it. The last test reaches the same kind of loaders by member name through vxCall.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "LayoutTestSupport.h"
#include "platform/core/Dynamic.h"
#include "support/ErrorOf.h"
#include "vexel/addons/ui/U.h"
#include "vexel/addons/ui/VxUI9SliceSprite.h"
#include "vexel/addons/ui/VxUIAssets.h"
#include "vexel/addons/ui/VxUIBar.h"
#include "vexel/addons/ui/VxUIButton.h"
#include "vexel/addons/ui/VxUIInputText.h"
#include "vexel/addons/ui/VxUILine.h"
#include "vexel/addons/ui/VxUISprite.h"
#include "vexel/addons/ui/VxUISpriteButton.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/system/VxAssets.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel::test {
namespace {

class VxUIWidgetBuildersTest : public LayoutTest {
protected:
    // The ui is given a pointer to receiver, so receiver is declared first: members are destroyed
    // in reverse order, and the fixture lets go of ui while receiver still exists.
    RecordingReceiver receiver;
    Ref<VxUI> ui;

    VxUIWidgetBuildersTest() {
        // The ratio cases rest on this screen size. 1280 / 720 is about 1.778, which matches a
        // screen_ratio of 1.78 and misses 1.6 by about 0.178, so 1.6 only fits once the tolerance
        // is raised to 0.2.
        EXPECT_EQ(VxG::width, 1280);
        EXPECT_EQ(VxG::height, 720);
        VxAssets::registerEngineAssets(*library);
        VxUIAssets::registerAssets(*library);
        // Each image has one colour of its own, so a single pixel tells which image a widget was
        // drawn from. panel is 16 by 16 and panel_wide 8 by 8; the different sizes show which of
        // the two was measured when a suffix is in play.
        image("panel", 16, 16, 0xFF2040C0u);
        image("panel_wide", 8, 8, 0xFF00FF00u);
        image("up", 16, 16, 0xFFFF0000u);
        image("over", 16, 16, 0xFF00FF00u);
        // An empty layout, so that tests calling a loader directly have a ui without calling
        // build.
        ui = VxUI::create(XmlNode::parse("<data/>"), &receiver);
    }
    // Stores a one-colour image as PNG bytes under assets/gfx, where a short name such as panel is
    // looked up. The ASSERT macros return without a value, so the check needs a void function like
    // this one and could not stand in the constructor itself.
    void image(const String& name, Int w, Int h, uint32_t color) {
        auto b = makeRef<platform::BitmapData>(w, h, true, color);
        ASSERT_TRUE(
            library->addBytes("assets/gfx/" + name + ".png", platform::AssetType::IMAGE, b->encodePNG()));
    }
    // Replaces the fixture's ui, so pointers fetched from the former layout must not be used
    // afterwards. If create throws, the assignment never happens and ui keeps the layout it had.
    Ref<VxUI> build(const String& text) { return ui = VxUI::create(XmlNode::parse(text), &receiver); }
    // The cast gives null for a widget of another type. The local reference ends on return, so the
    // raw pointer owns nothing and is good only as long as ui keeps the widget.
    template <class W>
    W* as(const char* id) {
        Ref<VxSprite> s = ui->getAsset(id);
        return dynamic_cast<W*>(s.get());
    }
    // Reads the whole bitmap of the sprite's graphic, not its current frame or the screen. The
    // value is ARGB with alpha in the top byte: 0x88000000 is black at alpha 0x88.
    static uint32_t pixel(VxSprite* s, Int x, Int y) { return s->get_graphic()->bitmap->getPixel32(x, y); }
    // The list may be absent, which counts as not listed.
    Bool scaledListed(const String& key) const {
        const auto& list = ui->get_scaledAssets();
        return list && std::find(list->begin(), list->end(), key) != list->end();
    }
};

// [SECTION] Scaled sources

TEST_F(VxUIWidgetBuildersTest, ScaledSourcesPickTheFirstVariantForTheScreenAndFitIt) {
    const String plain = "assets/gfx/panel.png";
    // The scale children are tried in order and the first that suits the screen decides. With the
    // 16 by 16 panel, scale 2 gives the key ending _32x32, scale_x 2 with scale_y 0.5 gives _32x8
    // and to_height 8 gives _8x8. In the row with three children the first is passed over for its
    // ratio of 1.6, the second gives 3 * 16 = 48, and the third is not reached. A scale also wins
    // over a width beside it. Where no variant fits, or a side comes out as 0, the plain key is
    // returned.
    struct Case {
        const char* variants;
        String key;
    } cases[] = {
        {"", plain},
        {"<scale screen_ratio='0' scale='2'/>", plain},
        {"<scale scale='2'/>", plain + "_32x32"},
        {"<scale screen_ratio='1.78' scale='2'/>", plain + "_32x32"},
        {"<scale screen_ratio='1.6' scale='2'/>", plain},
        {"<scale screen_ratio='1.6' tolerance='0.2' scale='2'/>", plain + "_32x32"},
        {"<scale screen_ratio='1.6' scale='4'/><scale scale='3'/><scale scale='2'/>", plain + "_48x48"},
        {"<scale value='2'/>", plain + "_32x32"},
        {"<scale scale='2' width='100'/>", plain + "_32x32"},
        {"<scale scale_x='2' scale_y='0.5'/>", plain + "_32x8"},
        {"<scale to_height='8'/>", plain + "_8x8"},
        {"<scale width='20' height='10'/>", plain + "_20x10"},
        {"<scale width='0' height='10'/>", plain},
        // Measured without the suffix, loaded with it.
        {"<scale suffix='_wide' scale='2'/>", "assets/gfx/panel_wide.png_32x32"},
        // No size at all: the loaded image at its own size.
        {"<scale suffix='_wide'/>", "assets/gfx/panel_wide.png"},
        // The suffixed image is missing: the plain image stands in.
        {"<scale suffix='_missing' scale='2'/>", plain},
    };
    for (const Case& c : cases) {
        const String xml = String("<sprite src='panel'>") + c.variants + "</sprite>";
        EXPECT_EQ(ui->loadScaledSrc(XmlNode::parse(xml)), c.key) << xml;
        // A key that differs from the plain one must also be in the ui's list of scaled assets,
        // even when it only names the suffixed image at its own size.
        if (c.key != plain) {
            EXPECT_TRUE(scaledListed(c.key)) << xml;
        }
    }
    EXPECT_EQ(ui->loadScaledSrc(XmlNode::parse("<sprite/>")), "");
    // An image that cannot be measured is not fitted.
    EXPECT_EQ(ui->loadScaledSrc(XmlNode::parse("<sprite src='nothing'><scale scale='2'/></sprite>")),
              "assets/gfx/nothing.png");
    // This bitmap was made by the width 20, height 10 row above and is still in the cache under
    // its key. The pixel shows that the copy holds the panel's picture and not just an empty
    // bitmap of the right size.
    ASSERT_TRUE(VxG::bitmap->get(plain + "_20x10"));
    EXPECT_EQ(VxG::bitmap->get(plain + "_20x10")->bitmap->getPixel32(5, 5), 0xFF2040C0u);
}

TEST_F(VxUIWidgetBuildersTest, SmoothingFlags) {
    // The smooth attribute is looked at first. When it is absent the fallback stands, even beside
    // antialias='false'. When it is present but empty, antialias is read in its place, which turns
    // a fallback of true into false and the other way round. Any other text is read as a flag, and
    // a word such as yes counts as false.
    struct Case {
        const char* xml;
        Bool fallback, smooth;
    } cases[] = {
        {"<s/>", true, true},
        {"<s/>", false, false},
        {"<s antialias='false'/>", true, true},
        {"<s smooth='' antialias='false'/>", true, false},
        {"<s smooth='' antialias='1'/>", false, true},
        {"<s smooth='FALSE'/>", true, false},
        {"<s smooth='yes'/>", true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VxUI::loadSmooth(XmlNode::parse(c.xml), c.fallback), c.smooth) << c.xml;
}

TEST_F(VxUIWidgetBuildersTest, NineSliceGridsFollowTheScaledImage) {
    const XmlNode node = XmlNode::parse("<chrome src='panel'/>");
    // Grid numbers alternate between x and y, and each is multiplied by the scaled size over the
    // source size on its axis. For the 16 by 16 panel at 32 by 16 the factors are 2 and 1, so
    // 4,4,12,12 becomes 8,4,24,12.
    struct Case {
        Float w, h;
        std::vector<Int> in, out;
    } cases[] = {
        {32, 32, {4, 4, 12, 12}, {8, 8, 24, 24}},
        {32, 16, {4, 4, 12, 12}, {8, 4, 24, 12}},
        // Short grids: the far lines are read at the image's edges.
        {32, 32, {4}, {8, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // The grid is rewritten in place through the optional, so each row works on its own copy
        // and compares that with the expected numbers.
        std::optional<std::vector<Int>> grid = c.in;
        VxUI::load9SliceSprite_scaleSub(grid, node, U::loadScaledImage("panel", c.w, c.h));
        EXPECT_EQ(grid, c.out) << c.w << "x" << c.h;
    }
    // The key of the unscaled image carries no new size, so the numbers stay as they are.
    std::optional<std::vector<Int>> same = std::vector<Int>{4, 4, 12, 12};
    VxUI::load9SliceSprite_scaleSub(same, node, String("assets/gfx/panel.png"));
    EXPECT_EQ(same, (std::vector<Int>{4, 4, 12, 12}));
    // A source image that cannot be read leaves the grid as written.
    VxUI::load9SliceSprite_scaleSub(same, XmlNode::parse("<chrome src='nothing'/>"),
                                    String("somewhere_32x32"));
    EXPECT_EQ(same, (std::vector<Int>{4, 4, 12, 12}));
    // A missing grid stays missing; it is not filled up with zeros as a short one is.
    std::optional<std::vector<Int>> none;
    EXPECT_FALSE(VxUI::load9SliceSprite_scaleSub(none, node, String("assets/gfx/panel.png_32x32")));
}

TEST_F(VxUIWidgetBuildersTest, NineSliceElements) {
    // The four tag names lead to the same kind of widget. Between them the nodes cover an explicit
    // size, a zero width, a minimum size and a scaled source.
    build(R"(<data>
        <nine_slice name="a" src="panel" width="40" height="30" slice9="4,4,12,12" tile="VH" smooth="1"/>
        <chrome name="b" width="0"/>
        <nineslice name="c" src="panel" width="10" tile="x"><min_size width="20"/></nineslice>
        <nineslicesprite name="d" src="panel" width="64" height="32" slice9="4,4,12,12">
            <scale_src scale="2"/></nineslicesprite>
    </data>)");
    auto* a = as<VxUI9SliceSprite>("a");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->get_width(), 40);
    EXPECT_EQ(a->get_height(), 30);
    EXPECT_EQ(a->get_tile(), VxUI9SliceSprite::TILE_BOTH);
    EXPECT_TRUE(a->get_smooth());
    EXPECT_EQ(a->get_slice9(), (std::vector<Int>{4, 4, 12, 12}));
    EXPECT_FALSE(ui->hasAsset("b")) << "no widget of zero width";
    auto* c = as<VxUI9SliceSprite>("c");
    ASSERT_TRUE(c);
    // The written width of 10 is raised to the min_size of 20. The tile value x names no direction
    // and so means no tiling, while VH above means both.
    EXPECT_EQ(c->get_width(), 20);
    EXPECT_EQ(c->get_tile(), VxUI9SliceSprite::TILE_NONE);
    // The scaled copy is the source, its grid scaled; the unscaled image is cleaned up.
    auto* d = as<VxUI9SliceSprite>("d");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->get_asset_id(), "assets/gfx/panel.png_32x32");
    EXPECT_EQ(d->get_slice9(), (std::vector<Int>{8, 8, 24, 24}));
    // The list is optional, so it is asserted before it is searched.
    const auto& cleanup = ui->get_assetsToCleanUp();
    ASSERT_TRUE(cleanup);
    EXPECT_NE(std::find(cleanup->begin(), cleanup->end(), "assets/gfx/panel.png"), cleanup->end());
    // Without an image: the sprite's default, or the flat chrome for tab menus.
    Ref<VxUI9SliceSprite> plain = ui->load9SliceSprite(XmlNode::parse("<chrome/>"));
    ASSERT_TRUE(plain);
    // With neither an image nor a size in the node, the width falls back to 10.
    EXPECT_EQ(plain->get_width(), 10);
    Ref<VxUI9SliceSprite> tab = ui->load9SliceSprite(XmlNode::parse("<chrome/>"), "tab_menu");
    ASSERT_TRUE(tab);
    // A colour that cannot be parsed stops the load with an error that quotes the text, rather
    // than giving a default colour.
    EXPECT_EQ(errorOf([&] { ui->load9SliceSprite(XmlNode::parse("<chrome color='pink-ish'/>")); }),
              "U.parseHex() unable to parse hex String pink-ish");
}

// [SECTION] Sprites, boxes and lines

TEST_F(VxUIWidgetBuildersTest, SpritesOfImagesAndColours) {
    // The sizes come about in different ways. Ratio is 40 wide with a ratio of 2, so it is 40 / 2
    // = 20 high, while wide has no ratio and keeps the image's height of 16. Fixed has a size of
    // its own, which wins over the scale of 3; fitted has none and becomes 3 * 16 = 48 wide. Low
    // asks for 5 and is raised to its minimum of 12.
    build(R"(<data>
        <sprite name="tint" color="0x88000000" width="10" height="4"/>
        <sprite name="clear" width="3" height="3"/>
        <sprite name="unsized" color="0xffff0000" width="5"/>
        <sprite name="own" src="panel"/>
        <sprite name="ratio" src="panel" width="40" resize_ratio="2"/>
        <sprite name="wide" src="panel" width="40"/>
        <sprite name="fixed" src="panel" width="20" height="10"><scale scale="3"/></sprite>
        <sprite name="fitted" src="panel"><scale scale="3"/></sprite>
        <sprite name="low" src="panel" width="16" height="5"><min_size height="12"/></sprite>
    </data>)");
    auto* tint = as<VxUISprite>("tint");
    ASSERT_TRUE(tint);
    EXPECT_EQ(tint->get_width(), 10);
    // (9, 3) is the last pixel of a 10 by 4 sprite, so the colour must reach the far corner.
    // Without a colour or an image the sprite is fully clear.
    EXPECT_EQ(pixel(tint, 9, 3), 0x88000000u);
    EXPECT_EQ(pixel(as<VxUISprite>("clear"), 1, 1), 0u);
    // A side not given is one pixel, not -1.
    auto* unsized = as<VxUISprite>("unsized");
    EXPECT_EQ(unsized->get_width(), 5);
    EXPECT_EQ(unsized->get_height(), 1);
    EXPECT_EQ(pixel(unsized, 4, 0), 0xFFFF0000u);
    EXPECT_EQ(as<VxUISprite>("own")->get_width(), 16);
    EXPECT_EQ(as<VxUISprite>("ratio")->get_height(), 20);
    EXPECT_EQ(as<VxUISprite>("ratio")->resize_ratio_axis, 1);
    EXPECT_EQ(as<VxUISprite>("wide")->get_height(), 16);
    EXPECT_EQ(as<VxUISprite>("fixed")->get_width(), 20);
    EXPECT_EQ(as<VxUISprite>("fitted")->get_width(), 48);
    EXPECT_EQ(as<VxUISprite>("low")->get_height(), 12);
    // The failing build throws before ui is assigned, so the layout above is still in place after
    // this check.
    EXPECT_EQ(errorOf([&] { build("<data><sprite name='x' color='0xzz'/></data>"); }),
              "U.parseHex() unable to parse hex String 0xzz");
}

TEST_F(VxUIWidgetBuildersTest, BoxesAreCachedOutlines) {
    build(R"(<data>
        <box name="a" width="100" height="20" thickness="2"/>
        <box name="b" width="100" height="20" thickness="2"/>
        <box name="hollow" width="10" height="10" thickness="0" color="0xFF00FF00"/>
        <box name="solid" width="8" height="12" thickness="4" color="0xFF00FF00"/>
    </data>)");
    auto* a = as<VxUISprite>("a");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->get_graphic(), as<VxUISprite>("b")->get_graphic()) << "one cached graphic";
    // The cache key is made of size, colour and thickness. The colour is written as a signed
    // 32-bit number: 0xFF000000, the opaque black used when none is given, reads as -16777216.
    EXPECT_TRUE(VxG::bitmap->checkCache("100x20:-16777216:2"));
    // With a thickness of 2 the outline covers pixels 0 and 1, and (2, 2) is the first clear one.
    // On the far sides it starts at 100 - 2 = 98 and 20 - 2 = 18.
    EXPECT_EQ(pixel(a, 1, 1), 0xFF000000u);
    EXPECT_EQ(pixel(a, 2, 2), 0u);
    EXPECT_EQ(pixel(a, 98, 18), 0xFF000000u);
    // A thickness of 0 draws nothing, so even the corner is clear. The solid box is 8 wide with
    // sides 4 thick, and 4 + 4 leaves no gap, so its middle is painted too.
    EXPECT_EQ(pixel(as<VxUISprite>("hollow"), 0, 0), 0u);
    EXPECT_EQ(pixel(as<VxUISprite>("solid"), 4, 6), 0xFF00FF00u);
}

TEST_F(VxUIWidgetBuildersTest, LinesAlongTheirAxis) {
    struct Case {
        const char* xml;
        LineAxis axis;
        Float length, thickness, w, h;
    } cases[] = {
        {"<line axis='horz' width='100' thickness='2'/>", LineAxis::HORIZONTAL, 100, 2, 100, 2},
        {"<line axis='v' height='50'/>", LineAxis::VERTICAL, 50, 10, 10, 50},
        {"<line axis='horizontal' width='100' height='4'/>", LineAxis::HORIZONTAL, 100, 4, 100, 4},
        {"<line axis='diagonal' width='30' height='60' thickness='3'/>", LineAxis::VERTICAL, 60, 3, 3, 60},
        {"<line/>", LineAxis::HORIZONTAL, 10, 10, 10, 10},
    };
    for (const Case& c : cases) {
        Ref<VxUILine> line = ui->loadLine(XmlNode::parse(c.xml));
        EXPECT_EQ(line->get_axis(), c.axis) << c.xml;
        EXPECT_EQ(line->get_length(), c.length) << c.xml;
        EXPECT_EQ(line->get_thickness(), c.thickness) << c.xml;
        EXPECT_EQ(line->get_width(), c.w) << c.xml;
        EXPECT_EQ(line->get_height(), c.h) << c.xml;
    }
    // The mask drops the alpha byte, so only red, green and blue are compared.
    EXPECT_EQ(ui->loadLine(XmlNode::parse("<line color='0xff0000ff'/>"))->color.value & 0xFFFFFFu, 0x0000FFu);
}

// [SECTION] Bars

TEST_F(VxUIWidgetBuildersTest, Bars) {
    // Each bar changes one or two things from the default, which plain shows: 100 by 10, a range
    // of 0 to 100, full and red. Directions are read without regard to case, and an unknown one
    // falls back to left to right.
    build(R"(<data>
        <bar name="plain"/>
        <bar name="up" fill_direction="Bottom_To_Top" width="20" height="80"/>
        <bar name="odd" fill_direction="diagonal" value="30" max="50"/>
        <bar name="full" max="50"/>
        <bar name="green" color="0xff00ff00" border_color="0xffffffff"/>
        <bar name="both" color="0xff00ff00" filled_color="0xff0000ff"/>
        <bar name="tall" height="40"/>
        <bar name="image" src="panel" width="16" height="16"/>
    </data>)");
    auto* plain = as<VxUIBar>("plain");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->barWidth, 100);
    EXPECT_EQ(plain->barHeight, 10);
    EXPECT_EQ(plain->get_min(), 0);
    EXPECT_EQ(plain->get_max(), 100);
    EXPECT_EQ(plain->get_value(), 100);
    EXPECT_EQ(plain->get_style()->filledColor, VxColor(0xFFFF0000u));
    EXPECT_FALSE(plain->get_style()->borderColor);
    EXPECT_EQ(as<VxUIBar>("up")->get_fillDirection(), VxBarFillDirection::BOTTOM_TO_TOP);
    EXPECT_EQ(as<VxUIBar>("odd")->get_fillDirection(), VxBarFillDirection::LEFT_TO_RIGHT);
    EXPECT_EQ(as<VxUIBar>("odd")->get_value(), 30);
    // Without a value a bar starts full, so the value follows max: 50 here and 100 for plain.
    EXPECT_EQ(as<VxUIBar>("full")->get_value(), 50);
    // A lone color is the fill colour, but filled_color takes its place when both are given.
    EXPECT_EQ(as<VxUIBar>("green")->get_style()->filledColor, VxColor(0xFF00FF00u));
    EXPECT_TRUE(as<VxUIBar>("green")->get_style()->borderColor);
    EXPECT_EQ(as<VxUIBar>("both")->get_style()->filledColor, VxColor(0xFF0000FFu));
    // One side given: the other keeps its default.
    EXPECT_EQ(as<VxUIBar>("tall")->barWidth, 100);
    EXPECT_EQ(as<VxUIBar>("tall")->barHeight, 40);
    EXPECT_EQ(as<VxUIBar>("image")->get_style()->filledImgSrc, "assets/gfx/panel.png");
    // The image stands in for the fill colour, so the default red is not set beside it.
    EXPECT_FALSE(as<VxUIBar>("image")->get_style()->filledColor);
    // Each entry of the colors list is parsed, so a bad second entry fails the load although the
    // first is valid.
    EXPECT_EQ(errorOf([&] { build("<data><bar name='x' colors='0xff000000,nope'/></data>"); }),
              "U.parseHex() unable to parse hex String nope");
}

TEST_F(VxUIWidgetBuildersTest, BarsFollowAWidgetFoundCaseBlind) {
    // The reference differs from the region's name only in case and must still find it. A max of 1
    // makes the bar's range match that of alpha, so the value can be compared directly.
    build(R"(<data><region name="player_hp" width="10" height="10"/>
        <bar name="hp" parent_ref="Player_HP" variable="alpha" max="1"/></data>)");
    auto* bar = as<VxUIBar>("hp");
    ASSERT_TRUE(bar);
    ui->getAsset("player_hp")->set_alpha(0.25);
    // The bar reads the followed variable during update, so the check has to come after this call.
    bar->update(0.01);
    EXPECT_DOUBLE_EQ(bar->get_value(), 0.25);
}

// [SECTION] Input text

TEST_F(VxUIWidgetBuildersTest, InputTextModes) {
    Ref<VxUIInputText> empty = ui->loadInputText(XmlNode::parse("<input_text/>"));
    EXPECT_EQ(empty->text, "");
    EXPECT_EQ(empty->get_fieldWidth(), 100);
    EXPECT_EQ(empty->get_size(), 8);
    EXPECT_EQ(empty->get_backgroundColor(), 0u);
    EXPECT_EQ(empty->get_forceCase(), VxInputText::ALL_CASES);
    EXPECT_EQ(empty->get_filterMode(), VxInputText::NO_FILTER);

    // Names are compared without case or underscores, so a_l_p_h_a is alpha, but a space is not
    // dropped and upper case matches nothing. A 0 stands for the setting without the attribute,
    // which the checks above name ALL_CASES and NO_FILTER. Unknown words give that same setting.
    struct Case {
        const char* attributes;
        Int forceCase, filter;
    } cases[] = {
        {"force_case='UPPER_CASE'", VxInputText::UPPER_CASE, 0},
        {"force_case='lowercase'", VxInputText::LOWER_CASE, 0},
        {"force_case='upper case'", VxInputText::ALL_CASES, 0},
        {"filter='Only_Alpha_Numeric'", 0, VxInputText::ONLY_ALPHANUMERIC},
        {"filter='num'", 0, VxInputText::ONLY_NUMERIC},
        {"filter='a_l_p_h_a'", 0, VxInputText::ONLY_ALPHA},
        {"filter='digits'", 0, VxInputText::NO_FILTER},
    };
    for (const Case& c : cases) {
        Ref<VxUIInputText> f =
            ui->loadInputText(XmlNode::parse(String("<input_text ") + c.attributes + "/>"));
        EXPECT_EQ(f->get_forceCase(), c.forceCase) << c.attributes;
        EXPECT_EQ(f->get_filterMode(), c.filter) << c.attributes;
    }
    // Short forms are refused after the same clean-up, so n_ counts as n. The two-letter an is
    // refused as well, with the same message.
    for (const char* one : {"n_", "A", "an"})
        EXPECT_EQ(
            errorOf([&] { ui->loadInputText(XmlNode::parse(String("<input_text filter='") + one + "'/>")); }),
            "VxUI._loadInputText(): 1 letter values have been deprecated (filter attribute).");
    EXPECT_EQ(errorOf([&] { ui->loadInputText(XmlNode::parse("<input_text force_case='U'/>")); }),
              "VxUI._loadInputText(): 1 letter values have been deprecated (force_case attribute).");
    // Only a recognised true value turns the mode on: 1 does, yes does not.
    EXPECT_TRUE(ui->loadInputText(XmlNode::parse("<input_text password_mode='1'/>"))->get_passwordMode());
    EXPECT_FALSE(ui->loadInputText(XmlNode::parse("<input_text password_mode='yes'/>"))->get_passwordMode());
    // Unlike the colours of sprites, bars and buttons, an unreadable background raises no error
    // and ends up as 0.
    EXPECT_EQ(ui->loadInputText(XmlNode::parse("<input_text background='tomato'/>"))->get_backgroundColor(),
              0u);
    Ref<VxUIInputText> styled = ui->loadInputText(XmlNode::parse(
        "<input_text text='abc' width='60' size='12' background='0xff102030'><param type='int' "
        "value='4'/></input_text>"));
    EXPECT_EQ(styled->text, "abc");
    EXPECT_EQ(styled->get_size(), 12);
    EXPECT_EQ(styled->get_backgroundColor(), 0xFF102030u);
    ASSERT_TRUE(styled->get_params());
    EXPECT_EQ(styled->get_params()->front().value(), 4);
}

// [SECTION] Buttons

TEST_F(VxUIWidgetBuildersTest, TextButtons) {
    build(R"(<data>
        <button name="plain" label="Go"/>
        <button name="shifted" label="Go" text_x="5" label_x="50" label_y="3" width="100" height="30">
            <text size="12" color="0xff00ff00"><color name="over" value="0xffff0000"/>
                <color name="highlight" value="0xff0000ff"/></text>
            <param type="string" value="go"/></button>
    </data>)");
    auto* plain = as<VxUIButton>("plain");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->get_width(), 80);
    EXPECT_EQ(plain->get_height(), 20);
    EXPECT_FALSE(plain->get_autoCleanup());
    EXPECT_EQ(plain->get_label()->text, "Go");

    auto* shifted = as<VxUIButton>("shifted");
    ASSERT_TRUE(shifted);
    EXPECT_EQ(shifted->get_width(), 100);
    // The colour of the text node is the up colour, and the nested color nodes set other states by
    // name. The blue highlight does not replace the red given for over, and the toggled up state,
    // not given, takes the plain up colour.
    EXPECT_EQ(shifted->up_color, VxColor(0xFF00FF00u));
    EXPECT_EQ(shifted->over_color, VxColor(0xFFFF0000u));
    EXPECT_EQ(shifted->down_color, VxColor(0xFFFF0000u)) << "down falls back to over";
    EXPECT_EQ(shifted->up_toggle_color, VxColor(0xFF00FF00u));
    EXPECT_EQ(shifted->get_label()->get_size(), 12);
    ASSERT_TRUE(shifted->get_params());
    EXPECT_EQ(shifted->get_params()->front().value(), "go");
    // text_x wins over label_x; the offsets move the label right and down.
    EXPECT_EQ(shifted->get_label()->offset->x - plain->get_label()->offset->x, -5);
    // Taking away the plain button's offset leaves the share of the attributes alone: a label_y of
    // 3 becomes -3, since no text_y is there to override it.
    EXPECT_EQ(shifted->get_label()->offset->y - plain->get_label()->offset->y, -3);
}

// Every button first takes the default 80 by 20 skin and then its own size: the skin it
// passes through stays cached for the rest of the load, so more buttons paint no more
// sections, and it is gone once the load ends.
TEST_F(VxUIWidgetBuildersTest, ButtonsOfOneSizePaintTheirSkinsOnceALoad) {
    // What one load leaves behind: how many sections it painted, and the cache keys of the
    // finished skins.
    struct Load {
        Int sections = 0;
        std::vector<String> skins;
    };
    auto load = [this](int buttons) {
        String text = "<data>";
        for (int i = 0; i < buttons; ++i)
            text += "<button name='b" + std::to_string(i) + "' label='Go' width='120' height='24'/>";
        // The old widgets go and the cache is emptied before each load, so that both start cold.
        // Otherwise the second load could reuse what the first had painted, and its count would
        // say nothing.
        ui->destroy();
        VxG::bitmap->clearCache();
        Load made;
        // The counter is static and keeps growing across loads, so only the difference over this
        // build is meaningful.
        const Int before = VxUI9SliceSprite::bitmapsCreated;
        build(text + "</data>");
        made.sections = VxUI9SliceSprite::bitmapsCreated - before;
        for (const auto& [key, graphic] : VxG::bitmap->get_cache())
            if (key.find("_final=") != String::npos) made.skins.push_back(key);
        return made;
    };
    const Load one = load(1);
    const Load ten = load(10);
    EXPECT_GT(one.sections, 0);
    EXPECT_EQ(ten.sections, one.sections);
    // One skin for ten buttons means that they share it, and its size of 120x24 shows that the 80
    // by 20 one is no longer cached.
    ASSERT_EQ(ten.skins.size(), 1u);
    EXPECT_NE(ten.skins[0].find("_final=120x24"), String::npos) << ten.skins[0];
    EXPECT_EQ(ten.skins, one.skins);
    ASSERT_TRUE(as<VxUIButton>("b0") && as<VxUIButton>("b9"));
    EXPECT_EQ(as<VxUIButton>("b9")->get_graphic(), as<VxUIButton>("b0")->get_graphic());
    EXPECT_EQ(as<VxUIButton>("b9")->get_width(), 120);
}

// Images without a grid are the frames as they are, stacked: one 16-pixel frame per state.
TEST_F(VxUIWidgetBuildersTest, ButtonGraphicsFillMissingStates) {
    constexpr uint32_t R = 0xFFFF0000u, G = 0xFF00FF00u;
    // Samples the middle of each 16-pixel frame down the strip: rows 8, 24 and 40 for three
    // states, and on to 88 for the six of a toggle button.
    auto frames = [](const Ref<VxSprite>& b) {
        std::vector<uint32_t> out;
        const Ref<platform::BitmapData>& strip = b->get_graphic()->bitmap;
        for (Int y = 8; y < strip->get_height(); y += 16) out.push_back(strip->getPixel32(8, y));
        return out;
    };
    // States run up, over, down, then the same three toggled. With up first, the fill-in makes
    // over and down red, and the later over node changes only its own frame: red, green, red. With
    // over first, down takes its green before or when up arrives, and keeps it. In the last row
    // normal means up, pushed means down, and the unknown name sideways is ignored.
    struct Case {
        const char* xml;
        Bool toggle;
        std::vector<uint32_t> states;
    } cases[] = {
        {"<button_toggle label='t'><graphic name='up' image='up'/></button_toggle>",
         true,
         {R, R, R, R, R, R}},
        // The fill-in runs after every node: the order of the nodes matters.
        {"<button label='t'><graphic name='up' image='up'/><graphic name='over' image='over'/></button>",
         false,
         {R, G, R}},
        {"<button label='t'><graphic name='over' image='over'/><graphic name='up' image='up'/></button>",
         false,
         {R, G, G}},
        {"<button label='t'><graphic name='normal' image='up'/><graphic name='pushed' image='over'/>"
         "<graphic name='sideways' image='over'/></button>",
         false,
         {R, R, G}},
    };
    for (const Case& c : cases) {
        Ref<VxSprite> b = ui->loadButton(XmlNode::parse(c.xml), true, c.toggle);
        EXPECT_EQ(frames(b), c.states) << c.xml;
    }
    // A blank first graphic gives clear frames, untoggled even on a toggle button.
    Ref<VxSprite> blank = ui->loadButton(
        XmlNode::parse(
            "<button_toggle width='30' height='10'><graphic blank='true' image='up'/></button_toggle>"),
        true, true);
    EXPECT_EQ(blank->get_graphic()->bitmap->getPixel32(5, 5), 0u);
    EXPECT_FALSE(dynamic_cast<VxUIButton*>(blank.get())->has_toggle);
}

TEST_F(VxUIWidgetBuildersTest, SpriteButtonsAndTabButtons) {
    // A sprite child turns the button into a VxUISpriteButton, with or without a label beside it.
    // The sprite marked toggle is used only when the button is built as a toggle button.
    Ref<VxSprite> icon = ui->loadButton(
        XmlNode::parse("<button><sprite src='panel'/><sprite src='over' toggle='true'/></button>"));
    auto* iconButton = dynamic_cast<VxUISpriteButton*>(icon.get());
    ASSERT_TRUE(iconButton);
    EXPECT_FALSE(iconButton->get_toggle_label()) << "toggle sprites need a toggle button";
    Ref<VxSprite> toggled = ui->loadButton(
        XmlNode::parse(
            "<button_toggle><sprite src='panel'/><sprite src='over' toggle='true'/></button_toggle>"),
        true, true);
    ASSERT_TRUE(dynamic_cast<VxUISpriteButton*>(toggled.get()));
    EXPECT_TRUE(dynamic_cast<VxUISpriteButton*>(toggled.get())->get_toggle_label());
    Ref<VxSprite> labelled =
        ui->loadButton(XmlNode::parse("<button label='Hi'><sprite src='panel'/></button>"));
    ASSERT_TRUE(dynamic_cast<VxUISpriteButton*>(labelled.get()));

    Ref<VxSprite> tab = ui->loadButton(XmlNode::parse("<button label='Tab'/>"), true, true, "tab_menu");
    auto* tabButton = dynamic_cast<VxUIButton*>(tab.get());
    ASSERT_TRUE(tabButton);
    // The tab_menu style gives white labels in plain and toggled states alike. The alpha byte of
    // this white is 0, so comparing with 0xFFFFFFFF would fail.
    EXPECT_EQ(tabButton->up_color, VxColor(0xFFFFFFu));
    EXPECT_EQ(tabButton->over_toggle_color, VxColor(0xFFFFFFu));
    EXPECT_EQ(errorOf([&] { ui->loadButton(XmlNode::parse("<button color='nah'/>")); }),
              "U.parseHex() unable to parse hex String nah");
}

TEST_F(VxUIWidgetBuildersTest, BuildersByName) {
    // Nodes are passed as XML text, since a call by name takes its arguments as VxValue.
    auto text = [](const char* t) { return VxValue(String(t)); };
    EXPECT_EQ(vxCall(*ui, "loadScaledSrc", {text("<s src='panel'><scale scale='2'/></s>")}).value(),
              "assets/gfx/panel.png_32x32");
    EXPECT_EQ(vxCall(*ui, "loadSmooth", {text("<s smooth=''/>"), VxValue(true)}).value(), true);
    // The grid goes in as a plain array here, so the scaled numbers are read from the return value
    // and not from the argument.
    EXPECT_EQ(vxCall(*ui, "load9SliceSprite_scaleSub",
                     {VxValue(Dynamic::array({4, 4, 12, 12})), text("<s src='panel'/>"),
                      text("assets/gfx/panel.png_32x32")})
                  .value(),
              Dynamic::array({8, 8, 24, 24}));
    // One node has to suit all six builders. It names no axis, so the line is horizontal and its
    // width of 30 is its length, which lets the same width check serve for each.
    for (const char* member :
         {"_loadSprite", "_loadBox", "_loadLine", "_loadBar", "_loadButton", "_loadInputText"}) {
        VxValue built = vxCall(*ui, member, {text("<e width='30' height='12' label='x'/>")});
        ASSERT_TRUE(built.isObject()) << member;
        EXPECT_EQ(built.object.registry->get(built.object.self, "width"), 30.0) << member;
    }
    // A builder that makes no widget gives a null value, not an object around nothing.
    EXPECT_TRUE(vxCall(*ui, "_load9SliceSprite", {text("<chrome width='0'/>")}).isNull());
}

}  // namespace
}  // namespace vexel::test
