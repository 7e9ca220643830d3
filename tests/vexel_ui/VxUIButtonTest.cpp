/*
 * The tests build label buttons and sprite buttons in code and check skins, labels, per-state
 * styles, stamped icons, cloning and the static label setter. Each test first makes its own
 * WidgetEngine. Tests that need pointer states add the button to the state, move or click the
 * mouse and then step or read the recorded event names. The others read properties and bitmap
 * pixels straight after the call, because skinning, stamping and centring take effect without a
 * step.
 */
#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "vexel/addons/ui/ButtonLabelStyle.h"
#include "vexel/addons/ui/U.h"
#include "vexel/addons/ui/VxUIButton.h"
#include "vexel/addons/ui/VxUISpriteButton.h"
#include "vexel/group/VxTypedSpriteGroup.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel::test {
namespace {

// A one-colour sprite. Its size feeds the centring sums in the group tests, and its colour is what
// the icon test looks for in the stamped skin.
Ref<VxSprite> block(Int w, Int h, uint32_t colour = 0xFFFFFFFFu) {
    auto s = makeRef<VxSprite>();
    s->makeGraphic(w, h, colour, true);
    return s;
}

TEST(UIButton, ADefaultButtonHasTheDefaultSkinAndACentredDarkLabel) {
    WidgetEngine t;
    Ref<VxUIButton> b = VxUIButton::create(100, 100, String("OK"));
    t.state().add(b);
    t.step();
    EXPECT_DOUBLE_EQ(b->width, 80);
    EXPECT_DOUBLE_EQ(b->height, 20);
    EXPECT_EQ(b->numFrames, 3);
    Ref<VxUIText> label = b->getLabel();
    ASSERT_TRUE(label);
    EXPECT_DOUBLE_EQ(label->get_fieldWidth(), 80);
    EXPECT_EQ(label->get_size(), 8);
    // The mask drops the alpha byte, so only red, green and blue are compared.
    EXPECT_EQ(label->color.value & 0xFFFFFFu, 0x333333u);
    EXPECT_EQ(label->get_alignment(), "center");
    EXPECT_DOUBLE_EQ(label->x, 100) << "centred by its 80-wide field";
    // The label is centred in the 20-high button and rounded to a whole pixel: a label 13 high
    // would give 100 + 3.5 + 0.5 = 104.
    EXPECT_DOUBLE_EQ(label->y, num::toInt(100 + (20 - label->get_height()) / 2 + 0.5));
    t.click(140, 110);
    // The point (140, 110) lies inside the button, which spans 100 to 180 across and 100 to 120
    // down. One click there reports over, down and click, in that order.
    EXPECT_EQ(t.state().takeNames(), "over_button down_button click_button");

    EXPECT_EQ(VxClass::of(*b).name(), "vexel.addons.ui.VxUIButton");
    EXPECT_FALSE(VxUIButton::create(0, 0)->getLabel());
}

TEST(UIButton, WithoutTheDefaultSkinABlankOrNoPicture) {
    WidgetEngine t;
    // With both trailing flags off no picture is made at all, so the size stays 0 even though the
    // button has a label.
    Ref<VxUIButton> bare = VxUIButton::create(0, 0, String("x"), nullptr, false, false);
    EXPECT_FALSE(bare->get_graphic());
    EXPECT_DOUBLE_EQ(bare->width, 0);
    EXPECT_DOUBLE_EQ(bare->height, 0);

    Ref<VxUIButton> blank = VxUIButton::create(0, 0, std::nullopt, nullptr, false, true);
    ASSERT_TRUE(blank->get_graphic());
    EXPECT_EQ(blank->get_graphic()->width, 80);
    // Three 20-high frames are stacked in one 80-wide bitmap, hence 3 * 20 = 60. The pixel probed
    // below, (40, 30), is the middle of the second frame, and 0 means fully transparent.
    EXPECT_EQ(blank->get_graphic()->height, 60);
    EXPECT_EQ(blank->numFrames, 3);
    EXPECT_EQ(blank->get_graphic()->bitmap->getPixel32(40, 30), 0u);
    // Resized, a blank skin stays blank.
    blank->resize(50, 10);
    EXPECT_EQ(blank->get_graphic()->width, 50);
    EXPECT_EQ(blank->get_graphic()->bitmap->getPixel32(25, 5), 0u);
}

TEST(UIButton, LabelStylesApplyPerState) {
    WidgetEngine t;
    Ref<VxUIButton> b = VxUIButton::create(100, 100, String("Go"));
    t.state().add(b);
    // Only the hover style has a colour and a border. The up style set next is empty, which shows
    // what a style without values resets and what it leaves alone on the way back.
    b->over_style =
        makeRef<ButtonLabelStyle>(nullptr, std::nullopt, VxColor(0xFF00FF00u),
                                  makeRef<BorderDef>(VxTextBorderStyle::OUTLINE, VxColor(0xFF0000FFu), 2));
    b->up_style = makeRef<ButtonLabelStyle>();
    t.moveMouse(140, 110);
    t.step();
    Ref<VxUIText> label = b->getLabel();
    EXPECT_EQ(label->color.value & 0xFFFFFFu, 0x00FF00u);
    EXPECT_EQ(label->borderStyle, VxTextBorderStyle::OUTLINE);
    EXPECT_DOUBLE_EQ(label->borderSize, 2);
    t.moveMouse(10, 10);
    t.step();
    // Black differs from the 0x333333 a default label starts with, so this also proves that the
    // empty style was applied and not skipped.
    EXPECT_EQ(label->color.value & 0xFFFFFFu, 0u) << "a style without a colour turns the label black";
    EXPECT_EQ(label->borderStyle, VxTextBorderStyle::OUTLINE) << "a style without a border leaves it";

    Ref<VxUIButton> none = VxUIButton::create();
    // The call hands back the label it formatted, or null when the button has none, so callers
    // must check before using the result.
    EXPECT_EQ(none->setLabelFormat(), nullptr);
    EXPECT_EQ(b->setLabelFormat(std::nullopt, 12), label.get());
    EXPECT_EQ(label->get_size(), 12);
}

TEST(UIButton, IconsAreStampedOnEveryFrameAndTakenOffAgain) {
    WidgetEngine t;
    Ref<VxUIButton> b = VxUIButton::create();
    const String skin = *b->get_graphic()->key;
    // A copy taken before the icon goes on; later pixels are compared with it to tell skin from
    // stamp.
    Ref<BitmapData> clean = b->get_graphic()->bitmap->clone();
    Ref<VxSprite> icon = block(16, 16, 0xFFFF0000u);
    b->addIcon(icon.get());
    // The stamped picture has a key of its own, made from the skin's key and the icon's, so it is
    // told apart from the plain skin.
    EXPECT_EQ(*b->get_graphic()->key, skin + ",icon:" + *icon->get_graphic()->key);
    // A 16 by 16 icon on an 80 by 20 frame is centred at (32, 2). Frames start at y 0, 20 and 40,
    // so the stamps start at y 2, 22 and, with the third frame's extra pixel, 43. The last probe,
    // (47, 58), is the bottom right pixel of the third stamp.
    const BitmapData& stamped = *b->get_graphic()->bitmap;
    // The typed button's label offsets (0, 0), (0, 0) and (0, 1) move each stamp.
    for (auto [x, y] : {std::pair{32, 2}, std::pair{32, 22}, std::pair{32, 43}, std::pair{47, 58}})
        EXPECT_EQ(stamped.getPixel32(x, y), 0xFFFF0000u) << x << "," << y;
    // One pixel above the lowered third stamp and one pixel left of the first, the skin must show
    // unchanged.
    EXPECT_EQ(stamped.getPixel32(32, 42), clean->getPixel32(32, 42));
    EXPECT_EQ(stamped.getPixel32(31, 2), clean->getPixel32(31, 2));

    b->removeIcon();
    EXPECT_EQ(b->get_graphic()->bitmap->getPixel32(32, 22), clean->getPixel32(32, 22));
    b->changeIcon(icon.get());
    EXPECT_EQ(b->get_graphic()->bitmap->getPixel32(32, 22), 0xFFFF0000u);
}

TEST(UIButton, ACloneTakesSkinAndStyleButNotTheToggle) {
    WidgetEngine t;
    Ref<VxUIButton> b = VxUIButton::create(0, 0, String("Twin"));
    b->loadGraphicSlice9(std::nullopt, 80, 20, std::nullopt, 0, -1, true);
    b->up_style = makeRef<ButtonLabelStyle>();
    b->over_color = VxColor(0xFF123456u);
    Ref<VxSprite> copy = b->clone();
    // The clone comes back as a plain sprite reference. The cast pointer owns nothing, so copy
    // must stay alive while c is used.
    auto* c = dynamic_cast<VxUIButton*>(copy.get());
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->has_toggle);
    EXPECT_EQ(c->get_graphic(), b->get_graphic()) << "the default toggle skin is shared, not rebuilt";
    EXPECT_EQ(c->getLabel()->text, "Twin");
    EXPECT_EQ(c->up_style, b->up_style);
    EXPECT_EQ(c->over_color->value, 0xFF123456u);
    c->set_toggled(true);
    EXPECT_EQ(c->animation->get_name(), "normal") << "a plain button shows only the normal frames";
}

