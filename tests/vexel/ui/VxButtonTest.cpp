/*
 * Checks the caption side of the two ready-made buttons: one carries a text object as its label,
 * the other a sprite into which the caption has been rendered. Buttons are built through create(),
 * and the tests then read the label's position, width and alpha, which the button derives from its
 * own position, graphic and status. Each test starts with a ButtonTestEngine, since the objects
 * need a running engine.
 */
#include <gtest/gtest.h>

#include "vexel/graphics/VxGraphic.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/ui/ButtonTestEngine.h"
#include "vexel/ui/VxButton.h"
#include "vexel/ui/VxSpriteButton.h"
#include "vexel/util/VxPropertyRegistry.h"

using namespace vexel;
using test::ButtonTestEngine;

TEST(VxButton, ACaptionIsACentredTextThatSinksWhenPressed) {
    ButtonTestEngine t;
    Ref<VxButton> b = VxButton::create(0, 0, String("OK"));
    const Ref<VxText>& label = b->get_label();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "OK");
    EXPECT_DOUBLE_EQ(label->get_fieldWidth(), 80);
    EXPECT_EQ(label->get_size(), 8);
    EXPECT_EQ(label->get_alignment(), "center");
    EXPECT_EQ(label->get_defaultFormat()->color, std::optional<uint32_t>(0x333333u));
    // The label sits at an offset of (-1, 3) from the button, which is at the origin here.
    EXPECT_DOUBLE_EQ(label->x, -1);
    EXPECT_DOUBLE_EQ(label->y, 3);
    EXPECT_DOUBLE_EQ(label->alpha, 0.8);
    // This compares the references: label and button share one point object, not two equal ones.
    EXPECT_EQ(label->scrollFactor, b->scrollFactor);
    b->set_status(VxButton::PRESSED);
    // The status alone changes the alpha. The label's position is worked out when the button is
    // moved, so y is set again, to the same 0, to bring the pressed offset into effect: 3 + 1 = 4.
    b->set_y(0);
    EXPECT_DOUBLE_EQ(label->y, 4);
    EXPECT_DOUBLE_EQ(label->alpha, 0.5);
    EXPECT_EQ(VxClass::of(*b).name(), "vexel.ui.VxButton");
    EXPECT_EQ(vxCall(*b, "get_text").as<String>(), "OK");
}

TEST(VxButton, TheTextMakesTheLabelOnceAndThenChangesIt) {
    ButtonTestEngine t;
    Ref<VxButton> b = VxButton::create();
    EXPECT_EQ(b->get_label(), nullptr);
    EXPECT_EQ(b->get_text(), std::nullopt);
    EXPECT_EQ(b->set_text("one"), "one");
    Ref<VxText> first = b->get_label();
    ASSERT_NE(first, nullptr);
    b->set_text("two");
    // Changing the text keeps the label object, so references to it and any formatting set on it
    // stay valid.
    EXPECT_EQ(b->get_label(), first);
    EXPECT_EQ(b->get_text(), std::optional<String>("two"));

    // An empty caption is still a caption.
    EXPECT_NE(VxButton::create(0, 0, String(""))->get_label(), nullptr);
}

TEST(VxButton, ANewGraphicWidensTheCaption) {
    ButtonTestEngine t;
    Ref<VxButton> b = VxButton::create(0, 0, String("wide"));
    // The sheet of 150 by 60 is cut into frames of 150 by 20, and the caption's field follows the
    // frame width from 80 to 150, which keeps the text centred.
    b->loadGraphic(makeRef<platform::BitmapData>(150, 60, true, 0xFF808080u), true, 150, 20);
    EXPECT_EQ(b->get_label()->frameWidth, 150);
    EXPECT_DOUBLE_EQ(b->get_label()->get_fieldWidth(), 150);
}

TEST(VxSpriteButton, ASpriteLabelOrARenderedCaption) {
    ButtonTestEngine t;
    Ref<VxSpriteButton> b = VxSpriteButton::create(10, 20);
    EXPECT_EQ(b->get_label(), nullptr);
    // Without a text no label is made, but the button is still returned, so calls can be chained
    // either way.
    EXPECT_EQ(b->createTextLabel(std::nullopt), b.get());
    EXPECT_EQ(b->get_label(), nullptr);

    b->createTextLabel(String("Go"));
    const Ref<VxSprite>& label = b->get_label();
    ASSERT_NE(label, nullptr);
    // The sprite label's offset is (-1, 4), which gives 10 - 1 = 9 and 20 + 4 = 24.
    EXPECT_DOUBLE_EQ(label->x, 9);
    EXPECT_DOUBLE_EQ(label->y, 24);
    EXPECT_EQ(label->frameWidth, 80);
    ASSERT_NE(label->get_graphic(), nullptr);
    // The rendered caption is registered in the bitmap cache under its own key.
    EXPECT_EQ(VxG::bitmap->get(*label->get_graphic()->key), label->get_graphic());
    // Some caption pixels are drawn.
    bool inked = false;
    const platform::BitmapData& pixels = *label->get_graphic()->bitmap;
    // The top byte of a pixel is its alpha. The search ends at the first pixel that is not fully
    // transparent.
    for (Int y = 0; y < pixels.get_height() && !inked; ++y)
        for (Int x = 0; x < pixels.get_width() && !inked; ++x) inked = (pixels.getPixel32(x, y) >> 24) != 0;
    EXPECT_TRUE(inked);

    auto sprite = makeRef<VxSprite>();
    Ref<VxSpriteButton> given = VxSpriteButton::create(0, 0, sprite);
    // A sprite handed in is used as it is, not copied, and is moved to the label offset at once.
    EXPECT_EQ(given->get_label(), sprite);
    EXPECT_DOUBLE_EQ(sprite->x, -1);
    EXPECT_DOUBLE_EQ(sprite->y, 4);
    EXPECT_EQ(VxClass::of(*given).name(), "vexel.ui.VxSpriteButton");
}
