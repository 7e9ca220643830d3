/*
 * Checks camera drawing when the engine runs without a GL context and each camera paints into a
 * CPU bitmap. The fixture starts a software engine and takes its main camera. Most tests then lock
 * the cameras, which refills the buffer with opaque black, draw one thing and read single pixels
 * back. The probes sit just inside and just outside the expected edges, so an error of one pixel
 * in the zoom or margin arithmetic shows up. What is read is the buffer itself, before the bitmap
 * that displays it applies any scale.
 */
#include <gtest/gtest.h>

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "support/VxTestEngine.h"
#include "vexel/VxCamera.h"
#include "vexel/VxSprite.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxFrame.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"

using namespace vexel;

namespace {

// An engine without a GL context: every camera blits into its buffer.
class BlitTest : public ::testing::Test {
protected:
    test::VxTestEngine engine;
    Ref<VxCamera> cam;
    void SetUp() override {
        // This has to come before start(), because the renderer is picked while the engine starts;
        // the assertion below stops a test from running against the tile renderer.
        engine.app.stage().renderContextType = "software";
        engine.start();
        ASSERT_TRUE(VxG::renderBlit());
        cam = VxG::get_camera();
        // Opaque black is what lock() fills the buffer with, so 0xFF000000 in the probes below
        // means that nothing was painted there.
        VxG::cameras->set_bgColor(VxColor(0xFF000000u));
    }
    // Takes buffer coordinates, not world ones, and returns the pixel as ARGB.
    uint32_t at(Int x, Int y) const { return cam->buffer->getPixel32(x, y); }
    // The bitmap inside the camera's clipping sprite that shows its buffer.
    platform::Bitmap* shown() const {
        // The path is flash sprite, first child (the clip), first child again (the bitmap). A
        // child of another type yields null, which callers must check before use.
        auto* clip = dynamic_cast<platform::DisplayObjectContainer*>(cam->flashSprite->getChildAt(0));
        return clip ? dynamic_cast<platform::Bitmap*>(clip->getChildAt(0)) : nullptr;
    }
    Ref<platform::BitmapData> square(uint32_t color, Int size = 10) {
        return makeRef<platform::BitmapData>(size, size, true, color);
    }
};

}  // namespace

TEST_F(BlitTest, CamerasOwnABufferShownInTheirClip) {
    ASSERT_NE(cam->buffer, nullptr);
    EXPECT_EQ(cam->buffer->get_width(), 1280);
    EXPECT_EQ(cam->canvas, nullptr);
    EXPECT_TRUE(cam->pixelPerfectRender);
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(shown()->bitmapData, cam->buffer);
    EXPECT_TRUE(shown()->smoothing);
    EXPECT_EQ(cam->screen->get_pixels(), cam->buffer);
}

// At zoom 0.5 the view is 2560 x 1440, so each margin is half the excess and negative: (1280 -
// 2560) / 2 = -640. A world point lands at (x + 640) * 0.5, which puts 100 at 370 across and, with
// the 360 margin, at 230 down. The 10 pixel square therefore covers 370 to 374 by 230 to 234.
TEST_F(BlitTest, ZoomedOutDrawsGoThroughTheBlitMatrix) {
    cam->set_zoom(0.5);
    EXPECT_DOUBLE_EQ(cam->viewMarginX, -640);
    EXPECT_DOUBLE_EQ(cam->viewMarginY, -360);
    VxG::cameras->lock();
    cam->drawPixels(nullptr, square(0xFFFF0000u).get(), VxMatrix(1, 0, 0, 1, 100, 100));
    EXPECT_EQ(at(371, 231), 0xFFFF0000u);
    EXPECT_EQ(at(374, 234), 0xFFFF0000u);  // half the size
    EXPECT_EQ(at(375, 235), 0xFF000000u);
    EXPECT_EQ(at(369, 229), 0xFF000000u);
    Ref<VxPoint> p = VxPoint::get(100, 100);
    cam->transformPoint(p);
    EXPECT_DOUBLE_EQ(p->x, 370);
    EXPECT_DOUBLE_EQ(p->y, 230);
    p->put();
    // The flash bitmap shows the buffer at the initial zoom.
    EXPECT_DOUBLE_EQ(shown()->get_scaleX(), 1);
}