TEST(UISpriteButton, AGroupLabelIsCentredOnItself) {
    WidgetEngine t;
    auto group = makeRef<VxSpriteGroup>();
    Ref<VxSprite> narrow = block(10, 10), wide = block(30, 10);
    group->add(narrow);
    group->add(wide);
    Ref<VxUISpriteButton> b = VxUISpriteButton::create(0, 0, group);
    EXPECT_EQ(b->up_color->value, 0xFFFFFFFFu);
    EXPECT_EQ(b->frameWidth, 80) << "the engine's button image until skinned";
    // The widest member sets the group's width of 30, so the narrow one moves to (30 - 10) / 2 =
    // 10 and the wide one stays at 0.
    b->autoCenterLabel();
    EXPECT_DOUBLE_EQ(wide->x, 0);
    EXPECT_DOUBLE_EQ(narrow->x, 10);
    b->resize(100, 40);
    // The 30-wide group in a 100-wide button leaves (100 - 30) / 2 = 35 on each side.
    EXPECT_DOUBLE_EQ(b->getCenterLabelOffset()->x, 35);
    EXPECT_EQ(VxClass::of(*b).name(), "vexel.addons.ui.VxUISpriteButton");
}

TEST(UISpriteButton, TheButtonLabelSetterFindsTheText) {
    WidgetEngine t;
    Ref<VxUIButton> text = VxUIButton::create(0, 0, String("old"));
    U::setButtonLabel(text.get(), "new");
    EXPECT_EQ(text->getLabel()->text, "new");
    // A null button is accepted and nothing happens.
    U::setButtonLabel(nullptr, "nothing");

    auto group = makeRef<VxSpriteGroup>();
    group->add(block(4, 4));
    Ref<VxUISpriteButton> sprites = VxUISpriteButton::create(0, 0, group);
    // The group holds no text yet, so there is nothing to set. Once two texts are added, only the
    // first one found changes, even though a plain sprite comes before it.
    U::setButtonLabel(sprites.get(), "ignored");
    auto first = makeRef<VxText>(0, 0, 0, String("a"));
    auto second = makeRef<VxText>(0, 0, 0, String("b"));
    group->add(first);
    group->add(second);
    U::setButtonLabel(sprites.get(), "first");
    EXPECT_EQ(first->text, "first");
    EXPECT_EQ(second->text, "b");

    Ref<VxUISpriteButton> plain = VxUISpriteButton::create(0, 0, block(4, 4));
    U::setButtonLabel(plain.get(), "no group");
    // The same setter called by name, with no instance and with the button wrapped as a sprite
    // value. It has no result, which arrives as a null value.
    VxValue r =
        U::classStatics().call(nullptr, "setButtonLabel",
                               {VxValue(VxPropertyTraits<VxSprite>::target(text.get())), String("by name")});
    EXPECT_TRUE(r.isNull());
    EXPECT_EQ(text->getLabel()->text, "by name");
}

}  // namespace
}  // namespace vexel::test
