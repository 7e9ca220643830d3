/*
 * Checks the vector operations, which work on a point that the vector wraps, so writes are visible
 * to whoever else holds that point. Vectors shorter than the tolerance count as zero and have no
 * direction, and NaN in both coordinates stands for a missing intersection. Plain operations put
 * weak arguments back in the pool, while the variants with Weak in their name leave them with the
 * caller. Operations ending in New give a separate vector and leave the original alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "vexel/math/VxVector.h"

using namespace vexel;

namespace {

void expectAt(const VxVector& v, Float x, Float y, Float tolerance = 1e-12) {
    EXPECT_NEAR(v.get_x(), x, tolerance);
    EXPECT_NEAR(v.get_y(), y, tolerance);
}

// NaN compares unequal even to itself, so a missing intersection has to be recognised with isnan
// and not with ==.
bool isNaNPoint(const VxVector& v) { return std::isnan(v.get_x()) && std::isnan(v.get_y()); }

}  // namespace

TEST(VxVector, Tolerances) {
    EXPECT_EQ(VxVector::EPSILON_SQUARED, 0.0000001 * 0.0000001);
    // The product of the two rounded doubles falls just below the literal 1e-14, so replacing it
    // with the literal would shift the limit.
    EXPECT_NE(VxVector::EPSILON_SQUARED, 1e-14);
    EXPECT_LT(VxVector::EPSILON_SQUARED, 1e-14);

    // The squared length is 2.5e-15, below the limit, so the vector counts as zero although x is
    // not 0.
    VxVector tiny = VxVector::get(0.00000005, 0);
    EXPECT_TRUE(tiny.isZero());
    EXPECT_EQ(tiny.get_radians(), 0);
    EXPECT_EQ(tiny.get_degrees(), 0);
    EXPECT_EQ(tiny.get_dx(), 0);
    EXPECT_EQ(tiny.get_dy(), 0);
    // A zero vector has no direction to stretch along, so setting its length leaves it unchanged.
    tiny.set_length(5);
    expectAt(tiny, 0.00000005, 0, 0);
}

TEST(VxVector, LengthAngleAndNormals) {
    VxVector v = VxVector::get(3, 4);
    EXPECT_DOUBLE_EQ(v.get_length(), 5);
    EXPECT_DOUBLE_EQ(v.get_lengthSquared(), 25);
    EXPECT_DOUBLE_EQ(v.get_dx(), 0.6);
    EXPECT_DOUBLE_EQ(v.get_dy(), 0.8);
    // The right normal is (-y, x) and the left one (y, -x). With y pointing down, right means a
    // quarter turn clockwise on screen.
    EXPECT_EQ(v.get_rx(), -4);
    EXPECT_EQ(v.get_ry(), 3);
    EXPECT_EQ(v.get_lx(), 4);
    EXPECT_EQ(v.get_ly(), -3);
    expectAt(v.rightNormal(), -4, 3);
    expectAt(v.leftNormal(), 4, -3);

    // truncate only shortens: a limit of 10 leaves length 5 alone, while 2 scales by 2/5 to (1.2,
    // 1.6).
    v.truncate(10);
    EXPECT_DOUBLE_EQ(v.get_length(), 5);
    v.truncate(2);
    expectAt(v, 1.2, 1.6);

    EXPECT_DOUBLE_EQ(VxVector::get(0, 1).get_degrees(), 90);
    VxVector polar = VxVector::get(2, 0);
    // Setting the angle keeps the length of 2.
    polar.set_degrees(90);
    expectAt(polar, 0, 2);
    polar.setPolarDegrees(3, 180);
    expectAt(polar, -3, 0);

    VxVector zero = VxVector::get(0, 0);
    // Normalising zero leaves it at zero and does not divide by its length.
    expectAt(zero.normalize(), 0, 0, 0);
    EXPECT_TRUE(VxVector::get(1, 0).isNormalized());
    EXPECT_TRUE(VxVector::get(3, 4).normalize().isNormalized());
}

TEST(VxVector, Validity) {
    constexpr Float inf = std::numeric_limits<Float>::infinity();
    constexpr Float nan = std::numeric_limits<Float>::quiet_NaN();
    EXPECT_TRUE(VxVector::get(1, -1).isValid());
    // One NaN or infinite coordinate is enough to make the vector invalid.
    for (auto [x, y] : {std::pair{nan, 0.0}, {0.0, nan}, {inf, 0.0}, {0.0, -inf}})
        EXPECT_FALSE(VxVector::get(x, y).isValid()) << x << "," << y;
}

TEST(VxVector, Products) {
    VxVector v = VxVector::get(2, 3);
    EXPECT_EQ(v.dotProduct(VxVector::weak(4, 5)), 23);
    EXPECT_EQ(v.crossProductLength(VxVector::weak(4, 5)), 2 * 5 - 3 * 4);
    // The perpendicular product is the cross product with its sign reversed: 2 here against -2
    // above.
    EXPECT_EQ(v.perpProduct(VxVector::weak(4, 5)), 3 * 4 - 2 * 5);
    // Only the argument is normalised: (0, 10) becomes (0, 1), and the product with (2, 3) is 3.
    EXPECT_DOUBLE_EQ(v.dotProdWithNormalizing(VxVector::weak(0, 10)), 3);
    EXPECT_EQ(v.dotProdWithNormalizing(VxVector::weak(0, 0)), 0);
    EXPECT_TRUE(v.isParallel(VxVector::weak(4, 6)));
    EXPECT_TRUE(v.isPerpendicular(VxVector::weak(-3, 2)));
    EXPECT_DOUBLE_EQ(VxVector::get(1, 0).degreesBetween(VxVector::weak(0, 5)), 90);
    // The angle to a zero vector is NaN and not 0, so callers have to rule that case out
    // themselves.
    EXPECT_TRUE(std::isnan(VxVector::get(1, 0).radiansBetween(VxVector::weak(0, 0))));
    EXPECT_DOUBLE_EQ(v.dist(VxVector::weak(5, 7)), 5);

    // The dot product 6 over the squared length 4 gives 1.5, and 1.5 times (2, 0) is (3, 0).
    expectAt(VxVector::get(3, 4).projectTo(VxVector::weak(2, 0)), 3, 0);
    expectAt(VxVector::get(3, 4).projectToNormalized(VxVector::weak(0, 1)), 0, 4);

    Ref<VxPoint> weakArg = VxPoint::weak(1, 1);
    v.dotProduct(weakArg);
    EXPECT_TRUE(weakArg->inPool());
    // The Weak variant lets the caller use the same temporary again, and leaves putting it back to
    // the caller too.
    Ref<VxPoint> kept = VxPoint::weak(1, 1);
    v.dotProductWeak(kept);
    EXPECT_FALSE(kept->inPool());
    EXPECT_TRUE(kept->isWeak());
}

TEST(VxVector, Sign) {
    VxVector origin = VxVector::get(0, 0);
    // Seen from the origin, the step from (1, 0) to (0, 1) is clockwise on screen and gives 1.
    // Swapping the points flips the sign, and points on one line with the origin give 0.
    EXPECT_EQ(origin.sign(VxPoint::weak(1, 0), VxPoint::weak(0, 1)), 1);
    EXPECT_EQ(origin.sign(VxPoint::weak(0, 1), VxPoint::weak(1, 0)), -1);
    EXPECT_EQ(origin.sign(VxPoint::weak(1, 1), VxPoint::weak(2, 2)), 0);
}

TEST(VxVector, LineIntersections) {
    VxVector dir = VxVector::get(2, 0);
    // The ratio is the fraction of dir at which the other line is met: x = 1 is halfway along (2,
    // 0).
    EXPECT_DOUBLE_EQ(dir.ratio(VxPoint::weak(0, 0), VxPoint::weak(1, -1), VxPoint::weak(0, 1)), 0.5);
    expectAt(dir.findIntersection(VxPoint::weak(0, 0), VxPoint::weak(1, -1), VxPoint::weak(0, 1)), 1, 0);

    // Parallel lines, and a zero direction.
    EXPECT_TRUE(std::isnan(dir.ratio(VxPoint::weak(0, 0), VxPoint::weak(0, 1), VxPoint::weak(4, 0))));
    EXPECT_TRUE(
        isNaNPoint(dir.findIntersection(VxPoint::weak(0, 0), VxPoint::weak(0, 1), VxPoint::weak(4, 0))));
    EXPECT_TRUE(std::isnan(dir.ratio(VxPoint::weak(0, 0), VxPoint::weak(1, -1), VxPoint::weak(0, 0))));

    // Segments from (0, 0) along (2, 0) and from (ox, -1) along (0, 1).
    struct Case {
        Float ox, oyDir;
        bool hits;
    } cases[] = {
        {2, 1, true},     // t1 = 1: at this segment's end
        {1, 1, true},     // t2 = 1: at the other segment's end
        {1, 0.5, false},  // the other segment stops short of the line
        {1, 2, true},     // t2 = 0.5
        {0, 1, false},    // t1 = 0: at this segment's start
        {3, 1, false},    // t1 = 1.5
    };
    // A hit needs both fractions above 0 and at most 1, so a segment includes its end but not its
    // start. For ox = 1 and oyDir = 2 the fractions are 1/2 and 1/2, a hit; with oyDir = 0.5 the
    // second would be 2, a miss.
    for (const Case& c : cases) {
        VxVector hit = dir.findIntersectionInBounds(VxPoint::weak(0, 0), VxPoint::weak(c.ox, -1),
                                                    VxPoint::weak(0, c.oyDir));
        if (c.hits)
            expectAt(hit, c.ox, 0);
        else
            EXPECT_TRUE(isNaNPoint(hit)) << c.ox << " " << c.oyDir;
    }
    // t2 = 0: the crossing sits at the other segment's start.
    EXPECT_TRUE(isNaNPoint(
        dir.findIntersectionInBounds(VxPoint::weak(0, 0), VxPoint::weak(1, 0), VxPoint::weak(0, 1))));

    Ref<VxPoint> a = VxPoint::weak(0, 0), b = VxPoint::weak(1, -1), c = VxPoint::weak(0, 1);
    // The Weak variant runs first, because the plain call after it gives all three points back and
    // they must not be used again.
    dir.ratioWeak(a, b, c);
    EXPECT_FALSE(a->inPool() || b->inPool() || c->inPool());
    dir.findIntersection(a, b, c);
    EXPECT_TRUE(a->inPool() && b->inPool() && c->inPool());
}

TEST(VxVector, Bounces) {
    // The part along the normal is -1. Taking it away twice reflects the vector to (1, 1); with
    // coefficient 0 it is taken away once, which leaves the sliding part (1, 0).
    expectAt(VxVector::get(1, -1).bounce(VxVector::weak(0, 1)), 1, 1);
    expectAt(VxVector::get(1, -1).bounce(VxVector::weak(0, 1), 0), 1, 0);
    // By default the part along the surface is lost, so only (0, 1) remains; passing 1 for both
    // factors keeps both parts.
    expectAt(VxVector::get(1, -1).bounceWithFriction(VxVector::weak(0, 1)), 0, 1);
    expectAt(VxVector::get(1, -1).bounceWithFriction(VxVector::weak(0, 1), 1, 1), 1, 1);
    Ref<VxPoint> normal = VxPoint::weak(0, 1);
    VxVector::get(1, -1).bounceWithFriction(normal);
    EXPECT_TRUE(normal->inPool());
}

TEST(VxVector, RotationsAndNewVectors) {
    VxVector v = VxVector::get(1, 0);
    expectAt(v.rotateByDegrees(90), 0, 1);
    // The sine comes first here, whereas the matrix method of the same name takes the cosine
    // first. Sine 1 and cosine 0 make a quarter turn from (0, 1) to (-1, 0).
    expectAt(v.rotateWithTrig(1, 0), -1, 0);
    expectAt(v.rotate(VxPoint::weak(0, 0), 180), 1, 0, 0.01);  // fast sine and cosine

    VxVector base = VxVector::get(1, 2);
    VxVector sum = base.addNew(VxVector::weak(3, 4));
    // The sum must have a point of its own, or writing to it would change base.
    EXPECT_NE(sum.point(), base.point());
    expectAt(sum, 4, 6);
    expectAt(base.subtractNew(VxVector::weak(3, 4)), -2, -2);
    expectAt(base.scaleNew(3), 3, 6);
    expectAt(base.negateNew(), -1, -2);
    expectAt(base, 1, 2);
    expectAt(base.zero(), 0, 0);
}

TEST(VxVector, WritesGoThroughThePointSetters) {
    int changes = 0;
    // The vector wraps this point and does not copy it, so writes through the vector reach the
    // callback.
    VxVector v = makeRef<VxCallbackPoint>([&](VxPoint&) { ++changes; });
    v.set_x(3);
    v.set_y(4);
    v.set_length(10);
    v.normalize();
    // set_length and normalize each report twice, once per coordinate. Using set on the point
    // would add a combined report and make it three.
    EXPECT_EQ(changes, 2 + 2 + 2);
    expectAt(v, 0.6, 0.8);
}