// When zoomed in, the buffer keeps unscaled pixels and the bitmap showing it is scaled by 2.
// Drawing just subtracts the margins of 320 and 180, so (330, 190) lands at (10, 10) and the copy
// to (340, 200) at (20, 20), still 4 pixels wide.
TEST_F(BlitTest, ZoomedInDrawsMoveByTheMarginsAndCopiesKeepWholePixels) {
    cam->set_zoom(2);
    VxG::cameras->lock();
    EXPECT_DOUBLE_EQ(shown()->get_scaleX(), 2);
    cam->drawPixels(nullptr, square(0xFF00FF00u).get(), VxMatrix(1, 0, 0, 1, 330, 190));
    EXPECT_EQ(at(10, 10), 0xFF00FF00u);
    EXPECT_EQ(at(9, 9), 0xFF000000u);
    cam->copyPixels(nullptr, square(0xFF0000FFu, 4).get(), nullptr, platform::Point(340, 200));
    EXPECT_EQ(at(20, 20), 0xFF0000FFu);
    EXPECT_EQ(at(23, 23), 0xFF0000FFu);
    EXPECT_EQ(at(24, 24), 0xFF000000u);
}

TEST_F(BlitTest, FillsReplaceOrBlend) {
    cam->fill(VxColor(0x80FFFFFFu), false);
    EXPECT_EQ(at(5, 5) >> 24, 0x80u);  // replaced: the buffer is half transparent
    cam->fill(VxColor(0xFF000000u), false);
    cam->fill(VxColor(0x80FFFFFFu), true);  // blended over black
    const uint32_t c = at(5, 5);
    EXPECT_EQ(c >> 24, 0xFFu);
    // White at alpha 0x80 over black gives 255 * 128 / 255 = 128; one unit either way is allowed
    // for rounding.
    EXPECT_NEAR(double((c >> 16) & 0xFF), 128, 1);

    cam->fill(VxColor(0xFF000000u), false);
    cam->flash(VxColor(0xFFFFFFFFu), 1);
    // Half of a one second flash has passed, so its alpha is 0.5, and 0.5 * 255 truncates to the
    // 127 expected below.
    cam->updateFlash(0.5);
    cam->drawFX();  // an overlay of alpha 127 over the picture
    EXPECT_NEAR(double((at(640, 360) >> 16) & 0xFF), 127, 1);
}

TEST_F(BlitTest, AResizedCameraGetsANewBufferAtTheNextLock) {
    // Holding a reference keeps the old bitmap alive, so the pointer comparisons below cannot be
    // fooled by a new buffer allocated at the same address.
    Ref<platform::BitmapData> old = cam->buffer;
    Ref<VxGraphic> oldGraphic = cam->screen->get_graphic();
    ASSERT_TRUE(oldGraphic->key.has_value());
    // The key is copied out because the lookup further down happens after the graphic has been
    // dropped from the cache.
    const String oldKey = *oldGraphic->key;
    cam->set_width(1600);
    // Setting the width leaves the buffer alone; it is replaced by the next lock(), so code that
    // keeps a pointer to the buffer must fetch it again after locking.
    EXPECT_EQ(cam->buffer, old);
    VxG::cameras->lock();
    EXPECT_NE(cam->buffer, old);
    EXPECT_EQ(cam->buffer->get_width(), 1600);
    EXPECT_EQ(shown()->bitmapData, cam->buffer);
    EXPECT_EQ(cam->screen->get_pixels(), cam->buffer);
    EXPECT_EQ(VxG::bitmap->get(oldKey), nullptr);  // nothing uses the old buffer's graphic
    // Fills, blended or not, cover the new width.
    cam->fill(VxColor(0xFF000000u), false);
    cam->fill(VxColor(0x80FFFFFFu), true);
    // x = 1590 lies beyond the old width of 1280, so a fill still using the old rectangle would
    // miss it.
    EXPECT_NEAR(double((at(1590, 5) >> 16) & 0xFF), 128, 1);
}

