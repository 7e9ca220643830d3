#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <typeinfo>
#include <vector>

#include "VxDrawTest.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxFrame.h"
#include "vexel/graphics/frames/VxFramesCollection.h"
#include "vexel/system/VxAssets.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxValueProperties.h"

using namespace vexel;
using test::solid;

namespace {

class SpriteTest : public test::DrawTest {
protected:
    Ref<VxSprite> sized(Int w, Int h, uint32_t color = 0xFFFFFFFFu) {
        auto s = makeRef<VxSprite>();
        s->makeGraphic(w, h, color);
        return s;
    }
    // Draws the sprite alone on the main camera.
    void drawAlone(VxSprite& s) {
        cam->clearDrawStack();
        s.draw();
    }
};

void expectMatrix(const std::vector<Float>& t, std::vector<Float> want) {
    ASSERT_EQ(t.size(), 6u);
    for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(t[i], want[i], 1e-9) << "component " << i;
}

}  // namespace

// [SECTION] Graphic and frames

TEST_F(SpriteTest, LoadGraphicCutsTilesOrTakesTheWholeImage) {
    auto sheet = solid(300, 100, 0xFF00FF00);
    auto tiles = makeRef<VxSprite>();
    tiles->loadGraphic(sheet, true);
    EXPECT_EQ(tiles->numFrames, 3);
    EXPECT_EQ(tiles->frameWidth, 100);
    EXPECT_EQ(tiles->frameHeight, 100);
    EXPECT_DOUBLE_EQ(tiles->width, 100);

    auto whole = makeRef<VxSprite>();
    whole->loadGraphic(sheet, false, 50, 50);
    EXPECT_EQ(whole->numFrames, 1);
    EXPECT_EQ(whole->frameWidth, 300);
    EXPECT_EQ(whole->get_graphic(), tiles->get_graphic());  // one graphic per bitmap
    EXPECT_EQ(whole->get_graphic()->get_useCount(), 2);

    addImage("images/strip.png", solid(40, 10, 0xFFFF0000));
    auto fromAsset = makeRef<VxSprite>(0, 0, "images/strip.png");
    EXPECT_EQ(fromAsset->frameWidth, 40);

    Ref<VxFramesCollection> before = fromAsset->get_frames();
    fromAsset->loadGraphic("images/missing.png");
    EXPECT_EQ(fromAsset->get_frames(), before);
    EXPECT_EQ(fromAsset->frameWidth, 40);
}

TEST_F(SpriteTest, ASpriteNeverGivenAnImageShowsTheLogo) {
    auto bare = makeRef<VxSprite>(10, 10);
    bare->draw();  // no engine images listed: nothing to load, nothing drawn
    EXPECT_EQ(bare->get_graphic(), nullptr);
    EXPECT_TRUE(items(*cam).empty());
    VxAssets::registerEngineAssets(*library);
    bare->draw();
    ASSERT_NE(bare->get_graphic(), nullptr);
    EXPECT_EQ(bare->get_graphic()->assetsKey, String(VxAssets::IMAGE_LOGO));
    EXPECT_EQ(items(*cam).size(), 1u);
}

TEST_F(SpriteTest, SpritesShareAGraphicAndGiveTheirUseBack) {
    auto a = sized(10, 10, 0xFF123456), b = sized(10, 10, 0xFF123456);
    ASSERT_EQ(a->get_graphic(), b->get_graphic());
    Ref<VxGraphic> g = a->get_graphic();
    const String key = *g->key;
    EXPECT_EQ(g->get_useCount(), 2);
    a->set_graphic(g);  // the same graphic again changes nothing
    EXPECT_EQ(g->get_useCount(), 2);
    a->destroy();
    EXPECT_EQ(g->get_useCount(), 1);
    EXPECT_EQ(VxG::bitmap->get(key), g);
    b->destroy();
    EXPECT_EQ(VxG::bitmap->get(key), nullptr);  // not persistent, destroyed with its last use

    auto c = sized(4, 4);
    Ref<VxGraphic> cg = c->get_graphic();
    c->set_frames(nullptr);
    EXPECT_EQ(c->get_frame(), nullptr);
    EXPECT_EQ(c->get_graphic(), nullptr);
    EXPECT_EQ(cg->get_useCount(), 0);

    {  // a sprite dropped without destroy still gives its use back
        auto d = sized(6, 6);
        cg = d->get_graphic();
    }
    EXPECT_EQ(cg->get_useCount(), 0);
}

