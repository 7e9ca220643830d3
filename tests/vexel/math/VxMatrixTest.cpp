/*
 * Checks the affine matrix: the fixed quarter and half turns must equal rotateWithTrig with no
 * tolerance, and a rotation must carry an earlier translation round with it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "vexel/math/VxMatrix.h"

using namespace vexel;

TEST(VxMatrix, FixedTurnsMatchTheGeneralRotationExactly) {
    // Six different non-zero components, so a swapped or wrongly signed one shows. Each is an
    // exact binary fraction, so == needs no tolerance.
    const VxMatrix start(1.5, -2, 0.25, 3, 7, -9);
    struct Case {
        const char* name;
        VxMatrix& (VxMatrix::*turn)();
        Float cos, sin;
    } cases[] = {
        {"+90", &VxMatrix::rotateByPositive90, 0, 1},
        {"-90", &VxMatrix::rotateByNegative90, 0, -1},
        {"180", &VxMatrix::rotateBy180, -1, 0},
    };
    for (const Case& c : cases) {
        VxMatrix fixed = start, general = start;
        (fixed.*c.turn)();
        general.rotateWithTrig(c.cos, c.sin);
        EXPECT_TRUE(fixed == general) << c.name;
    }
    VxMatrix m = start;
    for (int i = 0; i < 4; ++i) m.rotateByPositive90();
    EXPECT_TRUE(m == start);
    m.rotateBy180().rotateBy180();
    EXPECT_TRUE(m == start);
    m.rotateByNegative90().rotateByPositive90();
    EXPECT_TRUE(m == start);
}

TEST(VxMatrix, RotationAndTransform) {
    VxMatrix m;
    EXPECT_EQ(m.transformX(1, 0), 1);
    EXPECT_EQ(m.transformY(1, 0), 0);
    // A quarter turn clockwise on screen takes (1, 0) to (0, 1); the translation turns too.
    const Float q = std::numbers::pi / 2;
    m.translate(2, 0);
    m.rotateWithTrig(std::cos(q), std::sin(q));
    // The turn takes the earlier translation (2, 0) to (0, 2) and the point (1, 0) to (0, 1),
    // which add up to (0, 3).
    EXPECT_NEAR(m.transformX(1, 0), 0, 1e-12);
    EXPECT_NEAR(m.transformY(1, 0), 3, 1e-12);
}
