/*
 * Runs VxSpriteUtil on real sprites and checks the outcome in their bitmaps, positions and alpha.
 * Drawing tests read single pixels well inside or outside a shape, so softened edges do not
 * matter. Placement tests feed tables of start positions through a game area of 1280 by 720 and
 * compare the exact end position. Effect tests advance the global tween manager by hand, so no
 * real time passes. Several tests also check the dirty flag and the defaults written back into the
 * caller's style records.
 */
#include <gtest/gtest.h>

#include <vector>

#include "vexel/VxDrawTest.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/tweens/VxTweenManager.h"
#include "vexel/util/VxSpriteUtil.h"

using namespace vexel;
using platform::BitmapData;

namespace {

class SpriteUtilTest : public test::DrawTest {
protected:
    static Ref<VxSprite> canvas(Int w, Int h, uint32_t color = 0x00000000u) {
        auto s = makeRef<VxSprite>();
        s->makeGraphic(w, h, color, true);
        return s;
    }
    static uint32_t at(VxSprite& s, Int x, Int y) { return s.get_pixels()->getPixel32(x, y); }
    // Pixels are 0xAARRGGBB, so the alpha is the top byte.
    static Int alphaAt(VxSprite& s, Int x, Int y) { return Int(at(s, x, y) >> 24); }
};

}  // namespace

// [SECTION] Drawing

TEST_F(SpriteUtilTest, ACircleWithoutArgumentsFillsTheFrameCentreInWhite) {
    auto s = canvas(40, 20);
    s->set_x(300);  // the centre is taken in bitmap pixels, not in the world
    s->set_y(-50);
    s->dirty = false;
    EXPECT_EQ(VxSpriteUtil::drawCircle(s.get()), s.get());
    EXPECT_TRUE(s->dirty);
    // The centre is half the frame, (20, 10), and the radius is 10, half the height. Column 12
    // lies 8 from the centre and is filled; column 8 lies 12 away and stays clear.
    EXPECT_EQ(at(*s, 20, 10), 0xFFFFFFFFu);
    EXPECT_EQ(alphaAt(*s, 12, 10), 255);  // radius 10
    EXPECT_EQ(alphaAt(*s, 28, 10), 255);
    EXPECT_EQ(alphaAt(*s, 20, 1), 255);
    EXPECT_EQ(alphaAt(*s, 8, 10), 0);
    EXPECT_EQ(alphaAt(*s, 32, 10), 0);
    EXPECT_EQ(alphaAt(*s, 3, 2), 0);

    // Only x is defaulted; a radius below 1 is replaced too.
    auto t = canvas(40, 20);
    // The x of -1 becomes 20, the y stays 5 and the radius of 0.5 becomes 10. Row 13 is 8 below
    // the centre and filled, row 17 is 12 below and clear.
    VxSpriteUtil::drawCircle(t.get(), -1, 5, 0.5);
    EXPECT_EQ(alphaAt(*t, 20, 5), 255);
    EXPECT_EQ(alphaAt(*t, 20, 13), 255);
    EXPECT_EQ(alphaAt(*t, 20, 17), 0);
    EXPECT_EQ(alphaAt(*t, 12, 5), 255);
    EXPECT_EQ(alphaAt(*t, 8, 5), 0);
}

TEST_F(SpriteUtilTest, LinesStrokeWhiteByDefaultAndFillTheCallersLineStyle) {
    auto s = canvas(10, 10);
    // 5.5 is the middle of pixel row 5, so a line of thickness 1 covers that row fully and its
    // neighbours not at all.
    VxSpriteUtil::drawLine(s.get(), 0, 5.5, 10, 5.5);
    EXPECT_EQ(at(*s, 5, 5), 0xFFFFFFFFu);
    EXPECT_EQ(alphaAt(*s, 5, 3), 0);

    LineStyle style;
    style.capsStyle = platform::CapsStyle::NONE;
    // The record is passed by pointer and its unset fields are filled with the defaults, so a
    // caller who reuses it carries them into the next call.
    VxSpriteUtil::drawLine(s.get(), 2.5, 0, 2.5, 10, &style);
    EXPECT_EQ(style.thickness, 1);
    EXPECT_EQ(style.color->value, 0xFFFFFFFFu);
    EXPECT_EQ(style.pixelHinting, false);
    EXPECT_EQ(style.miterLimit, 3);
    EXPECT_EQ(style.capsStyle, platform::CapsStyle::NONE);  // given fields stay
    EXPECT_FALSE(style.scaleMode.has_value());
    EXPECT_EQ(at(*s, 2, 8), 0xFFFFFFFFu);

    // The stroke's alpha comes from the colour's top byte.
    LineStyle faint;
    faint.color = VxColor(0x80FF0000u);
    // 0x80 is 128, and over transparent pixels the stroke keeps that alpha. The tolerance of 2
    // allows for rounding.
    VxSpriteUtil::drawLine(s.get(), 0, 8.5, 10, 8.5, &faint);
    EXPECT_NEAR(alphaAt(*s, 7, 8), 128, 2);
}