TEST_F(SpriteTest, LoadGraphicFromSpriteAndCloneShareFramesAndClip) {
    struct Fancy : VxSprite {};
    auto original = makeRef<Fancy>();
    original->makeGraphic(20, 10);
    original->antialiasing = true;
    original->set_clipRect(VxRect::get(0, 0, 5, 5));
    Ref<VxSprite> copy = original->clone();
    EXPECT_EQ(dynamic_cast<Fancy*>(copy.get()), nullptr);
    EXPECT_EQ(copy->get_frames(), original->get_frames());
    EXPECT_EQ(copy->get_graphic()->get_useCount(), 2);
    EXPECT_TRUE(copy->antialiasing);
    EXPECT_EQ(copy->clipRect, original->clipRect);
}

TEST_F(SpriteTest, RotatedGraphicsBakeTheAngleIntoTiles) {
    auto s = makeRef<VxSprite>();
    s->loadRotatedGraphic(solid(10, 20, 0xFFFFFFFF), 16);
    EXPECT_DOUBLE_EQ(s->bakedRotationAngle, 22.5);
    EXPECT_EQ(s->numFrames, 16);  // 4 x 4 cells of 20 pixels
    EXPECT_EQ(s->get_graphic()->width, 80);
    s->set_angle(45);  // the tile changes in the same call
    EXPECT_EQ(s->animation->frameIndex, 2);
    EXPECT_EQ(s->get_frame(), s->get_frames()->getByIndex(2));
    s->set_angle(-22.5);
    EXPECT_EQ(s->animation->frameIndex, 15);

    drawAlone(*s);  // the tile shows the angle: no rotation in the matrix
    expectMatrix(onlyTransform(*cam), {1, 0, 0, 1, 0, 0});

    // One square frame of a strip: a strip narrower than it is tall has none.
    auto strip = solid(30, 10, 0xFF00FF00);
    auto fromStrip = makeRef<VxSprite>();
    fromStrip->loadRotatedGraphic(strip, 8, 4);  // 4 modulo 3 squares
    EXPECT_TRUE(fromStrip->get_graphic()->key->find(":1:8:false") != String::npos);
    auto narrow = makeRef<VxSprite>();
    EXPECT_THROW(narrow->loadRotatedGraphic(solid(10, 20, 0xFF00FF00), 8, 0), Error);
    EXPECT_EQ(narrow->get_graphic(), nullptr);
}

// [SECTION] Geometry

TEST_F(SpriteTest, SetGraphicSizeKeepsTheAspectWithOneSize) {
    auto s = sized(100, 50);
    struct Case {
        Int w, h;
        Float sx, sy;
    };
    for (Case c : {Case{0, 0, 1, 1}, Case{200, 0, 2, 2}, Case{0, 100, 2, 2}, Case{200, 100, 2, 2},
                   Case{300, 50, 3, 1}}) {
        s->scale->set(1, 1);
        s->setGraphicSize(c.w, c.h);
        EXPECT_DOUBLE_EQ(s->scale->x, c.sx) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(s->scale->y, c.sy) << c.w << "x" << c.h;
    }
    EXPECT_DOUBLE_EQ(s->width, 100);  // the hitbox waits for updateHitbox
}

TEST_F(SpriteTest, HitboxOffsetAndOriginFollowTheScaledFrame) {
    auto s = sized(100, 50);
    s->scale->set(2, 2);
    s->updateHitbox();
    EXPECT_DOUBLE_EQ(s->width, 200);
    EXPECT_DOUBLE_EQ(s->height, 100);
    EXPECT_DOUBLE_EQ(s->offset->x, -50);
    EXPECT_DOUBLE_EQ(s->offset->y, -25);
    EXPECT_DOUBLE_EQ(s->origin->x, 50);
    EXPECT_DOUBLE_EQ(s->origin->y, 25);

    auto t = sized(100, 50);
    t->set_width(20);
    t->set_height(20);
    t->setPosition(5, 5);
    t->centerOffsets(true);
    EXPECT_DOUBLE_EQ(t->offset->x, 40);
    EXPECT_DOUBLE_EQ(t->offset->y, 15);
    EXPECT_DOUBLE_EQ(t->x, 45);
    EXPECT_DOUBLE_EQ(t->y, 20);
}

