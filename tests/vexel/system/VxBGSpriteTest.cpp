/*
 * Tests a backdrop sprite whose graphic is one pixel, stretched at draw time over whatever the
 * camera shows, and the substate that takes its background colour from such a pixel. Pixel,
 * transform and draw stack are read back from the fixture's camera.
 */
#include <gtest/gtest.h>

#include "vexel/VxDrawTest.h"
#include "vexel/VxSubState.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/system/VxBGSprite.h"

using namespace vexel;

namespace {
class BGSpriteTest : public test::DrawTest {};
}  // namespace

TEST_F(BGSpriteTest, EachOneHasItsOwnPixel) {
    auto a = makeRef<VxBGSprite>(), b = makeRef<VxBGSprite>();
    ASSERT_NE(a->get_graphic(), nullptr);
    EXPECT_NE(a->get_graphic(), b->get_graphic());
    EXPECT_EQ(a->get_graphic()->key->rfind("bg_graphic_", 0), 0u);
    EXPECT_NE(*a->get_graphic()->key, *b->get_graphic()->key);
    a->get_pixels()->setPixel32(0, 0, 0xFF00FF00u);
    EXPECT_EQ(b->get_pixels()->getPixel32(0, 0), 0xFFFFFFFFu);
    EXPECT_DOUBLE_EQ(a->scrollFactor->x, 0);
}

TEST_F(BGSpriteTest, CoversTheViewOfEveryDrawnCamera) {
    auto bg = makeRef<VxBGSprite>();
    bg->setPosition(500, 500);  // position and scroll play no part
    cam->scroll->set(77, 77);
    struct Case {
        Float zoom;
        // Scale and offset of the stretched pixel for a 1280 by 720 camera. At zoom 2 the view is
        // 1280 / 2 = 640 wide and starts at (1280 - 640) / 2 = 320; at zoom 0.5 it is 2560 wide
        // and starts at -640.
        std::vector<Float> matrix;
    };
    // Zoomed in, the view starts at the margins: it is covered, not the canvas's top left.
    for (const Case& c : {Case{1, {1280, 0, 0, 720, 0, 0}}, Case{2, {640, 0, 0, 360, 320, 180}},
                          Case{0.5, {2560, 0, 0, 1440, -640, -360}}}) {
        cam->set_zoom(c.zoom);
        cam->clearDrawStack();
        bg->draw();
        EXPECT_EQ(onlyTransform(*cam), c.matrix) << c.zoom;
    }
    cam->clearDrawStack();
    cam->set_visible(false);
    bg->draw();
    EXPECT_TRUE(items(*cam).empty());
    cam->set_visible(true);
    cam->exists = false;
    bg->draw();
    EXPECT_TRUE(items(*cam).empty());
    cam->exists = true;
}

TEST_F(BGSpriteTest, ASubStatesColourIsThePixelOfItsBackground) {
    auto sub = makeRef<VxSubState>(VxColor(0x80FF0000u));
    // The second colour shows that a change after construction reaches the pixel too.
    for (uint32_t color : {0x80FF0000u, 0xFF0000FFu}) {
        sub->set_bgColor(VxColor(color));
        cam->clearDrawStack();
        sub->draw();
        ASSERT_EQ(items(*cam).size(), 1u);
        EXPECT_EQ(items(*cam)[0]->graphics->bitmap->getPixel32(0, 0), color);
    }
    sub->destroy();
}
