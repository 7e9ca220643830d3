/*
 * Checks pixel-level collision between two sprites, point tests against one sprite, and the walls
 * built along a camera's edges. Sprites are built with known pixels, so each answer follows from
 * position, alpha and tolerance. The sprite cases move from plain overlaps to turned, scaled and
 * incomplete images, and then confirm that repeated checks reuse pooled bitmaps. Wall cases
 * compare exact rectangles and also watch the global world bounds, which change only on request.
 */
#include <gtest/gtest.h>

#include "vexel/VxCamera.h"
#include "vexel/VxSprite.h"
#include "vexel/graphics/GraphicsTestUtil.h"
#include "vexel/tile/VxTileblock.h"
#include "vexel/util/VxBitmapDataPool.h"
#include "vexel/util/VxCollision.h"

using namespace vexel;
using platform::BitmapData;

namespace {

class CollisionTest : public test::GraphicsTest {
protected:
    // The pool is static and would carry bitmaps into later tests. This destructor runs before
    // that of the base class, so the pool is emptied while the base is still intact.
    ~CollisionTest() override { VxBitmapDataPool::clear(); }

    static Ref<VxSprite> solidSprite(Float x, Float y, Int w, Int h, uint32_t color = 0xFFFFFFFFu) {
        auto s = makeRef<VxSprite>(x, y);
        s->makeGraphic(w, h, color, true);
        return s;
    }
    // A w by h sprite, transparent but for the listed pixels.
    static Ref<VxSprite> dotted(Float x, Float y, Int w, Int h,
                                std::initializer_list<std::pair<Int, Int>> opaque) {
        auto image = makeRef<BitmapData>(w, h, true, 0);
        for (auto [px, py] : opaque) image->setPixel32(px, py, 0xFFFFFFFF);
        auto s = makeRef<VxSprite>(x, y);
        s->set_pixels(image);
        return s;
    }
};

// A sprite whose frame pixels are whatever the test gives it, however large the frame.
class ShortFrameSprite : public VxSprite {
public:
    Ref<BitmapData> given;
    // Assigning in place of drawing lets a null or undersized bitmap reach the collision code,
    // while the frame keeps the size it got from makeGraphic.
    void drawFrame(Bool) override { framePixels = given; }
};

}  // namespace

TEST_F(CollisionTest, OverlapsOfUnturnedSprites) {
    struct Case {
        const char* name;
        Float targetX, targetY;
        uint32_t targetColor;
        Int tolerance;
        Bool expected;
    } cases[] = {
        {"touching edges", 10, 0, 0xFFFFFFFF, 1, false},
        {"half a pixel", 9.5, 0, 0xFFFFFFFF, 1, false},
        {"one pixel, lowest tolerance", 9, 9, 0xFFFFFFFF, 1, true},
        {"one pixel, highest tolerance", 9, 9, 0xFFFFFFFF, 255, true},
        {"over a transparent sprite", 5, 5, 0x00FFFFFF, 1, false},
        {"over a transparent sprite, tolerance 0", 5, 5, 0x00FFFFFF, 0, true},
        {"half-transparent, at its alpha", 5, 5, 0x80FFFFFF, 128, true},
        {"half-transparent, above its alpha", 5, 5, 0x80FFFFFF, 129, false},
        {"apart", 30, 30, 0xFFFFFFFF, 0, false},
    };
    for (const Case& c : cases) {
        auto contact = solidSprite(0, 0, 10, 10);
        auto target = solidSprite(c.targetX, c.targetY, 10, 10, c.targetColor);
        // Tolerance is the lowest alpha that counts as solid: 0x80 is 128, so 128 hits and 129
        // misses. At 0 even transparent pixels count, yet the sprites must still overlap by at
        // least a whole pixel, which is why the distant pair misses.
        EXPECT_EQ(VxCollision::pixelPerfectCheck(contact.get(), target.get(), c.tolerance), c.expected)
            << c.name;
    }
}