TEST_F(SpriteTest, ScreenBoundsTruncateTheScrollAndFollowScaleAboutTheOrigin) {
    auto s = sized(100, 50);
    s->setPosition(10.5, 20);
    s->scale->set(2, 2);
    s->scrollFactor->set(0.5, 1);
    cam->scroll->set(100.7, 0);
    Ref<VxRect> b = s->getScreenBounds(nullptr, cam.get());
    EXPECT_DOUBLE_EQ(b->x, 10.5 - 50 + 50 - 100);
    EXPECT_DOUBLE_EQ(b->y, 20 + 25 - 50);
    EXPECT_DOUBLE_EQ(b->width, 200);
    EXPECT_DOUBLE_EQ(b->height, 100);
    s->set_angle(90);  // turned about the origin: the box swaps its sides
    s->getScreenBounds(b, cam.get());
    EXPECT_NEAR(b->width, 100, 1e-9);
    EXPECT_NEAR(b->height, 200, 1e-9);
    b->put();
}

// [SECTION] Drawing

TEST_F(SpriteTest, TheDrawnMatrixTurnsAboutTheOrigin) {
    auto s = sized(100, 50);
    s->set_angle(90);
    drawAlone(*s);
    expectMatrix(onlyTransform(*cam), {0, 1, -1, 0, 75, -25});  // the origin stays at (50, 25)

    s->set_angle(0);
    s->setPosition(10.7, 3.2);
    s->set_pixelPerfectRender(true);
    drawAlone(*s);
    expectMatrix(onlyTransform(*cam), {1, 0, 0, 1, 10, 3});

    s->set_pixelPerfectRender(false);
    s->setPosition(0, 0);
    s->set_flipX(true);
    s->scale->set(2, 1);
    drawAlone(*s);
    // Mirrored in the frame, then scaled about the origin.
    expectMatrix(onlyTransform(*cam), {-2, 0, 0, 1, 150, 0});
}

namespace {
// The general steps leave the screen bounds in the sprite's scratch rectangle; the one step
// does not write it.
constexpr Float UNWRITTEN = -12345;
template <class Base>
struct Watched : Base {
    void clearScratch() { this->_rect->x = UNWRITTEN; }
    bool wroteScratch() const { return this->_rect->x != UNWRITTEN; }
};
struct General : Watched<VxSprite> {};
// Says it keeps the sprite's steps.
struct Vouched : Watched<VxSprite> {
    const std::type_info& spriteStepsClass() const override { return spriteStepsOf<Vouched>(); }
};
// Inherits the claim but has a step of its own, which must be called.
struct BelowVouched : Vouched {
    int boundsAsked = 0;
    Ref<VxRect> getScreenBounds(Ref<VxRect> rect, VxCamera* camera) override {
        ++boundsAsked;
        return VxSprite::getScreenBounds(std::move(rect), camera);
    }
};
}  // namespace