TEST_F(SpriteUtilTest, ShapesStrokeOnlyWithALineStyleAndThenBlackByDefault) {
    auto s = canvas(12, 12);
    LineStyle style;
    style.thickness = 2;
    // The stroke is centred on the edge at x = 2, so with thickness 2 it covers columns 1 and 2.
    // The pixel at (6, 6) shows the inside alone.
    VxSpriteUtil::drawRect(s.get(), 2, 2, 8, 8, 0u, &style);
    EXPECT_EQ(at(*s, 2, 6), 0xFF000000u);
    EXPECT_EQ(alphaAt(*s, 6, 6), 0);  // fill 0: no fill
    // Shapes use black without storing it. The colour is therefore still unset when drawLine gets
    // the same record below, and white goes in.
    EXPECT_FALSE(style.color.has_value());
    EXPECT_EQ(style.miterLimit, 3);

    // The same record strokes white through drawLine, which stores white into it.
    VxSpriteUtil::drawLine(s.get(), 0, 6, 12, 6, &style);
    EXPECT_EQ(style.color->value, 0xFFFFFFFFu);
    EXPECT_EQ(at(*s, 6, 6), 0xFFFFFFFFu);

    // No fill and no line style: nothing visible, but the sprite is still marked dirty.
    auto blank = canvas(6, 6, 0xFF102030);
    blank->dirty = false;
    VxSpriteUtil::drawRect(blank.get(), 0, 0, 6, 6, 0u);
    EXPECT_TRUE(blank->dirty);
    for (Int y = 0; y < 6; ++y)
        for (Int x = 0; x < 6; ++x) EXPECT_EQ(at(*blank, x, y), 0xFF102030u);
}

TEST_F(SpriteUtilTest, ShapesCompositeOverThePixelsAndFollowTheDrawStyle) {
    auto s = canvas(12, 12, 0xFFFF0000);
    VxSpriteUtil::drawRect(s.get(), 4, 4, 4, 4, 0x800000FFu);
    EXPECT_EQ(at(*s, 1, 1), 0xFFFF0000u);
    // Blue with alpha 128 of 255 over opaque red leaves about 127 of the red, adds about 128 of
    // blue and stays opaque.
    uint32_t mixed = at(*s, 5, 5);
    EXPECT_EQ(mixed >> 24, 0xFFu);
    EXPECT_NEAR(Int(mixed >> 16 & 0xFF), 127, 2);
    EXPECT_NEAR(Int(mixed & 0xFF), 128, 2);

    DrawStyle moved;
    // A pure shift by (6, 6): the square drawn at 0 to 3 lands at 6 to 9, covering (7, 7) and
    // leaving (1, 1) clear.
    moved.matrix = platform::Matrix(1, 0, 0, 1, 6, 6);
    auto t = canvas(12, 12);
    VxSpriteUtil::drawRect(t.get(), 0, 0, 3, 3, 0xFF00FF00u, nullptr, &moved);
    EXPECT_EQ(moved.smoothing, false);  // written into the record
    EXPECT_EQ(at(*t, 7, 7), 0xFF00FF00u);
    EXPECT_EQ(alphaAt(*t, 1, 1), 0);

    DrawStyle clipped;
    // The clip ends at x = 3, so column 2 is the last one drawn although the rectangle is 12 wide.
    clipped.clipRect = platform::Rectangle(0, 0, 3, 12);
    auto u = canvas(12, 12);
    VxSpriteUtil::drawRect(u.get(), 0, 0, 12, 12, 0xFF00FF00u, nullptr, &clipped);
    EXPECT_EQ(at(*u, 2, 6), 0xFF00FF00u);
    EXPECT_EQ(alphaAt(*u, 3, 6), 0);
}

