/*
 * Runs the bar and line widgets on a started engine and checks their size, value, colours and
 * pictures. Bars are judged mostly by the keys of their graphics, which spell out size and
 * colours; sideKey() splits a combined key so that the empty and the filled side can be checked
 * apart, whether they share a graphic or not. Where a key is not enough, single pixels are read.
 * Each test builds its own BarEngine before any widget, since the widgets need the engine and the
 * registered images. Cloning and access to properties by name are covered as well.
 */
#include <gtest/gtest.h>

#include "WidgetTestSupport.h"

#include "support/VxTestEngine.h"
#include "vexel/addons/ui/VxUIBar.h"
#include "vexel/addons/ui/VxUILine.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxImageFrame.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel::test {
namespace {

// A started engine (tile rendering unless told otherwise) with the widget images.
struct BarEngine {
    // The constructor's body uses dir although it is declared last: all members are built before
    // the body runs.
    VxTestEngine engine;
    Ref<platform::AssetLibrary> library;
    explicit BarEngine(bool blit = false) {
        // The context type is set before start(), so that the engine comes up with the software
        // renderer.
        if (blit) engine.app.stage().renderContextType = "software";
        engine.start();
        library = registerWidgetAssets(dir);
    }
    // Clears the global asset registry between tests. The destructor's body runs before the
    // members go, so the registry is emptied while dir and library still exist.
    ~BarEngine() { platform::Assets::reset(); }
    TempDir dir;
};

// The key of one side's picture. The two colour pictures of a tile-rendered bar are one
// graphic, "bar: WxH:EMPTY,FILLED[,border: B]": the side's part is the key it has alone.
String sideKey(const String& key, bool filled) {
    // rfind() with position 0 tests for a prefix. Gradient keys and keys of a single side pass
    // through unchanged.
    if (key.rfind("bar: ", 0) != 0) return key;
    // The search starts at 5, the length of "bar: ". In "bar: 100x10:0xFF000000,0xFF00FF00" the
    // colon is at 11 and the comma at 22, so the filled side becomes "filled: 100x10:0xFF00FF00".
    const size_t size = key.find(':', 5), comma = key.find(',', size);
    // Finds the comma before the border part, or npos when there is none. With a border,
    // everything from that comma on is appended to either side's key.
    const size_t end = key.find(',', comma + 1);
    const String colour = filled ? key.substr(comma + 1, end == String::npos ? String::npos : end - comma - 1)
                                 : key.substr(size + 1, comma - size - 1);
    return String(filled ? "filled: " : "empty: ") + key.substr(5, size - 5) + ":" + colour +
           (end == String::npos ? String() : key.substr(end));
}
String emptyKey(VxUIBar& bar) { return sideKey(bar.get_graphic()->key.value_or(""), false); }
String filledKey(VxUIBar& bar) {
    // The frames refer to their graphic weakly, so it is locked before its key is read; a bar
    // without front frames reports "none".
    Ref<VxGraphic> g = bar.get_frontFrames() ? bar.get_frontFrames()->parent.lock() : nullptr;
    return g ? sideKey(g->key.value_or(""), true) : String("none");
}
// The bar must already have front frames; there is no null check here, unlike in filledKey().
Ref<platform::BitmapData> filledBitmap(VxUIBar& bar) { return bar.get_frontFrames()->get_frame()->paint(); }

TEST(UIBar, StylesMakeThePicturesTheirFieldsAskFor) {
    BarEngine e;
    auto bar = makeRef<VxUIBar>();
    EXPECT_EQ(emptyKey(*bar), "empty: 100x10:0xFF005100")
        << "the value bar's own colours until a style is set";

    auto plain = makeRef<VxUIBarStyle>();
    plain->filledColor = VxColor(0xFF00FF00u);
    bar->set_style(plain);
    EXPECT_EQ(emptyKey(*bar), "empty: 100x10:0xFF000000");
    EXPECT_EQ(filledKey(*bar), "filled: 100x10:0xFF00FF00");
    EXPECT_EQ(bar->get_graphic()->bitmap->getPixel32(0, 0), 0xFF000000u) << "no border";

    auto gradient = makeRef<VxUIBarStyle>();
    // Only the filled side is given a list. The empty side still becomes a gradient picture, made
    // from the style's single empty colour.
    gradient->filledColors = std::vector<Int>{Int(0xFFFF0000u), Int(0xFF0000FFu)};
    bar->set_style(gradient);
    EXPECT_EQ(emptyKey(*bar), "Gradient:100x10,colors:[0xFF000000,],chunkSize: 1,rotation: 180");
    EXPECT_EQ(filledKey(*bar), "Gradient:100x10,colors:[0xFFFF0000,0xFF0000FF,],chunkSize: 1,rotation: 180");
    gradient->gradRotation = 90;
    gradient->chunkSize = 2;
    // The same style object is set again after its fields changed, and the pictures must follow. A
    // shortcut for an unchanged style pointer would break this.
    bar->set_style(gradient);
    EXPECT_EQ(emptyKey(*bar), "Gradient:100x10,colors:[0xFF000000,],chunkSize: 2,rotation: 90");

    // Border colour: every picture is ringed by it.
    auto bordered = makeRef<VxUIBarStyle>();
    bordered->filledColor = VxColor(0xFF00FF00u);
    bordered->emptyColor = VxColor(0xFF202020u);
    bordered->borderColor = VxColor(0xFFFFFFFFu);
    bar->set_style(bordered);
    EXPECT_EQ(bar->get_graphic()->bitmap->getPixel32(0, 0), 0xFFFFFFFFu);
    // (0, 0) lies on the border ring and (50, 5) well inside, so the two reads tell the border
    // from the fill.
    EXPECT_EQ(bar->get_graphic()->bitmap->getPixel32(50, 5), 0xFF202020u);
    EXPECT_EQ(filledBitmap(*bar)->getPixel32(50, 5), 0xFF00FF00u);

    // A picture bar: the pictures over the empty and fill colours; an empty id makes none.
    auto image = makeRef<VxUIBarStyle>();
    image->filledColor = VxColor(0xFF00FF00u);
    image->filledImgSrc = String("");
    bar->set_style(image);
    EXPECT_EQ(filledKey(*bar), "filled: 100x10:0xFF00FF00") << "\"\" is no picture";
    image->filledImgSrc = String(VxUIAssets::IMG_CHROME);
    bar->set_style(image);
    EXPECT_NE(filledKey(*bar), "filled: 100x10:0xFF00FF00");
    // 18 is the width of the chrome picture, not the bar's 100.
    EXPECT_EQ(filledBitmap(*bar)->get_width(), 18) << "tile rendering draws the picture at its own size";
}

TEST(UIBar, ResizingTruncatesTheBarSizeAndKeepsTheValue) {
    for (bool blit : {false, true}) {
        BarEngine e(blit);
        auto bar = makeRef<VxUIBar>(0, 0, std::nullopt, 100, 10);
        auto style = makeRef<VxUIBarStyle>();
        style->filledColor = VxColor(0xFF00FF00u);
        bar->set_style(style);
        bar->set_value(40);
        // 150.9 must become 150, where rounding would give 151.
        bar->resize(150.9, 12.2);
        EXPECT_EQ(bar->barWidth, 150) << blit;
        EXPECT_EQ(bar->barHeight, 12) << blit;
        EXPECT_DOUBLE_EQ(bar->get_value(), 40) << blit;
        // The range is 0 to 100, so 150 pixels / 100 = 1.5 pixels per percent.
        EXPECT_DOUBLE_EQ(bar->pxPerPercent, 1.5) << blit;
        if (blit) {
            const Ref<platform::BitmapData> px = bar->get_pixels();
            EXPECT_EQ(px->get_width(), 150);
            // The value 40 fills 40 * 1.5 = 60 pixels, so x = 50 is filled and x = 70 below is
            // empty.
            EXPECT_EQ(px->getPixel32(50, 6), 0xFF00FF00u) << "40 % of 150 is filled";
            EXPECT_EQ(px->getPixel32(70, 6), 0xFF000000u);
        } else {
            EXPECT_EQ(filledKey(*bar), "filled: 150x12:0xFF00FF00");
        }
        // A size of zero must be accepted under both renderers.
        bar->resize(0, 0);
        EXPECT_EQ(bar->barWidth, 0) << blit;
    }
}

TEST(UIBar, ClonesShareTheStyleAndLoseTheBorderWidth) {
    BarEngine e;
    auto target = makeRef<VxObject>();
    auto bar = makeRef<VxUIBar>(12, 34, VxBarFillDirection::TOP_TO_BOTTOM, 100, 10, nullptr, "", -5, 5);
    auto style = makeRef<VxUIBarStyle>();
    style->filledColor = VxColor(0xFF0000FFu);
    style->borderColor = VxColor(0xFFFFFFFFu);
    bar->set_style(style);
    bar->set_value(2);
    Ref<VxUIBar> copy = platform::refCast<VxUIBar>(bar->clone());
    ASSERT_TRUE(copy);
    // The clone of a bordered bar is one pixel smaller on each side: 100 - 2 = 98 and 10 - 2 = 8.
    EXPECT_EQ(copy->barWidth, 98);
    EXPECT_EQ(copy->barHeight, 8);
    EXPECT_DOUBLE_EQ(copy->x, 12);
    EXPECT_DOUBLE_EQ(copy->y, 34);
    EXPECT_EQ(copy->get_fillDirection(), VxBarFillDirection::TOP_TO_BOTTOM);
    EXPECT_DOUBLE_EQ(copy->get_min(), -5);
    EXPECT_DOUBLE_EQ(copy->get_value(), 2);
    // Compares the references, so an equal copy of the style would fail.
    EXPECT_EQ(copy->get_style(), style) << "shared, not copied";
    EXPECT_EQ(emptyKey(*copy).rfind("empty: 98x8", 0), 0u) << emptyKey(*copy);

    // Without a border colour the clone has the same size.
    style->borderColor.reset();
    copy = platform::refCast<VxUIBar>(bar->clone());
    EXPECT_EQ(copy->barWidth, 100);

    bar->name = "hp";
    bar->set_params(VxUIParams{VxUIValue(3)});
    EXPECT_FALSE(bar->broadcastToVxUI);
    EXPECT_EQ(VxClass::of(*bar).name(), "vexel.addons.ui.VxUIBar");
    const VxPropertyRegistry& reg = bar->propertyRegistry();
    // Reads the fields back through the registry by name, the route for code that knows no C++
    // member.
    EXPECT_EQ(reg.get<String>(bar->propertySelf(), "name"), "hp");
    EXPECT_EQ(reg.getList(bar->propertySelf(), "params").size(), 1u);
    EXPECT_TRUE(VxUIBarStyle::staticProperties().has("filledColors"));
    EXPECT_TRUE(VxUIBarStyle::staticProperties().has("emptyImgSrc"));
}

TEST(UILine, LengthAlongTheAxisThicknessAcrossIt) {
    BarEngine e;
    // Width and height are what the constructor makes of axis, length and thickness: a vertical
    // line of length 200 and thickness 3 is 3 wide and 200 high.
    struct Case {
        LineAxis axis;
        Float length, thickness;
        Float width, height;
        Float resizedWidth, resizedHeight;
    } cases[] = {
        {LineAxis::HORIZONTAL, 200, 3, 200, 3, 50, 8},
        // Resized to (50, 8), a vertical line is 50 thick and 8 long.
        {LineAxis::VERTICAL, 200, 3, 3, 200, 50, 8},
    };
    for (const Case& c : cases) {
        auto line = makeRef<VxUILine>(5, 6, c.axis, c.length, c.thickness, VxColor(0xFF0000FFu));
        EXPECT_DOUBLE_EQ(line->width, c.width);
        EXPECT_DOUBLE_EQ(line->height, c.height);
        line->resize(50, 8);
        EXPECT_DOUBLE_EQ(line->width, c.resizedWidth);
        EXPECT_DOUBLE_EQ(line->height, c.resizedHeight);
        // After the resize the length is read from the line's own axis: 50 across or 8 down.
        EXPECT_DOUBLE_EQ(line->get_length(), c.axis == LineAxis::HORIZONTAL ? 50 : 8);
    }
    auto a = makeRef<VxUILine>(0, 0, LineAxis::HORIZONTAL, 10, 1, VxColor(0xFF0000FFu));
    auto b = makeRef<VxUILine>(0, 0, LineAxis::VERTICAL, 300, 7, VxColor(0xFFFF0000u));
    // Both lines must hold the very same graphic although size, axis and colour differ; the colour
    // is applied as a tint, so the picture stays white.
    EXPECT_EQ(a->get_graphic(), b->get_graphic()) << "one white picture for every line";
    EXPECT_EQ(a->get_pixels()->getPixel32(1, 1), 0xFFFFFFFFu);
    // The mask drops the alpha byte, so just the red, green and blue of the tint are compared.
    EXPECT_EQ(a->color.value & 0xFFFFFFu, 0x0000FFu) << "tinted blue";
    // Changing the axis keeps length 10 and thickness 1 and swaps which side each of them sets.
    a->set_axis(LineAxis::VERTICAL);
    EXPECT_DOUBLE_EQ(a->width, 1);
    EXPECT_DOUBLE_EQ(a->height, 10);

    const VxPropertyRegistry& reg = a->propertyRegistry();
    reg.set(a->propertySelf(), "axis", "HORIZONTAL");
    EXPECT_DOUBLE_EQ(a->width, 10);
    // A name that is no axis throws instead of being ignored; length and thickness set by name go
    // through the same resizing as the setters.
    EXPECT_THROW(reg.set(a->propertySelf(), "axis", "DIAGONAL"), platform::Error);
    reg.set(a->propertySelf(), "length", 40.0);
    EXPECT_DOUBLE_EQ(a->width, 40);
    EXPECT_EQ(VxClass::of(*a).name(), "vexel.addons.ui.VxUILine");
}

}  // namespace
}  // namespace vexel::test