// An unturned sprite whose class keeps the sprite's draw steps (this class, or a subclass
// that says so) is placed in one step; other subclasses take the general steps (bounds,
// screen position, matrix), their own overrides included. All give the same on-screen
// decision and the same finished vertices, bit for bit.
TEST_F(SpriteTest, UnturnedSpritesDrawTheVerticesOfTheGeneralSteps) {
    VxDrawQuadsItem::finishPlainQuads = true;
    auto sheet = solid(90, 20, 0xFF00FF00);
    struct Case {
        const char* name;
        std::function<void(VxSprite&)> setUp;
        Float scrollX = 0, scrollY = 0, zoom = 1;
        bool shown = true;
    };
    const Case cases[] = {
        {"fractional place, scroll and scroll factor",
         [](VxSprite& s) {
             s.setPosition(10.25, 7.75);
             s.scrollFactor->set(0.5, 1.5);
         },
         10.7, -3.3},
        {"scaled about a moved origin, with an offset",
         [](VxSprite& s) {
             s.setPosition(40.1, 50.9);
             s.scale->set(2, -1.5);
             s.origin->set(3, 4);
             s.offset->set(1.5, -2.5);
         },
         0.25, 0.75},
        {"whole pixels",
         [](VxSprite& s) {
             s.setPosition(10.6, -3.4);
             s.pixelPerfectPosition = true;
             s.set_pixelPerfectRender(true);
         },
         0.4, 0.6},
        {"half transparent", [](VxSprite& s) { s.set_alpha(0.7); }, 0, 0},
        {"a tile of a sheet",
         [&](VxSprite& s) {
             s.loadGraphic(sheet, true, 30, 20);
             s.animation->set_frameIndex(1);
             s.setPosition(5.5, 6.5);
         },
         0, 0},
        {"just inside a zoomed view", [](VxSprite& s) { s.setPosition(290.5, 200); }, 0, 0, 2},
        {"just outside a zoomed view", [](VxSprite& s) { s.setPosition(290, 200); }, 0, 0, 2, false},
        {"kept by the rounded scroll, though placed off the view",
         [](VxSprite& s) { s.setPosition(-29.95, 0); }, 0.9, 0, 1},
        {"off the view by the rounded scroll", [](VxSprite& s) { s.setPosition(-30, 0); }, 0.9, 0, 1, false},
    };
    auto bits = [](const VxDrawQuadsItem& q) {
        std::vector<uint32_t> out;
        for (float v : q.vertices) out.push_back(std::bit_cast<uint32_t>(v));
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cam->set_zoom(c.zoom);
        cam->scroll->set(c.scrollX, c.scrollY);
        auto vouched = makeRef<Vouched>();
        auto below = makeRef<BelowVouched>();
        auto general = makeRef<General>();
        Ref<VxSprite> sprites[] = {makeRef<VxSprite>(), vouched, below, general};
        std::vector<uint32_t> drawn[4];
        for (int k = 0; k < 4; ++k) {
            sprites[k]->makeGraphic(30, 20);
            c.setUp(*sprites[k]);
            for (Watched<VxSprite>* w : {static_cast<Watched<VxSprite>*>(vouched.get()),
                                         static_cast<Watched<VxSprite>*>(general.get())})
                w->clearScratch();
            drawAlone(*sprites[k]);
            const auto all = items(*cam);
            ASSERT_EQ(all.size(), c.shown ? 1u : 0u);
            if (c.shown) {
                ASSERT_TRUE(quads(all[0]) && quads(all[0])->finished);
                drawn[k] = bits(*quads(all[0]));
            }
            EXPECT_EQ(drawn[k], drawn[0]) << "sprite " << k;
        }
        EXPECT_FALSE(vouched->wroteScratch());
        EXPECT_TRUE(general->wroteScratch());
        EXPECT_EQ(below->boundsAsked, 1);
    }
    cam->set_zoom(1);
}

// The sprite's points as code and scripts hold them: a held point moves the sprite and stays
// usable after the sprite is gone; a point given by assignment is used from then on (the
// sprite's former point is the holder's alone); values copied in change the sprite's own.
TEST_F(SpriteTest, HeldReplacedAndCopiedPointsMoveTheSprite) {
    auto s = sized(10, 10);
    Ref<VxPoint> held = s->scale;
    held->set_x(2);
    drawAlone(*s);
    expectMatrix(onlyTransform(*cam), {2, 0, 0, 1, -5, 0});

    auto mine = VxPoint::get(1, 3);
    s->scale = mine;  // re-pointed
    held->set(5, 5);
    drawAlone(*s);
    expectMatrix(onlyTransform(*cam), {1, 0, 0, 3, 0, -10});
    s->scale->copyFrom(VxPoint::weak(4, 1));  // copied in: the sprite's point is still `mine`
    EXPECT_EQ(s->scale, mine);
    EXPECT_DOUBLE_EQ(mine->x, 4);
    drawAlone(*s);
    expectMatrix(onlyTransform(*cam), {4, 0, 0, 1, -15, 0});

    // A destroyed sprite lets go of its points and draws nothing; held ones stay the holder's.
    Ref<VxPoint> offset = s->offset;
    s->destroy();
    s->draw();
    s->update(1.0 / 120);
    offset->set(7, 8);
    EXPECT_DOUBLE_EQ(offset->x, 7);
    s = nullptr;
    held->set_y(9);
    EXPECT_DOUBLE_EQ(held->y, 9);
    EXPECT_DOUBLE_EQ(mine->x, 4);
}