TEST_F(CollisionTest, EveryPixelOfTheOverlapIsRead) {
    // Both sprites cover exactly the same area; only the listed pixels are opaque.
    struct Case {
        const char* name;
        std::initializer_list<std::pair<Int, Int>> a, b;
        Bool expected;
    } cases[] = {
        {"first pixel", {{0, 0}}, {{0, 0}}, true},
        {"middle pixel (second pass)", {{1, 0}}, {{1, 0}}, true},
        {"last pixel of the row", {{2, 0}}, {{2, 0}}, true},
        {"second row", {{1, 1}}, {{1, 1}}, true},
        {"last pixel", {{2, 1}}, {{2, 1}}, true},
        {"different pixels", {{0, 0}, {2, 1}}, {{2, 0}, {0, 1}}, false},
        {"same column, other row", {{1, 0}}, {{1, 1}}, false},
    };
    // With so few opaque pixels, a hit shows that this very position was read in both images. The
    // two failing cases share rows or columns but no position, so matching only one coordinate
    // would be caught.
    for (const Case& c : cases) {
        auto contact = dotted(4, 4, 3, 2, c.a);
        auto target = dotted(4, 4, 3, 2, c.b);
        EXPECT_EQ(VxCollision::pixelPerfectCheck(contact.get(), target.get()), c.expected) << c.name;
    }
    // Overlap inside each image: contact's right column meets target's left column.
    auto contact = dotted(0, 0, 3, 3, {{2, 1}});
    EXPECT_TRUE(VxCollision::pixelPerfectCheck(contact.get(), dotted(2, 0, 3, 3, {{0, 1}}).get()));
    EXPECT_FALSE(VxCollision::pixelPerfectCheck(contact.get(), dotted(2, 0, 3, 3, {{0, 2}}).get()));
}

TEST_F(CollisionTest, TurnedSpritesCollideWhereTheirTurnedPixelsMeet) {
    auto diamond = solidSprite(0, 0, 20, 20);
    // Turned about its centre (10, 10), the square reaches 10 × √2, about 14.1, upwards, so its
    // top vertex is near (10, -4.1). The top piece spans x 8 to 12 and y -4 to 0 and meets it,
    // while the corner piece lies in the empty corner of the box.
    diamond->set_angle(45);
    // The corner of the turned square's bounding box is empty; its top vertex is not.
    auto corner = solidSprite(-4, -4, 4, 4);
    auto top = solidSprite(8, -4, 4, 4);
    EXPECT_FALSE(VxCollision::pixelPerfectCheck(diamond.get(), corner.get()));
    EXPECT_TRUE(VxCollision::pixelPerfectCheck(diamond.get(), top.get()));
    // Swapping the two must not change the answer, whichever of them is turned.
    EXPECT_TRUE(VxCollision::pixelPerfectCheck(top.get(), diamond.get()));
    diamond->set_angle(0);  // unturned, the top piece only touches it
    EXPECT_FALSE(VxCollision::pixelPerfectCheck(diamond.get(), top.get()));
}

TEST_F(CollisionTest, ScaledSpritesCollideWithTheirScaledImage) {
    // The left half is opaque; scaled by 2 about its centre it covers -5 .. 5 of -5 .. 15.
    auto half = makeRef<BitmapData>(10, 10, true, 0);
    half->fillRect(platform::Rectangle(0, 0, 5, 10), 0xFFFFFFFF);
    auto big = makeRef<VxSprite>(0, 0);
    big->set_pixels(half);
    big->scale->set(2, 2);
    // This piece spans x -4 to -2, over the opaque half. The one at 12 is within the scaled box
    // but over its transparent half, and the one at 16 is past the right edge.
    EXPECT_TRUE(VxCollision::pixelPerfectCheck(big.get(), solidSprite(-4, 4, 2, 2).get()));
    EXPECT_FALSE(VxCollision::pixelPerfectCheck(big.get(), solidSprite(12, 4, 2, 2).get()));
    EXPECT_FALSE(VxCollision::pixelPerfectCheck(big.get(), solidSprite(16, 4, 2, 2).get()));
    big->scale->set(1, 1);  // unscaled, nothing reaches -4
    EXPECT_FALSE(VxCollision::pixelPerfectCheck(big.get(), solidSprite(-4, 4, 2, 2).get()));
}