TEST_F(SpriteUtilTest, PolygonsAndTriangles) {
    std::vector<Ref<VxPoint>> vertices = {makeRef<VxPoint>(0, 0), makeRef<VxPoint>(12, 0),
                                          makeRef<VxPoint>(0, 12)};
    const std::vector<Ref<VxPoint>> before = vertices;
    auto s = canvas(12, 12);
    VxSpriteUtil::drawPolygon(s.get(), vertices, 0xFF00FF00u);
    EXPECT_EQ(vertices, before);
    // before shares its points with vertices, so the comparison above can't notice a moved point.
    // This checks a coordinate itself.
    EXPECT_EQ(vertices[1]->x, 12);
    // The slanted side runs along x + y = 12, which puts (2, 2) inside and (10, 10) outside.
    EXPECT_EQ(at(*s, 2, 2), 0xFF00FF00u);
    EXPECT_EQ(alphaAt(*s, 10, 10), 0);
    s->dirty = false;
    VxSpriteUtil::drawPolygon(s.get(), {}, 0xFFFFFFFFu);  // nothing to draw
    EXPECT_FALSE(s->dirty);

    // Apex (5, 0), base from (0, 10) to (10, 10).
    auto t = canvas(10, 10);
    VxSpriteUtil::drawTriangle(t.get(), 0, 0, 10);
    EXPECT_EQ(at(*t, 5, 8), 0xFFFFFFFFu);
    // The triangle is y / 2 wide on either side of x = 5. In row 3 that is at least 1.5, enough to
    // cover pixel 5 completely.
    EXPECT_EQ(alphaAt(*t, 5, 3), 255);
    EXPECT_EQ(alphaAt(*t, 1, 1), 0);
    EXPECT_EQ(alphaAt(*t, 8, 1), 0);
}

TEST_F(SpriteUtilTest, CanvasCallsComposeSeveralShapesIntoOneRender) {
    auto s = canvas(10, 10);
    // beginDraw sets the fill for the shapes that follow. They gather on the shared canvas, and
    // the sprite's pixels change only at endDraw, so the calls have to keep this order.
    VxSpriteUtil::beginDraw(0xFF0000FFu);
    VxSpriteUtil::flashGfx().drawRect(0, 0, 2, 2);
    VxSpriteUtil::flashGfx().drawRect(8, 8, 2, 2);
    EXPECT_EQ(VxSpriteUtil::endDraw(s.get()), s.get());
    EXPECT_EQ(at(*s, 1, 1), 0xFF0000FFu);
    EXPECT_EQ(at(*s, 9, 9), 0xFF0000FFu);
    EXPECT_EQ(alphaAt(*s, 5, 5), 0);
    // Drawing into a sprite without a graphic changes nothing and does not fail.
    auto none = makeRef<VxSprite>();
    EXPECT_EQ(VxSpriteUtil::drawRect(none.get(), 0, 0, 4, 4), none.get());
    EXPECT_EQ(none->get_graphic(), nullptr);
}

// [SECTION] Bitmap operations

TEST_F(SpriteUtilTest, AlphaMasksTakeTheMasksAlpha) {
    auto mask = makeRef<BitmapData>(4, 4, true, 0);
    // Opaque black on the left half: only the mask's alpha may count, so its colour must not show
    // up in the result.
    mask->fillRect(platform::Rectangle(0, 0, 2, 4), 0xFF000000);
    mask->setPixel32(3, 3, 0x40FFFFFF);
    addImage("images/source.png", test::solid(4, 4, 0xFFFF0000));

    // Smaller than the source on purpose, since the output has to take over the 4 by 4 size of the
    // source.
    auto out = canvas(2, 2);
    EXPECT_EQ(VxSpriteUtil::alphaMask(out.get(), "images/source.png", mask), out.get());
    Ref<BitmapData> masked = out->get_pixels();
    EXPECT_EQ(masked->get_width(), 4);
    EXPECT_EQ(masked->getPixel32(1, 2), 0xFFFF0000u);
    EXPECT_EQ(masked->getPixel32(2, 2) >> 24, 0u);
    // Red from the source, alpha 0x40 from the mask's one faint pixel.
    EXPECT_EQ(masked->getPixel32(3, 3), 0x40FF0000u);

    // Each failing call below returns null and must leave the output with this same bitmap.
    Ref<BitmapData> kept = out->get_pixels();
    EXPECT_EQ(VxSpriteUtil::alphaMask(out.get(), "images/missing.png", mask), nullptr);
    EXPECT_EQ(VxSpriteUtil::alphaMask(out.get(), "../../etc/passwd", mask), nullptr);
    EXPECT_EQ(VxSpriteUtil::alphaMask(out.get(), "images/source.png", nullptr), nullptr);
    EXPECT_EQ(out->get_pixels(), kept);

    // Between sprites, over the sprite's hit box only.
    auto source = canvas(4, 4, 0xFF00FF00);
    // Narrows the hit box to 2 pixels but not the bitmap. The mask's zero alpha thus reaches
    // columns 0 and 1, which keep their green value, while column 3 stays opaque.
    source->set_width(2);
    auto maskSprite = makeRef<VxSprite>();
    maskSprite->set_pixels(makeRef<BitmapData>(4, 4, true, 0x00000000));
    auto output = makeRef<VxSprite>();
    EXPECT_EQ(VxSpriteUtil::alphaMaskVxSprite(source.get(), maskSprite.get(), output.get()), output.get());
    EXPECT_EQ(output->get_pixels()->getPixel32(1, 1), 0x0000FF00u);
    EXPECT_EQ(output->get_pixels()->getPixel32(3, 1), 0xFF00FF00u);
    EXPECT_EQ(source->get_pixels()->getPixel32(1, 1), 0xFF00FF00u);  // the source is not changed
}