TEST_F(BlitTest, TrianglesOutsideLeaveTheBufferAndInsideArePainted) {
    auto g = VxGraphic::fromRectangle(4, 4, 0xFFFF00FFu);
    const std::vector<Int> idx{0, 1, 2};
    const std::vector<Float> uv{0, 0, 1, 0, 0, 1};
    const uint64_t version = cam->buffer->get_version();
    // This triangle spans x from -30 to -10, wholly left of the view. An unchanged buffer version
    // proves that no pixel was written, not merely that none looks different.
    cam->drawTriangles(g.get(), {-30, 0, -10, 0, -20, 10}, idx, uv);
    EXPECT_TRUE(VxCamera::get_drawVertices().empty());
    EXPECT_EQ(cam->buffer->get_version(), version);
    VxRect* box = VxCamera::get_renderRect().get();
    // The offset moves the corners to (100, 100), (140, 100) and (100, 140). (105, 105) is inside,
    // while (139, 139) is past the slanted edge because 39 + 39 exceeds 40. No lock() ran here, so
    // untouched pixels are still transparent.
    cam->drawTriangles(g.get(), {0, 0, 40, 0, 0, 40}, idx, uv, nullptr, VxPoint::weak(100, 100));
    EXPECT_EQ(VxCamera::get_renderRect().get(), box);  // one rectangle, never the pool's
    for (int i = 0; i < 4; ++i) EXPECT_NE(VxRect::get().get(), box);
    EXPECT_EQ(at(105, 105), 0xFFFF00FFu);
    EXPECT_EQ(at(139, 139) >> 24, 0u);  // the far half of the square stays empty
}

TEST_F(BlitTest, SpritesPaintTheirFramePixelsIntoTheBuffer) {
    auto picture = makeRef<platform::BitmapData>(6, 6, true, 0xFFFF0000u);  // red, its right half blue
    picture->fillRect(platform::Rectangle(3, 0, 3, 6), 0xFF0000FFu);
    auto s = makeRef<VxSprite>(10, 20);
    s->loadGraphic(picture);
    EXPECT_TRUE(s->useFramePixels);
    EXPECT_TRUE(s->isSimpleRender(cam.get()));
    VxG::cameras->lock();
    s->draw();
    EXPECT_EQ(at(10, 20), 0xFFFF0000u);
    // The sprite starts at (10, 20), so this is picture pixel (4, 5), in the blue half.
    EXPECT_EQ(at(14, 25), 0xFF0000FFu);
    EXPECT_EQ(at(16, 26), 0xFF000000u);

    // Mirrored on the CPU, then drawn twice the size about the centre (7 .. 19).
    s->set_flipX(true);
    s->scale->set(2, 2);
    EXPECT_FALSE(s->isSimpleRender(cam.get()));
    // Locking again wipes the first picture, so the probes see just the scaled one.
    VxG::cameras->lock();
    s->draw();
    // Mirroring puts blue on the left. Around the centre (13, 23) the doubled picture covers 7 to
    // 18 by 17 to 28, which is why (19, 29) is already outside.
    EXPECT_EQ(at(8, 18), 0xFF0000FFu);
    EXPECT_EQ(at(18, 28), 0xFFFF0000u);
    EXPECT_EQ(at(6, 16), 0xFF000000u);
    EXPECT_EQ(at(19, 29), 0xFF000000u);

    s->set_color(VxColor(0x808080u));  // the tint is painted into the frame pixels too
    VxG::cameras->lock();
    s->draw();
    // Each channel is multiplied by 0x80 / 255, so the blue 0xFF becomes 0x80 and alpha stays
    // full.
    EXPECT_EQ(at(8, 18), 0xFF000080u);
}
