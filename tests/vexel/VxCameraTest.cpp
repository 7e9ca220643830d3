/*
 * Pins down the camera's arithmetic and its display objects under the tile renderer: view margins,
 * scroll bounds, following, timed effects, the canvas matrix and the front end that drives a list
 * of cameras. The fixture makes a camera that is not in the front end's list, so it moves on only
 * when a test calls update() itself. With a fixed step of 1/120 second the expected scroll and
 * alpha values can be worked out by hand. Effects drawn by the camera are checked by reading the
 * recorded commands of its canvas, which pile up until the test clears them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/display/Sprite.h"
#include "support/VxTestEngine.h"
#include "vexel/VxCamera.h"
#include "vexel/VxSprite.h"
#include "vexel/math/VxRandom.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"

using namespace vexel;

namespace {

// Gives each test a running engine and its own camera. The engine has to start first, since the
// camera takes its default size and background from the game.
struct CameraTest : ::testing::Test {
    test::VxTestEngine engine;
    Ref<VxCamera> cam;
    void SetUp() override {
        engine.start();
        cam = makeRef<VxCamera>();
        // The follow lerp is limited to 60 * elapsed, so this step gives a maximum of 0.5; several
        // expected values below rest on it.
        VxG::elapsed = 1.0 / 120;
    }
    void TearDown() override {
        // A test that destroys the camera itself sets the reference to null so that it is not
        // destroyed twice.
        if (cam) cam->destroy();
    }
    Ref<VxObject> object(Float x, Float y, Float w, Float h) { return makeRef<VxObject>(x, y, w, h); }
};

struct Box {
    Float x, y, w, h;
};
// The assertion on null returns from this helper alone; the calling test carries on after the
// failure.
void expectRect(const Ref<VxRect>& r, Box b) {
    ASSERT_NE(r, nullptr);
    EXPECT_DOUBLE_EQ(r->x, b.x);
    EXPECT_DOUBLE_EQ(r->y, b.y);
    EXPECT_DOUBLE_EQ(r->width, b.w);
    EXPECT_DOUBLE_EQ(r->height, b.h);
}

// The BeginFill alphas the camera's canvas holds, in order.
std::vector<Float> fillAlphas(VxCamera& c) {
    // Each recorded command is a variant, so entries other than BeginFill are skipped and the
    // result has one alpha per fill.
    std::vector<Float> out;
    for (const auto& cmd : c.canvas->get_graphics()->commands())
        if (auto* f = std::get_if<platform::gfx::BeginFill>(&cmd)) out.push_back(f->alpha);
    return out;
}

}  // namespace

// [SECTION] Geometry

TEST_F(CameraTest, DefaultsFollowTheGame) {
    EXPECT_EQ(cam->width, 1280);
    EXPECT_EQ(cam->height, 720);
    EXPECT_DOUBLE_EQ(cam->zoom, VxCamera::defaultZoom);
    EXPECT_DOUBLE_EQ(cam->initialZoom, VxCamera::defaultZoom);
    EXPECT_DOUBLE_EQ(cam->viewMarginX, 0);
    EXPECT_DOUBLE_EQ(cam->viewMarginY, 0);
    EXPECT_DOUBLE_EQ(cam->followLerp, 0.5);  // 60 / 120 updates per second
    EXPECT_EQ(cam->bgColor, VxG::cameras->get_bgColor());
}

// At zoom 2 the view is 640 x 360 and the margin is the strip cut from each side, (1280 - 640) / 2
// = 320. The view edges add the scroll: left is 100 + 320 = 420 and right 420 + 640 = 1060.
// getViewRect() leaves the scroll out, so its corner is the margins alone.
TEST_F(CameraTest, ZoomCutsMarginsAndTheViewFollowsScroll) {
    cam->set_zoom(2);
    cam->scroll->set(100, 50);
    EXPECT_DOUBLE_EQ(cam->viewMarginX, 320);
    EXPECT_DOUBLE_EQ(cam->viewMarginY, 180);
    EXPECT_DOUBLE_EQ(cam->get_viewWidth(), 640);
    EXPECT_DOUBLE_EQ(cam->get_viewHeight(), 360);
    EXPECT_DOUBLE_EQ(cam->get_viewLeft(), 420);
    EXPECT_DOUBLE_EQ(cam->get_viewTop(), 230);
    EXPECT_DOUBLE_EQ(cam->get_viewRight(), 1060);
    EXPECT_DOUBLE_EQ(cam->get_viewBottom(), 590);
    expectRect(cam->getViewRect(), {320, 180, 640, 360});

    cam->set_zoom(0.5);  // zoomed out: negative margins
    EXPECT_DOUBLE_EQ(cam->viewMarginX, -640);
    EXPECT_DOUBLE_EQ(cam->viewMarginY, -360);
    // Zero stands for the default zoom, which also keeps it out of the divisions that compute the
    // margins.
    cam->set_zoom(0);
    EXPECT_DOUBLE_EQ(cam->zoom, VxCamera::defaultZoom);
    EXPECT_DOUBLE_EQ(cam->viewMarginX, 0);
}

// The setter returns the value it was asked for even when it ignores it, so callers must read the
// field to learn the real width. An ignored size sends no resize signal.
TEST_F(CameraTest, SizeSettersIgnoreZeroNegativeAndUnchanged) {
    int resized = 0;
    VxG::cameras->cameraResized.add([&](VxCamera*) { ++resized; });
    for (Int w : {0, -5, 1280}) EXPECT_EQ(cam->set_width(w), w);
    EXPECT_EQ(cam->width, 1280);
    EXPECT_EQ(resized, 0);
    cam->set_zoom(2);  // a new scale signals as well
    EXPECT_EQ(resized, 1);
    resized = 0;
    cam->set_width(640);
    EXPECT_EQ(resized, 1);
    // The margin is worked out again from the new width: (640 - 640 / 2) / 2 = 160.
    EXPECT_DOUBLE_EQ(cam->viewMarginX, 160);
}

// Points are compared with the view margins without adding the scroll, so a caller passes
// coordinates already relative to the camera. Touching an edge does not count: x = 1280 fails, and
// so does a 10 wide box at -10, while the 11 wide rectangle overlaps by one unit and passes.
TEST_F(CameraTest, ContainsIgnoresScrollAndIsStrict) {
    cam->scroll->set(5000, 5000);
    EXPECT_TRUE(cam->containsPoint(VxPoint::weak(10, 10)));
    EXPECT_FALSE(cam->containsPoint(VxPoint::weak(1280, 10)));
    EXPECT_FALSE(cam->containsPoint(VxPoint::weak(-10, 10), 10, 0));  // right edge at 0
    EXPECT_TRUE(cam->containsRect(VxRect::weak(-10, -10, 11, 11)));
    cam->set_zoom(2);
    // At zoom 2 the view begins at (320, 180), which leaves (10, 10) in the cut margin.
    EXPECT_FALSE(cam->containsPoint(VxPoint::weak(10, 10)));
}

// When the bounds are narrower than the view, minimum and maximum contradict each other, and the
// one applied last wins. Here that is the maximum, so the right and bottom edges of the bounds are
// kept and the left edge gives way.
TEST_F(CameraTest, ScrollBoundsWidenWithZoomAndApplyTheMaximumLast) {
    cam->scroll->set_x(500);
    cam->setScrollBounds(0, 1000, 0, 800);
    EXPECT_DOUBLE_EQ(cam->scroll->x, -280);  // 1000 - 1280, after the minimum of 0
    EXPECT_DOUBLE_EQ(cam->scroll->y, 0);     // 800 - 720 = 80 is the maximum, 0 the minimum

    cam->set_zoom(2);  // each bound widens by (2 - 1) * 1280 / 4 = 320
    cam->scroll->set(-500, 5000);
    // The missing minimum leaves y limited on one side. Vertically the bounds widen by (2 - 1) *
    // 720 / 4 = 180, so the maximum scroll is 1000 + 180 - 720 = 460.
    cam->setScrollBounds(0, 2000, std::nullopt, 1000);
    EXPECT_DOUBLE_EQ(cam->scroll->x, -320);
    EXPECT_DOUBLE_EQ(cam->scroll->y, 1000 + 180 - 720);

    cam->scroll->set(5000, -5000);
    cam->update(VxG::elapsed);  // the per-update step does not apply bounds
    EXPECT_DOUBLE_EQ(cam->scroll->x, 5000);
    // The last argument also copies the rectangle to the world bounds, unwidened by the zoom. The
    // scroll limit is 10 + 2000 + 320 - 1280 = 1050.
    cam->setScrollBoundsRect(10, 20, 2000, 1000, true);
    EXPECT_DOUBLE_EQ(cam->scroll->x, 10 + 2000 + 320 - 1280);
    expectRect(VxG::worldBounds, {10, 20, 2000, 1000});
}

// [SECTION] Following

TEST_F(CameraTest, FollowBuildsTheDeadzoneOfEachStyle) {
    auto t = object(0, 0, 20, 40);
    struct Case {
        VxCameraFollowStyle style;
        Box zone;
    };
    // The zones follow from the 1280 x 720 view and the 20 x 40 target. Lock-on takes the target's
    // size and sits a quarter of its height above centre: (720 - 40) / 2 - 10 = 330. The
    // platformer zone is an eighth of the width by a third of the height, raised by a quarter of
    // its own height: 240 - 60 = 180. The two top-down squares are a quarter and an eighth of the
    // longer side, 320 and 160.
    for (Case c : std::vector<Case>{
             {VxCameraFollowStyle::LOCKON, {630, 330, 20, 40}},
             {VxCameraFollowStyle::PLATFORMER, {560, 180, 160, 240}},
             {VxCameraFollowStyle::TOPDOWN, {480, 200, 320, 320}},
             {VxCameraFollowStyle::TOPDOWN_TIGHT, {560, 280, 160, 160}},
             {VxCameraFollowStyle::SCREEN_BY_SCREEN, {0, 0, 1280, 720}},
         }) {
        cam->follow(t, c.style);
        SCOPED_TRACE(static_cast<int>(c.style));
        expectRect(cam->deadzone, c.zone);
    }
    cam->follow(t, VxCameraFollowStyle::NO_DEAD_ZONE);
    EXPECT_EQ(cam->deadzone, nullptr);
    cam->follow(nullptr);  // no target: a zero-size zone at the centre, no following
    expectRect(cam->deadzone, {640, 360, 0, 0});
    cam->update(VxG::elapsed);
    EXPECT_DOUBLE_EQ(cam->scroll->x, 0);
}

TEST_F(CameraTest, LockOnLerpsTwoHundredthsPerStepAtOneHundredTwentyHertz) {
    auto t = object(1000, 500, 1, 1);
    cam->follow(t, VxCameraFollowStyle::LOCKON, 0.04);
    expectRect(cam->deadzone, {639.5, 359.25, 1, 1});
    // The scroll target is where the deadzone holds the target: (360.5, 140.75).
    cam->update(VxG::elapsed);
    EXPECT_DOUBLE_EQ(cam->scroll->x, 0.02 * 360.5);
    EXPECT_DOUBLE_EQ(cam->scroll->y, 0.02 * 140.75);
    const Float x1 = cam->scroll->x;
    cam->update(VxG::elapsed);
    EXPECT_DOUBLE_EQ(cam->scroll->x, x1 + 0.02 * (360.5 - x1));

    VxG::elapsed = 1.0 / 30;  // a longer step covers proportionally more
    const Float x2 = cam->scroll->x;
    cam->update(VxG::elapsed);
    EXPECT_DOUBLE_EQ(cam->scroll->x, x2 + 0.08 * (360.5 - x2));
}

// A lerp of 5 is cut to the maximum of 0.5. At that maximum the camera jumps the whole 360.5 in
// one update instead of covering half of it, so the limit acts as a switch for instant following.
// The lower limit is 0.
TEST_F(CameraTest, LerpIsClampedAndSnapsAtItsMaximum) {
    auto t = object(1000, 500, 1, 1);
    cam->follow(t, VxCameraFollowStyle::LOCKON, 5);
    EXPECT_DOUBLE_EQ(cam->followLerp, 0.5);
    cam->update(VxG::elapsed);
    EXPECT_DOUBLE_EQ(cam->scroll->x, 360.5);
    EXPECT_DOUBLE_EQ(cam->scroll->y, 140.75);
    EXPECT_DOUBLE_EQ(cam->set_followLerp(-1), 0);
    cam->setProperty("followLerp", 3.0);  // by name through the setter
    EXPECT_DOUBLE_EQ(cam->followLerp, 0.5);
}

TEST_F(CameraTest, NoDeadZoneCentresOnTheMidpointPlusOffsetEveryUpdate) {
    auto t = object(100, 200, 40, 20);
    cam->follow(t, VxCameraFollowStyle::NO_DEAD_ZONE, 0.01);  // lerp plays no part
    cam->targetOffset->set(5, -5);
    cam->update(VxG::elapsed);
    // The target's midpoint is (100 + 20, 200 + 10); adding the offset and taking off half the
    // view gives -515 across.
    EXPECT_DOUBLE_EQ(cam->scroll->x, 120 + 5 - 640);
    EXPECT_DOUBLE_EQ(cam->scroll->y, 210 - 5 - 360);
    t->set_x(300);
    cam->update(VxG::elapsed);
    EXPECT_DOUBLE_EQ(cam->scroll->x, 320 + 5 - 640);
}

TEST_F(CameraTest, ScrollOffsetShiftsWithoutDisturbingTheFollow) {
    auto t = object(100, 200, 40, 20);
    cam->follow(t, VxCameraFollowStyle::NO_DEAD_ZONE);
    cam->update(VxG::elapsed);
    const Float restX = cam->scroll->x, restY = cam->scroll->y;
    cam->scrollOffset->set(30, -10);
    // Repeated updates with a resting target show that the offset does not add up: a build-up
    // would reach 90 instead of 30 by the third pass.
    for (int i = 0; i < 3; ++i) {
        cam->update(VxG::elapsed);
        EXPECT_DOUBLE_EQ(cam->scroll->x, restX + 30);
        EXPECT_DOUBLE_EQ(cam->scroll->y, restY - 10);
    }
    cam->scrollOffset->set(0, 0);
    cam->update(VxG::elapsed);
    EXPECT_DOUBLE_EQ(cam->scroll->x, restX);

    // A deadzone follow with lerp: the offset is removed before and added after each step.
    auto c2 = makeRef<VxCamera>();
    c2->follow(object(1000, 500, 1, 1), VxCameraFollowStyle::LOCKON, 0.04);
    c2->scrollOffset->set(100, 0);
    c2->update(VxG::elapsed);
    // The amount taken off is the one added by the previous update. On this first update that is
    // zero, so the lerp starts from 0 and the full 100 is added afterwards.
    EXPECT_DOUBLE_EQ(c2->scroll->x, 0.02 * 360.5 + 100);
    c2->update(VxG::elapsed);
    const Float lerped = 0.02 * 360.5;
    // Adding and removing the offset loses a few low bits, hence the tolerance in place of an
    // exact comparison.
    EXPECT_NEAR(c2->scroll->x, lerped + 0.02 * (360.5 - lerped) + 100, 1e-9);
    c2->destroy();
}

// The target moves 800 units while scrolling is paused. The scroll must neither follow it nor lose
// the offset of 7 that was in place before the pause.
TEST_F(CameraTest, PausedScrollingKeepsTheScrollAndItsOffset) {
    auto t = object(100, 200, 40, 20);
    cam->follow(t, VxCameraFollowStyle::NO_DEAD_ZONE);
    cam->scrollOffset->set(7, 7);
    cam->update(VxG::elapsed);
    const Float x = cam->scroll->x;
    cam->pauseScrolling = true;
    t->set_x(900);
    cam->update(VxG::elapsed);
    EXPECT_DOUBLE_EQ(cam->scroll->x, x);
}

TEST_F(CameraTest, ScreenByScreenMovesAWholeScreenWhenTheTargetLeaves) {
    auto t = object(100, 100, 10, 10);
    cam->follow(t, VxCameraFollowStyle::SCREEN_BY_SCREEN);
    cam->update(VxG::elapsed);
    EXPECT_DOUBLE_EQ(cam->scroll->x, 0);
    // The view covers 0 up to but not including 1280, so a left edge at 1280 has already left it,
    // as has -1 at the top. Each axis then jumps one full view in a single update, without any
    // lerp.
    t->set_x(1280);
    t->set_y(-1);
    cam->update(VxG::elapsed);
    EXPECT_DOUBLE_EQ(cam->scroll->x, 1280);
    EXPECT_DOUBLE_EQ(cam->scroll->y, -720);
}

// The lead is the target's movement since the last update times followLead: 10 * 3 = 30, added to
// the lock-on position of 370.5. The sprite is shrunk to 1 x 1 so that its deadzone matches the
// plain object's.
TEST_F(CameraTest, LeadRunsAheadOfAMovingSprite) {
    auto s = makeRef<VxSprite>(1000, 500);
    s->set_width(1);
    s->set_height(1);
    cam->follow(s, VxCameraFollowStyle::LOCKON);
    cam->followLead->set(3, 0);
    cam->update(VxG::elapsed);  // no movement yet: no lead
    EXPECT_DOUBLE_EQ(cam->scroll->x, 360.5);
    s->set_x(1010);
    cam->update(VxG::elapsed);
    EXPECT_DOUBLE_EQ(cam->scroll->x, 370.5 + 30);

    auto o = object(1000, 500, 1, 1);  // a plain object gets no lead
    cam->follow(o, VxCameraFollowStyle::LOCKON);
    cam->update(VxG::elapsed);
    o->set_x(1010);
    cam->update(VxG::elapsed);
    EXPECT_DOUBLE_EQ(cam->scroll->x, 370.5);
}

// The scroll is not copied, but the copied bounds act on it at once: the maximum is 100 - 1280 =
// -1180, so 50 is pulled back to that.
TEST_F(CameraTest, CopyFromTakesBoundsTargetAndDeadzoneOnly) {
    auto other = makeRef<VxCamera>();
    auto t = object(0, 0, 20, 40);
    other->follow(t, VxCameraFollowStyle::TOPDOWN, 0.1);
    other->setScrollBounds(0, 100, std::nullopt, std::nullopt);
    other->scroll->set(9, 9);
    cam->scroll->set(50, 50);
    cam->copyFrom(other.get());
    EXPECT_EQ(cam->maxScrollX, 100);
    EXPECT_FALSE(cam->minScrollY.has_value());
    EXPECT_DOUBLE_EQ(cam->scroll->x, -1180);  // bounds applied at once
    EXPECT_EQ(cam->target, t);
    expectRect(cam->deadzone, {480, 200, 320, 320});
    // The zone is a copy, so changing one camera's deadzone leaves the other's alone.
    EXPECT_NE(cam->deadzone, other->deadzone);
    EXPECT_FALSE(cam->style.has_value());
    EXPECT_DOUBLE_EQ(cam->followLerp, 0.5);
    other->destroy();
}

// [SECTION] Effects

TEST_F(CameraTest, FlashFadesOutAndCallsBackOnce) {
    int done = 0;
    cam->flash(VxColor(0xFFFFFFFFu), 1, [&] { ++done; });
    cam->update(0.25);
    EXPECT_DOUBLE_EQ(cam->get_fxFlashAlpha(), 0.75);
    cam->flash(VxColor(0xFFFF0000u), 1);  // ignored while showing
    EXPECT_EQ(cam->get_fxFlashColor(), VxColor(0xFFFFFFFFu));
    // The third quarter leaves an alpha of 0.25; the fourth brings it to zero, and that is the
    // update which calls back.
    cam->update(0.25);
    cam->update(0.25);
    EXPECT_EQ(done, 0);
    cam->update(0.25);
    EXPECT_EQ(done, 1);
    cam->update(0.25);
    EXPECT_EQ(done, 1);

    cam->flash(VxColor(0xFFFFFFFFu), 1);
    cam->update(0.5);
    cam->flash(VxColor(0xFF00FF00u), 2, nullptr, true);  // forced: restarts at full strength
    EXPECT_DOUBLE_EQ(cam->get_fxFlashAlpha(), 1);
    EXPECT_EQ(cam->get_fxFlashColor(), VxColor(0xFF00FF00u));
    cam->flash(VxColor(0xFF00FF00u), 0, nullptr, true);  // no duration: one update
    cam->update(VxG::elapsed);
    EXPECT_LE(cam->get_fxFlashAlpha(), 0);
}

TEST_F(CameraTest, FadeOutCoversAndStaysFadeInClears) {
    int done = 0;
    cam->fade(VxColor(0xFF000000u), 2, false, [&] { ++done; });
    // A fade counts as running while its alpha lies strictly between 0 and 1, so it starts a hair
    // inside the range. Starting at exactly 0 would look like no fade at all.
    EXPECT_DOUBLE_EQ(cam->get_fxFadeAlpha(), 0.000001);
    // Each update adds 0.25 / 2 = 0.125, so seven reach 0.875 and the eighth completes the fade.
    for (int i = 0; i < 7; ++i) cam->update(0.25);
    EXPECT_EQ(done, 0);
    EXPECT_LT(cam->get_fxFadeAlpha(), 1);
    cam->update(0.25);
    EXPECT_EQ(done, 1);
    EXPECT_DOUBLE_EQ(cam->get_fxFadeAlpha(), 1);
    cam->update(0.25);
    EXPECT_EQ(done, 1);
    cam->drawFX();
    EXPECT_EQ(fillAlphas(*cam), (std::vector<Float>{1.0}));  // keeps covering the view

    // The finished fade rests at exactly 1, which no longer counts as running, so this one starts
    // without being forced.
    cam->fade(VxColor(0xFF000000u), 1, true, [&] { ++done; });
    EXPECT_DOUBLE_EQ(cam->get_fxFadeAlpha(), 0.999999);
    cam->fade(VxColor(0xFFFFFFFFu), 1);  // ignored while running
    EXPECT_TRUE(cam->get_fxFadeIn());
    for (int i = 0; i < 4; ++i) cam->update(0.25);
    EXPECT_EQ(done, 2);
    EXPECT_DOUBLE_EQ(cam->get_fxFadeAlpha(), 0);
}

// The fill's alpha is the colour's alpha byte over 255 times the effect's current alpha, and the
// fill colour carries no alpha bits. With 0x80 at full strength that is 128 / 255, and with 0xFF
// at half strength 0.5.
TEST_F(CameraTest, OverlayStrengthFollowsTheColoursAlphaByte) {
    auto& g = *cam->canvas->get_graphics();
    struct Case {
        uint32_t color;
        Float flashAlpha, expected;
    };
    for (Case c : std::vector<Case>{{0x00FF0000u, 1, 1.0},  // alpha byte 0 flashes opaque
                                    {0x80FF0000u, 1, 128 / 255.0},
                                    {0xFFFF0000u, 0.5, 0.5}}) {
        // The canvas keeps earlier commands, so it is emptied to leave exactly one fill per case.
        g.clear();
        cam->flash(VxColor(c.color), 1, nullptr, true);
        // With a duration of 1 the time passed equals the alpha lost, so this sets the flash to
        // the wanted strength without a full camera update.
        cam->updateFlash(1 - c.flashAlpha);
        cam->drawFX();
        ASSERT_EQ(fillAlphas(*cam).size(), 1u);
        EXPECT_NEAR(fillAlphas(*cam)[0], c.expected, 1e-12);
        auto* fill = std::get_if<platform::gfx::BeginFill>(&g.commands()[0]);
        EXPECT_EQ(fill->color, 0xFF0000u);
    }
    // The overlay covers the view plus one unit on every side.
    cam->set_zoom(2);
    g.clear();
    cam->drawFX();
    auto* rect = std::get_if<platform::gfx::DrawRect>(&g.commands()[1]);
    ASSERT_NE(rect, nullptr);
    // The view at zoom 2 is (320, 180, 640, 360); one unit more on each side gives 319 and 642.
    EXPECT_DOUBLE_EQ(rect->x, 319);
    EXPECT_DOUBLE_EQ(rect->y, 179);
    EXPECT_DOUBLE_EQ(rect->width, 642);
    EXPECT_DOUBLE_EQ(rect->height, 362);
    g.clear();
    cam->fill(VxColor(0xFFFFFFu), true, 0);
    EXPECT_TRUE(g.commands().empty());
}

TEST_F(CameraTest, ShakeMovesOnlyItsAxesScaledByZoomForOneUpdateEach) {
    cam->set_zoom(2);
    cam->update(VxG::elapsed);
    const Float restX = cam->flashSprite->get_x(), restY = cam->flashSprite->get_y();

    VxG::random->set_initialSeed(99);
    // A second generator with the same seed predicts the camera's draws. That works only while
    // both are called equally often: a shake along Y must draw one number, not two, or the next
    // comparison fails.
    VxRandom replay(99);
    int done = 0;
    cam->shake(
        0.01, 0.05, [&] { ++done; }, true, VxAxes::Y);
    cam->update(VxG::elapsed);
    EXPECT_DOUBLE_EQ(cam->flashSprite->get_x(), restX);
    EXPECT_DOUBLE_EQ(cam->flashSprite->get_y(), restY + replay.float_(-7.2, 7.2) * 2);

    cam->shake(0.01, 0.05, nullptr, true, VxAxes::XY);
    cam->update(VxG::elapsed);
    const Float dx = replay.float_(-12.8, 12.8) * 2;  // x is drawn first
    const Float dy = replay.float_(-7.2, 7.2) * 2;
    EXPECT_DOUBLE_EQ(cam->flashSprite->get_x(), restX + dx);
    EXPECT_DOUBLE_EQ(cam->flashSprite->get_y(), restY + dy);

    cam->shake(0.5, 0.05, nullptr, false);  // not forced: the running shake stays
    EXPECT_DOUBLE_EQ(cam->get_fxShakeIntensity(), 0.01);
    // Ten steps of 1/120 second last about 0.083 seconds, longer than the 0.05 of the shake.
    for (int i = 0; i < 10; ++i) cam->update(VxG::elapsed);
    EXPECT_DOUBLE_EQ(cam->flashSprite->get_x(), restX);  // back at rest once over
    EXPECT_EQ(done, 0);                                  // the first shake was replaced by the forced second

    cam->shake(0.01, 0);  // no duration: never starts
    cam->update(VxG::elapsed);
    EXPECT_DOUBLE_EQ(cam->flashSprite->get_x(), restX);
}

// The effects are started in the reverse of the expected order and end in the same update, so the
// order seen comes from the camera's update and not from the calls.
TEST_F(CameraTest, CallbacksRunFlashFadeShakeAndStopFXCallsNone) {
    std::vector<String> order;
    cam->shake(0.01, 0.25, [&] { order.push_back("shake"); });
    cam->fade(VxColor(0xFF000000u), 0.25, false, [&] { order.push_back("fade"); });
    cam->flash(VxColor(0xFFFFFFFFu), 0.25, [&] { order.push_back("flash"); });
    cam->update(0.25);
    EXPECT_EQ(order, (std::vector<String>{"flash", "fade", "shake"}));

    order.clear();
    cam->flash(
        VxColor(0xFFFFFFFFu), 1, [&] { order.push_back("flash"); }, true);
    cam->fade(
        VxColor(0xFF000000u), 1, false, [&] { order.push_back("fade"); }, true);
    cam->shake(0.01, 1, [&] { order.push_back("shake"); });
    cam->update(0.5);
    cam->stopFX();
    // Two more seconds outlast the half second each effect had left, so a callback that survived
    // stopFX() would be noticed here.
    for (int i = 0; i < 4; ++i) cam->update(0.5);
    EXPECT_TRUE(order.empty());
    cam->canvas->get_graphics()->clear();
    cam->drawFX();
    EXPECT_TRUE(cam->canvas->get_graphics()->commands().empty());
}

// The callback replaces the camera's stored flash callback while it is itself being run. Clearing
// the stored one after the call, instead of before it, would lose the flash just started. Each
// flash takes two updates, so three fit within the ten made here.
TEST_F(CameraTest, ACallbackMayStartTheNextEffect) {
    int flashes = 0;
    // The lambda refers to itself by reference, so this variable has to stay alive as long as a
    // flash may still call it.
    std::function<void()> again = [&] {
        if (++flashes < 3) cam->flash(VxColor(0xFFFFFFFFu), 0.5, again, true);
    };
    cam->flash(VxColor(0xFFFFFFFFu), 0.5, again);
    for (int i = 0; i < 10; ++i) cam->update(0.25);
    EXPECT_EQ(flashes, 3);
}

// [SECTION] Display objects

TEST_F(CameraTest, CanvasMatrixZoomsRotatesAndSkewsAboutTheViewCentre) {
    // Uses a position and a size that differ on both axes, so a swapped axis or a forgotten
    // position would change the results.
    auto c = makeRef<VxCamera>(10, 20, 200, 100);
    c->set_zoom(2);
    c->set_angle(90);
    c->update(VxG::elapsed);
    EXPECT_DOUBLE_EQ(c->flashSprite->get_rotation(), 0);  // the angle moves into the canvas
    const platform::Matrix& m = c->canvas->get_matrix();
    // The view centre (100, 50) stays put, then the camera position is added.
    EXPECT_NEAR(m.transformX(100, 50), 110, 1e-9);
    EXPECT_NEAR(m.transformY(100, 50), 70, 1e-9);
    EXPECT_NEAR(m.transformX(101, 50), 110, 1e-9);  // one unit right goes two down
    EXPECT_NEAR(m.transformY(101, 50), 72, 1e-9);

    VxMatrix skewed(1, 0, 0, 1, 3, 4);
    // The tangent of 45 degrees is 1, so c becomes 1 and tx becomes 3 + 4 * 1 = 7. Zero angles
    // leave the matrix as it was.
    VxCamera::skewMatrix(skewed, 45, 0);
    EXPECT_NEAR(skewed.c, 1, 1e-12);
    EXPECT_NEAR(skewed.tx, 7, 1e-12);  // tx grows by the new ty
    VxMatrix plain(2, 0, 0, 2, 3, 4);
    VxCamera::skewMatrix(plain, 0, 0);
    EXPECT_EQ(plain, VxMatrix(2, 0, 0, 2, 3, 4));
    c->destroy();
}

TEST_F(CameraTest, FlashSpriteSitsAtTheViewCentreAndFiltersFollowTheFlag) {
    auto c = makeRef<VxCamera>(100, 50, 200, 100);
    EXPECT_DOUBLE_EQ(c->flashSprite->get_x(), 100);
    EXPECT_DOUBLE_EQ(c->flashSprite->get_y(), 50);
    // The clipping sprite inside it.
    auto* clip = dynamic_cast<platform::Sprite*>(c->flashSprite->getChildAt(0));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->getChildAt(0), c->canvas.get());
    ASSERT_TRUE(clip->scrollRect.has_value());
    EXPECT_DOUBLE_EQ(clip->scrollRect->width, 200);
    // The clip is shifted left by half the width of 200, which puts the outer sprite's origin in
    // the middle of the view.
    EXPECT_DOUBLE_EQ(clip->get_x(), -100);

    auto filters = makeRef<VxCameraFilters>();
    c->setFilters(filters);
    // The filter is added after the list was handed over, which works because the camera shares
    // the list rather than copying its contents. Clearing the flag empties the sprite's filters
    // and leaves that list untouched.
    filters->push_back(makeRef<platform::BitmapFilter>());
    c->update(VxG::elapsed);
    EXPECT_EQ(c->flashSprite->filters.size(), 1u);  // the list itself is kept
    c->filtersEnabled = false;
    c->update(VxG::elapsed);
    EXPECT_TRUE(c->flashSprite->filters.empty());
    EXPECT_EQ(c->get_filters()->size(), 1u);
    c->destroy();
}

TEST_F(CameraTest, TransformObjectPlacesADisplayObjectAsTheCameraShowsIt) {
    cam->set_zoom(2);
    cam->scroll->set(10, 20);
    auto o = makeRef<platform::Sprite>();
    o->set_x(5);
    cam->transformObject(o.get());
    EXPECT_DOUBLE_EQ(o->get_scaleX(), 2);
    // The scroll and the margin are multiplied by the zoom, 10 * 2 = 20 and 320 * 2 = 640, but the
    // object's own x of 5 is kept as it is.
    EXPECT_DOUBLE_EQ(o->get_x(), 5 - 20 - 640);
    EXPECT_DOUBLE_EQ(o->get_y(), -40 - 360);
}

TEST_F(CameraTest, AlphaColourAndVisibilityReachTheDisplayObjects) {
    // The setter hands back the requested 1.5, while the field holds the value limited to 1.
    EXPECT_DOUBLE_EQ(cam->set_alpha(1.5), 1.5);
    EXPECT_DOUBLE_EQ(cam->alpha, 1);
    cam->set_alpha(0.25);
    EXPECT_DOUBLE_EQ(cam->canvas->get_alpha(), 0.25);
    // Each colour byte becomes a multiplier over 255, so 0x80 gives about 0.502; the alpha byte of
    // zero does not hide the canvas.
    cam->set_color(VxColor(0x00FF8000u));
    EXPECT_DOUBLE_EQ(cam->canvas->colorTransform.redMultiplier, 1);
    EXPECT_NEAR(cam->canvas->colorTransform.greenMultiplier, 128 / 255.0, 1e-12);
    EXPECT_DOUBLE_EQ(cam->canvas->colorTransform.blueMultiplier, 0);
    cam->set_visible(false);
    EXPECT_FALSE(cam->flashSprite->visible);
    EXPECT_FALSE(cam->visible);
}

TEST_F(CameraTest, DestroyReturnsItsPointsAndDropsTheTarget) {
    cam->follow(object(0, 0, 1, 1));
    // What the effects' callbacks hold is freed with them.
    auto held = std::make_shared<int>(0);
    // Each callback copies the shared pointer, so with the local one the count is four. A count of
    // one after destroy() proves that the camera let go of its three.
    cam->flash(VxColor(0xFFFFFFFFu), 1, [held] {});
    cam->fade(VxColor(0xFF000000u), 1, false, [held] {});
    cam->shake(0.01, 1, [held] {});
    EXPECT_EQ(held.use_count(), 4);
    Ref<VxPoint> scroll = cam->scroll;
    cam->destroy();
    EXPECT_EQ(cam->scroll, nullptr);
    EXPECT_EQ(cam->target, nullptr);
    EXPECT_EQ(cam->flashSprite, nullptr);
    EXPECT_EQ(held.use_count(), 1);
    EXPECT_FALSE(cam->exists);
    cam = nullptr;
}

// [SECTION] Front-end

TEST_F(CameraTest, FrontEndEffectsReachEveryCameraWithTheCallback) {
    auto hud = VxG::cameras->add(makeRef<VxCamera>(), false);
    int done = 0;
    VxG::cameras->flash(VxColor(0xFFFFFFFFu), 0.25, [&] { ++done; });
    VxG::cameras->fade(VxColor(0xFF000000u), 0.25);
    VxG::cameras->shake(0.01, 0.25);
    for (const auto& c : *VxG::cameras->list) {
        EXPECT_DOUBLE_EQ(c->get_fxFlashAlpha(), 1);
        EXPECT_DOUBLE_EQ(c->get_fxFadeDuration(), 0.25);
        EXPECT_DOUBLE_EQ(c->get_fxShakeDuration(), 0.25);
    }
    VxG::cameras->update(0.25);
    // The list holds the main camera and the added one, and the same callback goes to each, so it
    // runs once per camera.
    EXPECT_EQ(done, 2);
}

// Visibility and activity are separate switches. An invisible camera receives no drawing but its
// effects keep running, so the flash falls from 1 to 0.75. An inactive one is skipped by the
// update and its flash stands still.
TEST_F(CameraTest, AnInvisibleCameraIsUpdatedButNeitherFilledNorGivenEffects) {
    auto hidden = VxG::cameras->add(makeRef<VxCamera>());
    hidden->flash();
    hidden->set_visible(false);
    VxG::cameras->lock();
    VxG::cameras->render();
    VxG::cameras->unlock();
    EXPECT_TRUE(hidden->canvas->get_graphics()->commands().empty());
    VxG::cameras->update(0.25);
    EXPECT_DOUBLE_EQ(hidden->get_fxFlashAlpha(), 0.75);
    hidden->active = false;
    VxG::cameras->update(0.25);
    EXPECT_DOUBLE_EQ(hidden->get_fxFlashAlpha(), 0.75);
}

TEST_F(CameraTest, TheBackgroundFillTakesTheAlphaByte) {
    VxG::cameras->set_bgColor(VxColor(0x40112233u));
    // Locking fills the background before anything else is drawn, so the fill is the first
    // command. Without this call there would be no command to index.
    VxG::cameras->lock();
    Ref<VxCamera> main = VxG::get_camera();
    auto& g = *main->canvas->get_graphics();
    auto* fill = std::get_if<platform::gfx::BeginFill>(&g.commands()[0]);
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->color, 0x112233u);
    EXPECT_DOUBLE_EQ(fill->alpha, 0x40 / 255.0);
}
