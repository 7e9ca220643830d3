#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/display/BitmapData.h"
#include "support/VxSceneGLTest.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/graphics/tile/VxDrawBaseItem.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"

using namespace vexel;

namespace {

// 16 x 16: the left half red, the right half green, so that turns and mirrors show.
Ref<platform::BitmapData> halves(Int size = 16) {
    auto b = makeRef<platform::BitmapData>(size, size, true, 0xFFFF0000u);
    b->fillRect(platform::Rectangle(size / 2, 0, size / 2, size), 0xFF00FF00u);
    return b;
}

using SceneGLTest = test::VxSceneGLTest;

Ref<VxSprite> sprite(VxState& s, Float x, Float y, const Ref<platform::BitmapData>& image) {
    auto sp = makeRef<VxSprite>(x, y);
    sp->loadGraphic(image);
    s.add(sp);
    return sp;
}

}  // namespace

TEST_F(SceneGLTest, SpritesTurnedScaledMirroredTintedAndFadedThroughTwoCameras) {
    Ref<VxCamera> hud;
    start([&](VxState& s) {
        auto image = halves();
        auto white = makeRef<platform::BitmapData>(16, 16, true, 0xFFFFFFFFu);
        Ref<VxCamera> world = VxG::get_camera();
        world->bgColor = VxColor(0xFF000000u);
        world->scroll->set(100, 0);  // world x 110 shows at 10
        sprite(s, 110, 140, image);
        sprite(s, 140, 140, image)->set_flipX(true);
        sprite(s, 170, 140, image)->set_angle(90);
        sprite(s, 210, 140, image)->scale->set(2, 1);
        sprite(s, 250, 140, white)->set_color(VxColor(0xFF8000u));
        sprite(s, 280, 140, white)->set_alpha(0.5);

        // A zoomed camera over the top-left quarter, with a fade to white half way.
        hud = VxG::cameras->add(makeRef<VxCamera>(0, 0, 160, 120), false);
        hud->set_zoom(2);
        hud->bgColor = VxColor(0xFF000000u);
        auto small = sprite(s, 50, 40, halves(8));
        small->set_cameras(makeRef<VxCameraList>(std::initializer_list<Ref<VxCamera>>{hud}));
        hud->fade(VxColor(0xFFFFFFFFu), 1.0);
    });
    std::vector<uint32_t> px;
    for (int i = 0; i < 30; ++i) px = frame();
    const Float fade = hud->get_fxFadeAlpha();
    ASSERT_GT(fade, 0.3);
    ASSERT_LT(fade, 0.7);

    EXPECT_TRUE(near(at(px, 12, 148), {255, 0, 0}));  // plain
    EXPECT_TRUE(near(at(px, 24, 148), {0, 255, 0}));
    EXPECT_TRUE(near(at(px, 42, 148), {0, 255, 0}));  // mirrored
    EXPECT_TRUE(near(at(px, 54, 148), {255, 0, 0}));
    EXPECT_TRUE(near(at(px, 78, 142), {255, 0, 0}));  // a quarter turn: the left half on top
    EXPECT_TRUE(near(at(px, 78, 154), {0, 255, 0}));
    EXPECT_TRUE(near(at(px, 104, 148), {255, 0, 0}));  // twice as wide about its centre
    EXPECT_TRUE(near(at(px, 132, 148), {0, 255, 0}));
    EXPECT_TRUE(near(at(px, 101, 148), {0, 0, 0}));
    EXPECT_TRUE(near(at(px, 158, 148), {255, 128, 0}));    // tinted
    EXPECT_TRUE(near(at(px, 188, 148), {128, 128, 128}));  // half transparent over black
    EXPECT_TRUE(near(at(px, 300, 60), {0, 0, 0}));         // the world camera outside the hud

    // The hud: zoom 2 about its centre puts world (50, 40) at (20, 20), 16 pixels wide.
    auto faded = [&](Rgb c) {
        return Rgb{int(std::lround(c.r + (255 - c.r) * fade)), int(std::lround(c.g + (255 - c.g) * fade)),
                   int(std::lround(c.b + (255 - c.b) * fade))};
    };
    EXPECT_TRUE(near(at(px, 24, 28), faded({255, 0, 0})));
    EXPECT_TRUE(near(at(px, 32, 28), faded({0, 255, 0})));
    EXPECT_TRUE(near(at(px, 60, 100), faded({0, 0, 0})));
    EXPECT_TRUE(near(at(px, 150, 110), faded({0, 0, 0})));
    // Batches in drawing order: the halves, the tinted white, the plain white, the hud's.
    EXPECT_EQ(VxDrawBaseItem::drawCalls, 4);
}

TEST_F(SceneGLTest, TheBlitMethodShowsTheCameraBuffer) {
    start(
        [&](VxState& s) {
            VxG::get_camera()->set_zoom(2);
            VxG::get_camera()->bgColor = VxColor(0xFF000000u);
            sprite(s, 100, 80, halves(8));  // 80 and 60 are cut off each side by the zoom
            sprite(s, 120, 80, halves(8))->set_flipX(true);
        },
        true);
    ASSERT_TRUE(VxG::renderBlit());
    auto px = frame();
    EXPECT_TRUE(near(at(px, 44, 48), {255, 0, 0}));
    EXPECT_TRUE(near(at(px, 52, 48), {0, 255, 0}));
    EXPECT_TRUE(near(at(px, 84, 48), {0, 255, 0}));
    EXPECT_TRUE(near(at(px, 92, 48), {255, 0, 0}));
    EXPECT_TRUE(near(at(px, 36, 48), {0, 0, 0}));
    EXPECT_TRUE(near(at(px, 200, 200), {0, 0, 0}));
}