// The points are the sprite's own: a sprite dropped while code holds one of them stays whole
// until the last such handle goes, and a destroyed sprite's points never reach the pool, where
// they would be handed out while still held.
TEST_F(SpriteTest, HeldPointsKeepTheirSpriteAndNeverReachThePool) {
    struct Counted : VxSprite {
        int* deaths;
        explicit Counted(int* d) : deaths(d) {}
        ~Counted() override { ++*deaths; }
    };
    int deaths = 0;
    Ref<VxSprite> s = makeRef<Counted>(&deaths);
    Ref<VxPoint> scale = s->scale, velocity = s->velocity;
    s = nullptr;
    EXPECT_EQ(deaths, 0);
    scale->set(2, 3);
    velocity->set_x(scale->y);
    EXPECT_DOUBLE_EQ(velocity->x, 3);
    scale = nullptr;
    EXPECT_EQ(deaths, 0);
    velocity = nullptr;
    EXPECT_EQ(deaths, 1);

    s = makeRef<Counted>(&deaths);
    s = nullptr;  // held by nobody: gone at once
    EXPECT_EQ(deaths, 2);

    auto d = sized(10, 10);
    Ref<VxPoint> offset = d->offset, last = d->last;
    d->destroy();
    std::vector<Ref<VxPoint>> fresh;
    for (int i = 0; i < 16; ++i) fresh.push_back(VxPoint::get());
    for (const Ref<VxPoint>& p : fresh) {
        EXPECT_NE(p, offset);
        EXPECT_NE(p, last);
        p->put();
    }
}

// The sine and cosine are cached between angle changes: every change, by the setter or by
// the angular motion of an update, turns the next draw.
TEST_F(SpriteTest, TheDrawnTurnFollowsEveryAngleChange) {
    auto s = sized(10, 10);
    s->set_angle(30);
    drawAlone(*s);
    EXPECT_NEAR(onlyTransform(*cam)[1], std::sin(30 * std::numbers::pi / 180), 1e-12);
    drawAlone(*s);  // the cached turn, unchanged
    EXPECT_NEAR(onlyTransform(*cam)[1], std::sin(30 * std::numbers::pi / 180), 1e-12);
    s->set_angle(31);
    drawAlone(*s);
    EXPECT_NEAR(onlyTransform(*cam)[1], std::sin(31 * std::numbers::pi / 180), 1e-12);
    s->angularVelocity = 60;
    s->update(0.5);
    drawAlone(*s);
    EXPECT_NEAR(onlyTransform(*cam)[1], std::sin(61 * std::numbers::pi / 180), 1e-12);
    s->set_angle(0);
    drawAlone(*s);
    EXPECT_NEAR(onlyTransform(*cam)[1], 0, 1e-12);
}

TEST_F(SpriteTest, NothingIsDrawnTransparentOffTheViewOrOnAHiddenCamera) {
    auto s = sized(100, 50);
    s->set_alpha(0);
    drawAlone(*s);
    EXPECT_TRUE(items(*cam).empty());
    s->set_alpha(1);

    s->set_x(-100);  // the right edge exactly at the view's left edge
    drawAlone(*s);
    EXPECT_TRUE(items(*cam).empty());
    s->set_x(-99.5);
    drawAlone(*s);
    EXPECT_EQ(items(*cam).size(), 1u);

    cam->set_zoom(2);  // the view now starts at 320
    s->set_x(220);
    drawAlone(*s);
    EXPECT_TRUE(items(*cam).empty());
    cam->set_zoom(1);

    cam->set_visible(false);
    drawAlone(*s);
    EXPECT_TRUE(items(*cam).empty());
    cam->set_visible(true);

    auto other = VxG::cameras->add(makeRef<VxCamera>(), false);  // not a default target
    drawAlone(*s);
    EXPECT_TRUE(items(*other).empty());
    s->set_cameras(makeRef<VxCameraList>(std::initializer_list<Ref<VxCamera>>{other, cam}));
    other->clearDrawStack();
    drawAlone(*s);
    EXPECT_EQ(items(*other).size(), 1u);
    EXPECT_EQ(items(*cam).size(), 1u);
}

// [SECTION] Colour

TEST_F(SpriteTest, AlphaIsClampedAndAnEqualValueDoesNothing) {
    auto s = sized(4, 4);
    EXPECT_DOUBLE_EQ(s->set_alpha(1.5), 1);
    EXPECT_DOUBLE_EQ(s->set_alpha(-1), 0);
    s->set_alpha(0.5);
    s->dirty = false;
    s->set_alpha(0.5);
    EXPECT_FALSE(s->dirty);  // the transform was not touched again
    EXPECT_DOUBLE_EQ(s->colorTransform->alphaMultiplier, 0.5);
}