TEST_F(SpriteUtilTest, FillMarksDirtyOnlyWhenThePixelsAreNotTheFramePixels) {
    auto s = canvas(3, 3);
    s->dirty = false;
    EXPECT_EQ(VxSpriteUtil::fill(s.get(), 0xFF123456u), s.get());
    EXPECT_EQ(at(*s, 2, 2), 0xFF123456u);
    EXPECT_TRUE(s->dirty);

    // The frame now is the bitmap being filled, so the new colour shows without a refresh and
    // dirty can stay false.
    s->framePixels = s->get_pixels();
    s->dirty = false;
    VxSpriteUtil::fill(s.get(), 0u);
    EXPECT_EQ(at(*s, 0, 0), 0u);
    EXPECT_FALSE(s->dirty);
}

// [SECTION] Placement

TEST_F(SpriteUtilTest, ScreenWrapMovesSpritesThatLeftTheGameArea) {
    // The sprites are 40 by 10. On the left and top, half the frame decides: at x = -10 the middle
    // is at 10 and nothing happens, at -20 it reaches 0 and the sprite goes to 1280. On the right
    // and bottom, reaching 1280 or 720 sends it to 0. A false flag leaves that edge alone.
    struct Case {
        Float x, y;
        Bool left, right, top, bottom;
        Float expectedX, expectedY;
    } cases[] = {
        {-10, 100, true, true, true, true, -10, 100},  // half its frame still inside
        {-20, 100, true, true, true, true, 1280, 100}, {-20, 100, false, true, true, true, -20, 100},
        {1280, 100, true, true, true, true, 0, 100},   {1280, 100, true, false, true, true, 1280, 100},
        {100, -5, true, true, true, true, 100, 720},  // frame height 10
        {100, 720, true, true, true, true, 100, 0},    {100, 720, true, true, true, false, 100, 720},
        {-20, -5, true, true, true, true, 1280, 720},  // both axes
    };
    for (const Case& c : cases) {
        auto s = canvas(40, 10);
        s->set_x(c.x);
        s->set_y(c.y);
        VxSpriteUtil::screenWrap(s.get(), c.left, c.right, c.top, c.bottom);
        EXPECT_EQ(s->x, c.expectedX) << c.x << ", " << c.y;
        EXPECT_EQ(s->y, c.expectedY) << c.x << ", " << c.y;
    }
}

