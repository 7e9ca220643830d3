/*
 * Checks Matrix, Rectangle and ColorTransform against values worked out by hand. Matrix and
 * ColorTransform are changed in place, so each call acts on the result of the calls before it and
 * their order is part of what is tested.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

using namespace platform;

namespace {

// Compares with a tolerance because the sine and cosine of a quarter turn are not exact in
// floating point.
void expectNear(const Point& p, Float x, Float y) {
    EXPECT_NEAR(p.x, x, 1e-9);
    EXPECT_NEAR(p.y, y, 1e-9);
}

}  // namespace

TEST(Matrix, TransformsApplyInCallOrder) {
    // Scale, then rotate a quarter turn clockwise (y down), then move.
    Matrix m;
    m.scale(2, 3);
    m.rotate(std::numbers::pi / 2);
    m.translate(10, 20);
    expectNear(m.transformPoint({1, 0}), 10, 22);  // (2, 0) -> (0, 2) -> (10, 22)
    expectNear(m.transformPoint({0, 1}), 7, 20);   // (0, 3) -> (-3, 0) -> (7, 20)
    // The delta form leaves out the translation, so (10, 22) less (10, 20) remains.
    expectNear(m.deltaTransformPoint({1, 0}), 0, 2);

    // concat applies its argument after this matrix.
    Matrix first;
    first.translate(5, 0);
    Matrix second;
    second.scale(2, 2);
    first.concat(second);
    // (1, 1) moves to (6, 1) and then doubles to (12, 2); the opposite order would give (7, 2).
    expectNear(first.transformPoint({1, 1}), 12, 2);

    EXPECT_TRUE(m.identity().isIdentity());
}

TEST(Matrix, InvertUndoesTransform) {
    Matrix m(2, 0.5, -1, 3, 7, -4);
    Matrix inv = m;
    inv.invert();
    Point p = inv.transformPoint(m.transformPoint({3.5, -2}));
    expectNear(p, 3.5, -2);

    // A singular matrix gives finite values, never NaN.
    Matrix s(1, 2, 2, 4, 3, 5);
    s.invert();
    // The determinant 1 * 4 - 2 * 2 is 0, so the linear part becomes 0 and the translation is only
    // negated.
    EXPECT_EQ(s, Matrix(0, 0, 0, 0, -3, -5));
}

TEST(Matrix, GradientBoxSpansTheBox) {
    Matrix m;
    m.createGradientBox(200, 100, 0, 10, 20);
    // The gradient square runs from -819.2 to 819.2 on both axes; its corners must land on the
    // box's corners, (10, 20) and (210, 120).
    expectNear(m.transformPoint({-819.2, -819.2}), 10, 20);
    expectNear(m.transformPoint({819.2, 819.2}), 210, 120);

    // A quarter turn sends the gradient's x axis down the box, about its centre.
    m.createGradientBox(200, 100, std::numbers::pi / 2);
    expectNear(m.transformPoint({-819.2, 0}), 100, 0);
    expectNear(m.transformPoint({819.2, 0}), 100, 100);
}

TEST(Rectangle, EdgesAndIntersection) {
    Rectangle r(10, 0, 20, 5);
    r.set_left(5);
    EXPECT_EQ(r, Rectangle(5, 0, 25, 5));  // right edge stays at 30
    r.set_bottom(8);
    EXPECT_EQ(r.height, 8);
    EXPECT_EQ(r.get_right(), 30);

    Rectangle a(0, 0, 10, 10);
    EXPECT_EQ(a.intersection({5, 5, 10, 10}), Rectangle(5, 5, 5, 5));
    EXPECT_EQ(a.intersection({10, 0, 5, 5}), Rectangle());  // touching edges
    EXPECT_FALSE(a.intersects({10, 0, 5, 5}));
    EXPECT_TRUE(a.contains(0, 0));
    // The left and top edges belong to the rectangle but the right edge does not, which agrees
    // with touching rectangles not intersecting.
    EXPECT_FALSE(a.contains(10, 5));
    EXPECT_TRUE(Rectangle(0, 0, -1, 5).isEmpty());
}

TEST(ColorTransform, ConcatAppliesSecondAfterFirst) {
    ColorTransform first(0.5, 1, 1, 1, 10, 0, 0, 0);
    ColorTransform second(2, 1, 1, 0.5, 4, 0, 0, -20);
    first.concat(second);
    // red 100: (100 * 0.5 + 10) * 2 + 4 = 124
    EXPECT_DOUBLE_EQ(100 * first.redMultiplier + first.redOffset, 124);
    EXPECT_DOUBLE_EQ(first.alphaMultiplier, 0.5);
    // The first offset is scaled before the second is added: 0 * 0.5 - 20 = -20.
    EXPECT_DOUBLE_EQ(first.alphaOffset, -20);
    EXPECT_FALSE(first.isIdentity());
    EXPECT_TRUE(ColorTransform().isIdentity());
}