TEST_F(SpriteTest, ColourGivesMultipliersAndTheTintFlag) {
    auto s = sized(4, 4);
    struct Case {
        uint32_t color;
        Float alpha;
        Float r, g, b;
        Bool tinted;
    };
    for (Case c : {Case{0xFF0000u, 1, 1, 0, 0, true}, Case{0xFFFFFFFFu, 0.5, 1, 1, 1, true},
                   Case{0xFFFFFFu, 1, 1, 1, 1, false},
                   Case{0x804020u, 1, 128 / 255.0, 64 / 255.0, 32 / 255.0, true}}) {
        s->set_alpha(c.alpha);
        s->set_color(VxColor(c.color));
        const platform::ColorTransform& t = *s->colorTransform;
        EXPECT_NEAR(t.redMultiplier, c.r, 1e-12) << std::hex << c.color;
        EXPECT_NEAR(t.greenMultiplier, c.g, 1e-12) << std::hex << c.color;
        EXPECT_NEAR(t.blueMultiplier, c.b, 1e-12) << std::hex << c.color;
        EXPECT_DOUBLE_EQ(t.alphaMultiplier, c.alpha);
        EXPECT_EQ(s->useColorTransform, c.tinted) << std::hex << c.color;
    }
    s->setColorTransform(0.5, 0.5, 0.5);
    EXPECT_EQ(s->color, VxColor(0x808080u));
    EXPECT_DOUBLE_EQ(s->colorTransform->redMultiplier, 0.5);
    EXPECT_DOUBLE_EQ(s->colorTransform->alphaMultiplier, 1);
    EXPECT_TRUE(s->useColorTransform);
    s->setColorTransform(1, 1, 1, 1, 0, 0, 0, 50);  // an alpha offset alone is no tint
    EXPECT_FALSE(s->useColorTransform);
    EXPECT_DOUBLE_EQ(s->colorTransform->alphaOffset, 50);
    s->setColorTransform(1, 1, 1, 1, 0, 0, 10, 0);
    EXPECT_TRUE(s->useColorTransform);
}

TEST_F(SpriteTest, ClipRectIsRoundedInPlaceAndCutsTheDrawnFrame) {
    auto s = sized(100, 50);
    Ref<VxRect> clip = VxRect::get(0.4, 0.6, 10.5, 9.49);
    s->set_clipRect(clip);
    EXPECT_EQ(s->clipRect, clip);
    EXPECT_DOUBLE_EQ(clip->x, 0);
    EXPECT_DOUBLE_EQ(clip->y, 1);
    EXPECT_DOUBLE_EQ(clip->width, 11);
    EXPECT_DOUBLE_EQ(clip->height, 9);
    EXPECT_DOUBLE_EQ(s->drawnFrame()->frame->width, 11);
    EXPECT_DOUBLE_EQ(s->drawnFrame()->frame->height, 9);
    EXPECT_DOUBLE_EQ(s->get_frame()->frame->width, 100);  // the collection's frame is untouched
    s->set_clipRect(nullptr);
    EXPECT_DOUBLE_EQ(s->drawnFrame()->frame->width, 100);
}

TEST_F(SpriteTest, UnclippedSpritesDrawTheSharedFrameAndDestroyOnlyTheirOwnCopy) {
    auto sheet = solid(30, 10, 0xFF00FF00);
    auto a = makeRef<VxSprite>(), b = makeRef<VxSprite>();
    a->loadGraphic(sheet, true, 10, 10);
    b->loadGraphic(sheet, true, 10, 10);
    ASSERT_EQ(a->get_frames(), b->get_frames());
    a->animation->add("run", std::vector<Int>{0, 1, 2}, 10);
    a->animation->play("run");
    a->update(0.11);
    EXPECT_EQ(a->drawnFrame(), a->get_frames()->getByIndex(1));  // the step selects, it does not copy

    // Clipped, the sprite draws a copy; unclipped again, the shared frame.
    a->set_clipRect(VxRect::get(0, 0, 5, 5));
    ASSERT_NE(a->drawnFrame(), a->get_frame());
    EXPECT_DOUBLE_EQ(a->drawnFrame()->frame->width, 5);
    a->set_clipRect(nullptr);
    EXPECT_EQ(a->drawnFrame(), a->get_frame());

    // Destroying a sprite leaves the collection's frames whole for the others.
    a->set_clipRect(VxRect::get(0, 0, 4, 4));
    a->destroy();
    Ref<VxFrame> shown = b->drawnFrame();
    ASSERT_TRUE(shown->frame && shown->sourceSize);
    EXPECT_EQ(shown, b->get_frames()->getByIndex(0));
    drawAlone(*b);
    auto drawn = items(*cam);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(quads(drawn[0])->rects, (std::vector<Float>{0, 0, 10, 10}));
}