TEST_F(SpriteUtilTest, BoundKeepsTheFrameInsideTheRange) {
    // An upper limit of 0 stands for the size of the game area. Upper limits apply to the far edge
    // of the 100 by 50 frame: with maxX 300 the largest x is 200, and with maxY 100 the largest y
    // is 50.
    struct Case {
        Float x, y, minX, maxX, minY, maxY;
        Float expectedX, expectedY;
    } cases[] = {
        {-5, -5, 0, 0, 0, 0, 0, 0},
        {1200, 700, 0, 0, 0, 0, 1180, 670},  // the game area less the 100 by 50 frame
        {600, 300, 0, 0, 0, 0, 600, 300},
        {20, 20, 50, 300, 10, 100, 50, 20},
        {250, 90, 50, 300, 10, 100, 200, 50},
        {0, 0, 500, 400, 0, 0, 300, 0},  // inverted: the upper limit wins
    };
    for (const Case& c : cases) {
        auto s = canvas(100, 50);
        s->set_x(c.x);
        s->set_y(c.y);
        // In the inverted row x is first raised to 500 and then lowered to 400 - 100 = 300, so the
        // upper limit has to be applied last.
        VxSpriteUtil::bound(s.get(), c.minX, c.maxX, c.minY, c.maxY);
        EXPECT_EQ(s->x, c.expectedX) << c.x << ", " << c.y;
        EXPECT_EQ(s->y, c.expectedY) << c.x << ", " << c.y;
    }
}

TEST_F(SpriteUtilTest, CameraBoundAndWrapWorkOnTheScreenBounds) {
    // Bound pushes the sprite back as soon as an edge crosses the screen. Wrap waits until it is
    // wholly outside: at x = -100 its right edge is at 0 and still touches, at -120 it reappears
    // at 1280. Edges missing from the flags are ignored, so the last row keeps y at 721.
    struct Case {
        const char* name;
        Bool wrap;
        Float x, y;
        VxDirectionFlags edges;
        Float expectedX, expectedY;
    } cases[] = {
        {"bound left", false, -30, 100, VxDirectionFlags::ANY, 0, 100},
        {"bound right", false, 1250, 100, VxDirectionFlags::ANY, 1180, 100},
        {"bound up and down", false, 10, 700, VxDirectionFlags::ANY, 10, 670},
        {"bound top", false, 10, -1, VxDirectionFlags::ANY, 10, 0},
        {"bound, other edges only", false, -30, -1, VxDirectionFlags::RIGHT, -30, -1},
        {"wrap left", true, -120, 100, VxDirectionFlags::ANY, 1280, 100},
        {"wrap: still touching", true, -100, 100, VxDirectionFlags::ANY, -100, 100},
        {"wrap right", true, 1290, 100, VxDirectionFlags::ANY, -100, 100},
        {"wrap up", true, 10, -60, VxDirectionFlags::ANY, 10, 720},
        {"wrap down", true, 10, 721, VxDirectionFlags::ANY, 10, -50},
        {"wrap, other edges only", true, -120, 721, VxDirectionFlags::LEFT, 1280, 721},
    };
    for (const Case& c : cases) {
        auto s = canvas(100, 50);
        s->set_x(c.x);
        s->set_y(c.y);
        if (c.wrap)
            VxSpriteUtil::cameraWrap(s.get(), nullptr, c.edges);
        else
            VxSpriteUtil::cameraBound(s.get(), nullptr, c.edges);
        EXPECT_EQ(s->x, c.expectedX) << c.name;
        EXPECT_EQ(s->y, c.expectedY) << c.name;
    }

    // A scrolled camera: the sprite moves by the distance between the edges on screen.
    cam->scroll->set(200, 0);
    auto s = canvas(100, 50);
    s->set_x(150);
    // World x 150 less the scroll of 200 is -50 on screen, so the sprite moves 50 to the right and
    // ends at 200.
    VxSpriteUtil::cameraBound(s.get(), cam.get());
    EXPECT_EQ(s->x, 200);
    s->scrollFactor->set(0, 0);  // fixed on screen: the scroll does not count
    s->set_x(-40);
    VxSpriteUtil::cameraBound(s.get(), cam.get());
    EXPECT_EQ(s->x, 0);
}

