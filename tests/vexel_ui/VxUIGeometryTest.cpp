/*
 * Checks how layout text in XML turns into numbers, positions and sizes. The fixture parses a
 * small document into a container, and the tests then read the widgets back or ask the container's
 * readers directly. Expected values are worked out by hand from a screen of 1280 by 720 unless a
 * document overrides it. The later tests reach members by name through vxCall, which takes and
 * returns loosely typed values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "LayoutTestSupport.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Num.h"
#include "platform/core/Regex.h"
#include "support/ErrorOf.h"
#include "vexel/addons/ui/U.h"
#include "vexel/addons/ui/VxUIGrammar.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxValueProperties.h"

namespace vexel::test {
namespace {

constexpr Float INF = std::numeric_limits<Float>::infinity();

class VxUIGeometryTest : public LayoutTest {
protected:
    RecordingReceiver receiver;

    Ref<VxUI> build(const String& text) { return VxUI::create(XmlNode::parse(text), &receiver); }
    // a: (10, 20) 50 by 30; b: (200, 0) 40 by 40; z at (0, 0); `head` goes first.
    Ref<VxUI> twoWidgets(const String& head = "") {
        return build("<data>" + head + R"(
            <region name="a" x="10" y="20" width="50" height="30"/>
            <region name="b" x="200" width="40" height="40"/>
            <region name="z" width="5" height="5"/>
        </data>)");
    }
    static Float x(const Ref<VxUI>& ui, const char* id) { return ui->getAsset(id)->x; }
    static Float y(const Ref<VxUI>& ui, const char* id) { return ui->getAsset(id)->y; }
    static Float w(const Ref<VxUI>& ui, const char* id) { return ui->getAsset(id)->get_width(); }
};

TEST(VxUIGrammarTest, HandMatchersAcceptExactlyWhatThePatternsAccept) {
    const platform::Regex reference(R"([\w]+\.[\w]+)");
    const char* cases[] = {"",        "0",     "-",    ".",      "-.",  "12",  "-12.5", "12.",
                           ".5",      "1.2.3", "+1",   "1e5",    " 1",  "50%", "%",     ".%",
                           "-5%",     "5.5%",  "5%%",  "a%",     "a.b", "a.",  ".b",    "btn.right+4",
                           "x_1.y_2", "é.b",   "12pt", "12.5pt", "a-b", "--1", "1-"};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(uigrammar::isNumberText(text), U::isStrNum(String(text)));
        const Float mine = uigrammar::percentValue(text), theirs = U::perc_to_float(text);
        // NaN marks text that is no percentage. It never equals itself, so both sides are compared
        // for NaN first and by value only when there is one.
        EXPECT_EQ(std::isnan(mine), std::isnan(theirs));
        if (!std::isnan(theirs)) {
            EXPECT_DOUBLE_EQ(mine, theirs);
        }
        EXPECT_EQ(uigrammar::hasPropertyReference(text), reference.test(text));
    }
}

TEST(VxUIGrammarTest, SaturatingIntConversion) {
    // The lowest 32-bit value is written as -2147483647 - 1, since 2147483648 alone does not fit a
    // 32-bit int. Fractions are cut towards zero, so -2.7 gives -2, NaN gives 0 and values out of
    // range stop at the nearest limit.
    struct Case {
        Float in;
        Int out;
    } cases[] = {{std::nan(""), 0},  {INF, 2147483647},         {-INF, -2147483647 - 1},
                 {3e10, 2147483647}, {-3e10, -2147483647 - 1},  {-2.7, -2},
                 {2.7, 2},           {2147483646.5, 2147483646}};
    for (const Case& c : cases) EXPECT_EQ(platform::num::toInt32(c.in), c.out) << c.in;
}

TEST_F(VxUIGeometryTest, SizeFormsAgainstHandComputedValues) {
    Ref<VxUI> ui = twoWidgets(R"(<point_size x="2" y="3"/>)");
    // The target picks the axis: "w" measures along the width, "h" along the height. Thus 50% is
    // 640 or 360, and 12pt is 12 * 2 = 24 or 12 * 3 = 36 with the point size above. The last
    // argument of getDataSize, 7, comes back for text that cannot be read. As an operand, an
    // unknown name counts as -1: a.width*nowhere is 50 * -1 = -50.
    struct Case {
        const char* target;
        const char* text;
        Float expected;
    } cases[] = {
        {"w", "12.5", 12.5},
        {"w", "50%", 640},
        {"h", "50%", 360},
        {"scale", "50%", 0.5},
        {"x", "50%", 7},  // no axis: the default
        {"w", "12pt", 24},
        {"h", "12pt", 36},
        {"scale", "12pt", 7},
        {"w", "stretch:left,right", 1280},
        {"h", "stretch:top,bottom", 720},
        {"w", "stretch:a,b", 140},  // right of a to left of b
        {"h", "stretch:a,b", -50},  // bottom of a (50) to top of b (0)
        {"w", "stretch:a,nowhere", 7},
        {"w", "stretch:a", 7},  // no second end
        {"w", "a.right+10", 70},
        {"w", "a.right+b.width", 100},
        {"w", "a.center", 35},
        {"x", "a.center", 0},
        {"h", "a.bottom+4", 54},
        {"w", "a.width*0", 0},
        {"w", "a.width*z.x", 0},  // a zero reference drops the operation: "z.x" inside a's property
        {"w", "a.width*nowhere", -50},
        {"w", "a.width/2", 25},
        {"w", "a.width^2", 2500},
        {"w", "a.width+2pt", 54},
        {"h", "a.height+2pt", 36},
        {"w", "nowhere.x+5", -1},
        {"w", "asset:a.right", 60},
        {"w", "asset:a", 10},
        {"w", "a.nosuch", 0},
        {"w", "garbage", 7},
        {"w", "-", 7},
        {"w", "", 7},
    };
    // References use the edges and sizes of a and b: a.right+b.width is 60 + 40 = 100, a.center
    // along the width is 10 + 50 / 2 = 35, and a.width+2pt is 50 + 2 * 2 = 54.
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(ui->getDataSize(c.target, c.text, 7), c.expected) << c.text;
}

TEST_F(VxUIGeometryTest, ReadersRoundAndScale) {
    Ref<VxUI> ui = twoWidgets();
    // Division by zero gives infinity, which rounding to an integer stops at 2147483647. A missing
    // width reads as 10, and round="none" keeps the fraction.
    struct Case {
        const char* element;
        Float expected;
    } cases[] = {
        {R"(<e/>)", 10},
        {R"(<e width="10.5" round="true"/>)", 11},
        {R"(<e width="10.5" round="floor"/>)", 10},
        {R"(<e width="10.1" round="up"/>)", 11},
        {R"(<e width="10.5" round="none"/>)", 10.5},
        {R"(<e width="-10.5" round="-1"/>)", -11},
        {R"(<e width="A.Right"/>)", 60},  // lower-cased before reading
        {R"(<e width="a.width/0" round="round"/>)", 2147483647},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ui->loadWidth(XmlNode::parse(c.element)), c.expected) << c.element;

    // A percentage here is taken of the screen: half of 720 for scale and half of 1280 for
    // scale_x. Asking getDataSize for the target "scale" gives 0.5 instead.
    EXPECT_DOUBLE_EQ(ui->loadScale(XmlNode::parse(R"(<e scale="50%"/>)")), 360);
    EXPECT_DOUBLE_EQ(ui->loadScaleX(XmlNode::parse(R"(<e scale_x="50%"/>)")), 640);
    EXPECT_DOUBLE_EQ(ui->loadScale(XmlNode::parse(R"(<e scale="1.5" round="true"/>)")), 2);
    EXPECT_DOUBLE_EQ(ui->loadScale(XmlNode::parse(R"(<e/>)")), 1);

    // x holds the ratio and y the axis it applies to. The axis-specific attribute wins over
    // resize_ratio, giving 2 on axis 1; resize_ratio alone takes the axis passed as the second
    // argument, and a ratio of -1 means none was given.
    Ref<VxPoint> ratio = ui->getResizeRatio(XmlNode::parse(R"(<e resize_ratio_y="2" resize_ratio="5"/>)"));
    EXPECT_EQ(ratio->x, 2);
    EXPECT_EQ(ratio->y, 1);
    ratio = ui->getResizeRatio(XmlNode::parse(R"(<e resize_ratio="5"/>)"), 0);
    EXPECT_EQ(ratio->x, 5);
    EXPECT_EQ(ratio->y, 0);
    EXPECT_EQ(ui->getResizeRatio(XmlNode::parse("<e/>"))->x, -1);
}

TEST_F(VxUIGeometryTest, PointSizeAndScreenOverride) {
    // Only x is given, so a point stays 1 pixel high: 10pt is 20 wide and 10 high.
    Ref<VxUI> ui = build(R"(<data><point_size x="2"/><region name="r" width="10pt" height="10pt"/></data>)");
    EXPECT_EQ(ui->get_pointX(), 2);
    EXPECT_EQ(ui->get_pointY(), 1);
    EXPECT_EQ(w(ui, "r"), 20);
    EXPECT_EQ(ui->getAsset("r")->get_height(), 10);

    // A single value sets both axes. The override replaces 1280 by 720 for percentages, so half is
    // 320 by 240.
    ui = build(R"(<data><point_size value="3"/><screen_override width="640" height="480"/>
                    <region name="r" width="50%" height="50%"/></data>)");
    EXPECT_EQ(ui->get_pointX(), 3);
    EXPECT_EQ(ui->get_pointY(), 3);
    EXPECT_EQ(w(ui, "r"), 320);
    EXPECT_EQ(ui->getAsset("r")->get_height(), 240);
}

TEST_F(VxUIGeometryTest, SizeBounds) {
    Ref<VxUI> ui = twoWidgets();
    auto bounds = [&](const char* text, std::optional<Float> width = std::nullopt) {
        return ui->calcMaxMinSize(XmlNode::parse(text), width);
    };
    EXPECT_FALSE(bounds("<e/>"));
    auto b = bounds(R"(<e><min_size width="20"/><min_size width="30" height="5"/><max_size width="1"/></e>)");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->min_width, 30);
    EXPECT_EQ(b->min_height, 5);
    EXPECT_EQ(b->max_width, INF);
    // A maximum of 0 counts as not set. Of these two maxima the smaller stays: 50% of 720 is 360,
    // and the later 400 does not raise it.
    b = bounds(R"(<e><max_size width="0" height="50%"/><max_size height="400"/></e>)");
    EXPECT_EQ(b->max_width, INF);
    EXPECT_EQ(b->max_height, 360);
    b = bounds(R"(<e><exact_size width="10.6" height="4" round="floor"/></e>)");
    EXPECT_EQ(b->min_width, 10);
    EXPECT_EQ(b->max_width, 10);
    EXPECT_EQ(b->max_height, 4);
    // A given width pins both unless the bounds already lie inside it.
    b = bounds(R"(<e><min_size width="10"/></e>)", 25);
    EXPECT_EQ(b->min_width, 25);
    EXPECT_EQ(b->max_width, 25);

    Ref<VxSprite> a = ui->getAsset("a");
    ui->resizeThing(a.get(), VxUI::SizeBounds{});
    EXPECT_EQ(a->get_width(), 50);
    // The order is minimum width, minimum height, maximum width, maximum height: the width of 50
    // is raised to 60 and the height of 30 is cut to 20.
    ui->resizeThing(a.get(), VxUI::SizeBounds{60, 0, INF, 20});
    EXPECT_EQ(a->get_width(), 60);
    EXPECT_EQ(a->get_height(), 20);

    // The post-load pass clamps resizable widgets.
    ui = build(R"(<data><region name="r" width="500" height="5"><max_size width="100"/></region></data>)");
    EXPECT_EQ(w(ui, "r"), 100);
}

TEST_F(VxUIGeometryTest, AnchorsCentringAndOffsets) {
    // An anchor supplies a reference point, flush says which side of the widget meets it, and the
    // widget's own x or y is added as an offset. right: 1280 - 100 = 1180. mid: 640 - 50 = 590 and
    // 720 - 40 = 680. number: the plain 50 is not used, so only the offset 3 remains, while 25% of
    // 720 gives 180. both: a's centre (35, 35) less half of 10. game: (1280 - 80) / 2 + 1 = 601.
    Ref<VxUI> ui = build(R"(<data>
        <region name="a" x="10" y="20" width="50" height="30"/>
        <region name="right" width="100" height="40" y="7"><anchor x="right" x-flush="right"/></region>
        <region name="mid" width="100" height="40"><anchor x="center" x-flush="center" y="bottom" y-flush="down"/></region>
        <region name="number" width="10" height="10" x="3"><anchor x="50" y="25%"/></region>
        <region name="below" width="10" height="10"><anchor x="a.left" y="a.bottom+4"/></region>
        <region name="sideways" width="10" height="10"><anchor y="right"/></region>
        <region name="lost" width="10" height="10"><anchor x="nowhere.x"/></region>
        <region name="both" width="10" height="10" center_on="a" center_on_x="right"/>
        <region name="onx" width="10" height="10" y="1" center_on_x="a"/>
        <region name="game" width="80" height="20" center_x="true" center_y="true" x="1"/>
        <region name="rounded" width="3" height="3"><anchor x="a.center+0.4" round="true"/></region>
    </data>)");
    struct Case {
        const char* id;
        Float x, y;
    } cases[] = {
        {"right", 1180, 7}, {"mid", 590, 680}, {"number", 3, 180}, {"below", 10, 54},  {"sideways", 0, 1280},
        {"lost", -1, 0},    {"both", 30, 30},  {"onx", 30, 1},     {"game", 601, 350}, {"rounded", 35, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(x(ui, c.id), c.x) << c.id;
        EXPECT_EQ(y(ui, c.id), c.y) << c.id;
    }

    // The game area, not the screen region, is what center_x uses.
    ui = build(R"(<data><screen_override width="640" height="480"/>
        <region name="g" width="80" height="20" center_x="true"/>
        <region name="s" width="80" height="20"><anchor x="right" x-flush="right"/></region></data>)");
    EXPECT_EQ(x(ui, "g"), 600);
    EXPECT_EQ(x(ui, "s"), 560);
}

TEST_F(VxUIGeometryTest, LoadAnchorAndCompass) {
    Ref<VxUI> ui = twoWidgets();
    EXPECT_EQ(ui->loadAnchor(XmlNode::parse("<e/>")), nullptr);
    // Only y is named, and in mixed case. Naming one axis is enough to get an anchor; the other
    // falls back to the right side.
    Ref<Anchor> anchor = ui->loadAnchor(XmlNode::parse(R"(<e x="4" y="5"><anchor y="Bottom"/></e>)"));
    ASSERT_NE(anchor, nullptr);
    Ref<VxUIRegion> dest = makeRef<VxUIRegion>(100, 100, 50, 50);
    Ref<VxUIRegion> moved = makeRef<VxUIRegion>(0, 0, 10, 10);
    anchor->anchorThing(*moved, *dest);
    EXPECT_EQ(moved->x, 154);  // right side, left flush, offset 4
    EXPECT_EQ(moved->y, 155);  // bottom side, top flush, offset 5

    // x and y are fractions, so 0 is left or top, 0.5 the middle and 1 right or bottom. With no
    // resize_point the result is the top left corner.
    struct Case {
        const char* element;
        Float x, y;
    } cases[] = {{"<e/>", 0, 0},
                 {R"(<e resize_point="W"/>)", 0, 0.5},
                 {R"(<e resize_point="l"/>)", 0, 0},
                 {R"(<e resize_point="se"/>)", 1, 1},
                 {R"(<e resize_point="mid"/>)", 0.5, 0.5},
                 {R"(<e resize_point="u"/>)", 0.5, 0},
                 {R"(<e resize_point="r"/>)", 1, 0.5}};
    for (const Case& c : cases) {
        Ref<VxPoint> p = VxUI::_loadCompass(XmlNode::parse(c.element));
        EXPECT_EQ(p->x, c.x) << c.element;
        EXPECT_EQ(p->y, c.y) << c.element;
        p->put();
    }
}

TEST_F(VxUIGeometryTest, AlignRowsAndColumns) {
    // Without resize the spare room is shared between the widgets: 200 - (20 + 30 + 50) = 100 in
    // two gaps of 50, so b starts at 20 + 50 = 70 and c at 70 + 30 + 50 = 150. Names are matched
    // without regard to case, as "A" shows.
    Ref<VxUI> ui = build(R"(<data>
        <region name="a" width="20" height="10" y="3"/>
        <region name="b" width="30" height="10"/>
        <region name="c" width="50" height="10"/>
        <align axis="horizontal"><objects value="A,b,c"/><bounds left="0" right="200"/></align>
    </data>)");
    EXPECT_EQ(x(ui, "a"), 0);
    EXPECT_EQ(x(ui, "b"), 70);
    EXPECT_EQ(x(ui, "c"), 150);
    EXPECT_EQ(y(ui, "a"), 3);  // the other coordinate stays

    ui = build(R"(<data>
        <region name="a" width="20" height="10"/><region name="b" width="30" height="10"/>
        <region name="c" width="50" height="10"/>
        <align axis="horizontal" resize="true" spacing="10"><objects value="a,missing,b,c"/>
            <bounds left="0" right="200"/></align>
    </data>)");
    // Four names (one missing): (200 - 30) / 4 = 42.5, truncated.
    EXPECT_EQ(w(ui, "a"), 42);
    // The missing name takes its share of the width but no place in the row: b follows at 42 + 10
    // and c at 52 + 42 + 10.
    EXPECT_EQ(x(ui, "b"), 52);
    EXPECT_EQ(x(ui, "c"), 104);

    ui = build(R"(<data>
        <region name="a" width="20" height="10"/><region name="b" width="100" height="10"/>
        <region name="c" width="20" height="10"/>
        <align axis="vertical" resize="true" grow="false"><objects value="a,b"/><objects value="c"/>
            <bounds top="100" bottom="160"/></align>
    </data>)");
    // No spacing given: -1, so neighbours overlap by a pixel; grow="false" keeps a at 10.
    EXPECT_EQ(ui->getAsset("a")->get_height(), 10);
    EXPECT_EQ(ui->getAsset("b")->get_height(), 10);
    EXPECT_EQ(y(ui, "a"), 100);
    // Positions follow the slots, not the widgets' own height: a slot is (60 + 1) / 2 = 30.5, cut
    // to 30, so b starts at 100 + 30 - 1 = 129.
    EXPECT_EQ(y(ui, "b"), 129);
    // The second list is aligned alone with the same settings: one 60-high slot, no growing.
    EXPECT_EQ(ui->getAsset("c")->get_height(), 10);
    EXPECT_EQ(y(ui, "c"), 100);

    // One widget without resize sits at the start; a bad span aligns nothing but still
    // runs the position rules.
    ui = build(R"(<data>
        <region name="a" width="20" height="10"/><region name="b" width="20" height="10" x="5"/>
        <align axis="horizontal"><objects value="a"/><bounds left="30" right="200"/></align>
        <align axis="horizontal" y="9"><objects value="b,,nobody"/><bounds left="30" right="30"/></align>
    </data>)");
    EXPECT_EQ(x(ui, "a"), 30);
    EXPECT_EQ(x(ui, "b"), 5);
    EXPECT_EQ(y(ui, "b"), 9);
}

TEST_F(VxUIGeometryTest, DegenerateDocumentsFailOrFallBackCleanly) {
    EXPECT_EQ(errorOf([&] { build(R"(<data><align axis="horizontal"/></data>)"); }),
              "VxUI._alignThing(): <objects> node not found!");
    EXPECT_EQ(errorOf([&] { build(R"(<data><align axis="diagonal"><objects value="a"/></align></data>)"); }),
              "VxUI._alignThing(): axis must be \"horizontal\" or \"vertical\"!");

    Ref<VxUI> ui = build(R"(<data>
        <region name="a" width="a.width/0" height="nowhere.height/0" x="0/0"/>
        <region name="b" width="stretch:,"><anchor x="a.x/0" y="%" round="true"/></region>
        <region name="c" width="1e400"><exact_size width="-5" height="stretch:bottom,top"/></region>
        <align axis="vertical" resize="true"><objects value=""/><bounds top="0" bottom="5"/></align>
    </data>)");
    // Division by zero, an unknown widget, empty stretch ends and 1e400, which is beyond the range
    // of a double, must all end in finite positions. A NaN or infinity here would spread to
    // whatever is placed relative to the widget.
    for (const char* id : {"a", "b", "c"}) {
        Ref<VxSprite> widget = ui->getAsset(id);
        ASSERT_NE(widget, nullptr) << id;
        EXPECT_TRUE(std::isfinite(widget->x) && std::isfinite(widget->y)) << id;
    }

    EXPECT_EQ(VxUI::_loadBitmapRect("nothing", "1,2,3"), nullptr);
    EXPECT_EQ(VxUI::_loadBitmapRect("nothing", "a,b,c,d"), nullptr);
    EXPECT_EQ(VxUI::_loadBitmapRect("nothing", "0,0,-4,4"), nullptr);
    EXPECT_EQ(VxUI::_loadBitmapRect("nothing", "0,0,4,4"), nullptr);  // no such image
}

TEST_F(VxUIGeometryTest, CentreAndDeltaHelpers) {
    // The centred x is (1280 - 80) / 2 = 600, and y is untouched because its flag is false. _delta
    // then adds to the position: 600 - 5 = 595.
    Ref<VxUIRegion> r = makeRef<VxUIRegion>(0, 0, 80, 20);
    EXPECT_EQ(VxUI::_center(r.get(), true, false), r.get());
    EXPECT_EQ(r->x, 600);
    EXPECT_EQ(r->y, 0);
    VxUI::_delta(r.get(), -5, 3);
    EXPECT_EQ(r->x, 595);
    EXPECT_EQ(r->y, 3);
}

TEST_F(VxUIGeometryTest, MembersByName) {
    Ref<VxUI> ui = twoWidgets();
    auto text = [](const char* t) { return VxValue(String(t)); };
    EXPECT_EQ(vxCall(*ui, "_getAnchorPos", {VxValue(), text("y"), text("a.bottom+4")}).value(), 54.0);
    EXPECT_EQ(vxCall(*ui, "fontStr", {text("vera"), text("bold")}).value(), "assets/fonts/verab");
    EXPECT_EQ(vxCall(*ui, "formatFromCode", {text("two words"), text("fu_")}).value(), "Two Words");
    Ref<VxSprite> a = ui->getAsset("a");
    vxCall(*ui, "_delta",
           {VxValue(VxPropertyTraits<VxSprite>::target(a.get())), VxValue(5.0), VxValue(-20.0)});
    EXPECT_EQ(a->x, 15);
    EXPECT_EQ(a->y, 0);
    // The point carries a span, not a place: x is the start and y the end. The widgets take 50 +
    // 40 of 100, so one gap of 10 puts b at 60.
    VxPoint bounds(0, 100);
    vxCall(*ui, "_doAlign",
           {VxValue::list({text("a"), text("b")}), text("horizontal"), VxValue(0.0), VxValue(false),
            VxValue(VxPropertyTraits<VxPoint>::target(&bounds))});
    EXPECT_EQ(a->x, 0);
    EXPECT_EQ(ui->getAsset("b")->x, 60);
}

// Members that take elements: a node object from another member, or XML text; what a
// member answers as an element comes back as a node object.
TEST_F(VxUIGeometryTest, MembersByNameTakeAndAnswerElements) {
    Ref<VxUI> ui = build(R"(<data><definition name="wide" width="300" size="20"/>
        <region name="a" x="10" y="20" width="50" height="30"/></data>)");
    auto text = [](const char* t) { return VxValue(String(t)); };
    EXPECT_EQ(vxCall(*ui, "_loadWidth", {text("<r width='a.width*2'/>")}).value(), 100.0);
    EXPECT_EQ(vxCall(*ui, "_loadHeight", {text("<r h='50%'/>"), VxValue(1.0), text("h")}).value(), 360.0);

    VxValue definition = vxCall(*ui, "getDefinition", {text("wide")});
    ASSERT_TRUE(definition.isObject());
    // Here name is the node's tag, not its name attribute, which is "wide".
    EXPECT_EQ(definition.object.registry->get(definition.object.self, "name"), "definition");
    // Merging keeps the text of the first element and adds width and size from the definition. The
    // width stays text, "300", until a reader such as _loadWidth turns it into a number.
    VxValue merged = vxCall(*ui, "consolidateData", {text("<text name='t' text='hi'/>"), definition});
    ASSERT_TRUE(merged.isObject());
    EXPECT_EQ(merged.object.registry->call(merged.object.self, "get", {text("width")}).value(), "300");
    EXPECT_EQ(vxCall(*ui, "_loadWidth", {merged}).value(), 300.0);
    EXPECT_TRUE(vxCall(*ui, "getDefinition", {text("nothing")}).isNull());

    VxValue label = vxCall(*ui, "_loadText", {merged});
    ASSERT_TRUE(label.isObject());
    EXPECT_EQ(label.object.registry->get(label.object.self, "text"), "hi");
    EXPECT_EQ(label.object.registry->get(label.object.self, "size"), 20);

    Ref<VxSprite> a = ui->getAsset("a");
    vxCall(*ui, "_loadPosition",
           {text("<p x='5' y='a.height'/>"), VxValue(VxPropertyTraits<VxSprite>::target(a.get()))});
    EXPECT_EQ(a->x, 15);  // moved by the element's x and y from (10, 20)
    EXPECT_EQ(a->y, 50);
    vxCall(*ui, "_changeThing", {text("<change name='a' width='70'/>")});
    EXPECT_EQ(a->get_width(), 70);
    const Dynamic bounds = vxCall(*ui, "calcMaxMinSize", {text("<r><min_size width='20'/></r>")}).value();
    // The list runs minimum width, minimum height, maximum width, maximum height, and the width
    // left without a maximum is infinite.
    ASSERT_EQ(bounds.size(), 4u);
    EXPECT_EQ(bounds[0], 20.0);
    EXPECT_EQ(bounds[2].get<Float>(), INF);
    EXPECT_TRUE(vxCall(*ui, "calcMaxMinSize", {text("<r/>")}).isNull());
    EXPECT_EQ(vxCall(*ui, "_loadTest", {text("<e><load_if vorndef='cpp'/></e>")}).value(), true);

    // Neither a number, nor text that is no element, nor a bitmap passes for an element.
    for (const VxValue& wrong : {VxValue(3), text("not xml <"), text(""), VxValue()}) {
        // The message has to name both the member and what it wanted, so that the caller can tell
        // which argument was wrong.
        const String error = errorOf([&] { vxCall(*ui, "_loadWidth", {wrong}); });
        EXPECT_NE(error.find("_loadWidth"), String::npos) << error;
        EXPECT_NE(error.find("an XML element"), String::npos) << error;
    }
}

}  // namespace
}  // namespace vexel::test