TEST_F(SpriteTest, FacingTakesTheRegisteredFlips) {
    auto s = sized(4, 4);
    s->setFacingFlip(VxDirectionFlags::LEFT, true, false);
    s->set_facing(VxDirectionFlags::LEFT);
    EXPECT_TRUE(s->flipX);
    EXPECT_TRUE(s->checkFlipX());
    s->set_facing(VxDirectionFlags::UP);
    EXPECT_TRUE(s->flipX);
    EXPECT_EQ(s->facing, VxDirectionFlags::UP);
    s->setProperty("flipX", false);  // by name through the setter
    EXPECT_FALSE(s->checkFlipX());
}

// [SECTION] Pixels

TEST_F(SpriteTest, PixelsOverlapPointUsesAlphaAndTheFramesEdges) {
    auto s = sized(4, 4, 0x80FFFFFFu);
    s->setPosition(10, 10);
    EXPECT_FALSE(s->pixelsOverlapPoint(VxPoint::weak(11, 11), 0xFF));
    EXPECT_TRUE(s->pixelsOverlapPoint(VxPoint::weak(11, 11), 128));
    // x = frameWidth passes the range test; the pixel there reads as transparent.
    EXPECT_FALSE(s->pixelsOverlapPoint(VxPoint::weak(14, 11), 1));
    EXPECT_FALSE(s->pixelsOverlapPoint(VxPoint::weak(14.5, 11), 0));
    // The painted frame carries the alpha already, and the test applies it once more.
    s->set_alpha(0.5);
    EXPECT_FALSE(s->pixelsOverlapPoint(VxPoint::weak(11, 11), 33));
    EXPECT_TRUE(s->pixelsOverlapPoint(VxPoint::weak(11, 11), 32));
    cam->scroll->set(5, 0);  // world points: the scroll counts twice, as on screen
    EXPECT_TRUE(s->pixelsOverlapPoint(VxPoint::weak(11, 11), 32));
    EXPECT_FALSE(s->pixelsOverlapPoint(VxPoint::weak(16, 11), 32));
}

TEST_F(SpriteTest, StampDrawsIntoTheSharedGraphicAndNeedsGraphics) {
    auto canvasSprite = makeRef<VxSprite>();
    canvasSprite->makeGraphic(4, 4, 0xFF000000u, true);
    auto brush = sized(2, 2, 0xFFFF0000u);
    canvasSprite->stamp(brush.get(), 1, 1);
    const auto& px = *canvasSprite->get_pixels();
    EXPECT_EQ(px.getPixel32(1, 1), 0xFFFF0000u);
    EXPECT_EQ(px.getPixel32(2, 2), 0xFFFF0000u);
    EXPECT_EQ(px.getPixel32(0, 0), 0xFF000000u);
    EXPECT_EQ(px.getPixel32(3, 3), 0xFF000000u);

    auto bare = makeRef<VxSprite>();
    try {
        bare->stamp(brush.get());
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Cannot stamp to or from a VxSprite with no graphics.");
    }
    EXPECT_THROW(canvasSprite->stamp(bare.get()), Error);
}

TEST_F(SpriteTest, PixelsSetterReusesACachedGraphicOrMakesAPixelsOne) {
    auto bitmap = solid(3, 3, 0xFF0000FFu);
    auto a = makeRef<VxSprite>();
    a->loadGraphic(bitmap);
    auto b = makeRef<VxSprite>();
    b->set_pixels(bitmap);
    EXPECT_EQ(b->get_graphic(), a->get_graphic());
    EXPECT_EQ(a->get_graphic()->get_useCount(), 2);
    EXPECT_EQ(b->get_pixels(), bitmap);

    b->set_pixels(solid(2, 2, 0xFF00FF00u));
    ASSERT_TRUE(b->get_graphic()->key.has_value());
    EXPECT_EQ(b->get_graphic()->key->rfind("pixels", 0), 0u);
    EXPECT_NE(b->get_graphic(), a->get_graphic());
    EXPECT_EQ(a->get_graphic()->get_useCount(), 1);
    EXPECT_EQ(b->frameWidth, 2);
}