TEST_F(SpriteUtilTest, SpaceLinesObjectsUpFromTheirEdges) {
    auto row = [&] {
        std::vector<Ref<VxSprite>> list;
        for (Int i = 0; i < 3; ++i) {
            list.push_back(canvas(30, 20));
            // Each sprite starts somewhere else, so an axis that was left alone can be told from
            // one that was set.
            list.back()->set_x(7 + i);
            list.back()->set_y(3 + i);
        }
        return list;
    };
    auto xs = [](const std::vector<Ref<VxSprite>>& l) {
        std::vector<Float> out;
        for (auto& s : l) out.push_back(s->x);
        return out;
    };
    auto ys = [](const std::vector<Ref<VxSprite>>& l) {
        std::vector<Float> out;
        for (auto& s : l) out.push_back(s->y);
        return out;
    };

    auto plain = row();
    VxSpriteUtil::space(plain, 100, 50, 10.0);
    // Without the last flag the spacing runs from left edge to left edge, and the width of 30 does
    // not count.
    EXPECT_EQ(xs(plain), (std::vector<Float>{100, 110, 120}));
    EXPECT_EQ(ys(plain), (std::vector<Float>{3, 4, 5}));  // no vertical spacing: kept

    auto bounded = row();
    VxSpriteUtil::space(bounded, 100, 50, 10.0, 5.0, true);
    // With the flag, each step is size plus spacing: 30 + 10 = 40 across and 20 + 5 = 25 down.
    EXPECT_EQ(xs(bounded), (std::vector<Float>{100, 140, 180}));
    EXPECT_EQ(ys(bounded), (std::vector<Float>{50, 75, 100}));

    auto zero = row();
    VxSpriteUtil::space(zero, 100, 50, 0.0);  // 0 is a spacing, unlike none
    EXPECT_EQ(xs(zero), (std::vector<Float>{100, 100, 100}));

    auto still = row();
    // Without any spacing even the start position of (100, 50) is not applied.
    VxSpriteUtil::space(still, 100, 50);
    EXPECT_EQ(xs(still), (std::vector<Float>{7, 8, 9}));
    EXPECT_EQ(ys(still), (std::vector<Float>{3, 4, 5}));

    auto placed = row();
    std::vector<std::pair<Float, Float>> calls;
    // The callback replaces the move and receives the target position. The x values advance by 1
    // from 0, while y stays each sprite's own, as no vertical spacing is given.
    VxSpriteUtil::space(placed, 0, 0, 1.0, std::nullopt, false, [&](VxObject*, Float x, Float y) {
        calls.push_back({x, y});
    });
    EXPECT_EQ(calls, (std::vector<std::pair<Float, Float>>{{0, 3}, {1, 4}, {2, 5}}));
    EXPECT_EQ(xs(placed), (std::vector<Float>{7, 8, 9}));  // the callback placed nothing

    VxSpriteUtil::space(std::vector<Ref<VxSprite>>{}, 0, 0, 1.0);  // nothing to space
}

// [SECTION] Effects

TEST_F(SpriteUtilTest, FadesTweenTheAlpha) {
    auto s = canvas(2, 2);
    Int completed = 0;
    // The true flag starts the fade from alpha 0, so half of the 2 seconds gives 0.5. The callback
    // must run once, at the end.
    VxSpriteUtil::fadeIn(s.get(), 2, true, [&](VxTween*) { ++completed; });
    EXPECT_EQ(s->alpha, 0);
    VxTween::globalManager->update(1);
    EXPECT_DOUBLE_EQ(s->alpha, 0.5);
    VxTween::globalManager->update(1);
    EXPECT_DOUBLE_EQ(s->alpha, 1);
    EXPECT_EQ(completed, 1);

    s->set_alpha(0.5);
    // Without the flag the fade starts from the current 0.5 and lasts 1 second, so it is at 0.75
    // halfway.
    VxSpriteUtil::fadeIn(s.get());
    VxTween::globalManager->update(0.5);
    EXPECT_DOUBLE_EQ(s->alpha, 0.75);
    VxTween::globalManager->update(0.5);
    EXPECT_DOUBLE_EQ(s->alpha, 1);

    VxSpriteUtil::fadeOut(s.get(), 4);
    VxTween::globalManager->update(1);
    EXPECT_DOUBLE_EQ(s->alpha, 0.75);

    // A fade does not keep its sprite alive.
    WeakRef<VxSprite> weak(s);
    s = nullptr;
    // The fade is only a quarter done, yet the sprite is already gone, so the tween holds no
    // owning reference. The update below has to cope with the missing sprite.
    EXPECT_EQ(weak.get(), nullptr);
    VxTween::globalManager->update(1);
}

TEST_F(SpriteUtilTest, FlickerGoesThroughTheFlickerRecords) {
    auto s = canvas(2, 2);
    EXPECT_NE(VxSpriteUtil::flicker(s.get(), 1, 0.1), nullptr);
    EXPECT_TRUE(VxSpriteUtil::isFlickering(s.get()));
    // No update has run, so the flicker's second has not passed and only this call can have ended
    // it.
    EXPECT_EQ(VxSpriteUtil::stopFlickering(s.get()), s.get());
    EXPECT_FALSE(VxSpriteUtil::isFlickering(s.get()));
}