TEST_F(CollisionTest, MissingImagesNeverCollide) {
    auto solid = solidSprite(0, 0, 10, 10);
    auto empty = makeRef<VxSprite>(0, 0);
    // The size makes the boxes overlap, so at tolerance 0, where transparent pixels count, only
    // the missing image can explain the miss.
    empty->set_width(10);
    empty->set_height(10);
    EXPECT_FALSE(VxCollision::pixelPerfectCheck(empty.get(), solid.get(), 0));
    EXPECT_FALSE(VxCollision::pixelPerfectCheck(solid.get(), empty.get(), 0));
    EXPECT_EQ(empty->get_graphic(), nullptr);  // no placeholder was loaded in its place
    EXPECT_FALSE(VxCollision::pixelPerfectCheck(nullptr, solid.get(), 0));

    // Frame pixels smaller than the frame: the pixels they lack count as transparent.
    auto shortFrame = makeRef<ShortFrameSprite>();
    shortFrame->makeGraphic(10, 10, 0xFFFFFFFFu, true);
    shortFrame->given = makeRef<BitmapData>(4, 4, true, 0xFFFFFFFF);
    // The piece covers 2 to 4 in both directions and so meets columns and rows 2 and 3 of the 4 by
    // 4 bitmap. The pieces that start at row 6 lie within the 10 by 10 frame but over pixels that
    // do not exist.
    EXPECT_TRUE(VxCollision::pixelPerfectCheck(shortFrame.get(), solidSprite(2, 2, 3, 3).get()));
    EXPECT_FALSE(VxCollision::pixelPerfectCheck(shortFrame.get(), solidSprite(6, 6, 4, 4).get()));
    EXPECT_FALSE(VxCollision::pixelPerfectCheck(solidSprite(3, 6, 7, 4).get(), shortFrame.get()));
    // The lacking pixels must stay transparent when the frame is turned as well.
    shortFrame->set_angle(30);
    EXPECT_FALSE(VxCollision::pixelPerfectCheck(shortFrame.get(), solidSprite(8, 8, 2, 2).get()));
    shortFrame->set_angle(0);
    shortFrame->given = nullptr;
    EXPECT_FALSE(VxCollision::pixelPerfectCheck(shortFrame.get(), solid.get()));
}

TEST_F(CollisionTest, AWarmCheckCreatesNoBitmap) {
    auto a = solidSprite(0, 0, 32, 32);
    auto b = solidSprite(16, 16, 32, 32);
    a->set_angle(45);
    b->set_angle(45);
    // The first check may create canvases, so the counts to compare with are taken only after it.
    ASSERT_TRUE(VxCollision::pixelPerfectCheck(a.get(), b.get()));
    const uint64_t made = BitmapData::get_createdCount();
    const Int pooled = VxBitmapDataPool::get_length();
    for (Int i = 0; i < 20; ++i) {
        // Moves from 0 to 9.5 in half steps, so the overlap changes from round to round and the
        // pooled canvases still have to do.
        a->set_x(i * 0.5);
        EXPECT_TRUE(VxCollision::pixelPerfectCheck(a.get(), b.get()));
    }
    EXPECT_EQ(BitmapData::get_createdCount(), made);
    EXPECT_EQ(VxBitmapDataPool::get_length(), pooled);  // every canvas went back
}

