/*
 * Checks the pixel-by-pixel overlap of two 16 by 16 sprites, drawing both afresh for each case and
 * varying the second one's place, its alpha and the tolerance.
 */
#include <gtest/gtest.h>

#include "VxDrawTest.h"
#include "vexel/VxG.h"

using namespace vexel;

namespace {

class PixelOverlapTest : public test::DrawTest {};

TEST_F(PixelOverlapTest, SpritesOverlapWhereBothPixelsReachTheTolerance) {
    struct Case {
        const char* name;
        Float secondX;
        uint32_t secondColor;
        Int tolerance;
        Bool overlap;
    } cases[] = {
        {"opaque, overlapping", 10, 0xFF00FF00u, 255, true},
        {"opaque, side by side", 16, 0xFF00FF00u, 255, false},
        {"translucent against the default tolerance", 10, 0x8000FF00u, 255, false},
        {"translucent against a lower tolerance", 10, 0x8000FF00u, 100, true},
    };
    // At x = 10 the sprites share a region 6 wide and 12 high. An alpha of 0x80 is 128, which
    // passes a tolerance of 100 but not 255.
    for (const Case& c : cases) {
        auto a = makeRef<VxSprite>(0, 0);
        a->makeGraphic(16, 16, 0xFFFF0000u, true);
        auto b = makeRef<VxSprite>(c.secondX, 4);
        b->makeGraphic(16, 16, c.secondColor, true);
        // Leaving the argument out tests the default tolerance.
        const Bool result = c.tolerance == 255 ? VxG::pixelPerfectOverlap(a.get(), b.get())
                                               : VxG::pixelPerfectOverlap(a.get(), b.get(), c.tolerance);
        EXPECT_EQ(result, c.overlap) << c.name;
    }
    EXPECT_FALSE(VxG::pixelPerfectOverlap(nullptr, nullptr));
}

}  // namespace
