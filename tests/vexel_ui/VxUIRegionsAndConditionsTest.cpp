/*
 * Builds small layouts from XML text and checks tile_test boards, cursor lists and load_if
 * conditions. build() parses the text and creates a VxUI that reports to the fixture's receiver,
 * and the tests then look widgets up by their name attribute. Load conditions see the global game
 * size in VxG, so GameSize swaps it for the length of a scope and puts it back at the end.
 * loadTest() can be asked about a single node directly; the same conditions also decide which
 * elements of a layout get built.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "LayoutTestSupport.h"
#include "vexel/addons/ui/U.h"
#include "vexel/addons/ui/VxUICursor.h"
#include "vexel/addons/ui/VxUITileTest.h"

namespace vexel::test {
namespace {

class VxUIRegionsAndConditionsTest : public LayoutTest {
protected:
    RecordingReceiver receiver;

    Ref<VxUI> build(const String& text) { return VxUI::create(XmlNode::parse(text), &receiver); }
    // Null if the id is unknown or names another kind of widget.
    Ref<VxUITileTest> tileTest(const Ref<VxUI>& ui, const char* id) {
        return Ref<VxUITileTest>(dynamic_cast<VxUITileTest*>(ui->getAsset(id).get()));
    }
};

// The game size seen by load conditions, for the length of a scope.
struct GameSize {
    // These initialisers save the old size before the constructor's body overwrites it.
    Int width = VxG::width, height = VxG::height;
    GameSize(Int w, Int h) {
        VxG::width = w;
        VxG::height = h;
    }
    ~GameSize() {
        VxG::width = width;
        VxG::height = height;
    }
};

TEST_F(VxUIRegionsAndConditionsTest, TileTestsFitSquareTilesIntoTheirSize) {
    // Tiles are square, so the smaller of the two fits wins. "wide" has 100 / 4 = 25 across and
    // 100 / 2 = 50 down, which gives 25; "capped" is first cut to a width of 60, so 60 / 4 = 15.
    // "raised" is first grown to 200 by 300, which gives 100. "percent" takes 10% of 1280 and 50%
    // of 720, so 128 / 2 = 64 beats 360 / 4 = 90.
    Ref<VxUI> ui = build(R"(<data>
        <tile_test name="plain"/>
        <tile_test name="wide" tiles_w="4" tiles_h="2" width="100" height="100"/>
        <tile_test name="capped" tiles_w="4" tiles_h="2" width="100" height="100"><max_size width="60"/></tile_test>
        <tile_test name="raised" width="10" height="10"><min_size width="200" height="300"/></tile_test>
        <tile_test name="tiny" width="3" height="40"/>
        <tile_test name="percent" width="10%" height="50%" tiles_w="2" tiles_h="4"/>
        <tile_test name="even" tiles_w="4" tiles_h="2" width="100" height="100" floor_to_even="true" base_tile_size="16"/>
        <tile_test name="zero" tiles_w="0"/>
        <tile_test name="negative" tiles_w="-3" width="50"/>
        <tile_test name="huge" width="100000" height="100000"/>
    </data>)");
    // The tile size the layout asks for, the size the board draws its tiles at, and the board's
    // counts; a count below 1 makes a board of size 0.
    struct Case {
        const char* id;
        Int tile, drawn, across, down;
    } cases[] = {
        {"plain", 5, 5, 2, 2},        {"wide", 25, 25, 4, 2}, {"capped", 15, 15, 4, 2},
        {"raised", 100, 100, 2, 2},   {"tiny", 2, 2, 2, 2},   {"percent", 64, 64, 2, 4},
        {"even", 25, 24, 4, 2},       {"zero", 5, 0, 0, 2},   {"negative", 2, 0, -3, 2},
        {"huge", 50000, 50000, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Ref<VxUITileTest> board = tileTest(ui, c.id);
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(board->tileWidth, c.tile);
        EXPECT_EQ(board->tileHeight, c.tile);
        EXPECT_EQ(board->get_widthInTiles(), c.across);
        EXPECT_EQ(board->get_heightInTiles(), c.down);
        // The size follows the drawn tile and not the one asked for: "even" rounds 25 down to 24
        // and so measures 96 by 48. The "negative" board keeps its count of -3, which is raised to
        // 0 here so that no negative width is expected.
        EXPECT_EQ(board->get_width(), c.drawn * std::max(c.across, 0));
        EXPECT_EQ(board->get_height(), c.drawn * c.down);
    }
    // The base tile size is -1 when the layout gives none.
    EXPECT_EQ(tileTest(ui, "plain")->baseTileSize, -1);
    EXPECT_EQ(tileTest(ui, "even")->baseTileSize, 16);
}

TEST_F(VxUIRegionsAndConditionsTest, TileTestsPaintOnePixelPerTileInTheirTwoColours) {
    Ref<VxUI> ui = build(R"(<data>
        <tile_test name="grey" tiles_w="3" tiles_h="2" width="30" height="20"/>
        <tile_test name="red" color1="RED" color2="#00ff00" width="4" height="4"/>
        <tile_test name="bad" color1="nocolour" width="4" height="4"/>
    </data>)");
    // Three by two tiles: a checkerboard starting with the second colour.
    Ref<platform::BitmapData> grey = tileTest(ui, "grey")->get_pixels();
    ASSERT_NE(grey, nullptr);
    // The bitmap has the size of the board in tiles, not in pixels on screen.
    ASSERT_EQ(grey->get_width(), 3);
    ASSERT_EQ(grey->get_height(), 2);
    struct Probe {
        Int x, y;
        uint32_t colour;
    } probes[] = {{0, 0, 0xFFC4C4C4u}, {1, 0, 0xFF808080u}, {2, 0, 0xFFC4C4C4u},
                  {0, 1, 0xFF808080u}, {1, 1, 0xFFC4C4C4u}, {2, 1, 0xFF808080u}};
    for (const Probe& p : probes) EXPECT_EQ(grey->getPixel32(p.x, p.y), p.colour) << p.x << "," << p.y;
    // The 3 pixel wide bitmap is stretched tenfold to fill the width of 30.
    EXPECT_DOUBLE_EQ(tileTest(ui, "grey")->scale->x, 10);

    // Two by two: stripes.
    Ref<platform::BitmapData> red = tileTest(ui, "red")->get_pixels();
    // The second colour fills the top row and the first the row below. "#00ff00" has no alpha and
    // comes out opaque.
    EXPECT_EQ(red->getPixel32(0, 0), 0xFF00FF00u);
    EXPECT_EQ(red->getPixel32(1, 0), 0xFF00FF00u);
    EXPECT_EQ(red->getPixel32(0, 1), 0xFFFF0000u);
    // A colour that does not read is transparent black.
    EXPECT_EQ(tileTest(ui, "bad")->get_pixels()->getPixel32(0, 1), 0u);
}

TEST_F(VxUIRegionsAndConditionsTest, CursorListsReachTheWidgetCursor) {
    Ref<VxUI> ui = build(R"(<data>
        <region name="a"/><region name="b"/><region name="c"/>
        <layout name="inner"><region name="d"/><cursor><list ids="d,a"/></cursor></layout>
        <cursor><list ids="a,b"/></cursor>
        <cursor><list ids="c,nobody, a,c"/><list ids=""/></cursor>
        <cursor/>
    </data>)");
    ASSERT_TRUE(ui->cursorLists);
    // Turns a list into names, keeping order and repeats, so that it can be compared as text.
    auto ids = [](const std::vector<Ref<VxSprite>>& list) {
        std::vector<String> out;
        for (const Ref<VxSprite>& widget : list) out.push_back(asWidget(widget.get())->get_name());
        return out;
    };
    // Ids are not trimmed: " a" names nothing.
    const std::vector<std::vector<String>> expected{{"a", "b"}, {"c", "c"}, {}};
    // There is one entry for each list element, not for each cursor element: three here, the
    // nested layout's own list not among them. Unknown names drop out, repeats stay, and empty ids
    // leave an empty list.
    ASSERT_EQ(ui->cursorLists->size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(ids((*ui->cursorLists)[i]), expected[i]) << i;

    // A nested layout finds the enclosing layout's widgets.
    auto inner = Ref<VxUI>(dynamic_cast<VxUI*>(ui->getAsset("inner").get()));
    ASSERT_NE(inner, nullptr);
    ASSERT_TRUE(inner->cursorLists);
    EXPECT_EQ(ids(inner->cursorLists->at(0)), (std::vector<String>{"d", "a"}));

    // Regions are not cursor-pointable: the cursor keeps its one empty list and no widget.
    auto cursor = makeRef<VxUICursor>(nullptr);
    cursor->addWidgetsFromUI(*ui);
    ASSERT_EQ(cursor->get_lists().size(), 1u);
    EXPECT_TRUE(cursor->get_widgets()->items.empty());
    // With no widget to point at, the location stays at -1.
    EXPECT_EQ(cursor->get_location(), -1);
    EXPECT_EQ(cursor->getCurrentWidget(), nullptr);
    cursor->destroy();

    // Without cursor elements there are no lists.
    EXPECT_FALSE(build("<data><region name='a'/><cursor><nolist/></cursor></data>")->cursorLists);
}

TEST_F(VxUIRegionsAndConditionsTest, LoadConditionsOnOtherScreensAndBuilds) {
    // An empty layout is enough, because the condition is read from the node given to loadTest().
    Ref<VxUI> ui = build("<data/>");
    // The ratios are 1280 / 720 = 1.7778 and 1024 / 768 = 1.3333. A tolerance given for one side
    // leaves the other side open: 1.5 with tolerance_minus 0.1 sets a lower limit of 1.4 and no
    // upper one, so 1.7778 passes and 1.3333 fails. For the resolution 1000,760, the smaller
    // screen is off by 24 and 8, within 30 and 10.
    struct Case {
        const char* xml;
        bool on1280x720, on1024x768;
    } cases[] = {
        {"<e><load_if aspect_ratio='1.7778' tolerance='0.01'/></e>", true, false},
        {"<e><load_if aspect_ratio='1.7778' tolerance='0.01' is='false'/></e>", false, true},
        {"<e><load_if aspect_ratio='1.7778' tolerance_plus='0.1'/></e>", true, true},
        {"<e><load_if aspect_ratio='1.5' tolerance_minus='0.1'/></e>", true, false},
        {"<e><load_if resolution='1024,768'/></e>", false, true},
        {"<e><load_if resolution='1000,760' tolerance='30,10'/></e>", false, true},
        {"<e><load_if resolution='1280'/></e>", true, true},  // no point: no condition
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ui->loadTest(XmlNode::parse(c.xml)), c.on1280x720) << c.xml;
        // The check above ran at the normal size; this swap lasts until the end of the loop pass.
        GameSize other(1024, 768);
        EXPECT_EQ(ui->loadTest(XmlNode::parse(c.xml)), c.on1024x768) << c.xml;
    }

    // Conditions pick the elements that are built.
    ui = build(R"(<data>
        <variable name="lang" value="fr"/>
        <region name="wide"><load_if aspect_ratio="1.7778" tolerance="0.01"/></region>
        <region name="square"><load_if aspect_ratio="1.3333" tolerance="0.01"/></region>
        <load_if vorndef="desktop"><region name="native"/></load_if>
        <load_if vorndef="linux"><region name="penguin"/></load_if>
        <region name="french"><load_if variable="lang==fr"/></region>
        <region name="english"><load_if variable="lang==en"/></region>
    </data>)");
    // A load_if works inside an element as well as wrapped around it, and lang is read from the
    // variable set in the same layout.
    for (const char* id : {"wide", "native", "french"}) EXPECT_NE(ui->getAsset(id), nullptr) << id;
    for (const char* id : {"square", "penguin", "english"}) EXPECT_EQ(ui->getAsset(id), nullptr) << id;
}

}  // namespace
}  // namespace vexel::test