TEST_F(CollisionTest, PointChecksIncludeTheBoxEdgesButNotPixelsPastTheFrame) {
    // The sprite's pixels run from 5 to 14. A coordinate of 15 lies on the edge of the box but
    // past the last pixel, so it misses.
    auto s = solidSprite(5, 5, 10, 10);
    struct Case {
        Int x, y;
        Bool expected;
    } cases[] = {
        {5, 5, true}, {14, 14, true}, {15, 10, false}, {10, 15, false}, {4, 10, false}, {10, 16, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VxCollision::pixelPerfectPointCheck(c.x, c.y, s.get()), c.expected) << c.x << ", " << c.y;
    EXPECT_FALSE(VxCollision::pixelPerfectPointCheck(1, 1, nullptr));
}

TEST_F(CollisionTest, PointChecksCountTheSpritesAlphaOnce) {
    auto s = solidSprite(0, 0, 4, 4, 0xC8FFFFFF);  // alpha 200
    EXPECT_TRUE(VxCollision::pixelPerfectPointCheck(1, 1, s.get(), 200));
    EXPECT_FALSE(VxCollision::pixelPerfectPointCheck(1, 1, s.get(), 201));
    s->set_alpha(0.5);
    // The effective alpha is 200 × 0.5 = 100. If the sprite's alpha were applied twice it would be
    // 50, and this check would fail.
    EXPECT_TRUE(VxCollision::pixelPerfectPointCheck(1, 1, s.get(), 100));
    EXPECT_FALSE(VxCollision::pixelPerfectPointCheck(1, 1, s.get(), 101));
    s->set_alpha(1);
    // Going back to full alpha must bring back 200, so halving may not leave a trace in the
    // pixels.
    EXPECT_TRUE(VxCollision::pixelPerfectPointCheck(1, 1, s.get(), 200));
}

TEST_F(CollisionTest, CameraWallsLineTheCameraOutsideOrInside) {
    struct Wall {
        Float x, y, width, height;
    };
    // The camera is 640 by 480 and the walls are 10 thick. The side walls start 10 below the
    // camera's top and are 480 − 2 × 10 = 460 high in both modes. Outside, the top and bottom
    // walls also span the corners, 640 + 2 × 10 = 660 wide; inside they are as wide as the camera.
    struct Case {
        Float camX, camY;
        Bool outside;
        Wall walls[4];  // left, right, top, bottom
        Wall world;
    } cases[] = {
        {0,
         0,
         true,
         {{-10, 10, 10, 460}, {640, 10, 10, 460}, {-10, -10, 660, 10}, {-10, 480, 660, 10}},
         {-10, -10, 660, 500}},
        {0,
         0,
         false,
         {{0, 10, 10, 460}, {630, 10, 10, 460}, {0, 0, 640, 10}, {0, 470, 640, 10}},
         {0, 0, 640, 480}},
        {100,
         50,
         true,
         {{90, 60, 10, 460}, {740, 60, 10, 460}, {90, 40, 660, 10}, {90, 530, 660, 10}},
         {90, 40, 660, 500}},
        {100.5,
         50.5,
         false,
         {{100, 60, 10, 460}, {730, 60, 10, 460}, {100, 50, 640, 10}, {100, 520, 640, 10}},
         {100.5, 50.5, 640, 480}},
    };
    for (const Case& c : cases) {
        auto camera = makeRef<VxCamera>(0, 0, 640, 480, 1);
        camera->x = c.camX;
        camera->y = c.camY;
        // These values match none of the expected bounds, so an unrequested write would show.
        VxG::worldBounds->set(1, 2, 3, 4);
        auto walls = VxCollision::createCameraWall(camera.get(), c.outside, 10);
        EXPECT_EQ(VxG::worldBounds->x, 1);  // untouched unless asked
        ASSERT_EQ(walls->members.size(), 4u);
        EXPECT_EQ(walls->maxSize, 0);
        for (Int i = 0; i < 4; ++i) {
            VxTileblock& wall = *walls->members[i];
            const Wall& e = c.walls[i];
            // Walls sit on whole pixels: a camera at 100.5 puts its inner left wall at 100 and its
            // right one at 100 + 640 − 10 = 730.
            EXPECT_EQ(wall.x, e.x) << c.camX << " wall " << i;
            EXPECT_EQ(wall.y, e.y) << c.camX << " wall " << i;
            EXPECT_EQ(wall.get_width(), e.width) << c.camX << " wall " << i;
            EXPECT_EQ(wall.get_height(), e.height) << c.camX << " wall " << i;
            EXPECT_FALSE(wall.moves) << i;
        }
        VxCollision::createCameraWall(camera.get(), c.outside, 10, true);
        // Outside walls are included in the bounds, which grow by 10 on each side to 660 by 500.
        // Inside, the bounds equal the camera's area and keep its fraction, 100.5, unlike the
        // walls.
        EXPECT_EQ(VxG::worldBounds->x, c.world.x) << c.camX;
        EXPECT_EQ(VxG::worldBounds->y, c.world.y) << c.camX;
        EXPECT_EQ(VxG::worldBounds->width, c.world.width) << c.camX;
        EXPECT_EQ(VxG::worldBounds->height, c.world.height) << c.camX;
    }
}
