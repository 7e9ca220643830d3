/*
 * Checks rectangles: moving edges, overlap and containment, unions, rounding, the bounds of a
 * rotated rectangle, and the pool. As with points, a weak argument is put back in the pool by the
 * operation that consumes it. Results are written into a rectangle the caller passes or into a new
 * one, and the tests cover the cases where that target stays unchanged or is the source itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "vexel/math/VxRect.h"

using namespace vexel;

namespace {

void expectRect(const Ref<VxRect>& r, Float x, Float y, Float w, Float h, Float tolerance = 0) {
    EXPECT_NEAR(r->x, x, tolerance);
    EXPECT_NEAR(r->y, y, tolerance);
    EXPECT_NEAR(r->width, w, tolerance);
    EXPECT_NEAR(r->height, h, tolerance);
}

}  // namespace

TEST(VxRect, EdgeSettersKeepTheOppositeEdge) {
    Ref<VxRect> r = VxRect::get(10, 0, 20, 5);
    // The left edge stays at 10, so the width becomes 15 - 10 = 5.
    r->set_right(15);
    expectRect(r, 10, 0, 5, 5);
    r->set(10, 0, 20, 5)->set_left(5);
    // Moving the left edge to 5 keeps the right edge at 30, so x and width both change.
    expectRect(r, 5, 0, 25, 5);
    EXPECT_EQ(r->get_right(), 30);

    r->set(0, 4, 10, 6)->set_top(2);
    // The bottom stays at 10, so raising the top from 4 to 2 makes the height 8.
    expectRect(r, 0, 2, 10, 8);
    r->set_bottom(12);
    expectRect(r, 0, 2, 10, 10);

    EXPECT_TRUE(VxRect::get(0, 0, 0, 5)->get_isEmpty());
    EXPECT_TRUE(VxRect::get(0, 0, 5, 0)->get_isEmpty());
    // Only a size of exactly zero counts as empty; a negative width does not.
    EXPECT_FALSE(VxRect::get(0, 0, -1, 5)->get_isEmpty());
}

TEST(VxRect, OverlapIsStrictContainmentInclusive) {
    Ref<VxRect> r = VxRect::get(0, 0, 10, 10);
    // Sharing the edge x = 10 is no overlap, yet containsPoint counts points on that edge as
    // inside.
    EXPECT_FALSE(r->overlaps(VxRect::weak(10, 0, 5, 5)));
    EXPECT_TRUE(r->overlaps(VxRect::weak(9.9, 0, 5, 5)));
    EXPECT_FALSE(r->overlaps(VxRect::weak(0, -5, 5, 5)));
    EXPECT_TRUE(r->containsPoint(VxPoint::weak(10, 10)));
    EXPECT_TRUE(r->containsPoint(VxPoint::weak(0, 0)));
    EXPECT_FALSE(r->containsPoint(VxPoint::weak(10.001, 5)));
}

TEST(VxRect, IntersectionLeavesResultAloneWhenRectanglesOnlyTouch) {
    Ref<VxRect> r = VxRect::get(0, 0, 10, 10);
    expectRect(r->intersection(VxRect::weak(5, 5, 10, 10)), 5, 5, 5, 5);

    // Recognisable values, to show that a result passed in is not cleared when there is no
    // overlap. A caller who reuses one must reset it first or will read the old contents.
    Ref<VxRect> result = VxRect::get(1, 2, 3, 4);
    EXPECT_EQ(r->intersection(VxRect::weak(10, 0, 5, 5), result), result);
    expectRect(result, 1, 2, 3, 4);
    r->intersection(VxRect::weak(0, 10, 5, 5), result);  // touching below
    expectRect(result, 1, 2, 3, 4);
    // Without a passed result, rectangles that do not meet give an all-zero rectangle.
    expectRect(r->intersection(VxRect::weak(20, 20, 5, 5)), 0, 0, 0, 0);
}

TEST(VxRect, UnionsAndSpans) {
    expectRect(Ref<VxRect>(VxRect::get(0, 0, 1, 1)->union_(VxRect::weak(5, 5, 1, 1))), 0, 0, 6, 6);
    // The point widens the rectangle to x from -2 to 1 and y from 0 to 3, so the size is 3 by 3.
    expectRect(Ref<VxRect>(VxRect::get(0, 0, 1, 1)->unionWithPoint(VxPoint::weak(-2, 3))), -2, 0, 3, 3);
    expectRect(Ref<VxRect>(VxRect::get()->fromTwoPoints(VxPoint::weak(4, 1), VxPoint::weak(2, 5))), 2, 1, 2,
               4);
    // Position and size are rounded separately, with halves going up: -0.5 becomes 0 and 2.5
    // becomes 3.
    expectRect(Ref<VxRect>(VxRect::get(0.5, -0.5, 1.49, 2.5)->round()), 1, 0, 1, 3);
    expectRect(Ref<VxRect>(VxRect::get(0.5, -0.5, 1.49, 2.5)->floor()), 0, -1, 1, 2);
    expectRect(Ref<VxRect>(VxRect::get(0.5, -0.5, 1.49, 2.5)->ceil()), 1, 0, 2, 3);
    expectRect(Ref<VxRect>(VxRect::get(1, 1, 2, 2)->offset(3, -1)), 4, 0, 2, 2);
}

TEST(VxRect, RotatedBounds) {
    Ref<VxRect> r = VxRect::get(0, 0, 10, 20);
    // Without an origin the turn is about the top left corner. A corner (x, y) goes to (-y, x), so
    // (10, 20) lands on (-20, 10) and the box spans -20..0 by 0..10.
    expectRect(r->getRotatedBounds(90), -20, 0, 20, 10, 1e-9);
    // Whole turns are compared with no tolerance, so they must not pick up rounding errors from
    // sine and cosine.
    for (Float exact : {0.0, 360.0, -360.0, 720.0}) expectRect(r->getRotatedBounds(exact), 0, 0, 10, 20);
    // -90 is the quarter of 270.
    expectRect(r->getRotatedBounds(-90), 0, -10, 20, 10, 1e-9);
    expectRect(r->getRotatedBounds(270), 0, -10, 20, 10, 1e-9);
    expectRect(r->getRotatedBounds(180), -10, -20, 10, 20, 1e-9);

    // About the centre, 45 degrees: a box of side (10 + 20)/√2 around the same centre.
    Ref<VxRect> about = r->getRotatedBounds(45, VxPoint::weak(5, 10));
    // The side is about 21.21, so the box starts near (-5.61, -0.61).
    Float side = 30 / std::sqrt(2.0);
    expectRect(about, 5 - side / 2, 10 - side / 2, side, side, 1e-9);

    // The result may be the rectangle itself.
    Ref<VxRect> self = VxRect::get(0, 0, 10, 20);
    // With source and target the same, the old position and size must be read before the first
    // field is written.
    EXPECT_EQ(self->getRotatedBounds(90, nullptr, self), self);
    expectRect(self, -20, 0, 20, 10, 1e-9);

    Ref<VxPoint> origin = VxPoint::weak(0, 0);
    r->getRotatedBounds(30, origin);
    EXPECT_TRUE(origin->inPool());
}

TEST(VxRect, WeakArgumentsAndPool) {
    Ref<VxRect> r = VxRect::get(1, 2, 3, 4);
    Ref<VxRect> dest = VxRect::weak();
    EXPECT_EQ(r->copyTo(dest), dest);
    expectRect(dest, 1, 2, 3, 4);
    // copyTo puts a weak target back after filling it, whereas the copyTo of a point leaves its
    // target with the caller. The values can still be read here only because nothing has taken
    // dest from the pool yet.
    EXPECT_TRUE(dest->inPool());
    // A difference of 0.00000005 is within the tolerance and 0.000001 is not.
    EXPECT_TRUE(r->equals(VxRect::weak(1.00000005, 2, 3, 4)));
    EXPECT_FALSE(r->equals(VxRect::weak(1, 2, 3, 4.000001)));

    struct Case {
        const char* name;
        std::function<void(VxRect&, const Ref<VxRect>&)> call;
    } consuming[] = {
        {"copyFrom", [](VxRect& s, auto& a) { s.copyFrom(a); }},
        {"overlaps", [](VxRect& s, auto& a) { s.overlaps(a); }},
        {"union", [](VxRect& s, auto& a) { s.union_(a); }},
        {"equals", [](VxRect& s, auto& a) { s.equals(a); }},
        {"intersection", [](VxRect& s, auto& a) { s.intersection(a); }},
    };
    for (const Case& c : consuming) {
        // A fresh weak rectangle for each case, because the call before has given its own back to
        // the pool.
        Ref<VxRect> arg = VxRect::weak(0, 0, 1, 1);
        c.call(*r, arg);
        EXPECT_TRUE(arg->inPool()) << c.name;
    }

    Ref<VxRect> twice = makeRef<VxRect>();
    Int before = VxRect::get_pool().get_length();
    twice->put();
    twice->put();
    // Two puts store the rectangle once, so it cannot be handed out to two owners.
    EXPECT_EQ(VxRect::get_pool().get_length(), before + 1);
}

TEST(VxRect, FlashConversionsAndText) {
    platform::Rectangle flash = VxRect::get(1, 2, 3, 4)->copyToFlash();
    EXPECT_EQ(flash, platform::Rectangle(1, 2, 3, 4));
    expectRect(Ref<VxRect>(VxRect::get()->copyFromFlash({5, 6, 7, 8})), 5, 6, 7, 8);
    EXPECT_EQ(VxRect::get(1, 2, 3.5, 4)->toString(), "(x: 1 | y: 2 | w: 3.5 | h: 4)");
}
