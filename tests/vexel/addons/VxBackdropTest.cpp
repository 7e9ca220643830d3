/*
 * Checks how a backdrop repeats one tile over the game area: how many tiles it lays out and how
 * far apart, where the first one lands, what it queues on the camera and how it counts uses of its
 * graphic. The tests read the tile list through a helper or look at the camera's draw stack after
 * draw, while the last one selects the blitting renderer and reads pixels instead. The expected
 * numbers rest on a 1280 x 720 game area and mostly on a 300 x 200 tile.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/display/BitmapData.h"
#include "vexel/VxCamera.h"
#include "vexel/VxDrawTest.h"
#include "vexel/addons/display/VxBackdrop.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxFrame.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"

using namespace vexel;
using vexel::test::solid;

namespace {

class BackdropTest : public test::DrawTest {
protected:
    // Distinct x and y offsets of the tile list.
    static std::vector<Float> column(const VxBackdrop& b, int axis) {
        std::vector<Float> v;
        // The list is flat, x and y by turns, so starting at 0 or 1 and stepping by 2 picks out
        // one axis.
        for (size_t i = axis; i < b.get_tileInfo().size(); i += 2) v.push_back(b.get_tileInfo()[i]);
        // unique drops only neighbouring duplicates, so the values must be sorted first.
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end()), v.end());
        return v;
    }
    // The order differs from the constructor's: here repetition and spacing come first and the
    // scroll factors last.
    Ref<VxBackdrop> make(Int w, Int h, Bool repeatX = true, Bool repeatY = true, Int spaceX = 0,
                         Int spaceY = 0, Float scrollX = 1, Float scrollY = 1) {
        return makeRef<VxBackdrop>(VxGraphicAsset(solid(w, h, 0xFF2040FFu)), scrollX, scrollY, repeatX,
                                   repeatY, spaceX, spaceY);
    }
};

}  // namespace

TEST_F(BackdropTest, TilesCoverTheGameAreaPlusOneStep) {
    Ref<VxBackdrop> b = make(300, 200);
    // Across, 1280 + 300 = 1580 needs 6 steps of 300; down, 720 + 200 = 920 needs 5 steps of 200;
    // 6 x 5 = 30.
    EXPECT_EQ(b->get_numTiles(), 30);
    EXPECT_EQ(column(*b, 0), (std::vector<Float>{0, 300, 600, 900, 1200, 1500}));
    EXPECT_EQ(column(*b, 1), (std::vector<Float>{0, 200, 400, 600, 800}));
    EXPECT_EQ(b->width, 1580);
    EXPECT_EQ(b->height, 920);

    Ref<VxBackdrop> row = make(300, 200, true, false);
    EXPECT_EQ(row->get_numTiles(), 6);
    EXPECT_EQ(column(*row, 1), (std::vector<Float>{0}));

    Ref<VxBackdrop> spaced = make(300, 200, true, true, 10, 0);
    // The step is the tile width plus the spacing, 300 + 10, and the second column starts one step
    // along.
    EXPECT_EQ(spaced->get_scrollW(), 310);
    EXPECT_EQ(column(*spaced, 0).at(1), 310);
}

TEST_F(BackdropTest, ScaleAndGameResizeRebuildTheTiling) {
    Ref<VxBackdrop> b = make(300, 200);
    b->scale->set(2, 2);
    // Steps of 600 over 600 + 1280 and of 400 over 400 + 720.
    EXPECT_EQ(column(*b, 0), (std::vector<Float>{0, 600, 1200, 1800}));
    EXPECT_EQ(column(*b, 1), (std::vector<Float>{0, 400, 800}));
    // Changing one component alone must also rebuild the list, back to the 6 columns of the
    // unscaled width.
    b->scale->set_x(1);
    EXPECT_EQ(column(*b, 0).size(), 6u);

    // The size is held in statics, so it is saved here and put back by hand.
    const Int oldW = VxG::width, oldH = VxG::height;
    VxG::width = 320;
    VxG::height = 200;
    VxG::signals->gameResized.dispatch(320, 200);
    // 320 + 300 = 620 needs 3 steps of 300. The dispatched signal is what tells the backdrop about
    // the new size.
    EXPECT_EQ(column(*b, 0), (std::vector<Float>{0, 300, 600}));
    VxG::width = oldW;
    VxG::height = oldH;

    // Once destroyed it no longer listens.
    b->destroy();
    VxG::signals->gameResized.dispatch(1280, 720);
    EXPECT_EQ(b->get_numTiles(), 0);
}

TEST_F(BackdropTest, TheFirstTileStartsInTheStepBeforeTheOrigin) {
    struct Case {
        Float x;
        Float scrollX;
        Float camScroll;
        Float expected;
    };
    const Case cases[] = {{1000, 0, 0, -200}, {-50, 0, 0, -50},  {0, 0, 0, 0},
                          {300, 1, 0, 0},     {0, 1, 450, -150}, {0, 0.5, 450, -225}};
    // The offset is wrapped into the range above -300 up to and including 0. For example, x = 1000
    // leaves 100 after whole steps and goes back one step to -200; a camera scroll of 450 at
    // factor 0.5 gives -225, already in range.
    for (const Case& c : cases) {
        Ref<VxBackdrop> b = make(300, 200, true, true, 0, 0, c.scrollX, 1);
        b->x = c.x;
        cam->scroll->x = c.camScroll;
        cam->clearDrawStack();
        b->draw();
        EXPECT_DOUBLE_EQ(b->get_drawOffset().x, c.expected) << c.x << " " << c.scrollX << " " << c.camScroll;
        // The camera is shared by all cases, so its scroll is cleared before the next one.
        cam->scroll->x = 0;
    }

    // Without repetition the position is used unwrapped.
    Ref<VxBackdrop> once = make(300, 200, false, false);
    once->x = 1000;
    once->draw();
    EXPECT_DOUBLE_EQ(once->get_drawOffset().x, 1000);
    EXPECT_EQ(once->get_numTiles(), 1);
}

TEST_F(BackdropTest, OneBatchHoldsAQuadPerTileAtItsOffset) {
    Ref<VxBackdrop> b = make(300, 200);
    // Off, so that the matrix holds the plain scale of exactly 1.
    b->useScaleHack = false;
    b->x = 1000;
    // Takes the camera's scroll out of the result, leaving x = 1000 to wrap to -200.
    b->scrollFactor->set(0, 0);
    cam->clearDrawStack();
    b->draw();
    auto all = items(*cam);
    ASSERT_EQ(all.size(), 1u);
    VxDrawQuadsItem* q = quads(all[0]);
    ASSERT_NE(q, nullptr);
    // Six matrix numbers for each of the 30 tiles.
    ASSERT_EQ(q->transforms.size(), 30u * 6);
    // The first quad is the first tile at (-200, 0): matrix a, b, c, d, tx, ty.
    EXPECT_DOUBLE_EQ(q->transforms[0], 1);
    EXPECT_DOUBLE_EQ(q->transforms[4], -200);
    EXPECT_DOUBLE_EQ(q->transforms[5], 0);
    // tx of the second quad: one step of 300 on from -200.
    EXPECT_DOUBLE_EQ(q->transforms[6 + 4], 100);

    // The scale hack widens each tile by one screen pixel.
    b->useScaleHack = true;
    cam->clearDrawStack();
    b->draw();
    // A scale of 301/300 draws the 300-pixel tile 301 pixels wide.
    EXPECT_DOUBLE_EQ(quads(items(*cam)[0])->transforms[0], 1 + 1.0 / 300);
}

TEST_F(BackdropTest, HoldsOneUseOfItsTileGraphic) {
    Ref<VxBackdrop> b = make(300, 200);
    // The frame's link to its graphic has to be locked. Holding the result lets the count be read
    // after the backdrop has let the graphic go.
    Ref<VxGraphic> first = b->get_tileFrame()->parent.lock();
    ASSERT_TRUE(first);
    const Int firstUses = first->get_useCount();
    b->loadGraphic(VxGraphicAsset(solid(64, 64, 0xFF00FF00u)));
    Ref<VxGraphic> second = b->get_tileFrame()->parent.lock();
    // Loading another graphic must give back the use of the old one, and destroy below must do the
    // same for the new one.
    EXPECT_EQ(first->get_useCount(), firstUses - 1);
    EXPECT_EQ(second->get_useCount(), 1);
    b->destroy();
    EXPECT_EQ(second->get_useCount(), 0);
}

TEST_F(BackdropTest, AZeroStepBuildsNoTilesAndDrawsNothing) {
    Ref<VxBackdrop> b = make(300, 200);
    // With a step of 0 no number of tiles could span the area, so the list must come out empty.
    b->scale->set(0, 0);
    EXPECT_EQ(b->get_numTiles(), 0);
    cam->clearDrawStack();
    b->draw();
    EXPECT_TRUE(items(*cam).empty());

    // Built without a graphic, so draw has to cope with having no tile at all.
    Ref<VxBackdrop> empty = makeRef<VxBackdrop>();
    empty->draw();
    EXPECT_EQ(empty->get_numTiles(), 0);
}

TEST(BackdropBlit, BakesTheRepeatedImageWithItsSpacingOnce) {
    test::VxTestEngine engine;
    // Set before start, so that the engine comes up with it; the assertion below stops the test if
    // blitting was not chosen.
    engine.app.stage().renderContextType = "software";
    engine.start();
    ASSERT_TRUE(VxG::renderBlit());
    Ref<VxCamera> cam = VxG::get_camera();
    cam->bgColor = VxColor(0xFF000000u);
    auto b = makeRef<VxBackdrop>(VxGraphicAsset(solid(30, 20, 0xFFFF0000u)), 1, 1, true, false, 10, 0);
    Ref<platform::BitmapData> baked = b->get_pixels();
    ASSERT_TRUE(baked);
    // One step of 30 + 10 plus the game width. The height stays that of one tile, because there is
    // no vertical repetition.
    EXPECT_EQ(baked->get_width(), 40 + 1280);
    EXPECT_EQ(baked->get_height(), 20);
    EXPECT_EQ(baked->getPixel32(0, 0), 0xFFFF0000u);
    EXPECT_EQ(baked->getPixel32(29, 19), 0xFFFF0000u);
    EXPECT_EQ(baked->getPixel32(30, 0), 0u);  // the spacing
    EXPECT_EQ(baked->getPixel32(40, 0), 0xFFFF0000u);

    b->x = 15;
    // An opaque black ground, so that the transparent gaps show up as black.
    cam->fill(0xFF000000u, false);
    b->draw();
    // The first copy starts at 15 - 40: columns 0..4 red, 5..14 the gap, 15.. red again.
    EXPECT_EQ(cam->buffer->getPixel32(2, 5), 0xFFFF0000u);
    EXPECT_EQ(cam->buffer->getPixel32(10, 5), 0xFF000000u);
    EXPECT_EQ(cam->buffer->getPixel32(20, 5), 0xFFFF0000u);
    // Row 25 lies below the single 20-pixel row of tiles.
    EXPECT_EQ(cam->buffer->getPixel32(20, 25), 0xFF000000u);
}