TEST_F(SpriteTest, ReplaceColorMarksDirtyOnlyWhenSomethingChanged) {
    auto s = makeRef<VxSprite>();
    s->makeGraphic(3, 2, 0xFF112233u, true);
    s->dirty = false;
    auto none = s->replaceColor(0xFF000000u, 0xFFFFFFFFu);
    EXPECT_FALSE(none.has_value());
    EXPECT_FALSE(s->dirty);
    auto positions = s->replaceColor(0xFF112233u, 0xFF445566u, true);
    ASSERT_TRUE(positions.has_value());
    EXPECT_EQ(positions->size(), 6u);
    EXPECT_TRUE(s->dirty);
    EXPECT_EQ(s->get_pixels()->getPixel32(2, 1), 0xFF445566u);
    for (auto& p : *positions) p->put();
}

TEST_F(SpriteTest, FramePixelsPaintTheMirroredTintedFrameOnRequest) {
    auto bitmap = solid(2, 1, 0xFFFFFFFFu);
    bitmap->setPixel32(0, 0, 0xFFFF0000u);
    auto s = makeRef<VxSprite>();
    s->loadGraphic(bitmap);
    EXPECT_FALSE(s->useFramePixels);  // tile rendering paints nothing by default
    EXPECT_EQ(s->framePixels, nullptr);
    s->set_flipX(true);
    s->set_color(VxColor(0x00FF00u));
    s->set_useFramePixels(true);
    ASSERT_NE(s->framePixels, nullptr);
    EXPECT_EQ(s->framePixels->getPixel32(0, 0), 0xFF00FF00u);  // the white pixel, mirrored, tinted green
    EXPECT_EQ(s->framePixels->getPixel32(1, 0), 0xFF000000u);  // the red one, without its red
    // The painted pixels are drawn: a graphic of their own.
    VxGraphic* painted = s->drawnFrame()->parent.get();
    ASSERT_NE(painted, nullptr);
    EXPECT_NE(painted, s->get_graphic().get());
    EXPECT_EQ(painted->bitmap, s->framePixels);
    drawAlone(*s);
    ASSERT_EQ(items(*cam).size(), 1u);
    EXPECT_EQ(items(*cam)[0]->graphics.get(), painted);
    s->set_useFramePixels(false);
    EXPECT_EQ(s->drawnFrame()->parent.get(), s->get_graphic().get());
}

TEST_F(SpriteTest, MembersByNameGoThroughTheirSetters) {
    auto s = sized(8, 8);
    auto other = sized(2, 2, 0xFF00FF00u);
    Ref<VxGraphic> old = s->get_graphic();
    s->propertyRegistry().setObject(s->propertySelf(), "frames",
                                    VxPropertyTraits<VxFramesCollection>::target(other->get_frames().get()));
    EXPECT_EQ(s->get_graphic(), other->get_graphic());  // the use moved with the frames
    EXPECT_EQ(other->get_graphic()->get_useCount(), 2);
    EXPECT_EQ(s->frameWidth, 2);
    EXPECT_THROW(s->setProperty("frameWidth", 5), Error);
    EXPECT_THROW(s->setProperty("alpha", "half"), Error);
    EXPECT_THROW(s->setProperty("_frame", nullptr), Error);
    s->setProperty("alpha", 2.0);
    EXPECT_DOUBLE_EQ(s->alpha, 1);
    s->setProperty("color", 0xFF0000);
    EXPECT_TRUE(s->useColorTransform);

    // pixels by name runs its setter: the bitmap becomes a cached graphic the sprite uses.
    auto bitmap = solid(3, 5, 0xFF0000FFu);
    s->propertyRegistry().setObject(s->propertySelf(), "pixels",
                                    VxPropertyTraits<platform::BitmapData>::target(bitmap.get()));
    EXPECT_EQ(s->get_pixels(), bitmap);
    EXPECT_EQ(s->get_graphic()->get_useCount(), 1);
    EXPECT_EQ(s->frameWidth, 3);
    VxPropertyTarget pixels = s->propertyRegistry().getObject(s->propertySelf(), "pixels");
    EXPECT_EQ(pixels.registry->get<Int>(pixels.self, "height"), 5);
    EXPECT_THROW(s->propertyRegistry().setObject(s->propertySelf(), "pixels",
                                                 VxPropertyTraits<VxPoint>::target(s->scale.get())),
                 Error);
    EXPECT_EQ(s->get_pixels(), bitmap);
}
