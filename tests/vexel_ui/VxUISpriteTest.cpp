/*
 * Covers how sprites and texts answer resize(), what a text's clone carries over, and how both
 * classes are reached by member name through the property registry. A sprite switches to a scaled
 * picture made from its source, so the tests follow the key of the shown graphic. A text has no
 * such source and changes its font size instead, so its tests compare picture heights at
 * neighbouring sizes. The 32 by 32 source picture is registered in the fixture's constructor,
 * before a test body can load it.
 */
#include <gtest/gtest.h>

#include "UITestSupport.h"
#include "vexel/addons/ui/FontFixer.h"
#include "vexel/addons/ui/U.h"
#include "vexel/addons/ui/VxUISprite.h"
#include "vexel/addons/ui/VxUIText.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel::test {
namespace {

class UISpriteTest : public UITest {
protected:
    UISpriteTest() { addImage("assets/gfx/box.png", picture(32, 32)); }
    // Empty both for a sprite without a graphic and for a graphic without a key.
    static String keyOf(const VxSprite& s) {
        return s.get_graphic() && s.get_graphic()->key ? *s.get_graphic()->key : String();
    }
};

TEST_F(UISpriteTest, ResizeShowsAScaledCopyOfTheSourceNeverOfACopy) {
    auto s = makeRef<VxUISprite>(0, 0, String("assets/gfx/box.png"));
    EXPECT_EQ(s->get_originalKey(), "assets/gfx/box.png");
    s->resize(64, 32);
    EXPECT_EQ(keyOf(*s), "assets/gfx/box.png_64x32");
    EXPECT_DOUBLE_EQ(s->width, 64);
    EXPECT_EQ(s->get_originalKey(), "assets/gfx/box.png");
    // The second size starts again from the source: the key is the source's with "_16x48" added,
    // not the "_64x32" key with another suffix. At the source's own 32 by 32 the source itself is
    // shown.
    s->resize(16, 48);
    EXPECT_EQ(keyOf(*s), "assets/gfx/box.png_16x48");
    s->resize(32, 32);
    EXPECT_EQ(keyOf(*s), "assets/gfx/box.png");

    // The ratio decides one side from the other.
    s->set_resize_ratio(2);
    // The ratio is width over height. By default the width counts and the height follows, 100 / 2
    // = 50; with RESIZE_RATIO_X the height counts and the width follows, 100 * 2 = 200.
    s->resize(100, 100);
    EXPECT_EQ(keyOf(*s), "assets/gfx/box.png_100x50");
    s->resize_ratio_axis = VxUISprite::RESIZE_RATIO_X;
    s->resize(100, 100);
    EXPECT_EQ(keyOf(*s), "assets/gfx/box.png_200x100");
}

TEST_F(UISpriteTest, TheResizePointStaysInPlace) {
    auto s = makeRef<VxUISprite>(100, 100, String("assets/gfx/box.png"));
    auto corner = makeRef<VxPoint>(1, 1);
    EXPECT_EQ(s->set_resize_point(corner)->x, 1);
    EXPECT_NE(s->resize_point, corner) << "the sprite keeps a copy";
    s->set_resize_point(nullptr);
    EXPECT_DOUBLE_EQ(s->resize_point->x, 1) << "null keeps the point";
    // The point is a share of the size, and (1, 1) is the bottom right corner. The sprite grows by
    // 32 and 16, so it moves to 100 - 32 = 68 and 100 - 16 = 84, and the corner stays at (132,
    // 132).
    s->resize(64, 48);
    EXPECT_DOUBLE_EQ(s->x, 68);
    EXPECT_DOUBLE_EQ(s->y, 84);

    // Without a source nothing is scaled, so nothing moves.
    auto plain = makeRef<VxUISprite>(10, 10);
    plain->makeGraphic(20, 20);
    plain->set_resize_point(corner);
    plain->resize(80, 80);
    EXPECT_DOUBLE_EQ(plain->width, 20);
    EXPECT_DOUBLE_EQ(plain->x, 10);
    EXPECT_EQ(plain->get_originalKey(), "") << "makeGraphic is not loadGraphic";
}

TEST_F(UISpriteTest, ClassAndMembersByName) {
    auto s = makeRef<VxUISprite>();
    const VxPropertyRegistry& r = s->propertyRegistry();
    EXPECT_EQ(r.className(), "vexel.addons.ui.VxUISprite");
    r.set(s->propertySelf(), "name", String("logo"));
    EXPECT_EQ(s->name, "logo");
    EXPECT_EQ(r.get<Float>(s->propertySelf(), "RESIZE_RATIO_X"), 0);
    r.call(s->propertySelf(), "recycle");
    EXPECT_TRUE(s->recycled);
    // The key can be read through its getter but not written by name: the attempt has to raise an
    // error.
    EXPECT_NE(errorOf([&] { r.set(s->propertySelf(), "_originalKey", String("x")); }), "");
    EXPECT_EQ(U::fsx(String("assets/gfx/box.png"))->get_originalKey(), "assets/gfx/box.png");
    EXPECT_EQ(U::fs(String("assets/gfx/box.png"))->frameWidth, 32);
}

class UITextTest : public UITest {};

// The picture height of a copy of the text at another font size.
Int pictureHeightAt(const VxUIText& model, Int size) {
    auto t = makeRef<VxUIText>(0, 0, model.get_fieldWidth(), model.text, size);
    t->setFormat(model.get_font(), size);
    t->set_fieldWidth(model.get_fieldWidth());
    // Redraws at once, so the height read next belongs to the size just set.
    t->regenGraphic();
    return t->get_graphic()->height;
}

// The two directions stop differently. Growing ends at the first size that reaches the box height
// and may overshoot it; shrinking ends at the first size that no longer exceeds it. Drawing the
// text one size back in each direction proves that the search took no extra step.
TEST_F(UITextTest, ResizeFitsTheFontToTheHeight) {
    auto t = makeRef<VxUIText>(0, 0, 0, String("Fit"), 8);
    t->resize(100, 40);
    const Int grown = t->get_size();
    EXPECT_GT(grown, 8);
    EXPECT_GE(t->get_graphic()->height, 40) << "grown until the text is as tall as the box";
    EXPECT_LT(pictureHeightAt(*t, grown - 1), 40) << "and not a step further";
    // The sprite reports the size of the box, whatever height the picture ended up with.
    EXPECT_DOUBLE_EQ(t->width, 100);
    EXPECT_DOUBLE_EQ(t->height, 40);

    t->resize(100, 20);
    const Int shrunk = t->get_size();
    EXPECT_LT(shrunk, grown);
    EXPECT_LE(t->get_graphic()->height, 20) << "shrunk until the text fits";
    EXPECT_GT(pictureHeightAt(*t, shrunk + 1), 20);
    EXPECT_DOUBLE_EQ(t->height, 20);

    // The minimum height is at least 1 and takes the place of a smaller box.
    EXPECT_DOUBLE_EQ(t->set_minimumHeight(-3), 1);
    // From here a box of 10 counts as one of 30.
    t->set_minimumHeight(30);
    t->resize(100, 10);
    EXPECT_DOUBLE_EQ(t->height, 30);
}

TEST_F(UITextTest, GrowingStopsBeforeTheTextWraps) {
    auto t = makeRef<VxUIText>(0, 0, 60, String("two words"), 8);
    const Int lines = t->textField->get_numLines();
    t->resize(60, 200);
    EXPECT_EQ(t->textField->get_numLines(), lines);
    EXPECT_LT(t->get_graphic()->height, 200) << "the box is taller than one line can be";
    // One size larger breaks the text into more lines at the same width, so the size reached is
    // the largest that keeps the line count.
    auto bigger = makeRef<VxUIText>(0, 0, 60, String("two words"), t->get_size() + 1);
    EXPECT_GT(bigger->textField->get_numLines(), lines);
}

TEST_F(UITextTest, ACloneCopiesTheLookAndTheText) {
    auto t = makeRef<VxUIText>(5, 5, 120, String("Right"), 12);
    t->setFormat(std::nullopt, 12, VxColor(0xFF336699u), String("right"));
    t->set_borderStyle(VxTextBorderStyle::OUTLINE);
    t->set_borderColor(VxColor(0xFF112233u));
    t->set_borderSize(2);
    t->name = "caption";
    t->set_params(VxUIParams{VxUIValue(3)});
    Ref<VxSprite> copy = t->clone();
    auto* c = dynamic_cast<VxUIText*>(copy.get());
    ASSERT_TRUE(c);
    EXPECT_EQ(c->text, "Right");
    EXPECT_EQ(c->get_alignment(), "right");
    EXPECT_EQ(c->borderStyle, VxTextBorderStyle::OUTLINE);
    EXPECT_EQ(c->borderColor.value, 0xFF112233u);
    EXPECT_DOUBLE_EQ(c->borderSize, 2);
    EXPECT_EQ(c->get_size(), 12);
    // Only red, green and blue are compared; the alpha byte is masked off.
    EXPECT_EQ(c->color.value & 0xFFFFFFu, 0x336699u);
    EXPECT_EQ(c->get_font(), FontFixer::fix(t->get_font()));
    EXPECT_EQ(c->name, "") << "names and parameters stay with the original";
    EXPECT_FALSE(c->get_params());
    EXPECT_TRUE(c->broadcastToVxUI);
}

TEST_F(UITextTest, ParametersByName) {
    auto t = makeRef<VxUIText>();
    const VxPropertyRegistry& r = t->propertyRegistry();
    EXPECT_EQ(r.className(), "vexel.addons.ui.VxUIText");
    r.setList(t->propertySelf(), "params", std::vector<VxValue>{VxValue(1), VxValue(String("two"))});
    ASSERT_TRUE(t->get_params());
    EXPECT_EQ((*t->get_params())[1].as<String>(), "two");
    EXPECT_EQ(r.getList(t->propertySelf(), "params").size(), 2u);
    // Writing by name goes through the setter's lower limit, so 0 is stored as 1.
    r.set(t->propertySelf(), "minimumHeight", 0.0);
    EXPECT_DOUBLE_EQ(t->get_minimumHeight(), 1);
    // An absent list clears the parameters, so the getter has nothing to return, rather than an
    // empty list.
    r.setList(t->propertySelf(), "params", std::nullopt);
    EXPECT_FALSE(t->get_params());
}

}  // namespace
}  // namespace vexel::test
